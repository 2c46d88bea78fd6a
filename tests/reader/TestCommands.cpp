/*
 * Drives the main window's menus, pop-up menu, shortcut keys and mouse tips the way a user would,
 * and checks what each one leads to. Before every test, and before every data row, a new window is
 * loaded over a three-verse database and the numbered commands are given handlers that only append
 * their number to a shared list. Items with a number are therefore checked through that list,
 * while copying, leaving a query, exiting and the about box are checked by their visible effect on
 * the clipboard, session, window or recorded messages. The data tables hold offsets and texts that
 * depend on the verses written in the setup, so the two have to change together.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/MainCommands.h"
#include "reader/Navigation.h"
#include "reader/frmAbout.h"
#include "reader/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {

// Both copy commands, from the Edit menu and from the pop-up, have to give exactly this message
// when they find nothing to copy.
const QString HighlightFirst = QStringLiteral("Please highlight some text first.");

// The commands that menu items run, by the names the tables use.
const QHash<QString, MainCommand>& commandNames()
{
    // Built once, on the first call, and then shared by reference. Exit, copy, popupCopy, unquery,
    // about and highlightMenu are left out on purpose of the lookup: menus() takes a name found
    // here as "compare the recorded number" and sends other names to a branch that checks an
    // effect.
    static const QHash<QString, MainCommand> names{
        {"print", MainCommand::Print},
        {"searchNotes", MainCommand::SearchNotes},
        {"query", MainCommand::Query},
        {"findPrevious", MainCommand::FindPrevious},
        {"findNext", MainCommand::FindNext},
        {"index", MainCommand::Index},
        {"optionsMain", MainCommand::OptionsMainText},
        {"optionsQuery", MainCommand::OptionsQueryText},
        {"optionsNotes", MainCommand::OptionsNoteText},
        {"optionsGeneral", MainCommand::OptionsGeneral},
        {"helpContents", MainCommand::HelpContents},
        {"advancedFindFocused", MainCommand::AdvancedFindFocused},
        {"noteSearchFocused", MainCommand::NoteSearchFocused},
        {"myNotes", MainCommand::MyNotes},
        {"exportNotes", MainCommand::ExportNotes},
        {"importNotes", MainCommand::ImportNotes},
        {"restoreNotes", MainCommand::RestoreNotes},
        {"goToReference", MainCommand::GoToReference},
        {"back", MainCommand::Back},
        {"forward", MainCommand::Forward},
        {"openBible", MainCommand::OpenBible},
        {"importBible", MainCommand::ImportBible},
        {"foundVerses", MainCommand::FoundVerses},
        {"study", MainCommand::Study},
        {"zoomIn", MainCommand::ZoomIn},
        {"zoomOut", MainCommand::ZoomOut},
        {"zoomNormal", MainCommand::ZoomNormal},
        {"readingPlan", MainCommand::ReadingPlan},
        {"yellow", MainCommand::HighlightYellow},
        {"green", MainCommand::HighlightGreen},
        {"blue", MainCommand::HighlightBlue},
        {"pink", MainCommand::HighlightPink},
        {"orange", MainCommand::HighlightOrange},
        {"purple", MainCommand::HighlightPurple},
        {"removeHighlight", MainCommand::RemoveHighlight},
    };
    return names;
}

// Selects `length` characters from `from` in a text box; a negative start selects nothing and
// puts the caret at the start.
template<typename Box>
void select(Box* box, int from, int length)
{
    // textCursor() returns a copy, so nothing changes in the box until the cursor is set back at
    // the end.
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(std::max(0, from));
    // Without this test a negative start could still select text: from -1 with length 16 would
    // extend the selection to position 15. Skipping the second move leaves anchor and caret
    // together at 0, which also clears an earlier selection.
    if (from >= 0)
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

} // namespace

// The main window's commands: the menus and the pop-up menu with what each item runs, the
// shortcut keys wherever the focus is, copying, the caption tips, the pop-up trigger and the
// about box.
class TestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // QtTest calls this after each data row too, so a row that closes the window or leaves a query
    // active does not affect the next one.
    void cleanup();

    void menus_data();
    void menus();
    void shortcutsReachTheMenus_data();
    void shortcutsReachTheMenus();
    void copyFromMenu_data();
    void copyFromMenu();
    void copyFromPopup_data();
    void copyFromPopup();
    void captionTips_data();
    void captionTips();
    void popupOpensOnRightDrag();
    void aboutBox();

private:
    void enterQuery();
    // Refers to the fixture's own list, so clearing it here resets what the platform has recorded.
    // It may be called only while m_fixture is set.
    QList<ScriptedPlatform::Message>& messages() { return m_fixture->platform().messages; }

    std::unique_ptr<MainWindowFixture> m_fixture;
    // A plain pointer to the window that the fixture's load() returned. It is valid from init() to
    // cleanup().
    frmMain* w = nullptr;
    QList<int> m_ran; // commands run, in order
};

// Prepares one data row. When a check in here fails, QtTest does not run the test function, so the
// tests can use w without testing it again.
void TestCommands::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // The database has to be written before load(), which opens the window on it. The copy tests
    // count characters in the first two verses, and the third verse carries a note in its fifth
    // field.
    makeSmallDatabase(m_fixture->databasePath(), {QStringLiteral("1|1|1|In the beginning God created the heaven"),
                                                  QStringLiteral("1|1|2|And the earth was without form"),
                                                  QStringLiteral("1|1|3|And God said, Let there be light|my note")});
    w = m_fixture->load();
    QVERIFY(w);
    m_ran.clear();
    // The loop includes LastMainCommand, so a command added before it is recorded without a change
    // here. The number is captured by value because the loop variable is gone by the time a
    // handler runs.
    for (int command = 0; command <= int(LastMainCommand); ++command)
        w->setCommand(MainCommand(command), [this, command] { m_ran << command; });
    w->activateWindow();
    // Shortcuts and focus work only in an active window, so the test waits for activation instead
    // of assuming it.
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Comes last so that messages().size() counts only what the test itself causes.
    messages().clear();
}

// The pointer is cleared before the fixture is destroyed, so w never points to a window that no
// longer exists.
void TestCommands::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

// Puts the session into query mode by hand, since the Query command has only a recording handler
// here. The order matters: the rows are chosen and the flag set before the scroll position
// changes, and the page is redrawn last from that state.
void TestCommands::enterQuery()
{
    ReaderSession& s = testSession();
    s.showRows(QStringLiteral("Select * from tblMain where ID > 3"));
    s.QueryActive = true;
    w->navigation().setScrollGuarded(2, s.Books.highestId(), 2);
    w->UpDateBibleText();
    // The rows up to ID 3 are filtered out, so the first one that can be shown is 4. menus()
    // expects the same number again after the query has ended.
    QCOMPARE(currentId(), 4);
}

// The rows give the exact order of the items, separators included, because the tests reach items
// by position. In Help, for example, Contents is 0, the separator 1 and About 2, which is why
// aboutBox() uses mnuHelp[2].
void TestCommands::menus_data()
{
    QTest::addColumn<int>("menu"); // 0 to 5, or -1 for the pop-up menu
    QTest::addColumn<QString>("title");
    // Each item "text|shortcut|what it runs"; "-" is a separator. What it runs: a command's name,
    // or exit, copy, popupCopy, unquery, about, highlightMenu (the submenu of the six colours).
    QTest::addColumn<QStringList>("items");

    // Three items run the same print command. Exit hides the window, so it stands last and no item
    // is checked after it.
    QTest::newRow("File") << 0 << "&File"
                          << QStringList{"&Print|Ctrl+P|print",
                                         "P&rint Setup||print",
                                         "-",
                                         "&Export to Text File||print",
                                         "-",
                                         "Export N&otes...||exportNotes",
                                         "&Import Notes...||importNotes",
                                         "Res&tore Notes...||restoreNotes",
                                         "Open &Bible...||openBible",
                                         "Import Bib&le...||importBible",
                                         "-",
                                         "E&xit|Ctrl+X|exit"};
    QTest::newRow("Edit") << 1 << "&Edit" << QStringList{"&Copy|Ctrl+C|copy", "-", "&Highlight||highlightMenu"};
    QTest::newRow("Search") << 2 << "&Search"
                            << QStringList{"&Search (Query) for many pages|Ctrl+S|query",
                                           "Find P&revious|Ctrl+R|findPrevious",
                                           "Find &Next|Ctrl+N|findNext",
                                           "Show &All Adjacent Pages|Ctrl+A|unquery",
                                           "F&ound Verses|Ctrl+Shift+F|foundVerses",
                                           "-",
                                           "Find text in your &notes|Ctrl+Y|searchNotes",
                                           "-",
                                           "&Go to Reference...|Ctrl+G|goToReference",
                                           "&Back|Alt+Left|back",
                                           "For&ward|Alt+Right|forward"};
    QTest::newRow("Tools") << 3 << "&Tools"
                           << QStringList{"Make &Index|Ctrl+I|index", "&My Notes|Ctrl+M|myNotes", "S&tudy|Ctrl+T|study",
                                          "&Reading Plan|Ctrl+Shift+D|readingPlan"};
    QTest::newRow("Options") << 4 << "&Options"
                             << QStringList{"&Main Text Font/Color||optionsMain",
                                            "&Note Text Font/Color||optionsNotes",
                                            "&Query Text Font Colors||optionsQuery",
                                            "&General Output Settings|Ctrl+O|optionsGeneral",
                                            "-",
                                            "Zoom &In|Ctrl++|zoomIn",
                                            "Zoom &Out|Ctrl+-|zoomOut",
                                            "Normal Text &Size|Ctrl+0|zoomNormal"};
    QTest::newRow("Help") << 5 << "&Help" << QStringList{"&Contents||helpContents", "-", "&About||about"};
    QTest::newRow("pop-up") << -1 << "PopText"
                            << QStringList{"Copy||popupCopy",
                                           "Change How All Texts Look||optionsMain",
                                           "-",
                                           "&Search (Query) for many verses||query",
                                           "-",
                                           "&Find text (Advanced)||advancedFindFocused",
                                           "Find text in your &notes||noteSearchFocused",
                                           "-",
                                           "&Highlight||highlightMenu"};
}

// Compares one menu with its row item by item, then triggers each item and checks the result. The
// QMenu and the array kept beside it have to hold the same actions at the same positions.
void TestCommands::menus()
{
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    MainCommands& c = w->commands();
    const std::vector<QAction*>* arrays[] = {&c.mnuFile, &c.mnuEdit,    &c.mnuSearch,
                                             &c.mnuTool, &c.mnuOptions, &c.mnuHelp};
    QMenu* m = menu < 0 ? c.mnuPopText : c.mnuMain[menu];
    const std::vector<QAction*>& array = menu < 0 ? c.mnuText : *arrays[menu];

    QCOMPARE(m->title(), title);
    const QList<QAction*> barMenus = w->menuBar()->actions();
    // The bar holds exactly the six numbered menus; the pop-up menu must not be among them.
    QCOMPARE(barMenus.size(), 6);
    if (menu >= 0)
        QCOMPARE(barMenus.at(menu)->menu(), m);
    else
        QVERIFY(!barMenus.contains(m->menuAction()));
    // Equal sizes are checked first, so the loop can index both the menu and the array by the
    // row's positions.
    QCOMPARE(m->actions().size(), items.size());
    QCOMPARE(int(array.size()), items.size());

    for (int i = 0; i < items.size(); ++i) {
        QAction* action = m->actions().at(i);
        QCOMPARE(array.at(i), action);
        if (items.at(i) == QLatin1String("-")) {
            QVERIFY2(action->isSeparator(), qPrintable(action->text()));
            continue;
        }
        // An item without a shortcut has an empty middle field. split() keeps empty parts, so
        // "Copy||popupCopy" still gives three parts and the command stays at index 2.
        const QStringList parts = items.at(i).split(QLatin1Char('|'));
        QVERIFY(!action->isSeparator());
        QCOMPARE(action->text(), parts.at(0));
        // toString() uses Qt's portable format by default, so the expected text does not depend on
        // the platform or language. shortcut() gives only the first key of an action that has
        // several.
        QCOMPARE(action->shortcut().toString(), parts.at(1));

        const QString runs = parts.at(2);
        // One row triggers many items, so both records are emptied before each, and the
        // comparisons below see the effect of this item alone.
        m_ran.clear();
        messages().clear();
        if (commandNames().contains(runs)) {
            action->trigger();
            // Comparing the whole list, not just its last entry, also fails when one trigger runs
            // the command twice.
            QCOMPARE(m_ran, QList<int>{int(commandNames().value(runs))});
        } else if (runs == QLatin1String("copy") || runs == QLatin1String("popupCopy")) {
            action->trigger();
            QCOMPARE(messages().size(), 1);
            QCOMPARE(messages().first().text, HighlightFirst);
        } else if (runs == QLatin1String("unquery")) {
            // The query has to be active first, or the check that it has ended would pass without
            // the item doing anything.
            enterQuery();
            action->trigger();
            QVERIFY(!testSession().QueryActive);
            // Leaving the query must keep the reader at the verse that was on the page, ID 4, and
            // not go back to an earlier place.
            QCOMPARE(currentId(), 4);
        } else if (runs == QLatin1String("about")) {
            action->trigger();
            auto* about = w->findChild<frmAbout*>();
            QVERIFY(about);
            QVERIFY(about->isVisible());
            about->close();
        } else if (runs == QLatin1String("highlightMenu")) {
            // The item itself runs nothing; it opens a submenu, which is checked in the same way
            // as the menu around it, with the same three-part texts.
            QVERIFY(action->menu());
            const QList<QAction*> entries = action->menu()->actions();
            const QStringList expected{"&Yellow|Ctrl+1|yellow",
                                       "&Green|Ctrl+2|green",
                                       "&Blue|Ctrl+3|blue",
                                       "&Pink|Ctrl+4|pink",
                                       "&Orange|Ctrl+5|orange",
                                       "Pu&rple|Ctrl+6|purple",
                                       "-",
                                       "Remove &Highlight|Ctrl+H|removeHighlight"};
            QCOMPARE(entries.size(), expected.size());
            for (int e = 0; e < expected.size(); ++e) {
                if (expected.at(e) == QLatin1String("-")) {
                    QVERIFY(entries.at(e)->isSeparator());
                    continue;
                }
                const QStringList entry = expected.at(e).split(QLatin1Char('|'));
                QCOMPARE(entries.at(e)->text(), entry.at(0));
                QCOMPARE(entries.at(e)->shortcut().toString(), entry.at(1));
                m_ran.clear();
                entries.at(e)->trigger();
                // value() gives command number 0 for a name that is not in the table, so each name
                // in the expected list has to be present in commandNames().
                QCOMPARE(m_ran, QList<int>{int(commandNames().value(entry.at(2)))});
            }
        } else if (runs == QLatin1String("exit")) {
            action->trigger();
            QVERIFY(!w->isVisible());
            // Leaving through the menu also has to write the settings file.
            QVERIFY(QFile::exists(m_fixture->settingsPath()));
        } else {
            // Stops a misspelt command name in the table from passing unnoticed.
            QFAIL(qPrintable(QStringLiteral("unknown command ") + runs));
        }
    }
}

// Ctrl+A, Ctrl+X and Ctrl+C are chosen because Qt's text boxes have their own meaning for them:
// select all, cut and copy. The focus column holds object names, which findChild() looks up.
void TestCommands::shortcutsReachTheMenus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect"); // unquery, exit, copy

    QTest::newRow("Ctrl+A in the note box") << "txtNote" << int(Qt::Key_A) << "unquery";
    QTest::newRow("Ctrl+A in the find box") << "txtFind" << int(Qt::Key_A) << "unquery";
    QTest::newRow("Ctrl+A in the page") << "txtMain" << int(Qt::Key_A) << "unquery";
    QTest::newRow("Ctrl+X in the note box") << "txtNote" << int(Qt::Key_X) << "exit";
    QTest::newRow("Ctrl+X in the find box") << "txtFind" << int(Qt::Key_X) << "exit";
    QTest::newRow("Ctrl+C in the find box") << "txtFind" << int(Qt::Key_C) << "copy";
    QTest::newRow("Ctrl+C in the note box") << "txtNote" << int(Qt::Key_C) << "copy";
}

// Presses a key in a focused text box and checks that the window's menu command ran in place of
// the box's own editing command.
void TestCommands::shortcutsReachTheMenus()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, effect);
    enterQuery();
    QWidget* box = w->findChild<QWidget*>(focus);
    QVERIFY(box);
    // Something selected in the box, which the box's own command for the key would use.
    if (focus == QLatin1String("txtFind")) {
        w->txtFind->setText(QStringLiteral("light"));
        w->txtFind->selectAll();
    } else if (focus == QLatin1String("txtNote")) {
        select(w->txtNote, 0, 2);
    }
    // Both texts are kept from before the key press, so the comparisons at the end show whether
    // the box cut or changed anything itself.
    const QString note = w->txtNote->toPlainText();
    const QString find = w->txtFind->text();
    // A known text in the clipboard makes it possible to tell "nothing was copied" from "something
    // was copied".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    box->setFocus();
    QVERIFY(box->hasFocus());

    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);

    if (effect == QLatin1String("unquery")) {
        QVERIFY(!testSession().QueryActive);
        QVERIFY(w->isVisible());
        QVERIFY(messages().isEmpty());
    } else if (effect == QLatin1String("exit")) {
        QVERIFY(!w->isVisible());
        QVERIFY(QFile::exists(m_fixture->settingsPath()));
        // Exiting must not end the query on the way out, which tells Ctrl+X apart from the effect
        // of Ctrl+A.
        QVERIFY(testSession().QueryActive);
    } else if (focus == QLatin1String("txtNote")) {
        // The menu's copy: the note's selection, and the caret back at the start of the note.
        QCOMPARE(QApplication::clipboard()->text(), note.left(2));
        QVERIFY(!w->txtNote->textCursor().hasSelection());
        QCOMPARE(w->txtNote->textCursor().position(), 0);
    } else {
        // The menu's copy, which does not look at the find box.
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().text, HighlightFirst);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }
    QCOMPARE(w->txtFind->text(), find);
    if (effect != QLatin1String("exit"))
        QCOMPARE(w->txtNote->toPlainText(), note);
}

// Positions count from the start of the page, where the reference and the verse follow each other
// without a space. "Genesis 1:1" fills 0 to 10 and the verse starts at 11.
void TestCommands::copyFromMenu_data()
{
    QTest::addColumn<int>("pageFrom"); // -1: nothing selected
    QTest::addColumn<int>("pageLength");
    QTest::addColumn<int>("noteFrom");
    QTest::addColumn<int>("noteLength");
    QTest::addColumn<QString>("clipboard"); // "before" when nothing was copied

    QTest::newRow("page and note selected: the page's") << 0 << 11 << 0 << 2 << "Genesis 1:1";
    // "the heaven" starts at 11 + 29 = 40. Its 10 characters, the line break, the 11 of "Genesis
    // 1:2" and the 3 of "And" make 25. The break has to reach the clipboard as a plain newline.
    QTest::newRow("across two lines") << 40 << 25 << -1 << 0 << "the heaven\nGenesis 1:2And";
    QTest::newRow("only the note selected") << -1 << 0 << 3 << 4 << "note";
    QTest::newRow("nothing selected") << -1 << 0 << -1 << 0 << "before";
}

// The Edit menu's copy looks at the page first and at the note only when the page has no
// selection. Afterwards it drops the selection it used and puts that box's caret at the start.
void TestCommands::copyFromMenu()
{
    QFETCH(int, pageFrom);
    QFETCH(int, pageLength);
    QFETCH(int, noteFrom);
    QFETCH(int, noteLength);
    QFETCH(QString, clipboard);
    w->txtNote->setPlainText(QStringLiteral("my note"));
    // Confirms the layout that the offsets in the table rely on, so a changed page format fails
    // here and not as a puzzling clipboard text.
    QCOMPARE(w->txtMain->toPlainText().left(11), QStringLiteral("Genesis 1:1"));
    select(w->txtMain, pageFrom, pageLength);
    select(w->txtNote, noteFrom, noteLength);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    w->commands().mnuEdit[0]->trigger();

    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    if (pageFrom >= 0) {
        QVERIFY(!w->txtMain->textCursor().hasSelection());
        QCOMPARE(w->txtMain->textCursor().position(), 0);
        // When the page's text is copied, a selection in the note is left as it was.
        QCOMPARE(w->txtNote->textCursor().hasSelection(), noteFrom >= 0);
    } else if (noteFrom >= 0) {
        QVERIFY(!w->txtNote->textCursor().hasSelection());
        QCOMPARE(w->txtNote->textCursor().position(), 0);
    }
    if (clipboard == QLatin1String("before")) {
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().text, HighlightFirst);
        QCOMPARE(messages().first().icon, Platform::Icon::Information);
    } else {
        QVERIFY(messages().isEmpty());
    }
}

void TestCommands::copyFromPopup_data()
{
    QTest::addColumn<int>("pageFrom"); // -1: nothing selected
    QTest::addColumn<int>("noteFrom");
    QTest::addColumn<QString>("clipboard"); // "before" when nothing was copied

    QTest::newRow("page selected") << 11 << 0 << "In the beginning";
    QTest::newRow("only the note selected") << -1 << 0 << "before";
    QTest::newRow("nothing selected") << -1 << -1 << "before";
}

// The pop-up's copy differs from the Edit menu's in two ways: it ignores a selection in the note,
// and it leaves the selections in place after copying.
void TestCommands::copyFromPopup()
{
    QFETCH(int, pageFrom);
    QFETCH(int, noteFrom);
    QFETCH(QString, clipboard);
    w->txtNote->setPlainText(QStringLiteral("my note"));
    // The fixed length fits "In the beginning", 16 characters from position 11. For a start of -1,
    // select() ignores the length.
    select(w->txtMain, pageFrom, 16);
    select(w->txtNote, noteFrom, 2);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    w->commands().mnuText[0]->trigger();

    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(w->txtMain->textCursor().hasSelection(), pageFrom >= 0); // the selection stays
    QCOMPARE(w->txtNote->textCursor().hasSelection(), noteFrom >= 0);
    if (clipboard == QLatin1String("before")) {
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first().text, HighlightFirst);
        QCOMPARE(messages().first().icon, Platform::Icon::Information);
    } else {
        QVERIFY(messages().isEmpty());
    }
}

void TestCommands::captionTips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Help button") << "cmdMain10"
                                 << "Lectoria [Genesis 1:1] :Help";
    QTest::newRow("Print button") << "cmdMain0"
                                  << "Lectoria [Genesis 1:1] :Print";
    QTest::newRow("UnQuery button") << "cmdMain6"
                                    << "Lectoria [Genesis 1:1] :UnQuery pages";
    QTest::newRow("Options button") << "cmdMain9"
                                    << "Lectoria [Genesis 1:1] :Options";
    QTest::newRow("find box") << "txtFind"
                              << "Lectoria [Genesis 1:1] :Simple verse finder";
}

// Follows the window title through a series of mouse moves. The plain title ends in a space, and a
// tip is added after it with a colon.
void TestCommands::captionTips()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [Genesis 1:1] "));
    QWidget* target = w->findChild<QWidget*>(control);
    QVERIFY(target);

    sendMouse(target, QEvent::MouseMove, QPoint(3, 3));
    QCOMPARE(w->windowTitle(), caption);
    // A second move over the same control must not add the tip again.
    sendMouse(target, QEvent::MouseMove, QPoint(5, 4));
    QCOMPARE(w->windowTitle(), caption);
    // Moving on to the page does not remove the tip; it stays until the page is redrawn.
    sendMouse(w->txtMain->viewport(), QEvent::MouseMove, QPoint(5, 5));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(m_ran.isEmpty());

    // Redrawing the page writes the title anew, without a tip.
    w->UpDateBibleText();
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [Genesis 1:1] "));
    // The arrow moves the page on to verse 2. The next tip has to follow the new reference, which
    // shows that the tip is added to the current title and not to a stored one.
    w->SpinQuery->downArrow->click();
    sendMouse(target, QEvent::MouseMove, QPoint(3, 3));
    QCOMPARE(w->windowTitle(), QString(caption).replace(QStringLiteral("1:1"), QStringLiteral("1:2")));
}

// The pop-up opens on a move with the right button held, not on a right click. The first events
// rule out a press and release alone and a move with the left button held.
void TestCommands::popupOpensOnRightDrag()
{
    QWidget* page = w->txtMain->viewport();
    sendMouse(page, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    sendMouse(page, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::RightButton, Qt::NoButton);
    QVERIFY(!w->commands().mnuPopText->isVisible());
    sendMouse(page, QEvent::MouseMove, QPoint(12, 10), Qt::NoButton, Qt::LeftButton);
    QVERIFY(!w->commands().mnuPopText->isVisible());

    // A move event has no button that caused it, so the held button goes in the last argument. The
    // menu has to open without blocking, since the test continues while it is shown.
    sendMouse(page, QEvent::MouseMove, QPoint(14, 12), Qt::NoButton, Qt::RightButton);
    QVERIFY(w->commands().mnuPopText->isVisible());
    // The mouse position is relative to the viewport while a menu's position is on the screen,
    // hence the conversion.
    QCOMPARE(w->commands().mnuPopText->pos(), page->mapToGlobal(QPoint(14, 12)));
    w->commands().mnuPopText->hide();
}

// Checks that the about box is a single fixed-size window that does not block the main one, and
// that closing it destroys it.
void TestCommands::aboutBox()
{
    w->commands().mnuHelp[2]->trigger();
    // A QPointer becomes null when the box is deleted, which the last checks depend on; a plain
    // pointer would be left dangling.
    QPointer<frmAbout> about = w->findChild<frmAbout*>();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(about->cmdOk->text(), QStringLiteral("&Ok"));
    QVERIFY(about->cmdOk->isVisible());

    // The command again brings the open box forward rather than opening a second one.
    QVERIFY(QTest::qWaitForWindowActive(about));
    // The main window is made active first, so that the box becoming active again can only come
    // from the second trigger.
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(w));
    w->commands().mnuHelp[2]->trigger();
    QCOMPARE(w->findChildren<frmAbout*>().size(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(about.data()));

    QTest::mouseClick(about->cmdOk, Qt::LeftButton);
    // The box may be gone already or only hidden, so the pointer is tested before it is used.
    QVERIFY(!about || !about->isVisible());
    // The deletion can wait for the event loop, which QTRY_VERIFY keeps running until the pointer
    // is null or the time is up.
    QTRY_VERIFY(!about);
    QVERIFY(w->isVisible());
}

// Supplies main() with the application object and runs the private slots as tests. The moc output
// is included after it because the class is defined in a source file and not in a header.
QTEST_MAIN(TestCommands)
#include "TestCommands.moc"
