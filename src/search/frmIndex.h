#pragma once

#include <QDialog>
#include <QtGlobal>
#include <array>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class ReaderWindow;

// The index of found items: lists the verse texts of the first rows of the shared cursor (after a
// query, the verses that were found) so that the user can pick one and go to it. It fills the
// screen and hides the main window while it is open; going to an item or Exit shows it again.
class frmIndex : public QDialog
{
    Q_OBJECT
public:
    // The window's load: hides the main window, lays the controls out for the screen and fills
    // the list.
    explicit frmIndex(ReaderWindow& main);
    ~frmIndex() override;

    // Loads the index and shows it maximized; the index already open is only brought forward.
    // A closed index is deleted when the next one is loaded, or with the main window.
    static frmIndex* showIndex(ReaderWindow& main);

    // Places and sizes the controls for the screen and gives the list and the text box the index
    // font. Each step that fails is skipped.
    void LayoutIndexWindow();
    // Fills the list from the first row of the shared cursor, up to the number of index items
    // (put into range 1 to 100 first), and leaves the cursor on its first row.
    void GetData();
    // Moves the shared cursor to the selected item, shows the page from it, shows the main window
    // and closes the index; with no item selected, only says so.
    void GoToIndexItem();

    enum Button {
        Exit = 0,
        GoTo = 1
    };

    QListWidget* lstIndex;
    QPlainTextEdit* txtIndex;
    std::array<QPushButton*, 2> CmdIndex{};
    QStatusBar* statHelp;
    // Slot n (1 to 100) holds the ID of list item n, counting list items from 1; slot 0 is unused.
    std::array<qint32, 101> IndexItemIds{};

public Q_SLOTS:
    // Escape leaves the index like its Exit button.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Steps 1 to 4 of the layout for a space of `width` by `height` twips.
    void placeControls(double width, double height);
    void itemSelected();
    void exitIndex();

    ReaderWindow& m_main;
};

// The number of items the index holds for the setting `numIndexItems`, and the setting's
// corrected text: below 1 gives 25, above 99 gives 100, 1 to 99 stay as they are.
struct IndexItemCount
{
    int count;
    QString setting;
};
IndexItemCount indexItemCount(const QString& numIndexItems);

// The criterion that finds the row of an index item: "ID =" and the ID, e.g. "ID =1537".
QString indexItemCriterion(qint32 id);
