#pragma once

#include "app/FoundVerses.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class ReaderSession;
class ReaderWindow;

// The verses that the last search found, as the rows of a list: the reference and the verse's
// text. A filter narrows the rows to those whose reference or text holds a text, whatever its
// case. The rows follow the session's found verses: a new search, or another translation read.
class FoundVerseListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Reference = 0,
        Text = 1
    };

    explicit FoundVerseListModel(ReaderSession& session, QObject* parent = nullptr);

    // Reads the session's found verses afresh; the filter stays.
    void reload();
    // Shows only the verses whose reference or text holds `text` (case ignored); empty shows all.
    void setFilter(const QString& text);

    int totalCount() const { return int(m_entries.size()); }
    int shownCount() const { return int(m_shown.size()); }
    // The found verse of shown row `row`; null for a row out of range.
    const FoundVerse* verseAt(int row) const;
    QString referenceAt(int row) const;
    // The shown row of the verse with `book`, `chapter` and `verse`; -1 when it is not shown.
    int rowOf(int book, int chapter, int verse) const;

    // The parts of `text` that the found words cover, each with the query style of its word
    // (colour, weight, slant, lines; the list's font and size stay).
    QList<QTextLayout::FormatRange> wordRanges(const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        QString reference;
        QString folded; // reference and text, case folded, for the filter
    };
    void refilter();

    ReaderSession& m_session;
    std::vector<Entry> m_entries; // one per found verse, in the same order
    std::vector<int> m_shown;     // indexes into m_entries
    QString m_filter;             // case folded
};

// Paints a found verse's text with its found words in their query styles, on one line.
class FoundVerseDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FoundVerseDelegate(const FoundVerseListModel& model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const FoundVerseListModel& m_model;
};

// The window "Found Verses": the list of what the last query, advanced find or quick find found,
// with its count and a filter box. Enter or a double-click on a row shows that verse's page in the
// main window, a jump that Back returns from. The list follows every new search.
class frmFoundVerses : public QDialog
{
    Q_OBJECT
public:
    explicit frmFoundVerses(ReaderWindow& main);

    // Shows the page of the verse of the selected row (the first row when none is selected) in
    // the main window; false when the list is empty or the Bible read lacks the verse (which is
    // then named to the user).
    bool goToSelected();

    QLabel* lblCount;
    QLabel* lblFilter;
    QLineEdit* txtFilter;
    QTreeView* lstVerses;
    QPushButton* cmdGoTo;
    QPushButton* cmdClose;
    FoundVerseListModel* model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCount();
    void filterChanged();
    void reload();

    ReaderWindow& m_main;
    FoundVerseListModel* m_model;
};

// Shows the one Found Verses window, loading it when it is not open; it opens where and as
// large as it was last closed in this run.
frmFoundVerses* showFoundVerses(ReaderWindow& main);
