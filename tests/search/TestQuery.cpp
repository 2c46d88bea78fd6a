/*
 * Runs the query dialog in a real main window over a twelve-verse database and compares its
 * widgets, the session and the main window with the expected state. A test prepares session or
 * main window state, opens the dialog through openDialog() or the toolbar, then works it by key,
 * click or direct widget call. The session from testSession() links the two windows: the dialog
 * loads its texts and operators from it and saves them back, and its current recordset holds the
 * rows a query found. State the dialog should load must therefore be set before it opens. The
 * recording platform collects messages and progress steps along the way.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/Settings.h"
#include "app/SettingsChanges.h"
#include "main/Wiring.h"
#include "platform/Platform.h"
#include "platform/frmWorking.h"
#include "reader/frmMain.h"
#include "search/frmQuery.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

// Records, each time pending events are let run while the progress window is up, its text and
// value and whether the query dialog was out of the way then (hidden; minimising it would
// minimise the main window with it).
class ProgressRecordingPlatform : public ScriptedPlatform
{
public:
    // The step is recorded before the base class takes over, because whatever runs there could
    // change or close the progress window. A step reads like "Setting up Query|20|hidden"; without
    // a progress window nothing is recorded.
    void processEvents() override
    {
        if (frmWorking* working = frmWorking::current()) {
            // The pointer turns null once the dialog is deleted, so a dialog that is already gone
            // counts as hidden and is never read after its deletion.
            const QPointer<frmQuery> dialog = lastDialog;
            steps << QStringLiteral("%1|%2|%3")
                         .arg(working->lblWorking->text())
                         .arg(working->pbWorking->value())
                         .arg(dialog && dialog->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        }
        ScriptedPlatform::processEvents();
    }
    // Compared as one whole list in ok(), so an extra, missing or reordered step fails there as
    // well as a wrong text or value.
    QStringList steps;
    // Set only after frmQuery::open() has returned, so a step recorded during opening would refer
    // to the dialog before it.
    QPointer<frmQuery> lastDialog;
};

// IDs from 2; the Old Testament ends with ID 6.
const QStringList kVerses{
    QStringLiteral("1|1|1|In the beginning God created the heaven and the earth."),
    QStringLiteral("1|1|2|And the Spirit of God moved upon the face of the waters."),
    QStringLiteral("1|1|3|And God said, Let there be light: and there was light."),
    QStringLiteral("19|23|1|The LORD is my shepherd; I shall not want."),
    QStringLiteral("39|4|6|And he shall turn the heart of the fathers to the children."),
    QStringLiteral("40|5|44|But I say unto you, Love your enemies, bless them that curse you."),
    QStringLiteral("43|3|16|For God so loved the world, that he gave his only begotten Son."),
    QStringLiteral("45|5|8|But God commendeth his love toward us."),
    QStringLiteral("45|13|10|Love worketh no ill to his neighbour: therefore love is the fulfilling of the law."),
    QStringLiteral("46|13|13|And now abideth faith, hope, charity, these three."),
    QStringLiteral("62|4|8|He that loveth not knoweth not God; for God is love."),
    QStringLiteral("66|22|21|The grace of our Lord Jesus Christ be with you all. Amen."),
};

// Compared character by character with the label, including the two blanks after "INDEX.".
const QString kHelpText = QStringLiteral(
    "What's a Query? Simply put, when you specify what to look for, Lectoria will only then list those verses that "
    "match your conditions. You may want to make an Index of these pages. To do this, press the OK button, then from "
    "the TOOLS menu choose INDEX.  To get all the verses back, just press the UNQUERY button.");
// Expected in the status bar on opening and again after a choice of scope, when it replaces
// whatever message stood there.
const QString kScopeTip = QStringLiteral("Chooses which texts to search through");
const QString kNoVerses = QStringLiteral("There were no verses with the attributes you chose.");

} // namespace

// The query dialog driven as a user drives it, on a small verse database in the real main
// window: its load, scope and book lists, tips, buttons, query mode and re-creation.
class TestQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every data row, not just once for each
    // function, so each row gets its own window and database. The busy flag is static and outlives
    // them; load() shows that opening a dialog clears it.
    void init();
    void cleanup();

    void load_data();
    void load();
    void scopeChoice_data();
    void scopeChoice();
    void tips_data();
    void tips();
    void focusSelectsText();
    void clearFormThenClose_data();
    void clearFormThenClose();
    void helpShowsExplanation();
    void emptyFirstText();
    void ok_data();
    void ok();
    void okSelectsFindText();
    void deactivation_data();
    void deactivation();
    void toolbarOpensAndRecreates();

private:
    // Tests that count progress steps or look at the dialog's visibility depend on this wrapper,
    // since calling frmQuery::open() directly would leave lastDialog and steps stale.
    frmQuery* openDialog();
    // Chooses entry `index` of a drop-down list as the user does, with the keyboard.
    static void choose(QComboBox* list, int index);
    // Constant only as far as this class goes: it moves the session's shared cursor and leaves it
    // on the first row. Check the current row before calling it.
    QList<int> idsOfCursor() const;

    // Owns the main window and supplies the database path and folders.
    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<ProgressRecordingPlatform> m_platform;
    // Borrowed from m_fixture->load(); valid only while the fixture lives.
    frmMain* w = nullptr;
};

// The order matters: the database must be written before load() opens the window on it, and the
// recording platform must exist by then to see what the program does.
void TestQuery::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_platform = std::make_unique<ProgressRecordingPlatform>();
    // The new platform takes over the fixture's folders, so that both refer to the same places on
    // disk.
    m_platform->folders = m_fixture->platform().folders;
    makeSmallDatabase(m_fixture->databasePath(), kVerses);
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    // The expected conditions "ID>6" and "ID<7" and the ID lists in ok_data() all rest on this
    // boundary, so a change to kVerses that moves it fails here first.
    QCOMPARE(testSession().Books.oldTestamentLastId(), 6);
    // Drops whatever was reported during start-up, because later checks expect an exact number of
    // messages.
    m_platform->messages.clear();
}

// The window pointer goes first, then the fixture, and the platform last, so that it still exists
// while the fixture is being torn down.
void TestQuery::cleanup()
{
    w = nullptr;
    m_fixture.reset();
    m_platform.reset();
}

frmQuery* TestQuery::openDialog()
{
    frmQuery* dialog = frmQuery::open(*w);
    m_platform->lastDialog = dialog;
    // Steps from opening are dropped, which leaves only those caused by what the test does next.
    m_platform->steps.clear();
    return dialog;
}

// Sends one arrow key at a time and reads the index again after each, so handlers run for every
// entry passed on the way. If the entry is already current, no key is sent and no handler runs.
// The index must exist in the list, otherwise the loop would never end.
void TestQuery::choose(QComboBox* list, int index)
{
    list->setFocus();
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
}

QList<int> TestQuery::idsOfCursor() const
{
    QList<int> ids;
    Recordset& rs = *testSession().CurrentRecordset();
    // Rows come in the recordset's own order, and the comparison in ok() is sensitive to it. The
    // first field is the verse ID.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        ids << int(rs.field(0).integer);
    rs.moveFirst();
    return ids;
}

// The two lists number the testaments differently: Old is 1 in the main window but 2 in the
// dialog, and New is the other way round. The book counts include the "All Books" entry: 66 + 1 =
// 67, 39 + 1 = 40 and 27 + 1 = 28.
void TestQuery::load_data()
{
    QTest::addColumn<int>("testament"); // the main window's list: 0 whole, 1 Old, 2 New
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("books");
    QTest::addColumn<int>("bookCount");

    QTest::newRow("Entire Bible") << 0 << 0 << "All Books (Both)" << 67;
    QTest::newRow("Only Old Test.") << 1 << 2 << "All Books (Old)" << 40;
    QTest::newRow("Only New Test.") << 2 << 1 << "All Books (New)" << 28;
}

void TestQuery::load()
{
    QFETCH(int, testament);
    QFETCH(int, scope);
    QFETCH(QString, books);
    QFETCH(int, bookCount);

    ReaderSession& s = testSession();
    // Filled and empty texts are mixed, with one in the last of the seven boxes, so that a shifted
    // index or a skipped box shows up. The operators alternate for the same reason.
    s.QueryTexts = {QStringLiteral("love"), QString(), QStringLiteral("hope"), {}, {}, {}, QStringLiteral("last")};
    s.QueryOperators = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("AND"),
                        QStringLiteral("OR"),  QStringLiteral("OR"), QStringLiteral("AND")};
    // Set beforehand so that the later check proves that opening the dialog clears the flag.
    frmQuery::setBusy(true);
    w->cmbTestament->setCurrentIndex(testament);
    w->ChooseTestament(testament);

    frmQuery* d = openDialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Query Bible to view only certain verses"));
    // 6210 / 15 = 414 wide and 5220 / 15 = 348 high; the Help button later changes only the
    // height.
    QCOMPARE(d->size(), QSize(6210 / 15, 5220 / 15));
    QVERIFY(!frmQuery::busy());
    for (int i = 0; i < 7; ++i)
        QCOMPARE(d->txtQuery[i]->text(), s.QueryTexts[i]);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(d->cboAndOr[i]->currentText(), s.QueryOperators[i]);
    QCOMPARE(d->cboScope->count(), 3);
    QCOMPARE(d->cboScope->itemText(0), QStringLiteral("Entire Bible"));
    QCOMPARE(d->cboScope->itemText(1), QStringLiteral("Only New Testament"));
    QCOMPARE(d->cboScope->itemText(2), QStringLiteral("Only Old Testament"));
    QCOMPARE(d->cboScope->currentIndex(), scope);
    QCOMPARE(d->cboBook->count(), bookCount);
    QCOMPARE(d->cboBook->currentText(), books);
    QCOMPARE(d->famBooks->title(), QStringLiteral("Choose the the scope of your Query"));
    QCOMPARE(d->famAuthor->title(), QStringLiteral("Book(s) to search through"));
    QCOMPARE(d->famQuery->title(), QStringLiteral("Enter text(s) to search for"));
    QCOMPARE(d->help->objectName(), QStringLiteral("help"));
    QCOMPARE(d->help->currentMessage(), kScopeTip);
    // QRect::bottom() is top + height - 1, so this value means that the status bar sits flush with
    // the lower edge of the dialog.
    QCOMPARE(d->help->geometry().bottom(), d->height() - 1);
    QVERIFY(!d->lblHelp->isVisible());
    QVERIFY(d->cmdQuery[frmQuery::OK]->isDefault());
    // Opening the dialog reads the main window's choice but must not change it.
    QCOMPARE(w->cmbTestament->currentIndex(), testament);
}

// The entry counts within the chosen scope, while the SQL needs the number of the book in the
// whole Bible. Romans is entry 6 of the New Testament and becomes 39 + 6 = 45; Psalms is 19 both
// as entry and as book. Entry 0 adds no BOOK condition, and the entire Bible adds no ID condition.
void TestQuery::scopeChoice_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("entry0");
    QTest::addColumn<QString>("entryText");
    QTest::addColumn<QString>("sqlTail");

    QTest::newRow("New Testament, Romans") << 1 << 6 << "All Books (New)"
                                           << "Romans"
                                           << " AND ID>6  AND BOOK=45 ";
    QTest::newRow("New Testament, all") << 1 << 0 << "All Books (New)"
                                        << "All Books (New)"
                                        << " AND ID>6 ";
    QTest::newRow("Old Testament, Psalms") << 2 << 19 << "All Books (Old)"
                                           << "Psalms"
                                           << " AND ID<7  AND BOOK=19 ";
    QTest::newRow("Entire Bible, Revelation") << 0 << 66 << "All Books (Both)"
                                              << "Revelation"
                                              << " AND BOOK=66 ";
}

void TestQuery::scopeChoice()
{
    QFETCH(int, scope);
    QFETCH(int, entry);
    QFETCH(QString, entry0);
    QFETCH(QString, entryText);
    QFETCH(QString, sqlTail);

    ReaderSession& s = testSession();
    // With the New Testament chosen here, the dialog opens on scope 1, the starting point for the
    // choices below.
    w->cmbTestament->setCurrentIndex(2);
    w->ChooseTestament(2);
    frmQuery* d = openDialog();
    QCOMPARE(d->cboScope->currentIndex(), 1);
    // Overwrites the tip, so that finding it again afterwards proves that the choice of scope put
    // it back.
    d->help->showMessage(QStringLiteral("something else"));
    d->txtQuery[0]->setText(QStringLiteral("love"));
    d->cboAndOr[2]->setCurrentIndex(0);
    // Moves the book list off its first entry; otherwise the reset to entry 0 could not be told
    // from no change at all.
    choose(d->cboBook, 3);
    // The dialog already stands on scope 1, so choosing 1 directly would send no key and run no
    // handler. That case goes to 0 first and then back to 1; for 0 and 2 the second call does
    // nothing.
    choose(d->cboScope, scope == 1 ? 0 : scope);
    choose(d->cboScope, scope);

    QCOMPARE(d->cboBook->currentIndex(), 0);
    QCOMPARE(d->cboBook->itemText(0), entry0);
    QCOMPARE(d->help->currentMessage(), kScopeTip);
    // The texts typed so far are saved by the choice.
    QCOMPARE(s.QueryTexts[0], QStringLiteral("love"));
    // Entry 0 of an operator list is AND and entry 1 is OR.
    QCOMPARE(s.QueryOperators[2], QStringLiteral("AND"));
    QCOMPARE(d->txtQuery[0]->text(), QStringLiteral("love"));

    choose(d->cboBook, entry);
    QCOMPARE(d->cboBook->currentText(), entryText);
    // Builds the statement without running it and leaves it in the session. For Romans the whole
    // result is: SELECT * FROM tblMain WHERE body like "*love*" AND ID>6  AND BOOK=45, with a
    // blank at the end.
    QVERIFY(d->MakeSQLString());
    QCOMPARE(s.QuerySql, QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\"") + sqlTail);
    // The scope belongs to the dialog alone, so the main window still shows the New Testament.
    QCOMPARE(w->cmbTestament->currentIndex(), 2);
}

// The first and last text boxes stand for all seven, which share one tip. Controls are looked up
// by object name, so renaming a widget breaks these rows.
void TestQuery::tips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");

    QTest::newRow("text 0") << "txtQuery0"
                            << "Enter the text here to search for";
    QTest::newRow("text 6") << "txtQuery6"
                            << "Enter the text here to search for";
    QTest::newRow("OK") << "cmdQuery0"
                        << "Starts the search";
    QTest::newRow("Clear Form") << "cmdQuery1"
                                << "Clears all text from this form";
    QTest::newRow("Cancel") << "cmdQuery2"
                            << "Cancels search";
    QTest::newRow("Help") << "cmdQuery3"
                          << "Advanced search techniques for selected texts";
}

void TestQuery::tips()
{
    QFETCH(QString, control);
    QFETCH(QString, tip);
    frmQuery* d = openDialog();
    // The window has to be on screen before a mouse move over one of its controls means anything.
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto* target = d->findChild<QWidget*>(control);
    QVERIFY(target);
    sendMouse(target, QEvent::MouseMove, QPoint(5, 5));
    QCOMPARE(d->help->currentMessage(), tip);
}

void TestQuery::focusSelectsText()
{
    testSession().QueryTexts[3] = QStringLiteral("charity");
    frmQuery* d = openDialog();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QTest::mouseClick(d->txtQuery[3], Qt::LeftButton, {}, QPoint(4, 4));
    // A click in a line edit places the caret and drops a selection, so the text has to end up
    // selected after the click. The macro keeps trying until that has happened.
    QTRY_COMPARE(d->txtQuery[3]->selectedText(), QStringLiteral("charity"));
}

void TestQuery::clearFormThenClose_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

// Clear Form changes only the widgets. The session keeps the old texts, so after Cancel or Escape
// a newly opened dialog shows them again.
void TestQuery::clearFormThenClose()
{
    QFETCH(bool, escape);
    ReaderSession& s = testSession();
    s.QueryTexts = {QStringLiteral("love"), QStringLiteral("faith"), {}, {}, {}, {}, {}};
    s.QueryOperators[0] = QStringLiteral("AND");
    // Copies, not references, so that a later change in the session can be noticed.
    const auto texts = s.QueryTexts;
    const auto operators = s.QueryOperators;
    const QString sql = s.QuerySql;

    QPointer<frmQuery> d = openDialog();
    choose(d->cboScope, 2);
    choose(d->cboBook, 5);
    // Changed only after the scope was chosen, because that choice saves the form to the session
    // and would otherwise store this AND there. Clear Form must then turn it back to OR.
    d->cboAndOr[4]->setCurrentIndex(0);
    d->cmdQuery[frmQuery::ClearForm]->click();
    for (QLineEdit* text : d->txtQuery)
        QVERIFY(text->text().isEmpty());
    for (QComboBox* op : d->cboAndOr)
        QCOMPARE(op->currentText(), QStringLiteral("OR"));
    // Scope and book are not part of what Clear Form resets.
    QCOMPARE(d->cboScope->currentIndex(), 2);
    QCOMPARE(d->cboBook->currentIndex(), 5);
    QCOMPARE(s.QueryTexts, texts);
    QCOMPARE(s.QueryOperators, operators);

    if (escape)
        QTest::keyClick(d, Qt::Key_Escape);
    else
        d->cmdQuery[frmQuery::Cancel]->click();
    // The dialog stops being the current one at once, but the object itself is deleted a little
    // later, hence the waiting check that follows.
    QVERIFY(!frmQuery::current());
    QTRY_VERIFY(!d);
    QCOMPARE(s.QueryTexts, texts);
    QCOMPARE(s.QuerySql, sql);
    QVERIFY(!s.QueryActive);
    QVERIFY(m_platform->messages.isEmpty());

    // "love", "faith" and AND can only come from the session here, since the first dialog had
    // emptied its own widgets.
    frmQuery* again = openDialog();
    QCOMPARE(again->txtQuery[0]->text(), QStringLiteral("love"));
    QCOMPARE(again->txtQuery[1]->text(), QStringLiteral("faith"));
    QCOMPARE(again->cboAndOr[0]->currentText(), QStringLiteral("AND"));
}

void TestQuery::helpShowsExplanation()
{
    frmQuery* d = openDialog();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The second press proves that the button neither hides the explanation again nor makes the
    // dialog grow further: the height goes from 348 to 6660 / 15 = 444 and stays there.
    for (int press = 0; press < 2; ++press) {
        d->cmdQuery[frmQuery::Help]->click();
        QCOMPARE(d->size(), QSize(6210 / 15, 6660 / 15));
        QVERIFY(d->lblHelp->isVisible());
        QCOMPARE(d->lblHelp->text(), kHelpText);
        // The explanation must fit between the query group and the status bar without overlapping
        // either.
        QVERIFY(d->lblHelp->geometry().top() > d->famQuery->geometry().bottom());
        QVERIFY(d->lblHelp->geometry().bottom() < d->help->geometry().top());
        QCOMPARE(d->help->geometry().bottom(), d->height() - 1);
    }
    const QRect frame = d->frameGeometry();
    // The middle of the window, frame included, has to lie at x = 640; one pixel of tolerance
    // covers the rounding of whole-number centres.
    QVERIFY(qAbs(frame.center().x() - 1280 / 2) <= 1);
}

// The first text is required even if others are filled in. OK then shows one message, keeps the
// dialog open and puts the focus in the first box, but the texts have already been saved to the
// session by that time.
void TestQuery::emptyFirstText()
{
    ReaderSession& s = testSession();
    frmQuery* d = openDialog();
    QVERIFY(QTest::qWaitForWindowActive(d));
    d->txtQuery[0]->clear();
    d->txtQuery[1]->setText(QStringLiteral("faith"));
    d->cmdQuery[frmQuery::OK]->click();

    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.first().text,
             QStringLiteral("Please enter some text to look for in at least the first text box."));
    QVERIFY(m_platform->messages.first().icon == Platform::Icon::Information);
    QCOMPARE(frmQuery::current(), d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->focusWidget(), d->txtQuery[0]);
    QVERIFY(frmQuery::busy());
    QCOMPARE(s.HighlightWords[1], QStringLiteral("faith"));
    QCOMPARE(s.QueryTexts[1], QStringLiteral("faith"));
    QVERIFY(!s.QueryActive);

    // The busy flag stays set: the dialog no longer comes back in front.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // A new dialog would come only after the activation has been handled, so the event loop gets
    // 50 ms before the test concludes that nothing happened.
    QTest::qWait(50);
    QCOMPARE(frmQuery::current(), d);
    QVERIFY(frmQuery::busy());
}

// Lists that are too short are filled up by ok(): missing texts count as empty and missing
// operators as OR.
void TestQuery::ok_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QList<int>>("ids"); // empty: nothing found
    QTest::addColumn<QString>("message");

    const QList<int> whole{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const QList<int> none;
    QTest::newRow("text 0 only") << QStringList{"love"} << QStringList{} << 0 << 0 << QList<int>{7, 8, 9, 10, 12} << "";
    // Romans holds verses 9 and 10, and both contain "love", but only verse 9 also contains "God".
    QTest::newRow("AND in Romans") << QStringList{"love", "God"} << QStringList{"AND"} << 1 << 6 << QList<int>{9} << "";
    // Verse 2 lies outside the New Testament but is still expected: the scope does not narrow a
    // text that is joined by OR.
    QTest::newRow("OR escapes the scope")
        << QStringList{"faith", "beginning"} << QStringList{"OR"} << 1 << 0 << QList<int>{2, 11} << "";
    // The AND in front of the empty text is dropped and the OR in front of "light" counts, which
    // gives every verse with "God" or "light". With AND only verse 4 would remain.
    QTest::newRow("empty text 1 skips operator 0")
        << QStringList{"God", "", "light"} << QStringList{"AND", "OR"} << 0 << 0 << QList<int>{2, 3, 4, 8, 9, 12} << "";
    QTest::newRow("Old Testament") << QStringList{"the"} << QStringList{} << 2 << 0 << QList<int>{2, 3, 4, 5, 6} << "";
    // A question mark stands for one character, so this finds the same verses as "love".
    QTest::newRow("pattern characters act")
        << QStringList{"l?ve"} << QStringList{} << 0 << 0 << QList<int>{7, 8, 9, 10, 12} << "";
    // "unicorn" matches nothing and each other text matches exactly one verse, so a box that is
    // left out costs one ID.
    QTest::newRow("seven texts") << QStringList{"unicorn", "faith", "Amen", "shepherd", "children", "waters", "light"}
                                 << QStringList{"OR", "OR", "OR", "OR", "OR", "OR"} << 0 << 0
                                 << QList<int>{3, 4, 5, 6, 11, 13} << "";
    QTest::newRow("nothing found") << QStringList{"unicorn"} << QStringList{} << 0 << 0 << none << kNoVerses;
    QTest::newRow("nothing found in scope") << QStringList{"beginning"} << QStringList{} << 1 << 0 << none << kNoVerses;
    // Only the start of the message is fixed here; a description of the error has to follow it.
    QTest::newRow("unclosed bracket") << QStringList{"[abc"} << QStringList{} << 0 << 0 << none
                                      << "Error in Setting up Query: \n\n";
    QTest::newRow("single quote") << QStringList{"'"} << QStringList{} << 0 << 0 << none << kNoVerses;
    QTest::newRow("double quote") << QStringList{"\""} << QStringList{} << 0 << 0 << none << kNoVerses;
    // Quotes inside a text must not end the string in the SQL, or this query would fail instead of
    // finding "Amen" in verse 13.
    QTest::newRow("double quote in text 1")
        << QStringList{"Amen", "say \"yes\""} << QStringList{"OR"} << 0 << 0 << QList<int>{13} << "";
    QTest::newRow("closing bracket") << QStringList{"]"} << QStringList{} << 0 << 0 << none << kNoVerses;
    QTest::newRow("star") << QStringList{"*"} << QStringList{} << 0 << 0 << whole << "";
    // A hash stands for a digit, and no verse contains one.
    QTest::newRow("hash") << QStringList{"#"} << QStringList{} << 0 << 0 << none << kNoVerses;
    QTest::newRow("long text") << QStringList{QString(10000, QLatin1Char('x'))} << QStringList{} << 0 << 0 << none
                               << kNoVerses;
    QTest::newRow("Greek and Hebrew") << QStringList{QStringLiteral("ἀγάπη"), QStringLiteral("אהבה")}
                                      << QStringList{"OR"} << 0 << 0 << none << kNoVerses;
    // The blanks are part of the search text; each of these verses has a blank on both sides of
    // "God".
    QTest::newRow("blanks around") << QStringList{" God "} << QStringList{} << 0 << 0 << QList<int>{2, 3, 4, 8, 9, 12}
                                   << "";
}

// Covers three outcomes: an error leaves the old rows and scroll bar alone, an empty result falls
// back to the whole Bible, and a match shows the found rows.
void TestQuery::ok()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, operators);
    QFETCH(int, scope);
    QFETCH(int, entry);
    QFETCH(QList<int>, ids);
    QFETCH(QString, message);

    ReaderSession& s = testSession();
    // The main window shows the New Testament; an empty query keeps that choice in its list.
    w->cmbTestament->setCurrentIndex(2);
    w->ChooseTestament(2);
    // Kept to tell a replaced recordset from an untouched one, since a failed query must leave
    // this same object in place.
    Recordset* before = s.CurrentRecordset();
    const int scrollMin = w->scrMain->minimum();
    const int scrollValue = w->scrMain->value();

    QPointer<frmQuery> d = openDialog();
    choose(d->cboScope, scope);
    choose(d->cboBook, entry);
    // QStringList::value() returns an empty string beyond the end, so boxes without a text are
    // cleared.
    for (int i = 0; i < 7; ++i)
        d->txtQuery[i]->setText(texts.value(i));
    for (int i = 0; i < 6; ++i)
        d->cboAndOr[i]->setCurrentIndex(operators.value(i) == QLatin1String("AND") ? 0 : 1);
    m_platform->steps.clear();
    d->cmdQuery[frmQuery::OK]->click();

    // The dialog and the progress window are closed; the progress window showed every step.
    QVERIFY(!frmQuery::current());
    QTRY_VERIFY(!d);
    QVERIFY(!frmWorking::current());
    QCOMPARE(m_platform->steps, (QStringList{"One Moment Please...|0|hidden", "Setting up Query|20|hidden",
                                             "Doing the Search|30|hidden", "Finished|90|hidden"}));
    QVERIFY(w->isVisible());
    QVERIFY(!w->isMinimized());
    // Every switch to the busy state has been undone, in the error case too.
    QCOMPARE(m_platform->busyDepth, 0);
    // The texts are saved in all three outcomes, even if the query fails.
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(s.HighlightWords[i], texts.value(i));
        QCOMPARE(s.QueryTexts[i], texts.value(i));
    }
    QCOMPARE(w->cmbTestament->currentIndex(), 2);

    if (message.startsWith(QLatin1String("Error"))) {
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY(m_platform->messages.first().text.startsWith(message));
        QVERIFY(m_platform->messages.first().text.size() > message.size());
        QCOMPARE(s.CurrentRecordset(), before);
        QVERIFY(!s.QueryActive);
        QCOMPARE(w->scrMain->minimum(), scrollMin);
        QCOMPARE(w->scrMain->value(), scrollValue);
        return;
    }

    // The guard kept the scroll bar's own handler quiet: no refusal was shown.
    QCOMPARE(w->scrMain->minimum(), 2);
    QCOMPARE(w->scrMain->maximum(), s.Books.highestId());
    QCOMPARE(w->scrMain->value(), 2);
    if (ids.isEmpty()) {
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages.first().text, message);
        QVERIFY(!s.QueryActive);
        QCOMPARE(int(s.CurrentRecordset()->field(0).integer), 2);
        // All twelve verses are back, although the main window's list still says New Testament.
        QCOMPARE(idsOfCursor().size(), 12);
        QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [Genesis 1:1] "));
        return;
    }
    QCOMPARE(m_platform->messages.size(), 0);
    QVERIFY(s.QueryActive);
    // Read before idsOfCursor() is called further down, because that call moves the cursor.
    QCOMPARE(int(s.CurrentRecordset()->field(0).integer), ids.first());
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [") + w->VerseReference() + QStringLiteral("] "));
    QVERIFY(w->txtMain->toPlainText().startsWith(w->VerseReference()));

    // Each text found in the page is coloured in its own query style.
    const QString page = w->txtMain->toPlainText();
    for (int i = 0; i < 7; ++i) {
        // The search starts at position 1, which leaves out the page's first character. Pattern
        // texts such as "l?ve" do not occur literally in the page and are skipped.
        const int at = int(page.indexOf(texts.value(i), 1, Qt::CaseInsensitive));
        if (texts.value(i).isEmpty() || at < 0)
            continue;
        QTextCursor cursor(w->txtMain->document());
        // QTextCursor::charFormat() describes the character before the cursor, so at + 1 yields
        // the format of the first character of the match.
        cursor.setPosition(at + 1);
        const QColor expected = colorFromValue(qint64(valueAsNumber(appState().Display.QueryColor[i])));
        QCOMPARE(cursor.charFormat().foreground().color(), expected);
    }
    QCOMPARE(idsOfCursor(), ids);
}

// "loved" occurs only in verse 8, one of the rows found for "God", so the text in the quick find
// box is selected in the page even though the query looked for something else.
void TestQuery::okSelectsFindText()
{
    w->txtFind->setText(QStringLiteral("loved"));
    frmQuery* d = openDialog();
    d->txtQuery[0]->setText(QStringLiteral("God"));
    d->cmdQuery[frmQuery::OK]->click();
    QVERIFY(testSession().QueryActive);
    QCOMPARE(w->txtMain->textCursor().selectedText(), QStringLiteral("loved"));
}

void TestQuery::deactivation_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("recreated");

    // Without a state the dialog is replaced when the main window becomes active; an open options
    // dialog or the busy flag prevents that.
    QTest::newRow("main window clicked") << "" << true;
    QTest::newRow("options dialog open") << "options" << false;
    QTest::newRow("busy") << "busy" << false;
}

void TestQuery::deactivation()
{
    QFETCH(QString, state);
    QFETCH(bool, recreated);

    ReaderSession& s = testSession();
    s.QueryTexts[0] = QStringLiteral("saved");
    w->cmbTestament->setCurrentIndex(1);
    w->ChooseTestament(1);
    QPointer<frmQuery> d = openDialog();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // The scope is chosen before "typed" is entered, because the choice saves the texts. In the
    // other order "typed" would reach the session and the new dialog would show it.
    choose(d->cboScope, 0);
    d->txtQuery[0]->setText(QStringLiteral("typed"));
    if (state == QLatin1String("options"))
        settingsChanges().beginEditing();
    frmQuery::setBusy(state == QLatin1String("busy"));

    w->activateWindow();
    if (recreated) {
        QTRY_VERIFY(!d);
        frmQuery* again = frmQuery::current();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        // The new dialog is loaded afresh: the text comes from the session, and scope 2 from the
        // main window's Old Testament, not from the 0 chosen above.
        QCOMPARE(again->txtQuery[0]->text(), QStringLiteral("saved"));
        QCOMPARE(again->cboScope->currentIndex(), 2);
        QCOMPARE(again->cboBook->currentIndex(), 0);
        QTRY_VERIFY(again->isActiveWindow());
    } else {
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Time for a replacement to happen if one were going to; the old dialog must survive it
        // with its unsaved text.
        QTest::qWait(50);
        QVERIFY(d);
        QCOMPARE(frmQuery::current(), d.data());
        QCOMPARE(d->txtQuery[0]->text(), QStringLiteral("typed"));
    }
    settingsChanges().endEditing();
}

// A second click on the toolbar button does not raise the open dialog but replaces it, which loses
// unsaved text and clears the busy flag.
void TestQuery::toolbarOpensAndRecreates()
{
    QVERIFY(!frmQuery::current());
    w->cmdMain[5]->click();
    QPointer<frmQuery> first = frmQuery::current();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    first->txtQuery[0]->setText(QStringLiteral("unsaved"));
    frmQuery::setBusy(true);

    w->cmdMain[5]->click();
    frmQuery* second = frmQuery::current();
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(!frmQuery::busy());
    QVERIFY(second->txtQuery[0]->text().isEmpty());
    // The old dialog may outlive the click for a moment, so its deletion is waited for.
    QTRY_VERIFY(!first);
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestQuery)
#include "TestQuery.moc"
