#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class StatusTips;
class ReaderWindow;

// The query dialog: up to seven texts joined by AND or OR, a testament scope and a book. OK
// turns them into one select statement, opens it as the shared cursor and turns query mode on,
// so that the reading window shows only the matching verses with the texts coloured. The dialog
// keeps itself in front of the main window by re-creating itself whenever another window of the
// program becomes active, except another dialog that keeps itself in front.
class frmQuery : public QDialog
{
    Q_OBJECT
public:
    // Creates the dialog, runs its load and shows it. A dialog already open is closed first, so
    // the new one always starts from the saved texts and the main window's testament.
    static frmQuery* open(ReaderWindow& main);
    // The dialog open now, or null.
    static frmQuery* current();

    enum Button {
        OK = 0,
        ClearForm = 1,
        Cancel = 2,
        Help = 3
    };

    // From OK until the next dialog's load the query runs or has run: a dialog that loses the
    // activation is not re-created. Each dialog's load clears it.
    static bool busy();
    static void setBusy(bool busy);

    // The dialog's load: clears the busy flag, centres the dialog, fills it.
    void Load();
    // Saved texts into the form, then the book and scope lists; the scope follows the main
    // window's testament list.
    void SetupQueryForm();
    // The form's texts and operators into QueryTexts and QueryOperators.
    void RememberOldQuery();
    // QueryTexts and QueryOperators into the form.
    void SetupOldQueryTexts();
    // Fills HighlightWords and QuerySql from the form; false (after telling the user) when
    // text 0 is empty.
    bool MakeSQLString();
    // Runs ExecuteSQL behind the progress window and closes the dialog.
    void DisplaySQLResults();
    // Opens QuerySql as the shared cursor and turns query mode on; an empty result shows the
    // whole table with query mode off; a rejected statement changes nothing.
    void ExecuteSQL();

    QGroupBox* famBooks;
    QComboBox* cboScope;
    QGroupBox* famAuthor;
    QComboBox* cboBook;
    QGroupBox* famQuery;
    std::array<QLineEdit*, 7> txtQuery{};
    std::array<QComboBox*, 6> cboAndOr{};
    std::array<QPushButton*, 4> cmdQuery{};
    QLabel* lblHelp;
    QStatusBar* help;

public Q_SLOTS:
    // Escape closes the dialog like its Cancel button.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit frmQuery(ReaderWindow& main);
    void buildControls();
    void chooseScope(int scope);
    void scopeChosen();
    void okClicked();
    void clearForm();
    void showHelp();
    void deactivated();

    ReaderWindow& m_main;
    StatusTips* m_tips;
    bool m_closing = false;
};
