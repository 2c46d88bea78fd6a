/*
 * Builds the query dialog, keeps its form in step with the saved query in the session, and runs
 * the search. A form passes from the widgets into the session, from there into one SQL statement,
 * and then to the reading window as its new cursor. The dialog works through two flags: g_busy,
 * shared by successive dialogs, and m_closing, kept by each one. Together they decide whether
 * losing the activation replaces the dialog with a new one. Saved texts must be in the form before
 * the scope is set, because choosing a scope writes the form back to the session.
 */
#include "search/frmQuery.h"

#include "app/ReaderSession.h"
#include "app/SettingsChanges.h"
#include "platform/MessageText.h"
#include "platform/Platform.h"
#include "platform/SingleWindow.h"
#include "platform/frmWorking.h"
#include "reader/ReaderWindow.h"
#include "reader/StatusTips.h"
#include "reader/StayInFront.h"
#include "search/CountFound.h"
#include "search/QueryBuilder.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

SingleWindow<frmQuery> g_query;
// The query window's own flag; see frmQuery::busy().
bool g_busy = false;

// Sizes are in twips. The group boxes end at 6150 across and 4740 down, which leaves a margin of
// 60 at the right and 480 below for the status line. The help text ends at 4800 + 1380 = 6180, so
// the taller height leaves the same 480.
constexpr int kWidth = 6210;
constexpr int kHeight = 5220;
constexpr int kHelpHeight = 6660;

const QString kScopeTip = QStringLiteral("Chooses which texts to search through");

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template<typename T>
T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

void letEventsRun()
{
    Platform::instance().processEvents();
}

} // namespace

frmQuery* frmQuery::open(ReaderWindow& main)
{
    // Each command loads a new dialog in place of the one open.
    if (frmQuery* old = g_query.window())
        old->m_closing = true;
    // The old dialog was marked as closing above, so when it loses the activation here,
    // deactivated() does not schedule yet another dialog. Load() runs before show(), so the form
    // is filled before the user sees it.
    frmQuery* dialog = g_query.replace([&main] { return new frmQuery(main); });
    dialog->Load();
    dialog->show();
    CentreWindow(dialog); // again, now that the window's frame is known
    bringForward(dialog);
    dialog->txtQuery[0]->setFocus();
    return dialog;
}

bool frmQuery::busy()
{
    return g_busy;
}

void frmQuery::setBusy(bool busy)
{
    g_busy = busy;
}

// A closed dialog is deleted only later, by the event loop, so the pointer may still be set for a
// while. The closing flag keeps callers from getting such a dialog.
frmQuery* frmQuery::current()
{
    frmQuery* dialog = g_query.window();
    return dialog && !dialog->m_closing ? dialog : nullptr;
}

frmQuery::frmQuery(ReaderWindow& main)
    : QDialog(&main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmQuery"));
    setAttribute(Qt::WA_DeleteOnClose);
    markStaysInFront(this);
    setWindowTitle(QStringLiteral("Query Bible to view only certain verses"));
    setModal(false);
    setFixedSize(twipsToPixelsX(kWidth), twipsToPixelsY(kHeight));
    buildControls();
    m_tips = new StatusTips(this, QStringLiteral("Search current Database"));
    help = m_tips->line();
    for (QLineEdit* text : txtQuery)
        m_tips->watch(text, QStringLiteral("Enter the text here to search for"));
    m_tips->watch(cmdQuery[OK], QStringLiteral("Starts the search"));
    m_tips->watch(cmdQuery[ClearForm], QStringLiteral("Clears all text from this form"));
    m_tips->watch(cmdQuery[Cancel], QStringLiteral("Cancels search"));
    m_tips->watch(cmdQuery[Help], QStringLiteral("Advanced search techniques for selected texts"));
}

// Places everything by hand in twips; there is no layout. The signals are connected last, after
// the lists and buttons have their first values.
void frmQuery::buildControls()
{
    famBooks =
        named(new QGroupBox(QStringLiteral("Choose the the scope of your Query"), this), QStringLiteral("famBooks"));
    placeTwips(famBooks, 60, 60, 3390, 780);
    cboScope = named(new QComboBox(famBooks), QStringLiteral("cboScope"));
    placeTwips(cboScope, 120, 330, 3150, 345);

    famAuthor = named(new QGroupBox(QStringLiteral("Book(s) to search through"), this), QStringLiteral("famAuthor"));
    placeTwips(famAuthor, 3510, 60, 2640, 780);
    cboBook = named(new QComboBox(famAuthor), QStringLiteral("cboBook"));
    cboBook->setMaxVisibleItems(20);
    placeTwips(cboBook, 120, 330, 2400, 345);

    famQuery = named(new QGroupBox(QStringLiteral("Enter text(s) to search for"), this), QStringLiteral("famQuery"));
    placeTwips(famQuery, 60, 900, 6090, 3840);
    for (int i = 0; i < 7; ++i) {
        // Rows are 405 apart: the last one, i = 6, starts at 330 + 2430 = 2760 and ends at 3105,
        // just above the buttons at 3210.
        const int top = 330 + i * 405;
        txtQuery[i] = named(new QLineEdit(famQuery), QStringLiteral("txtQuery%1").arg(i));
        placeTwips(txtQuery[i], 1080, top, 4860, 345);
        txtQuery[i]->installEventFilter(this);
        if (i == 0)
            continue;
        // Seven texts need six operators. The one at index i - 1 stands in the row of text i and
        // joins it to the text above; the first row has none.
        QComboBox* op = named(new QComboBox(famQuery), QStringLiteral("cboAndOr%1").arg(i - 1));
        op->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
        op->setCurrentIndex(1);
        placeTwips(op, 120, top, 870, 345);
        cboAndOr[i - 1] = op;
    }
    static const char* const kCaptions[] = {"&OK", "Clear &Form", "&Cancel", "&Help"};
    for (int i = 0; i < 4; ++i) {
        cmdQuery[i] =
            named(new QPushButton(QString::fromLatin1(kCaptions[i]), famQuery), QStringLiteral("cmdQuery%1").arg(i));
        placeTwips(cmdQuery[i], 120 + i * 1485, 3210, 1335, 435);
        cmdQuery[i]->setAutoDefault(false);
    }
    cmdQuery[OK]->setDefault(true);

    lblHelp = named(new QLabel(this), QStringLiteral("lblHelp"));
    lblHelp->setText(QStringLiteral(
        "What's a Query? Simply put, when you specify what to look for, Lectoria will only then list those verses that "
        "match your conditions. You may want to make an Index of these pages. To do this, press the OK button, then "
        "from the TOOLS menu choose INDEX.  To get all the verses back, just press the UNQUERY button."));
    lblHelp->setWordWrap(true);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lblHelp, 120, 4800, 5970, 1380);
    lblHelp->hide();

    // activated comes only from a choice by the user, not from setCurrentIndex(). That is why
    // chooseScope() calls scopeChosen() itself.
    connect(cboScope, &QComboBox::activated, this, [this] { scopeChosen(); });
    connect(cmdQuery[OK], &QPushButton::clicked, this, &frmQuery::okClicked);
    connect(cmdQuery[ClearForm], &QPushButton::clicked, this, &frmQuery::clearForm);
    connect(cmdQuery[Cancel], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdQuery[Help], &QPushButton::clicked, this, &frmQuery::showHelp);
}

void frmQuery::Load()
{
    g_busy = false;
    CentreWindow(this);
    SetupQueryForm();
}

void frmQuery::SetupQueryForm()
{
    // Must come first: chooseScope() below ends in RememberOldQuery(), which would overwrite the
    // saved texts with the new dialog's empty boxes.
    SetupOldQueryTexts();
    const BookTable& books = m_main.session().Books;
    cboBook->clear();
    cboBook->addItem(QStringLiteral("All Books"));
    for (int book = 1; book <= BookTable::BookCount; ++book)
        cboBook->addItem(books.BookNames[book]);
    cboBook->setCurrentIndex(0);
    cboScope->clear();
    cboScope->addItems(
        {QStringLiteral("Entire Bible"), QStringLiteral("Only New Testament"), QStringLiteral("Only Old Testament")});
    chooseScope(0);

    // The query's scope follows the main window's testament; it never changes that list.
    const QString testament = m_main.testamentText();
    // The numbers are positions in cboScope: 0 the entire Bible, 1 the New Testament, 2 the Old
    // Testament. Any other testament text leaves the scope at 0.
    if (testament == QLatin1String("Only Old Test."))
        chooseScope(2);
    else if (testament == QLatin1String("Only New Test."))
        chooseScope(1);
}

void frmQuery::chooseScope(int scope)
{
    cboScope->setCurrentIndex(scope);
    scopeChosen();
}

void frmQuery::scopeChosen()
{
    // The form is stored before events run and read back afterwards, so the texts and operators
    // outlive a change of scope. The chosen book does not: the book list is refilled for the new
    // scope and returns to its first entry, since a position in the old list could mean another
    // book in the new one.
    RememberOldQuery();
    letEventsRun();
    SetupOldQueryTexts();
    const int scope = std::max(0, cboScope->currentIndex());
    cboBook->clear();
    cboBook->addItems(queryBookEntries(scope, m_main.session().Books));
    cboBook->setCurrentIndex(0);
    m_tips->show(kScopeTip);
}

void frmQuery::RememberOldQuery()
{
    ReaderSession& s = m_main.session();
    for (int i = 0; i < 7; ++i)
        s.QueryTexts[i] = txtQuery[i]->text();
    for (int i = 0; i < 6; ++i)
        s.QueryOperators[i] =
            cboAndOr[i]->currentText() == QLatin1String("AND") ? QStringLiteral("AND") : QStringLiteral("OR");
}

void frmQuery::SetupOldQueryTexts()
{
    const ReaderSession& s = m_main.session();
    for (int i = 0; i < 7; ++i)
        txtQuery[i]->setText(s.QueryTexts[i]);
    // Anything but "AND", an empty string included, shows as OR, which matches how
    // RememberOldQuery() stores it.
    for (int i = 0; i < 6; ++i)
        cboAndOr[i]->setCurrentIndex(s.QueryOperators[i] == QLatin1String("AND") ? 0 : 1);
}

bool frmQuery::MakeSQLString()
{
    ReaderSession& s = m_main.session();
    QueryForm form;
    for (int i = 0; i < 7; ++i) {
        form.texts[i] = txtQuery[i]->text();
        s.HighlightWords[i] = form.texts[i];
    }
    if (form.texts[0].isEmpty()) {
        Platform::instance().message(
            QStringLiteral("Please enter some text to look for in at least the first text box."),
            Platform::Icon::Information);
        txtQuery[0]->setFocus();
        return false;
    }
    for (int i = 0; i < 6; ++i)
        form.operators[i] = cboAndOr[i]->currentText();
    form.scope = std::max(0, cboScope->currentIndex());
    // The position in cboBook counts within the list of the chosen scope, so it has to be turned
    // into a book number together with that scope. A list with no current entry reports -1, which
    // the line above raises to 0 for the scope.
    form.book = queryBookNumber(form.scope, cboBook->currentIndex());
    s.QuerySql = queryStatement(form, s.Books.oldTestamentLastId());
    // Emptied along with each new text query, so no value from an earlier query remains beside the
    // new statement.
    s.QueryStrongs.clear();
    s.QueryScope = form.scope;
    s.QueryBook = form.book;
    return true;
}

// Runs the search in steps, letting events run between them so that the progress window can paint.
// ExecuteSQL() reports a StoreError of the query itself; the handler here takes what else is
// thrown and removes the progress window before showing the message.
void frmQuery::DisplaySQLResults()
{
    try {
        // Out of the way while the query runs. The dialog belongs to the main window, and the
        // window manager minimises a window together with the one it belongs to; so it is hidden
        // rather than minimised, and the main window stays shown.
        hide();
        letEventsRun();
        frmWorking* working = frmWorking::showWindow();
        letEventsRun();
        working->pbWorking->setValue(20);
        working->lblWorking->setText(QStringLiteral("Setting up Query"));
        letEventsRun();
        working->pbWorking->setValue(30);
        working->lblWorking->setText(QStringLiteral("Doing the Search"));
        letEventsRun();
        ExecuteSQL();
        // Looked up again instead of using the earlier pointer, because the progress window may
        // have gone while the query ran or showed a message.
        if (frmWorking* still = frmWorking::current()) {
            still->lblWorking->setText(QStringLiteral("Finished"));
            still->pbWorking->setValue(90);
        }
        letEventsRun();
        close();
        frmWorking::closeWindow();
    } catch (const std::exception& e) {
        frmWorking::closeWindow();
        const QString description = dynamic_cast<const StoreError*>(&e)
                                        ? static_cast<const StoreError&>(e).description()
                                        : QString::fromLocal8Bit(e.what());
        Platform::instance().message(QStringLiteral("Error in Displaying Query: \n\n") +
                                     userTextForMessage(description));
    }
}

void frmQuery::ExecuteSQL()
{
    ReaderSession& s = m_main.session();
    BusyPointer busy;
    // The bar spans every verse before the page on the new cursor is shown; a query that fails
    // leaves it as it was.
    const ReaderWindow::ScrollBar old = m_main.scrollBar();
    try {
        m_main.setScrollBar(2, s.Books.highestId(), 2);
        // An empty result is not an error: runQuery() returns false, the matches are still counted
        // and the scroll bar keeps its new range. Only a StoreError brings the old range back.
        const bool found = s.runQuery(s.QuerySql);
        countFound(s);
        if (!found)
            Platform::instance().message(QStringLiteral("There were no verses with the attributes you chose."));
    } catch (const StoreError& e) {
        m_main.setScrollBar(old.minimum, old.maximum, old.value);
        Platform::instance().message(QStringLiteral("Error in Setting up Query: \n\n") +
                                     userTextForMessage(e.description()));
    }
}

void frmQuery::okClicked()
{
    // Set before anything can take the activation away. Hiding the dialog or showing a message
    // activates another window, and deactivated() would otherwise open a new dialog in the middle
    // of the search.
    g_busy = true;
    RememberOldQuery();
    if (!MakeSQLString())
        return;
    DisplaySQLResults();
    // DisplaySQLResults() normally closes the dialog itself. After an exception it is still hidden
    // but open, and is closed here. Deletion waits for the event loop, so reading m_closing after
    // close() is valid.
    if (!m_closing)
        close();
    bringForward(&m_main.widget());
    if (!m_main.findText().isEmpty())
        m_main.HighlightFindButton();
}

// Changes only the widgets. The session keeps its texts until the next OK or change of scope, so
// after Clear Form and Cancel a new dialog shows the saved texts again. Scope and book stay as
// they are.
void frmQuery::clearForm()
{
    for (QLineEdit* text : txtQuery)
        text->clear();
    for (QComboBox* op : cboAndOr)
        op->setCurrentIndex(1);
}

// The dialog has a fixed size, so the fixed size itself must grow to uncover the help text.
void frmQuery::showHelp()
{
    setFixedSize(twipsToPixelsX(kWidth), twipsToPixelsY(kHelpHeight));
    CentreWindow(this);
    lblHelp->show();
}

// Keeps the status line at the bottom edge at full width, also after showHelp() makes the dialog
// taller.
void frmQuery::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int h = help->sizeHint().height();
    help->setGeometry(0, height() - h, width(), h);
}

void frmQuery::reject()
{
    // close() leads to closeEvent(), and QDialog::closeEvent() calls reject() again while the
    // dialog is visible. With the flag set by then, this second call hides the dialog; without the
    // branch it would stay visible and the close would be refused.
    if (m_closing)
        QDialog::reject(); // the close under way hides the dialog
    else
        close();
}

void frmQuery::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    QDialog::closeEvent(event);
}

bool frmQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* text : txtQuery) {
            if (watched == text) {
                // After the click that gave the focus has placed the caret.
                QTimer::singleShot(0, text, [text] {
                    if (text->hasFocus())
                        text->selectAll();
                });
                // Selects at once for focus gained by keyboard; the timer above repeats it for a
                // mouse click, whose press would otherwise undo the selection.
                text->selectAll();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmQuery::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        deactivated();
    return QDialog::event(event);
}

void frmQuery::deactivated()
{
    // Nothing happens while settings are being edited, a query runs, or the dialog is closing or
    // hidden.
    if (settingsChanges().isBeingEdited() || g_busy || m_closing || !isVisible())
        return;
    // Re-created once the activation has settled, outside this dialog's own event handling.
    QPointer<frmQuery> self(this);
    ReaderWindow* main = &m_main;
    // The conditions are tested again because they may have changed before the timer fires. The
    // timer belongs to the main window's widget, since this dialog may be deleted first; hence
    // also the guarded pointer and the copied main pointer.
    QTimer::singleShot(0, &main->widget(), [self, main] {
        if (!self || self->m_closing || settingsChanges().isBeingEdited() || g_busy)
            return;
        QWidget* active = QApplication::activeWindow();
        if (!active || active == self)
            return; // another program is in front, or the dialog came back by itself
        if (staysInFront(active))
            return; // the user turned to another dialog that keeps itself in front
        open(*main);
    });
}
