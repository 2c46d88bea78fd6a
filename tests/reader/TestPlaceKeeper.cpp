/*
 * Drives the real main window with Qt Test and reads the outcome from the window title, the
 * history's back list and the Back and Forward buttons. Qt Test calls init() before every test
 * function and every data row, so a case starts from a newly loaded window and nothing an earlier
 * case did carries over. Moves are made both through the session that testSession() returns and
 * through the window's own controls, and both must act on the same page and history.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/ReaderSession.h"
#include "reader/Navigation.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// An ID is one more than the verse's position in the Bible. Genesis 1:1 is 2, and the 1533 verses
// of Genesis put Exodus 1:1 at 2 + 1533 = 1535.
constexpr int Genesis1_1 = 2;
constexpr int Exodus1_1 = 1535;
constexpr int John3_16 = 26138;
constexpr int Romans8_28 = 28146;
} // namespace

// Back and forward through the places that jumps leave, on the real main window over the KJV:
// which moves count as jumps, what Back shows in query mode and in a testament, and the buttons.
class TestPlaceKeeper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void whatCountsAsAJump_data();
    void whatCountsAsAJump();
    void backAndForwardShowThePages();
    void backOutOfAQuery();
    void backIntoATestament();

private:
    QString caption() const { return w->windowTitle(); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    // Comes from m_fixture->load() and is not deleted here; it is of use only while m_fixture
    // lives.
    frmMain* w = nullptr;
};

void TestPlaceKeeper::init()
{
    // The database has to be in the fixture's folder before load() runs, so the copy comes between
    // the two.
    m_fixture = std::make_unique<MainWindowFixture>();
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
}

void TestPlaceKeeper::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

void TestPlaceKeeper::whatCountsAsAJump_data()
{
    QTest::addColumn<QString>("move");
    // A jump records the place it leaves, not the one it reaches, so every row that counts as a
    // jump expects the starting page here. An empty text means that nothing was recorded.
    QTest::addColumn<QString>("back"); // the history's back list afterwards
    QTest::newRow("a jump to a verse") << "jump"
                                       << "1:1:1:0";
    QTest::newRow("a spin step forward") << "spin"
                                         << "";
    QTest::newRow("a scroll-bar change") << "scroll"
                                         << "";
    QTest::newRow("a testament chosen") << "testament"
                                        << "1:1:1:0";
    QTest::newRow("a query run") << "query"
                                 << "1:1:1:0";
    QTest::newRow("a jump to the page shown") << "same"
                                              << "";
    // The session's verbs say what kind of move they make; no flag is set around them.
    QTest::newRow("a find") << "find"
                            << "1:1:1:0";
    QTest::newRow("a find that finds nothing") << "no find"
                                               << "";
    QTest::newRow("a reference") << "reference"
                                 << "1:1:1:0";
    QTest::newRow("the session's step") << "step"
                                        << "";
    QTest::newRow("the session's scroll") << "scrollTo"
                                          << "";
    QTest::newRow("the page shown again") << "again"
                                          << "";
}

void TestPlaceKeeper::whatCountsAsAJump()
{
    QFETCH(QString, move);
    QFETCH(QString, back);
    ReaderSession& s = testSession();
    // A move name that matches no branch falls through to the last one, the jump to the page
    // already shown, so a new data row needs its own branch here.
    if (move == QLatin1String("jump"))
        QVERIFY(s.goToId(Romans8_28));
    else if (move == QLatin1String("spin"))
        w->navigation().stepForward();
    else if (move == QLatin1String("scroll"))
        w->scrMain->setValue(Exodus1_1);
    else if (move == QLatin1String("testament")) {
        // Qt sends activated only for a user's choice and not for setCurrentIndex, so the signal
        // is emitted by hand after the index is set.
        w->cmbTestament->setCurrentIndex(2);
        Q_EMIT w->cmbTestament->activated(2);
    } else if (move == QLatin1String("query"))
        QVERIFY(s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Body like \"*love*\"")));
    else if (move == QLatin1String("find"))
        QVERIFY(s.find(ReaderSession::Find::Next, QStringLiteral("ID=%1").arg(John3_16)));
    else if (move == QLatin1String("no find"))
        QVERIFY(!s.find(ReaderSession::Find::Next, QStringLiteral("Body like '*zzzz*'")));
    else if (move == QLatin1String("reference"))
        QVERIFY(s.goToReference(43, 3, 16));
    else if (move == QLatin1String("step"))
        QVERIFY(s.step(true));
    else if (move == QLatin1String("scrollTo"))
        QVERIFY(!s.scrollTo(Exodus1_1, 0));
    else if (move == QLatin1String("again"))
        s.showAgain();
    else
        QVERIFY(s.goToId(Genesis1_1));
    QCOMPARE(w->places().history().backText(), back);
    // Back must be enabled exactly when the back list holds something, and Forward stays disabled
    // because nothing has been gone back from yet.
    QCOMPARE(w->places().cmdBack->isEnabled(), !back.isEmpty());
    QVERIFY(!w->places().cmdForward->isEnabled());
}

void TestPlaceKeeper::backAndForwardShowThePages()
{
    ReaderSession& s = testSession();
    QVERIFY(s.goToId(John3_16));
    // The step moves the page without a new entry, but the next jump records the page as it then
    // stands. The back list becomes Genesis 1:1, John 3:17, and John 3:16 is never returned to.
    w->navigation().stepForward(); // John 3:17, not a jump
    QVERIFY(s.goToId(Romans8_28));
    QCOMPARE(caption(), QStringLiteral("Lectoria [Romans 8:28] "));

    // The menu command and the button are used in turn on one history, so both must move the same
    // position in it.
    w->runCommand(MainCommand::Back);
    QCOMPARE(caption(), QStringLiteral("Lectoria [John 3:17] "));
    w->places().cmdBack->click();
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));
    QVERIFY(!w->places().cmdBack->isEnabled());
    w->places().cmdBack->click(); // nothing behind: the page stays
    QCOMPARE(caption(), QStringLiteral("Lectoria [Genesis 1:1] "));

    w->runCommand(MainCommand::Forward);
    QCOMPARE(caption(), QStringLiteral("Lectoria [John 3:17] "));
    w->places().cmdForward->click();
    QCOMPARE(caption(), QStringLiteral("Lectoria [Romans 8:28] "));
    QVERIFY(!w->places().cmdForward->isEnabled());

    // The keys of the Search menu, wherever the focus is in the window.
    w->activateWindow();
    // Key shortcuts are matched only in the active window, so the keys must wait for the
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(caption(), QStringLiteral("Lectoria [John 3:17] "));
    QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Romans 8:28] "));
}

void TestPlaceKeeper::backOutOfAQuery()
{
    ReaderSession& s = testSession();
    QVERIFY(s.goToId(Exodus1_1));
    // Book 43 is John, so the query's first row is John 1:1. The place left behind is Exodus 1:1
    // outside any query, and going back to it has to end the query.
    QVERIFY(s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Book = 43")));
    QCOMPARE(caption(), QStringLiteral("Lectoria [John 1:1] "));
    w->places().goBack();
    QVERIFY(!s.QueryActive);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Exodus 1:1] "));
    // Forward returns to the verse, now in the whole Bible.
    w->places().goForward();
    QCOMPARE(caption(), QStringLiteral("Lectoria [John 1:1] "));
}

void TestPlaceKeeper::backIntoATestament()
{
    w->cmbTestament->setCurrentIndex(2);
    Q_EMIT w->cmbTestament->activated(2);
    QCOMPARE(caption(), QStringLiteral("Lectoria [Matthew 1:1] "));
    QVERIFY(testSession().goToId(John3_16));
    // Choosing the whole Bible is itself a jump, and it leaves John 3:16 together with the
    // testament then chosen. Back must therefore restore the combo box as well as the verse.
    w->cmbTestament->setCurrentIndex(0);
    Q_EMIT w->cmbTestament->activated(0);
    w->places().goBack();
    QCOMPARE(w->cmbTestament->currentIndex(), 2);
    QCOMPARE(caption(), QStringLiteral("Lectoria [John 3:16] "));
    // The scroll bar works in verse IDs, so its minimum shows that the range was narrowed again
    // and not just the page changed.
    QCOMPARE(w->scrMain->minimum(), testSession().testamentRange(2).min);
}

QTEST_MAIN(TestPlaceKeeper)
#include "TestPlaceKeeper.moc"
