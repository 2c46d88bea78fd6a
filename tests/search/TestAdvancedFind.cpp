/*
 * Opens the advanced find window from the real main window, fills its lists and texts as a user
 * would, presses its buttons, and checks both windows, the shared session and the messages shown.
 * A test first calls load(), which prepares a database and registers the find commands, and then
 * open(), which clicks the toolbar button. The two windows are tied together: a scope chosen in
 * the find window changes the testament of the main window, a search moves the main page, and
 * closing restores the testament saved at opening. The scripted platform collects messages instead
 * of showing them, so tests can count and read them.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "platform/Platform.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "search/SearchCommands.h"
#include "search/frmHolyTextFind.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QtMath>

#include <memory>

namespace {

const QString NoText = QStringLiteral("Please enter some text to search for.");
const QString NoVerses = QStringLiteral("There were no verses containing your search criteria.");
// Compared only as the start of a message, because the text of the error itself follows it.
const QString ErrorPrefix = QStringLiteral("Error in Text Search: \n\n");

} // namespace

// The advanced find window driven on the real main window: its load, the scope, book and chapter
// lists, the three find buttons on the King James database, the colouring of the texts, and the
// ways it closes, which put back the main window's testament.
class TestAdvancedFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test pairs a test with the function of the same name ending in _data and runs it once for
    // each row, with init() and cleanup() around every run.
    void loadFollowsTheMainTestament_data();
    void loadFollowsTheMainTestament();
    void commandsOpenOneWindow();
    void commandsGiveTheFirstTextTheKeyboard_data();
    void commandsGiveTheFirstTextTheKeyboard();
    void listsShowTheirTextsWhole();
    void scopeChoice_data();
    void scopeChoice();
    void bookChoice_data();
    void bookChoice();
    void criterionOfTheWindow_data();
    void criterionOfTheWindow();
    void findButtons_data();
    void findButtons();
    void findNextAfterTheLastMatch();
    void emptyFirstText();
    void highlightWordsTakeTheFilledTexts();
    void colouring();
    void closingPutsBackTheTestament_data();
    void closingPutsBackTheTestament();
    void badInput_data();
    void badInput();

private:
    void load(bool publishedLayout = false);
    // Gives the window found among the main window's children, or null if the click opened none.
    frmHolyTextFind* open();
    void choose(QComboBox* list, int index);
    QString caption() const { return m_main->windowTitle(); }
    // The list lives in the fixture's platform, so it can be read only between init() and
    // cleanup().
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Set by load(), not by init(), and null until then; the fixture it comes from must outlive
    // its use.
    frmMain* m_main = nullptr;
};

void TestAdvancedFind::init()
{
    // No window is loaded yet, because the test has to choose the database layout first.
    m_fixture = std::make_unique<MainWindowFixture>();
}

void TestAdvancedFind::cleanup()
{
    // Cleared before the fixture goes, so that no pointer to a destroyed window is left for the
    // next test.
    m_main = nullptr;
    m_fixture.reset();
}

void TestAdvancedFind::load(bool publishedLayout)
{
    if (publishedLayout)
        makePublishedLayoutDatabase(m_fixture->databasePath());
    else
        copyKjvDatabase(m_fixture->folder());
    // The database must be in place before the main window loads, and the window must exist before
    // the find commands can be registered on it.
    m_main = m_fixture->load();
    QVERIFY(m_main);
    registerAdvancedFind(*m_main);
    // Messages from loading are dropped, so a test that expects one message, or none, counts only
    // its own.
    messages().clear();
}

frmHolyTextFind* TestAdvancedFind::open()
{
    m_main->cmdMain[4]->click();
    return m_main->findChild<frmHolyTextFind*>();
}

// A choice made by the user: the entry is selected and its handler runs.
void TestAdvancedFind::choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    // setCurrentIndex() alone does not emit activated(), so without this line the list would show
    // the entry but the handler for a user's choice would not run.
    Q_EMIT list->activated(index);
}

void TestAdvancedFind::loadFollowsTheMainTestament_data()
{
    QTest::addColumn<int>("testament");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("allBooks");
    QTest::addColumn<int>("books");

    // The two lists number the testaments differently: in the main window 1 is Old and 2 is New,
    // in the scope list 1 is New and 2 is Old. Only 0, the whole Bible, agrees. The book counts
    // add up: 39 + 27 = 66.
    QTest::newRow("Entire Bible") << 0 << 0 << "All Books (Both)" << 66;
    QTest::newRow("Only Old Test.") << 1 << 2 << "All Books (Old)" << 39;
    QTest::newRow("Only New Test.") << 2 << 1 << "All Books (New)" << 27;
}

void TestAdvancedFind::loadFollowsTheMainTestament()
{
    QFETCH(int, testament);
    QFETCH(int, scope);
    QFETCH(QString, allBooks);
    QFETCH(int, books);

    load();
    m_main->cmbTestament->setCurrentIndex(testament);
    // The handler is called directly, since selecting the entry in code does not run it.
    m_main->ChooseTestament(testament);
    // Kept from before the window opens, to show afterwards that loading it left the page alone.
    const QString page = m_main->txtMain->toPlainText();

    frmHolyTextFind* w = open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Advanced Find"));
    QCOMPARE(w->cboScope->currentIndex(), scope);
    QCOMPARE(w->cboBook->itemText(0), allBooks);
    // One entry more than there are books, for the "All Books" line at index 0; the whole Bible
    // gives 67.
    QCOMPARE(w->cboBook->count(), books + 1);
    QCOMPARE(w->cboBook->currentIndex(), 0);
    QVERIFY(!w->cboChapter->isEnabled());
    QCOMPARE(w->cboAndOr[0]->currentText(), QStringLiteral("AND"));
    QCOMPARE(w->cboAndOr[1]->currentText(), QStringLiteral("AND"));
    // This is the index in the main window's list, not the scope's: for "Only New Test." it is 2
    // while the scope is 1. It is the choice that closing has to put back.
    QCOMPARE(w->SavedTestament, qint16(testament));
    for (QLineEdit* text : w->txtFind)
        QVERIFY(text->text().isEmpty());
    // Loading chose the testament that the main window shows: the page did not move.
    QCOMPARE(m_main->cmbTestament->currentIndex(), testament);
    QCOMPARE(m_main->txtMain->toPlainText(), page);

    // Bottom right, 330 twips above the bottom edge of the screen, frame included.
    const Platform& p = Platform::instance();
    // The expected size is given in twips, 1440 to the inch. At 15 twips a pixel it comes to 376
    // by 209 pixels.
    QCOMPARE(w->size(), QSize(twipsToPixelsX(5640), twipsToPixelsY(3135)));
    const QRect frame = w->frameGeometry();
    // QRect::right() and bottom() give the last pixel inside the rectangle, one less than the
    // edge, hence the + 1.
    QCOMPARE(frame.right() + 1, twipsToPixelsX(p.screenWidthTwips()));
    QCOMPARE(frame.bottom() + 1, twipsToPixelsY(p.screenHeightTwips() - 330));

    QStringList captions;
    for (QPushButton* b : w->cmdHolyTextFind)
        captions << b->text();
    // The inner parentheses keep the commas within the braces from being read as separators of the
    // macro's arguments.
    QCOMPARE(captions, (QStringList{"&Find First", "&Close", "&Advanced", "Find &Next", "Find &Previous"}));
    QVERIFY(w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->isDefault());
    QCOMPARE(w->fraFind->title(), QStringLiteral("Enter text to look for"));
    QCOMPARE(w->lblFindWhat[1]->text(), QStringLiteral("Scope:"));
    QCOMPARE(w->lblFindWhat[2]->text(), QStringLiteral("Book"));
    QCOMPARE(w->lblFindWhat[3]->text(), QStringLiteral("Chapter"));
}

void TestAdvancedFind::commandsOpenOneWindow()
{
    load();
    m_main->runCommand(MainCommand::AdvancedFind);
    // The second command has to bring forward the window that the first one opened, not make
    // another.
    m_main->runCommand(MainCommand::AdvancedFindFocused);
    QCOMPARE(m_main->findChildren<frmHolyTextFind*>().size(), 1);
    frmHolyTextFind* w = m_main->findChild<frmHolyTextFind*>();
    QVERIFY(w->isVisible());

    // Closed, it is loaded afresh the next time.
    w->txtFind[0]->setText(QStringLiteral("grace"));
    w->close();
    m_main->runCommand(MainCommand::AdvancedFindFocused);
    // A closed window that waits for its deferred deletion is still a child of the main window.
    // Carrying out the deletions here leaves only the fresh window to be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<frmHolyTextFind*> windows = m_main->findChildren<frmHolyTextFind*>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows[0]->isVisible());
    // "grace" was typed before closing, so an empty text shows that the old window was not simply
    // shown again.
    QVERIFY(windows[0]->txtFind[0]->text().isEmpty());
}

void TestAdvancedFind::commandsGiveTheFirstTextTheKeyboard_data()
{
    QTest::addColumn<MainCommand>("command");
    QTest::newRow("toolbar button") << MainCommand::AdvancedFind;
    QTest::newRow("pop-up menu") << MainCommand::AdvancedFindFocused;
}

void TestAdvancedFind::commandsGiveTheFirstTextTheKeyboard()
{
    QFETCH(MainCommand, command);
    load();
    m_main->activateWindow();
    // The focus starts in the notes, so the first text can have it later only if the command moved
    // it there.
    m_main->txtNote->setFocus();
    // The window system may activate a window some time after the request, so these comparisons
    // are retried until they hold or time out.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main));
    for (int time = 0; time < 2; ++time) { // opening it, and bringing forward the open window
        m_main->runCommand(command);
        frmHolyTextFind* w = m_main->findChild<frmHolyTextFind*>();
        QVERIFY(w);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtFind[0]));
        // The main window takes the activation back but the find window stays open, so the second
        // pass tests the command on an existing window.
        m_main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_main));
    }
    QCOMPARE(m_main->findChildren<frmHolyTextFind*>().size(), 1);
}

// The width that `box` needs to show `text` whole, as the list box itself reckons it.
static int widthToShow(const QComboBox* box, const QString& text)
{
    // The style's answer depends on the font, the state and the frame, so the option is filled
    // from the real box and not left at its defaults.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QFontMetrics metrics(box->font());
    // The size of the text alone, measured as QComboBox does for its size hint: the height is at
    // least 14 pixels, plus 2.
    const QSize content(metrics.boundingRect(text).width(), qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    // The style adds the room for the frame and the arrow, which makes the result comparable with
    // the box's full width.
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, box).width();
}

void TestAdvancedFind::listsShowTheirTextsWhole()
{
    load();
    frmHolyTextFind* w = open();
    QVERIFY(w);
    // Compares each entry with the present width of its box; the message names the list, the text
    // and both widths, because one run checks very many texts.
    const auto check = [](const QComboBox* box) {
        for (int i = 0; i < box->count(); ++i)
            QVERIFY2(widthToShow(box, box->itemText(i)) <= box->width(),
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 pixels of %4")
                                    .arg(box->objectName(), box->itemText(i))
                                    .arg(widthToShow(box, box->itemText(i)))
                                    .arg(box->width())));
    };
    check(w->cboScope);
    // Each scope refills the book list and each book refills the chapter list, so the check is
    // repeated after every choice: 66 + 27 + 39 = 132 books in all.
    for (int scope = 0; scope < 3; ++scope) {
        choose(w->cboScope, scope);
        check(w->cboBook);
        // Starts at 1, because entry 0 stands for all books and leaves the chapter list disabled.
        for (int book = 1; book < w->cboBook->count(); ++book) {
            choose(w->cboBook, book);
            check(w->cboChapter);
        }
    }
    // The lists stay within the window, side by side.
    QVERIFY(w->cboScope->geometry().right() < w->cboBook->geometry().left());
    QVERIFY(w->cboBook->geometry().right() < w->cboChapter->geometry().left());
    QVERIFY(w->cboChapter->geometry().right() < w->width());
}

void TestAdvancedFind::scopeChoice_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("testament");
    QTest::addColumn<QString>("allBooks");
    QTest::addColumn<QString>("firstBook");
    QTest::addColumn<QString>("lastBook");
    QTest::addColumn<QString>("firstVerse");

    // Scope and testament cross over here: scope 1 must set the main window to 2, and scope 2 must
    // set it to 1.
    QTest::newRow("Only New Testament") << 1 << 2 << "All Books (New)"
                                        << "Matthew"
                                        << "Revelation"
                                        << "Matthew 1:1";
    QTest::newRow("Only Old Testament") << 2 << 1 << "All Books (Old)"
                                        << "Genesis"
                                        << "Malachi"
                                        << "Genesis 1:1";
    QTest::newRow("Entire Bible") << 0 << 0 << "All Books (Both)"
                                  << "Genesis"
                                  << "Revelation"
                                  << "Genesis 1:1";
}

void TestAdvancedFind::scopeChoice()
{
    QFETCH(int, scope);
    QFETCH(int, testament);
    QFETCH(QString, allBooks);
    QFETCH(QString, firstBook);
    QFETCH(QString, lastBook);
    QFETCH(QString, firstVerse);

    load();
    frmHolyTextFind* w = open();
    // A book and chapter chosen before the scope changes are forgotten.
    choose(w->cboBook, 5);
    choose(w->cboChapter, 2);
    // The window opens with scope 0, as the main window shows the whole Bible. Going to 1 first
    // makes the choice of 0 a real change.
    if (scope == 0)
        choose(w->cboScope, 1);

    choose(w->cboScope, scope);
    QCOMPARE(w->cboBook->itemText(0), allBooks);
    QCOMPARE(w->cboBook->itemText(1), firstBook);
    QCOMPARE(w->cboBook->itemText(w->cboBook->count() - 1), lastBook);
    QCOMPARE(w->cboBook->currentIndex(), 0);
    QVERIFY(!w->cboChapter->isEnabled());
    // The main window follows at once, before any search, and its page moves to the first verse of
    // the scope.
    QCOMPARE(m_main->cmbTestament->currentIndex(), testament);
    QCOMPARE(caption(), QStringLiteral("Lectoria [%1] ").arg(firstVerse));

    // Entry 1 is the scope's first book: Matthew is book 40.
    choose(w->cboBook, 1);
    w->txtFind[0]->setText(QStringLiteral("x"));
    // Builds the criterion without running a search, which is enough to see how a list entry
    // becomes a book number.
    w->MakeSQL();
    // In the New Testament 39 is added to the entry: 1 + 39 = 40. The blank after the number
    // belongs to the match; without it "book= 1" would also be found in "book= 19".
    QVERIFY(w->FindCriteria.contains(QStringLiteral("book= %1 ").arg(scope == 1 ? 40 : 1)));
}

void TestAdvancedFind::bookChoice_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("chapters"); // -1: the list is disabled

    QTest::newRow("All Books (Both)") << 0 << 0 << -1;
    QTest::newRow("Genesis") << 0 << 1 << 50;
    QTest::newRow("Psalms") << 0 << 19 << 150;
    QTest::newRow("Jude, one chapter") << 0 << 65 << 1;
    // The entry counts within the scope, so 27 here is book 27 + 39 = 66, with 22 chapters. In the
    // Old Testament scope entry and book number are the same, as in the Malachi row.
    QTest::newRow("Revelation, New Testament entry 27") << 1 << 27 << 22;
    QTest::newRow("All Books (New)") << 1 << 0 << -1;
    QTest::newRow("Malachi, Old Testament entry 39") << 2 << 39 << 4;
}

void TestAdvancedFind::bookChoice()
{
    QFETCH(int, scope);
    QFETCH(int, entry);
    QFETCH(int, chapters);

    load();
    frmHolyTextFind* w = open();
    choose(w->cboScope, scope);
    // A book chosen first fills the chapter list, so the entry under test has to replace those
    // chapters, or clear them for "All Books".
    choose(w->cboBook, 3);
    choose(w->cboBook, entry);

    QCOMPARE(w->cboChapter->itemText(0), QStringLiteral("Any"));
    if (chapters < 0) {
        QVERIFY(!w->cboChapter->isEnabled());
        QCOMPARE(w->cboChapter->count(), 1);
        // "Any" is still in the disabled list but is not selected, so the box shows nothing.
        QCOMPARE(w->cboChapter->currentIndex(), -1);
        return;
    }
    QVERIFY(w->cboChapter->isEnabled());
    // The chapters plus "Any": Genesis gives 51 entries, and an entry's index equals its chapter
    // number.
    QCOMPARE(w->cboChapter->count(), chapters + 1);
    QCOMPARE(w->cboChapter->currentText(), QStringLiteral("Any"));
    QCOMPARE(w->cboChapter->itemText(1), QStringLiteral(" 1"));
    // The leading blank stands before numbers of any length, so the last entry for Psalms is "
    // 150".
    QCOMPARE(w->cboChapter->itemText(chapters), QStringLiteral(" %1").arg(chapters));
}

// On the published layout the window's criterion reads exactly as the written examples.
void TestAdvancedFind::criterionOfTheWindow_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lamb; Entire Bible; All Books (Both)")
        << QStringList{"lamb"} << QStringList{"AND", "AND"} << 0 << 0 << 0 << QStringLiteral(" body like \"*lamb*\"");
    // The parts come in a fixed order: scope, book, chapter, then the texts. Entry 27 of the New
    // Testament appears as book 66. The comparison is exact, so the doubled blanks count too.
    QTest::newRow("lamb AND blood; Only New Testament; Revelation; chapter 5")
        << QStringList{"lamb", "blood"} << QStringList{"AND", "AND"} << 1 << 27 << 5
        << QStringLiteral(" ID>23180  and book= 66 and chapter= 5 and  body like \"*lamb*\" AND body like \"*blood*\"");
    // Chapter 0 means that "Any" is left as it is, and then the criterion has no chapter part.
    QTest::newRow("faith; Entire Bible; Hebrews; chapter Any")
        << QStringList{"faith"} << QStringList{"AND", "AND"} << 0 << 58 << 0
        << QStringLiteral(" book= 58 and  body like \"*faith*\"");
    // Each operator belongs to the text after it. With text 1 empty, operator 0 (AND) drops out
    // along with it, and operator 1 (OR) joins "peace" to "grace".
    QTest::newRow("text 1 empty: operator 1 joins text 2")
        << QStringList{"grace", "", "peace"} << QStringList{"AND", "OR"} << 0 << 0 << 0
        << QStringLiteral(" body like \"*grace*\" OR body like \"*peace*\"");
}

void TestAdvancedFind::criterionOfTheWindow()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, operators);
    QFETCH(int, scope);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(QString, expected);

    load(true);
    frmHolyTextFind* w = open();
    choose(w->cboScope, scope);
    choose(w->cboBook, book);
    // The chapter list is touched only when the row asks for a chapter, as it is disabled while
    // all books are chosen.
    if (chapter > 0)
        choose(w->cboChapter, chapter);
    for (int i = 0; i < texts.size(); ++i)
        w->txtFind[i]->setText(texts[i]);
    // The operators are looked up by their text, so the rows do not depend on their order in the
    // list.
    for (int i = 0; i < 2; ++i)
        w->cboAndOr[i]->setCurrentIndex(w->cboAndOr[i]->findText(operators[i]));
    w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    QCOMPARE(w->FindCriteria, expected);
    // Looking at scope and book is enough, since a chapter can be chosen only after a book.
    QCOMPARE(w->ScopeRestricted, scope != 0 || book != 0);
}

void TestAdvancedFind::findButtons_data()
{
    QTest::addColumn<QString>("presses"); // F first, N next, P previous; one letter a press
    QTest::addColumn<QString>("verse");

    QTest::newRow("Find First") << "F"
                                << "Genesis 21:28";
    QTest::newRow("Find Next") << "FN"
                               << "Genesis 21:29";
    // Three neighbouring verses match: the presses lead to 21:28, 21:29 and 21:30, then back to
    // 21:29.
    QTest::newRow("Find Next twice, Previous") << "FNNP"
                                               << "Genesis 21:29";
    // Without a Find First, the search starts from the page shown, here Genesis 1:1, and so
    // reaches the same verse as Find First does.
    QTest::newRow("Find Next from the first page") << "N"
                                                   << "Genesis 21:28";
    QTest::newRow("Find First from anywhere") << "FNNF"
                                              << "Genesis 21:28";
}

void TestAdvancedFind::findButtons()
{
    QFETCH(QString, presses);
    QFETCH(QString, verse);

    load();
    frmHolyTextFind* w = open();
    w->txtFind[0]->setText(QStringLiteral("lamb"));
    for (QChar press : presses) {
        const int button = press == u'F'   ? frmHolyTextFind::FindFirst
                           : press == u'N' ? frmHolyTextFind::FindNext
                                           : frmHolyTextFind::FindPrevious;
        w->cmdHolyTextFind[button]->click();
    }
    QCOMPARE(caption(), QStringLiteral("Lectoria [%1] ").arg(verse));
    QVERIFY(m_main->txtMain->toPlainText().startsWith(verse));
    QVERIFY(messages().isEmpty());
    // Field 0 holds the record's ID, which is also the scale of the scroll bar.
    QCOMPARE(m_main->scrMain->value(), int(testSession().CurrentRecordset()->field(0).integer)); // the bar follows
    // A depth other than zero would mean that a search entered the busy state and did not leave
    // it.
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    QVERIFY(w->isVisible());
}

void TestAdvancedFind::findNextAfterTheLastMatch()
{
    load();
    frmHolyTextFind* w = open();
    // Scope 1 and entry 27 limit the search to Revelation, where just two verses contain both
    // texts: 7:14 and 12:11.
    choose(w->cboScope, 1);
    choose(w->cboBook, 27);
    w->txtFind[0]->setText(QStringLiteral("lamb"));
    w->txtFind[1]->setText(QStringLiteral("blood"));
    w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    QCOMPARE(caption(), QStringLiteral("Lectoria [Revelation 7:14] "));
    w->cmdHolyTextFind[frmHolyTextFind::FindNext]->click();
    QCOMPARE(caption(), QStringLiteral("Lectoria [Revelation 12:11] "));
    QVERIFY(messages().isEmpty());
    const QString page = m_main->txtMain->toPlainText();

    // The third press finds nothing more. It must report that and stay at 12:11, neither starting
    // over at 7:14 nor emptying the page, and the window remains open for another try.
    w->cmdHolyTextFind[frmHolyTextFind::FindNext]->click();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].text, NoVerses);
    QCOMPARE(messages()[0].icon, Platform::Icon::None);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Revelation 12:11] "));
    QCOMPARE(m_main->txtMain->toPlainText(), page);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    QVERIFY(w->isVisible());
}

void TestAdvancedFind::emptyFirstText()
{
    load();
    ReaderSession& s = testSession();
    // Known words are put in so that any change is visible; the remaining places of the array
    // become empty.
    s.HighlightWords = {"one", "two", "three"};
    frmHolyTextFind* w = open();
    w->activateWindow();
    w->txtFind[1]->setText(QStringLiteral("lamb"));
    // The second text has both content and the focus. The search must be refused all the same, and
    // the focus must move to the first text.
    w->txtFind[1]->setFocus();
    w->cmdHolyTextFind[frmHolyTextFind::FindNext]->click();

    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages()[0].text, NoText);
    QCOMPARE(messages()[0].icon, Platform::Icon::Information);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));
    // "two" would have become "lamb" if the texts had been stored before the check for an empty
    // first text.
    QCOMPARE(s.HighlightWords[1], QStringLiteral("two"));
    QVERIFY(w->FindCriteria.isEmpty());
    // Asks the window for its own focus widget, which does not require it to be the active window.
    QCOMPARE(w->focusWidget(), w->txtFind[0]);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
}

void TestAdvancedFind::highlightWordsTakeTheFilledTexts()
{
    load();
    ReaderSession& s = testSession();
    s.HighlightWords = {"one", "two", "three", "four", "five", "six", "seven"};
    frmHolyTextFind* w = open();
    w->txtFind[0]->setText(QStringLiteral("lamb"));
    w->txtFind[2]->setText(QStringLiteral("blood"));
    w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    // Text i goes into word i, and an empty text leaves its word alone: 0 and 2 change, 1 stays
    // "two", and the words from 3 on have no text in this window.
    QCOMPARE(s.HighlightWords, (std::array<QString, 7>{"lamb", "two", "blood", "four", "five", "six", "seven"}));

    // No match stores the texts all the same.
    w->txtFind[1]->setText(QStringLiteral("no such text"));
    w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(s.HighlightWords[1], QStringLiteral("no such text"));
}

// The texts are coloured in query styles 0 to 2, ignoring case and inside words, never at the
// page's first character; pattern characters are coloured only where they stand in the page.
void TestAdvancedFind::colouring()
{
    load();
    DisplaySettings& d = appState().Display;
    // The colours are decimal numbers with red in the lowest byte: green is 255 * 256 = 65280 and
    // blue is 255 * 65536 = 16711680.
    d.QueryColor[0] = QStringLiteral("255");      // red
    d.QueryColor[1] = QStringLiteral("65280");    // green
    d.QueryColor[2] = QStringLiteral("16711680"); // blue
    // "-1" switches bold on for style 0, which is checked below at "God".
    d.QueryBold[0] = QStringLiteral("-1");
    frmHolyTextFind* w = open();
    QTextEdit* page = m_main->txtMain;
    auto colourAt = [page](int position) {
        QTextCursor c(page->document());
        // charFormat() describes the character before the cursor, so the cursor is set one past
        // the character asked about.
        c.setPosition(position + 1);
        return c.charFormat().foreground().color();
    };

    w->txtFind[0]->setText(QStringLiteral("g"));
    w->txtFind[1]->setText(QStringLiteral("EARTH"));
    w->txtFind[2]->setText(QStringLiteral("waters"));
    // Genesis 1:1 does not contain "waters", so three texts joined by AND would pass it over. With
    // this operator changed, the "g" in "beginning" is enough to match, and "waters" is coloured
    // in a later verse on the same page.
    w->cboAndOr[0]->setCurrentIndex(1);
    w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));
    const QString text = page->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Genesis 1:1In the beginning God")));
    // The "G" of "Genesis" equals the first text when case is ignored, yet as the page's first
    // character it must stay uncoloured.
    QVERIFY(colourAt(0) != QColor(Qt::red));
    QCOMPARE(colourAt(int(text.indexOf(QStringLiteral("God")))), QColor(Qt::red));
    // Two characters into "beginning" is its first "g", which shows that matches inside a word are
    // coloured.
    QCOMPARE(colourAt(int(text.indexOf(QStringLiteral("beginning"))) + 2), QColor(Qt::red));
    QVERIFY(colourAt(int(text.indexOf(QStringLiteral("In the")))) != QColor(Qt::red));
    // The text was typed as "EARTH", so this also shows that case is ignored.
    QCOMPARE(colourAt(int(text.indexOf(QStringLiteral("earth")))), QColor(Qt::green));
    QCOMPARE(colourAt(int(text.indexOf(QStringLiteral("waters")))), QColor(Qt::blue));
    QTextCursor bold(page->document());
    bold.setPosition(int(text.indexOf(QStringLiteral("God"))) + 1);
    QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(page->isVisible());
    QCOMPARE(m_fixture->platform().busyDepth, 0);

    // "?" finds any verse, but the page holds no question mark to colour.
    w->txtFind[0]->setText(QStringLiteral("?"));
    w->txtFind[1]->clear();
    w->txtFind[2]->clear();
    w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));
    // Goes through every position after the first, so red left over from the earlier search for
    // "g" would be noticed as well.
    for (int i = 1; i < page->toPlainText().size(); ++i)
        QVERIFY(colourAt(i) != QColor(Qt::red));
}

void TestAdvancedFind::closingPutsBackTheTestament_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");

    QTest::newRow("Close button") << "close"
                                  << "";
    QTest::newRow("Escape") << "escape"
                            << "";
    QTest::newRow("Advanced") << "advanced"
                              << "";
    QTest::newRow("error") << "error" << ErrorPrefix;
}

void TestAdvancedFind::closingPutsBackTheTestament()
{
    QFETCH(QString, how);
    QFETCH(QString, message);

    load();
    int queryDialogOpened = 0;
    // Replaces the command with a counter, so the Advanced button can be tested without opening a
    // query dialog.
    m_main->setCommand(MainCommand::Query, [&queryDialogOpened] { ++queryDialogOpened; });
    frmHolyTextFind* w = open();
    // Moves the main window away from the testament it had at opening; otherwise there would be
    // nothing to put back.
    choose(w->cboScope, 1);
    QCOMPARE(m_main->cmbTestament->currentIndex(), 2);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Matthew 1:1] "));

    if (how == QLatin1String("close")) {
        w->cmdHolyTextFind[frmHolyTextFind::Close]->click();
    } else if (how == QLatin1String("escape")) {
        // The key goes to the text field, where a user's focus would be, and has to reach the
        // window from there.
        QTest::keyClick(w->txtFind[0], Qt::Key_Escape);
    } else if (how == QLatin1String("advanced")) {
        w->cmdHolyTextFind[frmHolyTextFind::Advanced]->click();
    } else {
        // A bracket without its partner is not a valid pattern, so the search ends in an error,
        // which closes the window too.
        w->txtFind[0]->setText(QStringLiteral("[a"));
        w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
    }
    QVERIFY(!w->isVisible());
    QCOMPARE(m_main->cmbTestament->currentIndex(), 0);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));
    // The title alone would not prove the whole Bible is back. IDs start at 2, so its record count
    // is the highest ID less one.
    QCOMPARE(testSession().CurrentRecordset()->recordCount(), testSession().Books.highestId() - 1);
    QCOMPARE(queryDialogOpened, how == QLatin1String("advanced") ? 1 : 0);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    if (message.isEmpty()) {
        QVERIFY(messages().isEmpty());
    } else {
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages()[0].text.startsWith(message), qPrintable(messages()[0].text));
        // The message must be longer than the prefix, so that it says what went wrong.
        QVERIFY(messages()[0].text.size() > message.size());
    }
}

// Whatever is typed gets the written message, an error message or a literal search; the window
// and the notes come through.
void TestAdvancedFind::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: a verse is found
    QTest::addColumn<QString>("verse");   // the page shown afterwards

    QTest::newRow("empty") << "" << NoText << "Genesis 1:1";
    // The criterion puts its texts in double quotes, so a single quote is an ordinary character;
    // the first verse containing one is Genesis 3:20, with "wife's".
    QTest::newRow("single quote") << "'"
                                  << ""
                                  << "Genesis 3:20";
    QTest::newRow("double quote") << "\"" << NoVerses << "Genesis 1:1";
    QTest::newRow("opening bracket") << "[" << ErrorPrefix << "Genesis 1:1";
    // Without an opening bracket before it, this one is an ordinary character and is found where
    // the text itself has brackets.
    QTest::newRow("closing bracket") << "]"
                                     << ""
                                     << "John I 2:23";
    // The pattern consists of stars only and matches every verse, so the first one is shown.
    QTest::newRow("star") << "*"
                          << ""
                          << "Genesis 1:1";
    QTest::newRow("hash") << "#" << NoVerses << "Genesis 1:1";
    QTest::newRow("10,000 characters") << QString(10000, u'a') << NoVerses << "Genesis 1:1";
    QTest::newRow("Greek") << QStringLiteral("λόγος") << NoVerses << "Genesis 1:1";
    QTest::newRow("Hebrew") << QStringLiteral("בְּרֵאשִׁית") << NoVerses << "Genesis 1:1";
    QTest::newRow("leading and trailing blanks") << " God "
                                                 << ""
                                                 << "Genesis 1:1";
}

void TestAdvancedFind::badInput()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, verse);

    load();
    Recordset& rs = *testSession().CurrentRecordset();
    // The note goes into the record shown after loading, Genesis 1:1. edit() has to come before
    // setField(), and update() writes the change.
    rs.edit();
    rs.setField(5, jet::Value::fromText(QStringLiteral("kept")));
    rs.update();
    frmHolyTextFind* w = open();
    // The input is put into one more text before each press, so it is tried alone, twice and three
    // times, joined by the default AND, which does not change the verse found.
    for (int i = 0; i < 3; ++i) {
        w->txtFind[i]->setText(text);
        w->cmdHolyTextFind[frmHolyTextFind::FindFirst]->click();
        // After an error the window is closed, and an empty first text would only be refused
        // again, so neither case goes on.
        if (message == ErrorPrefix || message == NoText)
            break;
    }
    QCOMPARE(caption(), QStringLiteral("Lectoria [%1] ").arg(verse));
    if (message.isEmpty()) {
        QVERIFY(messages().isEmpty());
    } else {
        // Rows that find no verse report it at each of the three presses, so the number of
        // messages is left open and the first is compared.
        QVERIFY(!messages().isEmpty());
        QVERIFY2(messages()[0].text.startsWith(message), qPrintable(messages()[0].text));
    }
    // Only an error closes the window; a refused or fruitless search leaves it open.
    QCOMPARE(w->isVisible(), message != ErrorPrefix);
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    // The database is opened a second time, so the note is read from the file and not from the
    // session's recordset. A table just opened stands at its first record, the one that was
    // edited.
    std::unique_ptr<Recordset> file =
        Database::open(m_fixture->databasePath())->openRecordset(QStringLiteral("tblMain"));
    QCOMPARE(file->field(5).toString(), QStringLiteral("kept"));
}

// The test class is declared in this source file, so the code that moc generates for it has to be
// included at the end, after the full declaration.
QTEST_MAIN(TestAdvancedFind)
#include "TestAdvancedFind.moc"
