#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <vector>

class NoteLinkDelegate;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class ReaderSession;
class ReaderWindow;

// Every verse of the verse database that holds a study note or is highlighted, in Bible order, as
// the rows of a list: the reference, the note's first line, the beginning of the verse and the
// highlight's colour. A filter narrows the rows to those whose note or verse text holds a text,
// whatever its case, and a colour filter to those of one colour (or any).
class NoteListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Reference = 0,
        Note = 1,
        Verse = 2,
        Colour = 3,
        Created = 4, // when the note was first written
        Changed = 5  // ... and last changed
    };
    // The colour filter: every row, every highlighted row, or a colour from 1 to 6.
    static constexpr int AllRows = -1;
    static constexpr int AnyColour = 0;
    static constexpr int VerseStartLength = 60;

    explicit NoteListModel(ReaderSession& session, QObject* parent = nullptr);

    // Reads every note of the session's database afresh; the filter stays.
    void reload();
    // Reads the note of verse `id` again: its row comes, goes or changes.
    void noteChanged(qint64 id);
    // Shows only the notes whose note or verse holds `text` (case ignored); empty shows all.
    void setFilter(const QString& text);
    // Shows only the rows of highlight colour `colour` (AllRows, AnyColour, or 1 to 6).
    void setColourFilter(int colour);
    // Whether some row is a highlighted verse without a note.
    bool listsHighlightsOnly() const { return m_highlightOnly > 0; }

    int totalCount() const { return int(m_entries.size()); }
    int shownCount() const { return int(m_shown.size()); }
    // The verse ID of shown row `row`.
    qint64 idAt(int row) const;
    // The shown row of verse `id`; -1 when it is not shown.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The rows shown in the order of `column`: Bible order for the reference, time for the dates
    // (a note without dates first), text for the others; ties in Bible order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        qint64 id = 0;
        QString reference;
        QString firstLine;
        QString verseStart;
        QString folded; // note and verse, case folded, for the filter
        int colour = 0; // of the highlight, 0 for none
        bool note = false;
        QString created; // UTC, ISO form; empty when unknown
        QString changed;
    };
    bool entryFor(qint64 id, const QString& note, qint64 book, qint64 chapter, qint64 verse, const QString& body,
                  Entry& entry) const;
    void countHighlightOnly();
    void keepColour();
    void applySort();
    bool matches(const Entry& entry) const;
    void refilter(bool narrowing);
    void showAllMatching();

    ReaderSession& m_session;
    std::vector<Entry> m_entries; // in ascending ID, which is Bible order
    std::vector<int> m_shown;     // indexes into m_entries
    QString m_filter;             // case folded
    int m_colour = AllRows;
    int m_sortColumn = Reference;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_highlightOnly = 0; // rows without a note
    // The folded texts of every entry in UTF-8 one after another, each ended by a NUL, which no
    // filter holds: one scan finds the filter in all of them. m_starts[i] is where entry i begins.
    // A match of UTF-8 in UTF-8 always starts on a whole character.
    QByteArray m_haystack;
    std::vector<qsizetype> m_starts;
    bool m_haystackStale = true;
};

// The window "My Notes": the list of every note with its filter box. Enter or a double-click on a
// row shows that verse's page in the main window. The list follows the notes as they are typed.
class frmMyNotes : public QDialog
{
    Q_OBJECT
public:
    explicit frmMyNotes(ReaderWindow& main);

    // Shows the page of the verse of the selected row (the first row when none is selected) in
    // the main window; false when the list is empty.
    bool goToSelected();
    // Goes to the first verse reference of the note of the selected row (Ctrl+Enter), as a click
    // on its link does; false when the note shown holds none.
    bool followSelectedReference();

    QLabel* lblFilter;
    QLineEdit* txtFilter;
    QComboBox* cmbColour; // the colour filter: every verse, every highlighted verse, or one colour
    QTreeView* lstNotes;
    QPushButton* cmdGoTo;
    QPushButton* cmdClose;
    NoteListModel* model() const { return m_model; }
    // Draws the references in the notes as links and activates them.
    NoteLinkDelegate* links() const { return m_links; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCount();
    void filterChanged();

    ReaderWindow& m_main;
    NoteListModel* m_model;
    NoteLinkDelegate* m_links;
};

// Shows the one My Notes window, loading it when it is not open.
frmMyNotes* showMyNotes(ReaderWindow& main);
