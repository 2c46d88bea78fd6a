/*
 * Drives the main window's quick find on a thirteen-verse database and compares the verse reached,
 * the scroll bar, caption, selection and messages with the expected ones. A test places the
 * session's cursor with goTo(), fills the find box and presses a toolbar button or Enter. The
 * search then moves that same cursor, which currentId() reads back. Whole Bible, testament and
 * query views differ in the rows that can be reached, and in a query the scroll bar stays where it
 * is. The platform stores each message with the caption of that moment, since the caption changes
 * back once the search is over.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "main/Wiring.h"
#include "reader/Navigation.h"
#include "reader/frmMain.h"
#include "search/QuickFind.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

// Records, with each message, the caption that the main window showed while it was on screen.
class CaptionRecordingPlatform : public ScriptedPlatform
{
public:
    // Runs inside the program's call to show a message, so the caption is read before the search
    // gets the chance to restore it.
    void message(const QString& text, Icon icon, const QString& title) override
    {
        ScriptedPlatform::message(text, icon, title);
        QString caption;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmMain*>(w))
                caption = w->windowTitle();
        // Added even if no main window was found, as an empty string, so that captions and
        // messages keep matching by index.
        captions.append(caption);
    }
    QStringList captions;
};

// Body texts of the fixture, IDs from 2; Genesis 1 (books 1), Malachi (39), then the New Testament
// from ID 10.
const QStringList kVerses{
    QStringLiteral("1|1|1|In the beginning God created the heaven and the earth."),
    QStringLiteral("1|1|2|And the earth was without form, and void."),
    QStringLiteral("1|1|3|And God said, Let there be light: and there was light."),
    QStringLiteral("1|1|4|And God saw the light, that it was good."),
    QStringLiteral("1|1|5|And God called the light Day, and the darkness he called Night."),
    QStringLiteral("1|1|6|And God said, Let there be a firmament in the midst of the waters."),
    QStringLiteral("1|1|7|And God made the firmament, and divided the waters."),
    QStringLiteral("39|1|1|The burden of the word of the LORD to Israel by Malachi; I'll send."),
    QStringLiteral("40|1|1|The book of the generation of Jesus Christ, the son of David."),
    QStringLiteral("43|3|16|For God so loved the world, that he gave his only begotten Son."),
    QStringLiteral("45|5|8|But God commendeth his love (ἀγάπη) toward us."),
    QStringLiteral("62|4|8|He that loveth not knoweth not God; for God is love."),
    QStringLiteral("66|22|21|The grace of our Lord Jesus Christ be with you all. Amen."),
};

// The searched text follows the line break directly, shortened if it is very long.
const QString kAfter = QStringLiteral("After the current verse no other contained the text: \n");
const QString kPrior = QStringLiteral("Prior to the current verse no other contained the text: \n");

} // namespace

// The main window's quick find, driven through the toolbar on a small verse database: which
// verse it moves to, the scroll bar, the caption, the selection and the messages.
class TestQuickFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void find_data();
    void find();
    void emptyText_data();
    void emptyText();
    void enterPressesFindNext();
    void captionWhileNoMatchIsShown();

private:
    // Puts the cursor on `id` and shows the page from it, as navigation leaves it.
    void goTo(int id);
    // The first field is the verse ID. The cursor belongs to the session and is shared with the
    // page, so this is the verse the program itself stands on.
    int currentId() const { return int(testSession().CurrentRecordset()->field(0).integer); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<CaptionRecordingPlatform> m_platform;
    frmMain* w = nullptr;
};

// The database is written before the window loads it, and the recording platform is in place by
// then.
void TestQuickFind::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_platform = std::make_unique<CaptionRecordingPlatform>();
    m_platform->folders = m_fixture->platform().folders;
    makeSmallDatabase(m_fixture->databasePath(), kVerses);
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    w->activateWindow();
    // Key presses and focus checks need an active window, so no test starts before it is.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Both lists are emptied together; otherwise messages from start-up would spoil the exact
    // counts.
    m_platform->messages.clear();
    m_platform->captions.clear();
}

// The platform outlives the fixture here, so it is still there while the window closes.
void TestQuickFind::cleanup()
{
    w = nullptr;
    m_fixture.reset();
    m_platform.reset();
}

// The verse must be among the current rows. The cursor moves before the page is redrawn, because
// the page is built from it.
void TestQuickFind::goTo(int id)
{
    testSession().CurrentRecordset()->findFirst(QStringLiteral("ID=%1").arg(id));
    // The guarded call sets the position without the scroll bar's own handler reacting. With a
    // query active the bar does not follow the cursor and is left alone.
    if (!testSession().QueryActive)
        w->navigation().setScrollGuarded(w->scrMain->minimum(), w->scrMain->maximum(), id);
    w->UpDateBibleText();
}

// Where a message is expected, the cursor has to stay on the starting verse, so start and found
// are equal in those rows.
void TestQuickFind::find_data()
{
    QTest::addColumn<QString>("view"); // "", "new" (New Testament chosen) or "query"
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("button"); // 8 next, 7 previous
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("selected");

    QTest::newRow("next, a later verse") << "" << 2 << 8 << "firmament" << 7 << ""
                                         << "firmament";
    QTest::newRow("next, a verse already on the page") << "" << 2 << 8 << "light" << 4 << ""
                                                       << "light";
    // The search begins after the current verse: verse 7 contains "firmament" itself, but verse 8
    // is the result.
    QTest::newRow("next skips the page's first verse") << "" << 7 << 8 << "firmament" << 8 << ""
                                                       << "firmament";
    QTest::newRow("lower case finds capitals") << "" << 2 << 8 << "LORD" << 9 << ""
                                               << "LORD";
    // The search ignores case but the selection in the page does not, so verse 11 is reached
    // through "For God" and nothing is selected.
    QTest::newRow("case is ignored") << "" << 10 << 8 << "FOR GOD" << 11 << ""
                                     << "";
    // A star matches any verse, so the next row is always a hit; there is no literal star in the
    // page to select.
    QTest::newRow("star moves one row") << "" << 5 << 8 << "*" << 6 << ""
                                        << "";
    QTest::newRow("next after the last match") << "" << 13 << 8 << "love" << 13 << kAfter + "love"
                                               << "love";
    QTest::newRow("next on the last row") << "" << 14 << 8 << "Amen" << 14 << kAfter + "Amen"
                                          << "Amen";
    // Going back from verse 8, the nearest match is 6, not the earlier ones in 4 and 5.
    QTest::newRow("previous, an earlier verse") << "" << 8 << 7 << "light" << 6 << ""
                                                << "light";
    QTest::newRow("previous on the first row") << "" << 2 << 7 << "God" << 2 << kPrior + "God"
                                               << "God";
    // Verses 2 and 4 to 8 contain "God" but belong to the Old Testament, so there is nothing
    // before verse 10. The selected "God" comes from further down the page.
    QTest::newRow("testament: only its verses") << "new" << 10 << 7 << "God" << 10 << kPrior + "God"
                                                << "God";
    QTest::newRow("testament: next within it") << "new" << 10 << 8 << "God" << 11 << ""
                                               << "God";
    QTest::newRow("query: only its verses") << "query" << 2 << 8 << "beginning" << 2 << kAfter + "beginning"
                                            << "beginning";
    // The query rows are the verses with "God"; the next one with "loveth" is 13.
    QTest::newRow("query: next within it") << "query" << 2 << 8 << "loveth" << 13 << ""
                                           << "loveth";
    QTest::newRow("apostrophe searched as typed") << "" << 2 << 8 << "I'll" << 9 << ""
                                                  << "I'll";
    QTest::newRow("double quote searched as typed") << "" << 2 << 8 << "\"" << 2 << kAfter + "\""
                                                    << "";
    QTest::newRow("closing bracket is literal") << "" << 2 << 8 << "]" << 2 << kAfter + "]"
                                                << "";
    QTest::newRow("hash wants a digit") << "" << 2 << 8 << "#" << 2 << kAfter + "#"
                                        << "";
    // The set matches the "i" of "firmament" in verse 7, but the pattern as typed does not occur
    // in the page, so the selection stays empty.
    QTest::newRow("set pattern") << "" << 2 << 8 << "f[io]rmament" << 7 << ""
                                 << "";
    // The search uses all 10000 characters; the message shows the first 200, three dots and the
    // last 100.
    QTest::newRow("long text, shortened in the message")
        << "" << 2 << 8 << QString(10000, QLatin1Char('x')) << 2
        << kAfter + QString(200, QLatin1Char('x')) + "..." + QString(100, QLatin1Char('x')) << "";
    QTest::newRow("Greek") << "" << 2 << 8 << QStringLiteral("ἀγάπη") << 12 << "" << QStringLiteral("ἀγάπη");
    QTest::newRow("Hebrew") << "" << 2 << 8 << QStringLiteral("אהבה") << 2 << kAfter + QStringLiteral("אהבה") << "";
    // The blanks are not trimmed: verse 4 has "And God said", and the selection includes both
    // blanks.
    QTest::newRow("blanks around") << "" << 2 << 8 << " God " << 4 << ""
                                   << " God ";
    QTest::newRow("unclosed bracket") << "" << 2 << 8 << "[abc" << 2 << "Error in Text Search: \n\n"
                                      << "";
}

void TestQuickFind::find()
{
    QFETCH(QString, view);
    QFETCH(int, start);
    QFETCH(int, button);
    QFETCH(QString, text);
    QFETCH(int, found);
    QFETCH(QString, message);
    QFETCH(QString, selected);

    ReaderSession& s = testSession();
    if (view == QLatin1String("new")) {
        w->cmbTestament->setCurrentIndex(2);
        w->ChooseTestament(2);
    } else if (view == QLatin1String("query")) {
        // Sets up an active query by hand, without the dialog. The flag has to be set before
        // goTo(), which would otherwise move the scroll bar.
        s.showRows(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*God*\""));
        w->navigation().setScrollGuarded(2, s.Books.highestId(), 2);
        s.QueryActive = true;
    }
    goTo(start);
    const int minimum = w->scrMain->minimum();
    const int maximum = w->scrMain->maximum();
    const int before = w->scrMain->value();
    const int lastScroll = w->navigation().lastScrollValue();

    w->txtFind->setText(text);
    w->cmdMain[button]->click();

    QCOMPARE(currentId(), found);
    if (message.isEmpty()) {
        QCOMPARE(m_platform->messages.size(), 0);
    } else {
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY2(m_platform->messages.first().text.startsWith(message), qPrintable(m_platform->messages.first().text));
        if (!message.endsWith(QLatin1String("\n\n"))) // an error's description follows its prefix
            QCOMPARE(m_platform->messages.first().text, message);
        QVERIFY(m_platform->messages.first().icon == Platform::Icon::None);
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [") + w->VerseReference() + QStringLiteral("] "));
    QCOMPARE(w->txtMain->textCursor().selectedText(), selected);
    QCOMPARE(w->scrMain->minimum(), minimum);
    QCOMPARE(w->scrMain->maximum(), maximum);
    // Outside a query the bar stands on the ID of the verse reached; in a query it keeps its old
    // value, and so does the remembered one.
    QCOMPARE(w->scrMain->value(), s.QueryActive ? before : found);
    QCOMPARE(w->navigation().lastScrollValue(), s.QueryActive ? lastScroll : found);
    QCOMPARE(m_platform->busyDepth, 0);
}

void TestQuickFind::emptyText_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("focusInFindBox");

    QTest::newRow("next") << 8 << true;
    QTest::newRow("previous") << 7 << false;
}

// An empty find box gives a message and moves nothing. The two buttons differ afterwards: next
// puts the focus in the find box, previous leaves it alone.
void TestQuickFind::emptyText()
{
    QFETCH(int, button);
    QFETCH(bool, focusInFindBox);
    goTo(5);
    // Takes the focus away from the find box first, so that its arrival there can be credited to
    // the button.
    w->txtMain->setFocus();
    const QString caption = w->windowTitle();
    w->txtFind->clear();
    w->cmdMain[button]->click();

    QCOMPARE(m_platform->messages.size(), 1);
    QCOMPARE(m_platform->messages.first().text, QStringLiteral("Please enter some text to look for."));
    QVERIFY(m_platform->messages.first().icon == Platform::Icon::None);
    QCOMPARE(currentId(), 5);
    QCOMPARE(w->scrMain->value(), 5);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->focusWidget() == w->txtFind, focusInFindBox);
    QCOMPARE(m_platform->busyDepth, 0);
}

// Enter in the find box acts like the next button and can be repeated: from the first verse to 7,
// then to 8. Going back from there returns to 7.
void TestQuickFind::enterPressesFindNext()
{
    w->txtFind->setText(QStringLiteral("firmament"));
    w->txtFind->setFocus();
    QTest::keyClick(w->txtFind, Qt::Key_Return);
    QCOMPARE(currentId(), 7);
    QTest::keyClick(w->txtFind, Qt::Key_Return);
    QCOMPARE(currentId(), 8);
    FindPreviousButton(*w);
    QCOMPARE(currentId(), 7);
}

// Verse 13 is the last with "love", so the search fails and shows its message. During it the
// caption names the searched text; afterwards it shows the verse reference again.
void TestQuickFind::captionWhileNoMatchIsShown()
{
    goTo(13);
    w->txtFind->setText(QStringLiteral("love"));
    FindNextButton(*w);
    QCOMPARE(m_platform->captions, QStringList{QStringLiteral("Searching for love")});
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [John I 4:8] "));
}

QTEST_MAIN(TestQuickFind)
#include "TestQuickFind.moc"
