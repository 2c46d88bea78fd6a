#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/ReaderSession.h"
#include "reader/CommandActions.h"
#include "reader/MainCommands.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

// The main window's actions: one QAction per command, shown by the menus, the pop-up menu and the
// toolbar alike, and enabled by one decision from the reading's state.
class TestCommandActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void oneActionInEveryPlace_data();
    void oneActionInEveryPlace();
    void popupWordingRunsTheSameCommand();
    void enabledDecision_data();
    void enabledDecision();
    void queryModeAndHistoryReachTheActions();
    void everyShortcutHasOneAction();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
    QList<int> m_ran; // commands run, in order
};

void TestCommandActions::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    makeSmallDatabase(m_fixture->databasePath(), {QStringLiteral("1|1|1|In the beginning God created the heaven"),
                                                  QStringLiteral("1|1|2|And the earth was without form"),
                                                  QStringLiteral("1|1|3|And God said, Let there be light"),
                                                  QStringLiteral("1|1|4|And God saw the light")});
    w = m_fixture->load();
    QVERIFY(w);
    m_ran.clear();
    for (int command = 0; command <= int(LastMainCommand); ++command)
        w->setCommand(MainCommand(command), [this, command] { m_ran << command; });
}

void TestCommandActions::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

void TestCommandActions::oneActionInEveryPlace_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("button"); // the toolbar button, or -1
    QTest::addColumn<int>("menu");   // the menu (0 to 5), or -1 for the pop-up menu
    QTest::addColumn<int>("item");   // its item, or -1 when the menu lacks the command

    QTest::newRow("Print") << int(MainCommand::Print) << 0 << 0 << 0;
    QTest::newRow("Search notes") << int(MainCommand::SearchNotes) << 3 << 2 << 6;
    QTest::newRow("Query") << int(MainCommand::Query) << 5 << 2 << 0;
    QTest::newRow("UnQuery") << int(MainCommand::UnQuery) << 6 << 2 << 3;
    QTest::newRow("Find previous") << int(MainCommand::FindPrevious) << 7 << 2 << 1;
    QTest::newRow("Find next") << int(MainCommand::FindNext) << 8 << 2 << 2;
    QTest::newRow("Locate") << int(MainCommand::LocateVerse) << 2 << 2 << -1;
    QTest::newRow("Help") << int(MainCommand::QuickHelp) << 10 << 5 << -1;
    QTest::newRow("Advanced find, focused") << int(MainCommand::AdvancedFindFocused) << -1 << -1 << 5;
    QTest::newRow("Note search, focused") << int(MainCommand::NoteSearchFocused) << -1 << -1 << 6;
    QTest::newRow("Back") << int(MainCommand::Back) << -1 << 2 << 9;
    QTest::newRow("Found Verses") << int(MainCommand::FoundVerses) << -1 << 2 << 4;
    QTest::newRow("My Notes") << int(MainCommand::MyNotes) << -1 << 3 << 1;
    QTest::newRow("Study") << int(MainCommand::Study) << -1 << 3 << 2;
    QTest::newRow("Zoom in") << int(MainCommand::ZoomIn) << -1 << 4 << 5;
    QTest::newRow("Normal text size") << int(MainCommand::ZoomNormal) << -1 << 4 << 7;
    QTest::newRow("Reading Plan") << int(MainCommand::ReadingPlan) << -1 << 3 << 3;
}

void TestCommandActions::oneActionInEveryPlace()
{
    QFETCH(int, command);
    QFETCH(int, button);
    QFETCH(int, menu);
    QFETCH(int, item);
    MainCommands& c = w->commands();
    QAction* action = c.actions().action(MainCommand(command));
    const std::vector<QAction*>* items[] = {&c.mnuFile, &c.mnuEdit,    &c.mnuSearch,
                                            &c.mnuTool, &c.mnuOptions, &c.mnuHelp};
    QMenu* m = menu < 0 ? c.mnuPopText : c.mnuMain[menu];
    const std::vector<QAction*>& array = menu < 0 ? c.mnuText : *items[menu];

    if (item >= 0) {
        QCOMPARE(array.at(size_t(item)), action);
        QCOMPARE(m->actions().at(item), action);
    } else {
        QVERIFY(!m->actions().contains(action));
    }
    if (button >= 0) {
        QToolButton* b = w->cmdMain[button];
        QCOMPARE(b->defaultAction(), action);
        // The button shows the action's picture and tip; the menus show no picture.
        QCOMPARE(b->toolTip(), MainCommands::tag(button));
        QVERIFY(!action->icon().isNull());
        QVERIFY(!action->isIconVisibleInMenu());
        // A click on the button runs the command once, as the menu item does.
        if (command != int(MainCommand::UnQuery)) {
            b->click();
            QCOMPARE(m_ran, QList<int>{command});
            m_ran.clear();
        }
    }
    if (command != int(MainCommand::UnQuery)) {
        action->trigger();
        QCOMPARE(m_ran, QList<int>{command});
    }
}

void TestCommandActions::popupWordingRunsTheSameCommand()
{
    // The pop-up names the query its own way: its entry runs the query's action, and is enabled
    // with it.
    MainCommands& c = w->commands();
    QAction* query = c.actions().action(MainCommand::Query);
    QAction* popup = c.mnuText.at(3);
    QCOMPARE(popup->text(), QStringLiteral("&Search (Query) for many verses"));
    QVERIFY(popup != query);
    int triggered = 0;
    connect(query, &QAction::triggered, this, [&triggered] { ++triggered; });
    popup->trigger();
    QCOMPARE(triggered, 1);
    QCOMPARE(m_ran, QList<int>{int(MainCommand::Query)});
    QVERIFY(popup->isEnabled());
    query->setEnabled(false);
    QVERIFY(!popup->isEnabled());
    QVERIFY(!w->cmdMain[5]->isEnabled());
    query->setEnabled(true);
    QVERIFY(popup->isEnabled());
    QVERIFY(w->cmdMain[5]->isEnabled());
    QVERIFY(c.mnuMain[4]->actions().at(0) == c.actions().action(MainCommand::OptionsMainText));
    QVERIFY(c.mnuText.at(1) != c.actions().action(MainCommand::OptionsMainText));
}

void TestCommandActions::enabledDecision_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<bool>("canGoBack");
    QTest::addColumn<bool>("canGoForward");

    QTest::newRow("reading, no history") << false << false << false;
    QTest::newRow("reading, back only") << false << true << false;
    QTest::newRow("query mode, no history") << true << false << false;
    QTest::newRow("query mode, both ways") << true << true << true;
}

void TestCommandActions::enabledDecision()
{
    QFETCH(bool, query);
    QFETCH(bool, canGoBack);
    QFETCH(bool, canGoForward);
    CommandContext context;
    context.databaseOpen = true;
    context.queryActive = query;
    context.canGoBack = canGoBack;
    context.canGoForward = canGoForward;

    // Every command stays available in query mode: the finds and the query dialog work on the
    // query's verses, and Show All Adjacent Pages is what ends it. The Search menu's Back and
    // Forward stay enabled; only the toolbar's history buttons follow the history.
    for (int command = 0; command <= int(LastMainCommand); ++command)
        QVERIFY2(CommandActions::enabled(MainCommand(command), context), qPrintable(QString::number(command)));
    using Extra = CommandActions::Extra;
    QCOMPARE(CommandActions::enabled(Extra::HistoryBack, context), canGoBack);
    QCOMPARE(CommandActions::enabled(Extra::HistoryForward, context), canGoForward);
    for (Extra e : {Extra::Copy, Extra::PopupCopy, Extra::Exit, Extra::About})
        QVERIFY(CommandActions::enabled(e, context));

    CommandActions& actions = w->commands().actions();
    actions.updateEnabled(context);
    QCOMPARE(w->places().cmdBack->isEnabled(), canGoBack);
    QCOMPARE(w->places().cmdForward->isEnabled(), canGoForward);
    QVERIFY(w->commands().mnuSearch.at(8)->isEnabled());
    QVERIFY(w->commands().mnuText.at(3)->isEnabled());
    QVERIFY(w->cmdMain[6]->isEnabled());
}

void TestCommandActions::queryModeAndHistoryReachTheActions()
{
    ReaderSession& s = testSession();
    CommandActions& actions = w->commands().actions();
    // A state set by hand is replaced by the decision as soon as the reading changes.
    for (int command = 0; command <= int(LastMainCommand); ++command)
        actions.action(MainCommand(command))->setEnabled(false);

    QVERIFY(s.runQuery(QStringLiteral("SELECT * FROM tblMain WHERE Body like \"*light*\"")));
    QVERIFY(w->commands().context().queryActive);
    for (int command = 0; command <= int(LastMainCommand); ++command)
        QVERIFY(actions.action(MainCommand(command))->isEnabled());
    QVERIFY(w->cmdMain[6]->isEnabled());
    // The query was a jump: the toolbar's Back offers the page left.
    QVERIFY(w->commands().context().canGoBack);
    QVERIFY(w->places().cmdBack->isEnabled());
    QVERIFY(!w->places().cmdForward->isEnabled());

    w->UnQuery();
    QVERIFY(!w->commands().context().queryActive);
    w->places().cmdBack->click();
    QVERIFY(w->places().cmdForward->isEnabled());
}

void TestCommandActions::everyShortcutHasOneAction()
{
    // One action for each key in the whole window, so that no key is ambiguous.
    QSet<QString> keys;
    for (QAction* a : w->findChildren<QAction*>()) {
        for (const QKeySequence& shortcut : a->shortcuts()) {
            const QString key = shortcut.toString();
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
        }
    }
    QVERIFY(keys.contains(QStringLiteral("Ctrl+S")));
    for (const char* zoom : {"Ctrl++", "Ctrl+=", "Ctrl+-", "Ctrl+0"})
        QVERIFY2(keys.contains(QLatin1String(zoom)), zoom);

    // A key of an action that both the menu and the toolbar hold reaches it once.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous")));
    w->txtMain->setFocus();
    QTest::keyClick(w->txtMain, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(w->txtMain, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(w->txtMain, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(w->txtMain, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(w->txtMain, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(m_ran, (QList<int>{int(MainCommand::Query), int(MainCommand::FindPrevious), int(MainCommand::Back),
                                int(MainCommand::ZoomIn), int(MainCommand::ZoomNormal)}));
}

QTEST_MAIN(TestCommandActions)
#include "TestCommandActions.moc"
