/*
 * Tests the window that lists the verses of the shared cursor and lets the user go to one of them.
 * Each test row loads a fresh main window on its own database, may replace the cursor's rows with
 * those of a query, and opens the index through the Index command, which hides the main window
 * until the index is left. Building the list moves through the shared cursor, so the tests check
 * afterwards where it stands, along with the item IDs, the page, the recorded messages and the
 * progress steps. Settings and screen sizes must be in place before the index is opened.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "main/Wiring.h"
#include "platform/frmWorking.h"
#include "reader/Navigation.h"
#include "reader/frmMain.h"
#include "search/frmIndex.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Types `text` into `widget` key by key, letters outside ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        // QTest::keyClicks handles its characters as Latin-1, which would lose a Greek letter;
        // such letters are sent as key events that carry their own text.
        if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        // Qt's key codes for letters follow the upper case, while the event's text keeps the
        // letter as given: α goes out with the code of Α and the text α.
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

const QString kQueryLove = QStringLiteral("SELECT * FROM tblMain WHERE Body like '*love*'");
// The IDs start at 2, so ID<5 gives three verses: 2, 3 and 4.
const QString kQueryThree = QStringLiteral("SELECT * FROM tblMain WHERE ID<5");
// No ID is negative, so this query leaves the cursor without a row.
const QString kQueryNone = QStringLiteral("SELECT * FROM tblMain WHERE ID<0");

// Records what the progress window shows each time pending events are let run.
class ProgressRecordingPlatform : public ScriptedPlatform
{
public:
    void processEvents() override
    {
        // No progress window may be open when events are let run; such calls add no step. The step
        // is taken before the events run, so it holds what the caller has just set.
        if (frmWorking* w = frmWorking::current())
            steps.append({w->lblWorking->text(), w->pbWorking->value()});
        ScriptedPlatform::processEvents();
    }
    // Label text and bar value, in the order in which they were shown.
    QList<QPair<QString, int>> steps;
};

} // namespace

// The index of found items on the whole King James text, opened through Tools, "Make &Index":
// what it lists, going to an item, leaving it, and its layout on a small screen.
class TestIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensFromToolsMenu();
    void itemCount_data();
    void itemCount();
    void clickShowsWholeText();
    void goToItem_data();
    void goToItem();
    void goWithoutSelection_data();
    void goWithoutSelection();
    void exitLeavesPageAsItWas_data();
    void exitLeavesPageAsItWas();
    void emptyRecordset();
    void progressWindow();
    void layoutOnSmallScreen();
    void indexFont_data();
    void indexFont();
    void criterion();
    void goToItemBeyondSixteenBits();

private:
    // Makes the verses of `sql` the shared cursor, as query mode does, and shows the first page.
    void enterQuery(const QString& sql);
    frmIndex* openIndex();
    // Field 0 of tblMain is the verse's ID, which makes this the position of the shared cursor and
    // not that of the list.
    int currentId() const { return int(testSession().CurrentRecordset()->field(0).integer); }

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

void TestIndex::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // Copied before load(), because the window is to open on this text.
    copyKjvDatabase(m_fixture->folder());
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    // Starts the message count at zero, whatever loading has reported.
    m_fixture->platform().messages.clear();
}

void TestIndex::cleanup()
{
    w = nullptr;
    m_fixture.reset();
}

void TestIndex::enterQuery(const QString& sql)
{
    ReaderSession& s = testSession();
    // The rows come first, then the flag, and the page is drawn last, so that it already shows the
    // query's first verse.
    s.showRows(sql);
    s.QueryActive = true;
    w->UpDateBibleText();
}

frmIndex* TestIndex::openIndex()
{
    w->runCommand(MainCommand::Index);
    return w->findChild<frmIndex*>();
}

void TestIndex::opensFromToolsMenu()
{
    QAction* makeIndex = nullptr;
    // The action is looked up by its menu text and triggered below, so this test also covers the
    // link from the menu to the command, which openIndex skips.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Make &Index"))
            makeIndex = a;
    QVERIFY(makeIndex);
    QCOMPARE(makeIndex->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    makeIndex->trigger();

    auto* index = w->findChild<frmIndex*>();
    QVERIFY(index);
    QVERIFY(index->isVisible());
    QVERIFY(index->isMaximized());
    QVERIFY(!w->isVisible());
    QCOMPARE(index->windowTitle(), QStringLiteral("Index of Found Items"));
    QCOMPARE(index->CmdIndex[frmIndex::GoTo]->text(), QStringLiteral("Go To 'This' Verse"));
    QCOMPARE(index->CmdIndex[frmIndex::Exit]->text(), QStringLiteral("Exit"));
    QVERIFY(index->CmdIndex[frmIndex::GoTo]->isDefault());
    // The box for the whole text stays hidden until an item is selected.
    QVERIFY(!index->txtIndex->isVisible());
    QVERIFY(index->statHelp->currentMessage().isEmpty());
    // Without the close, minimize and maximize buttons in the title bar, the user leaves through
    // the index's own buttons and keys.
    QVERIFY(!(index->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));

    // Without a query: the first 50 verses of the whole text, in order; the cursor on the first.
    QCOMPARE(index->lstIndex->count(), 50);
    QCOMPARE(index->lstIndex->item(0)->text(),
             QStringLiteral("In the beginning God created the heaven and the earth."));
    // IndexItemIds counts from 1 while the list's rows count from 0, and the IDs of the text start
    // at 2: entry 1 holds ID 2 and entry 50 holds ID 51.
    for (int n = 1; n <= 50; ++n)
        QCOMPARE(int(index->IndexItemIds[n]), n + 1);
    // Fifty verses have been read through the shared cursor, which must be back on the first one.
    QCOMPARE(currentId(), 2);
    QVERIFY(!frmWorking::current());
    // Zero means that each request to show the busy state has been matched by one to end it.
    QCOMPARE(m_fixture->platform().busyDepth, 0);
    QVERIFY(m_fixture->platform().messages.isEmpty());

    // Opening again while it is open brings the same window forward.
    w->runCommand(MainCommand::Index);
    QCOMPARE(w->findChildren<frmIndex*>().size(), 1);
}

// A number from 1 to 100 is kept, a larger one becomes 100, and 0, a negative number or a word
// becomes 25. The corrected number is written back to the setting, which settingAfter checks. The
// size of the query does not touch it: three verses found leave 50 as it is.
void TestIndex::itemCount_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("settingAfter");

    QTest::newRow("default 50 of a large query") << "50" << kQueryLove << 50 << "50";
    QTest::newRow("0 becomes 25") << "0" << kQueryLove << 25 << "25";
    QTest::newRow("negative becomes 25") << "-7" << kQueryLove << 25 << "25";
    QTest::newRow("no number becomes 25") << "many" << kQueryLove << 25 << "25";
    QTest::newRow("250 becomes 100") << "250" << kQueryLove << 100 << "100";
    QTest::newRow("100 stays") << "100" << kQueryLove << 100 << "100";
    QTest::newRow("99 stays") << "99" << kQueryLove << 99 << "99";
    QTest::newRow("1 stays") << "1" << kQueryLove << 1 << "1";
    QTest::newRow("query of 3 verses") << "50" << kQueryThree << 3 << "50";
}

void TestIndex::itemCount()
{
    QFETCH(QString, setting);
    QFETCH(QString, query);
    QFETCH(int, items);
    QFETCH(QString, settingAfter);

    enterQuery(query);
    // Set before the index opens, since the setting is applied and corrected while the list is
    // built.
    appState().Display.NumIndexItems = setting;
    frmIndex* index = openIndex();
    QVERIFY(index);
    QCOMPARE(index->lstIndex->count(), items);
    QCOMPARE(appState().Display.NumIndexItems, settingAfter);
    QVERIFY(m_fixture->platform().messages.isEmpty());

    // The items are the query's verses from its first, in its order.
    auto expected = testSession().VerseDatabase()->openRecordset(query);
    // The list and a second recordset of the same query advance together; field 4 is the verse
    // text. Row n of the list belongs to entry n + 1 of IndexItemIds.
    for (int n = 0; n < items; ++n, expected->moveNext()) {
        QCOMPARE(index->lstIndex->item(n)->text(), expected->field(4).toString());
        QCOMPARE(int(index->IndexItemIds[n + 1]), int(expected->field(0).integer));
    }
    // A newly opened recordset stands on the query's first row, and that is where the shared
    // cursor must be.
    QCOMPARE(currentId(), int(testSession().VerseDatabase()->openRecordset(query)->field(0).integer));
}

void TestIndex::clickShowsWholeText()
{
    enterQuery(kQueryLove);
    frmIndex* index = openIndex();
    QVERIFY(index);
    QListWidgetItem* third = index->lstIndex->item(2);
    const QRect place = index->lstIndex->visualItemRect(third);
    // visualItemRect gives a place within the viewport, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(index->lstIndex->viewport(), Qt::LeftButton, {}, place.center());
    QVERIFY(index->txtIndex->isVisible());
    QCOMPARE(index->txtIndex->toPlainText(), third->text());
    QCOMPARE(index->txtIndex->palette().color(QPalette::Base), QColor(128, 128, 255));
    QCOMPARE(index->txtIndex->palette().color(QPalette::Text), QColor(Qt::white));

    // The arrow keys select too, and the box follows.
    index->lstIndex->setFocus();
    // The click selected row 2, so one step down leads to row 3.
    QTest::keyClick(index->lstIndex, Qt::Key_Down);
    QCOMPARE(index->txtIndex->toPlainText(), index->lstIndex->item(3)->text());

    // The box cannot be typed into.
    const QString before = index->txtIndex->toPlainText();
    index->txtIndex->setFocus();
    // The sample mixes letters, a blank, both kinds of quotes and Greek, so that refusing ASCII
    // keys alone would not be enough to pass.
    typeText(index->txtIndex, QStringLiteral("abc 'x\" αβ"));
    QTest::keyClick(index->txtIndex, Qt::Key_Backspace);
    QTest::keyClick(index->txtIndex, Qt::Key_Delete);
    QCOMPARE(index->txtIndex->toPlainText(), before);
    QVERIFY(index->isVisible());
}

void TestIndex::goToItem_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("way");

    // Three ways for each of two items make six rows. The first item is the case without a find,
    // the fifth the case with one.
    for (const char* way : {"button", "double click", "enter"}) {
        QTest::addRow("first item, %s", way) << 0 << QString::fromLatin1(way);
        QTest::addRow("fifth item, %s", way) << 4 << QString::fromLatin1(way);
    }
}

void TestIndex::goToItem()
{
    QFETCH(int, item);
    QFETCH(QString, way);

    enterQuery(kQueryLove);
    QPointer<frmIndex> index = openIndex();
    QVERIFY(index);
    // The ID is read while the window is open; item counts from 0, so the entry is item + 1.
    const int target = index->IndexItemIds[item + 1];
    // A find that matches nothing leaves its mark; going to the first item makes no find.
    testSession().CurrentRecordset()->findFirst(QStringLiteral("ID=0"));
    QVERIFY(testSession().CurrentRecordset()->noMatch());

    QListWidgetItem* chosen = index->lstIndex->item(item);
    const QPoint centre = index->lstIndex->visualItemRect(chosen).center();
    if (way == QStringLiteral("double click")) {
        // As the window system sends it: a click, then a press that is the second of two.
        QWidget* viewport = index->lstIndex->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
        QTest::mousePress(viewport, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre);
    } else {
        // This selects the row without a mouse click, so the Enter or button that follows is the
        // one action that can leave the index.
        index->lstIndex->setCurrentItem(chosen);
        if (way == QStringLiteral("enter")) {
            index->lstIndex->setFocus();
            QTest::keyClick(index->lstIndex, Qt::Key_Return);
        } else {
            QTest::mouseClick(index->CmdIndex[frmIndex::GoTo], Qt::LeftButton);
        }
    }

    QTRY_VERIFY(!index->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(currentId(), target);
    // For item 0 the mark of the failed find is still there; for item 4 the find for its ID has
    // succeeded and cleared it.
    QCOMPARE(testSession().CurrentRecordset()->noMatch(), item == 0);
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Lectoria [")));
    // A recordset of its own supplies the expected text, so the check does not move the cursor it
    // is about.
    auto rs = testSession().VerseDatabase()->openRecordset(QStringLiteral("tblMain"));
    rs->findFirst(QStringLiteral("ID=%1").arg(target));
    QVERIFY(w->txtMain->toPlainText().startsWith(w->VerseReference() + rs->field(4).toString()));
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

// The button and the Enter key have separate messages: one says "verse", the other "page". A
// change to one wording must leave the other as it is.
void TestIndex::goWithoutSelection_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("message");

    QTest::newRow("go button") << false << "Please click on the verse you would like to go to first.";
    QTest::newRow("enter in the list") << true << "Please click on the page you would like to go to first.";
}

void TestIndex::goWithoutSelection()
{
    QFETCH(bool, enter);
    QFETCH(QString, message);

    frmIndex* index = openIndex();
    QVERIFY(index);
    if (enter) {
        index->lstIndex->setFocus();
        QTest::keyClick(index->lstIndex, Qt::Key_Return);
    } else {
        QTest::mouseClick(index->CmdIndex[frmIndex::GoTo], Qt::LeftButton);
    }
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    QCOMPARE(m_fixture->platform().messages[0].text, message);
    QCOMPARE(m_fixture->platform().messages[0].icon, Platform::Icon::Information);
    QCOMPARE(m_fixture->platform().messages[0].title, QStringLiteral("Lectoria for Windows 95"));
    QVERIFY(index->isVisible());
    QVERIFY(!w->isVisible());
    // The refused request leaves the cursor on the first verse of the text, ID 2.
    QCOMPARE(currentId(), 2);
}

void TestIndex::exitLeavesPageAsItWas_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("exit button") << false;
    QTest::newRow("escape") << true;
}

void TestIndex::exitLeavesPageAsItWas()
{
    QFETCH(bool, escape);

    // John 3:16 lies far from the first verse, so a cursor left behind by the building of the list
    // would be noticed after the exit.
    testSession().CurrentRecordset()->findFirst(QStringLiteral("Book=43 and chapter=3 and verse=16"));
    w->UpDateBibleText();
    const QString caption = w->windowTitle();
    const QString page = w->txtMain->toPlainText();
    QCOMPARE(caption, QStringLiteral("Lectoria [John 3:16] "));

    QPointer<frmIndex> index = openIndex();
    QVERIFY(index);
    if (escape)
        QTest::keyClick(index->lstIndex, Qt::Key_Escape);
    else
        QTest::mouseClick(index->CmdIndex[frmIndex::Exit], Qt::LeftButton);
    QTRY_VERIFY(!index->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->txtMain->toPlainText(), page);
    // The cursor stays on the page shown: the next step and a quick find start from there.
    QCOMPARE(referenceOfId(currentId()), QStringLiteral("John 3:16"));
    // Stepping starts from the cursor and not from the visible page; reaching John 3:17 shows that
    // the two still agree.
    w->navigation().stepForward();
    QCOMPARE(w->windowTitle(), QStringLiteral("Lectoria [John 3:17] "));

    // The next opening builds the list afresh in a window of its own.
    frmIndex* again = openIndex();
    // The first window may be gone or still waiting to be deleted; in both cases the new one must
    // be a different object.
    QVERIFY(again && again != index);
    QVERIFY(again->isVisible());
    QVERIFY(!w->isVisible());
    QCOMPARE(again->lstIndex->count(), 50);
    QVERIFY(!again->txtIndex->isVisible());
}

void TestIndex::emptyRecordset()
{
    enterQuery(kQueryNone);
    QPointer<frmIndex> index = openIndex();
    QVERIFY(index);
    QCOMPARE(m_fixture->platform().messages.size(), 1);
    // With no row to read, building the list fails with this error, which is reported once; the
    // index window opens all the same, with an empty list.
    QCOMPARE(m_fixture->platform().messages[0].text, QStringLiteral("Error in Index Setup: \n\nNo current record."));
    QCOMPARE(m_fixture->platform().messages[0].icon, Platform::Icon::None);
    QCOMPARE(index->lstIndex->count(), 0);
    // The failure must still close the progress window and end the busy state, or the user would
    // be left with both.
    QVERIFY(!frmWorking::current());
    QCOMPARE(m_fixture->platform().busyDepth, 0);

    // Still usable: Go says nothing is selected, Exit leaves.
    QTest::mouseClick(index->CmdIndex[frmIndex::GoTo], Qt::LeftButton);
    QCOMPARE(m_fixture->platform().messages.last().text,
             QStringLiteral("Please click on the verse you would like to go to first."));
    QTest::mouseClick(index->CmdIndex[frmIndex::Exit], Qt::LeftButton);
    QTRY_VERIFY(!index->isVisible());
    QVERIFY(w->isVisible());
}

void TestIndex::progressWindow()
{
    enterQuery(QStringLiteral("SELECT * FROM tblMain WHERE ID>31000"));
    // A limit of 3 keeps the list to IDs 31001 to 31003 and the expected steps short.
    appState().Display.NumIndexItems = QStringLiteral("3");
    {
        // Created before the index opens, so that the steps of building the list run through its
        // processEvents.
        ProgressRecordingPlatform recording;
        openIndex();
        // The bar shows the verse's ID as a percentage of the verse count, not the share of items
        // added: 31001 * 100 / 31103 is 99 in whole numbers, so even the first of the three items
        // stands at 99.
        const QList<QPair<QString, int>> expected{
            {QStringLiteral("Now building index"), 0},
            {QStringLiteral("Adding Item: 31001"), 31001 * 100 / 31103},
            {QStringLiteral("Adding Item: 31002"), 31002 * 100 / 31103},
            {QStringLiteral("Adding Item: 31003"), 31003 * 100 / 31103},
        };
        // Just the first four steps are compared; later calls that find the progress window open
        // may add more.
        QCOMPARE(recording.steps.mid(0, 4), expected);
        QCOMPARE(recording.busyDepth, 0);
    }
    // The recording platform ended with the block above, so the fixture's own has to be installed
    // again before host services are used, cleanup included.
    Platform::install(&m_fixture->platform());
    QVERIFY(!frmWorking::current());
    // This count is the divisor in the expected percentages.
    QCOMPARE(testSession().VerseCountText, QStringLiteral("31103"));
}

void TestIndex::layoutOnSmallScreen()
{
    // The size is set before the window is constructed, because the layout is worked out then.
    m_fixture->platform().screenWidthPixels = 640;
    m_fixture->platform().screenHeightPixels = 480;
    frmIndex index(*w); // laid out at load, before it is shown
    const QRect exit = index.CmdIndex[frmIndex::Exit]->geometry();
    QCOMPARE(exit.top(), 480 - 80);
    // The right edge is at 630 and the button is 97 wide, so it starts at x = 533.
    QCOMPARE(exit.x() + exit.width(), 640 - 10);
    QCOMPARE(exit.size(), QSize(97, 33));
    const QRect go = index.CmdIndex[frmIndex::GoTo]->geometry();
    QCOMPARE(go.top(), exit.top());
    // 100 twips left of Exit; at least the design width, wider only if its caption needs it.
    QVERIFY(go.width() >= 97);
    // At 15 twips to the pixel, 100 twips are 6.67 pixels, taken as 7; the right edge is therefore
    // expected at 533 - 7 = 526, give or take one pixel for rounding.
    QVERIFY(qAbs(go.x() + go.width() - (exit.x() - 7)) <= 1);
    QCOMPARE(index.lstIndex->geometry(), QRect(8, 16, 620, 394));
    // 35 % of the screen wide, 20 % high, over the lower right corner of the list.
    QCOMPARE(index.txtIndex->geometry(), QRect(386, 299, 224, 96));
    index.CmdIndex[frmIndex::Exit]->click();
}

// A value of -1 for the points means that the size setting is passed over and the size stays that
// of the main window's font.
void TestIndex::indexFont_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("points");

    QTest::newRow("14 points") << "14" << 14.0;
    QTest::newRow("a size the control refuses is skipped") << "0" << -1.0;
    QTest::newRow("no number is skipped") << "big" << -1.0;
}

void TestIndex::indexFont()
{
    QFETCH(QString, size);
    QFETCH(double, points);

    DisplaySettings& d = appState().Display;
    d.IndexFontName = QStringLiteral("Courier");
    d.IndexFontSize = size;
    // -1 switches a style on and 0 switches it off.
    d.IndexBold = -1;
    d.IndexItalic = -1;
    d.IndexUnderline = 0;
    const double before = w->font().pointSizeF();
    frmIndex* index = openIndex();
    QVERIFY(index);
    // The list and the box must get the same font. Family, bold and italic are checked in the rows
    // with an unusable size too, so skipping the size must not skip the rest.
    for (QWidget* box : {static_cast<QWidget*>(index->lstIndex), static_cast<QWidget*>(index->txtIndex)}) {
        const QFont f = box->font();
        QCOMPARE(f.family(), QStringLiteral("Courier"));
        QCOMPARE(f.pointSizeF(), points > 0 ? points : before);
        QVERIFY(f.bold());
        QVERIFY(f.italic());
        QVERIFY(!f.underline());
    }
}

// The ID goes into the search text as plain digits; 40000 is above 32767, the largest signed
// 16-bit number, and must not turn negative.
void TestIndex::criterion()
{
    QCOMPARE(indexItemCriterion(1537), QStringLiteral("ID =1537"));
    QCOMPARE(indexItemCriterion(31155), QStringLiteral("ID =31155"));
    QCOMPARE(indexItemCriterion(40000), QStringLiteral("ID =40000"));
}

void TestIndex::goToItemBeyondSixteenBits()
{
    // This test needs another database, so the window and fixture made by init are given up first,
    // in the same order as in cleanup.
    w = nullptr;
    m_fixture.reset(); // its host services go before the new fixture's come
    m_fixture = std::make_unique<MainWindowFixture>();
    // Written to the fixture's database path before load(), in place of the King James copy, which
    // has no IDs this high.
    makeEvenLayoutDatabase(m_fixture->databasePath(), 40001);
    w = m_fixture->load();
    QVERIFY(w);
    installCommands(*w);
    enterQuery(QStringLiteral("SELECT * FROM tblMain WHERE ID > 39990"));
    QPointer<frmIndex> index = openIndex();
    QVERIFY(index);
    // The query starts at 39991, so its third verse is 39993. Squeezed into 16 bits, that ID would
    // read -25543 and the find would miss it.
    QCOMPARE(int(index->IndexItemIds[3]), 39993);
    // Row 2 of the list is entry 3 of IndexItemIds, the verse checked just above.
    index->lstIndex->setCurrentRow(2);
    QTest::mouseClick(index->CmdIndex[frmIndex::GoTo], Qt::LeftButton);
    // The QPointer turns null if the window has been deleted, so a deleted window counts as left,
    // like a hidden one.
    QTRY_VERIFY(!index || !index->isVisible());
    QCOMPARE(currentId(), 39993);
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

// The tests show real widgets, so the main function has to create a full QApplication.
QTEST_MAIN(TestIndex)
#include "TestIndex.moc"
