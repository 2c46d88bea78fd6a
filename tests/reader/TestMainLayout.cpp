/*
 * Rebuilds the main window's arithmetic by hand and compares it with where the real widgets ended
 * up. Each test gets a fresh window on a two-verse database from init(), gives it a size or moves
 * the splitter bar, and then usually hands over to checkLayout(), which works in twips and
 * converts to pixels at the end. The split between page text and notes is a percentage in the
 * shared appState().Display.NoteHeight, so it has to be set, or the bar dragged, before
 * checkLayout() reads it back. The toolbar is instead compared with a fixed table of places and
 * tips.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "reader/Controls.h"
#include "reader/MainCommands.h"
#include "reader/MainLayout.h"
#include "reader/frmMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// Design sizes in twips that the layout keeps.
constexpr double ScrollBarWidth = 330;
constexpr double SpinHeight = 750;
constexpr double PanelHeight = 435;
constexpr double SplitterHeight = 135;
constexpr double FlyOutWidth = 1590;
constexpr double Dx = 60; // 4 pixels at 15 twips per pixel
constexpr double Dy = 60;

// Rounds to the nearest pixel, halves away from zero: 400 twips is 26.67 and gives 27, -150 gives
// -10. Negative input occurs when the splitter bar is dragged above the top of the window.
int px(double twips)
{
    return int(std::lround(twips / 15.0));
}

// Going through px() and back snaps a length to the pixel grid: tw(px(400)) is 405, not 400.
// checkLayout() uses that pair where a value builds on a place that has already been rounded.
double tw(int pixels)
{
    return pixels * 15.0;
}

} // namespace

// The main window fitted to its size at 15 twips per pixel, the smallest size, the splitter bar
// between the page text and the note area, and the toolbar's buttons.
class TestMainLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mainFormResize_data();
    void mainFormResize();
    void smallestSize();
    void splitterDrag_data();
    void splitterDrag();
    void splitterUpToTheToolbar();
    void toolbar_data();
    void toolbar();

private:
    // Resizes the window so that its client area is `width` by `height` pixels as near as the
    // smallest size allows.
    void resizeClient(int width, int height);
    // Checks every place that the layout sets against its arithmetic for the current size.
    void checkLayout();

    std::unique_ptr<MainWindowFixture> m_fixture;
    frmMain* w = nullptr;
};

void TestMainLayout::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    // The database has to be in place before load(). Two verses are enough, since the tests look
    // at places and sizes and not at the page's text.
    makeSmallDatabase(m_fixture->databasePath(), {QStringLiteral("1|1|1|In the beginning"),
                                                  QStringLiteral("1|1|2|And the earth was without form")});
    w = m_fixture->load();
    QVERIFY(w);
}

void TestMainLayout::cleanup()
{
    // The pointer came from the fixture, so it is cleared before the fixture goes and cannot be
    // used after it.
    w = nullptr;
    m_fixture.reset();
}

void TestMainLayout::resizeClient(int width, int height)
{
    // resize() takes the height of the whole window, so whatever the window needs above and below
    // its central widget is added to the client height. Handling the pending events afterwards
    // lets the layout run before a test reads any place.
    w->resize(width, height + (w->height() - w->centralWidget()->height()));
    QCoreApplication::processEvents();
}

// A macro, so that a failure quotes the compared expression and reports the line of the check. One
// pixel of difference passes, because rounding at a different step can shift a result by that
// much. QVERIFY2 returns from the enclosing function on failure, so this works in void functions
// only.
#define QCOMPARE_PX(actual, expected)                                                                                  \
    QVERIFY2(                                                                                                          \
        std::abs((actual) - (expected)) <= 1,                                                                          \
        qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#actual)).arg(actual).arg(expected)))

void TestMainLayout::checkLayout()
{
    // The layout's outer size is the client area plus 8 by 48 pixels: 800 by 600 gives W = 808 *
    // 15 = 12120 and H = 648 * 15 = 9720. Both are compared exactly first, because the arithmetic
    // below starts from them.
    const double W = tw(w->centralWidget()->width() + 8);
    const double H = tw(w->centralWidget()->height() + 48);
    QCOMPARE(w->layout().outerWidth(), W);
    QCOMPARE(w->layout().outerHeight(), H);
    const double noteHeight = valueAsNumber(appState().Display.NoteHeight);

    const double mainTop = 0 + PanelHeight + Dy;
    const double mainWidth = (W - 2.5 * Dx) - 1.1 * ScrollBarWidth;
    // With H at 9720 and a split of 73, the bar's top is (9720 - 720) * 0.73 = 6570 twips, pixel
    // 438. The text height starts from that rounded place: 6570 - 450 = 6120 twips, 408 pixels.
    const double barTop = (H - 12 * Dy) * noteHeight / 100;
    const double mainHeight = tw(px(barTop)) - 7.5 * Dy;
    const double scrollTop = tw(px(mainTop)) + SpinHeight;
    const double scrollHeight = H - SpinHeight - 13 * Dy - PanelHeight;
    // The label and the note area hang from the bar: with the bar at 438 the label starts at 438 +
    // 9 = 447, and the notes start below it. The notes' bottom edge does not depend on the bar, so
    // their height shrinks by as much as the bar goes down.
    const int labelTop = px(barTop) + px(SplitterHeight);
    const int noteTop = labelTop + w->lblCurrentNote->height();
    const double noteHeightTwips = tw(px(scrollHeight)) - tw(noteTop) + 530 + SpinHeight;

    QCOMPARE_PX(w->pnlMain->width(), px(W - 2 * Dx));
    QCOMPARE(w->txtMain->x(), 0);
    QCOMPARE_PX(w->txtMain->y(), px(mainTop));
    QCOMPARE_PX(w->txtMain->width(), px(mainWidth));
    // Negative once the bar is less than 450 twips, 30 pixels, from the top. The text then keeps
    // an earlier height, which cannot be derived from the current size, so
    // splitterUpToTheToolbar() compares it instead.
    if (mainHeight >= 0)
        QCOMPARE_PX(w->txtMain->height(), px(mainHeight));
    QCOMPARE_PX(w->txtMain->lineWrapColumnOrWidth(), px(0.95 * tw(w->txtMain->width())));
    QCOMPARE(w->cmdSplitterBar->x(), 0);
    QCOMPARE_PX(w->cmdSplitterBar->y(), px(barTop));
    // Compared exactly with the text's actual width, not with the arithmetic: a pixel of rounding
    // in the text has to carry over to its neighbours, or their edges would no longer line up.
    QCOMPARE(w->cmdSplitterBar->width(), w->txtMain->width());
    QCOMPARE(w->cmdSplitterBar->height(), px(SplitterHeight));
    QCOMPARE(w->SpinQuery->x(), w->txtMain->x() + w->txtMain->width());
    QCOMPARE(w->SpinQuery->y(), w->txtMain->y());
    QCOMPARE(w->SpinQuery->size(), QSize(px(ScrollBarWidth), px(SpinHeight)));
    QCOMPARE(w->scrMain->x(), w->txtMain->x() + w->txtMain->width());
    QCOMPARE_PX(w->scrMain->y(), px(scrollTop));
    QCOMPARE_PX(w->scrMain->height(), px(scrollHeight));
    QCOMPARE(w->scrMain->width(), px(ScrollBarWidth));
    QCOMPARE(w->lblCurrentNote->x(), 0);
    QCOMPARE_PX(w->lblCurrentNote->y(), labelTop);
    QCOMPARE(w->txtNote->x(), 0);
    QCOMPARE(w->txtNote->width(), w->txtMain->width());
    QCOMPARE_PX(w->txtNote->y(), noteTop);
    if (noteHeightTwips >= 0)
        QCOMPARE_PX(w->txtNote->height(), px(noteHeightTwips));
    QCOMPARE(w->cmdFlyOut->x(), w->scrMain->x() - w->cmdFlyOut->width());
    QCOMPARE(w->cmdFlyOut->width(), px(FlyOutWidth));
}

void TestMainLayout::mainFormResize_data()
{
    QTest::addColumn<int>("width"); // client area, pixels
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("noteHeight");

    QTest::newRow("800 by 600, default split") << 800 << 600 << "73";
    QTest::newRow("1200 by 900, default split") << 1200 << 900 << "73";
    QTest::newRow("641 by 479, odd sizes") << 641 << 479 << "73";
    QTest::newRow("1000 by 700, half") << 1000 << 700 << "50";
    QTest::newRow("900 by 640, fractional split") << 900 << 640 << "61.75";
    QTest::newRow("700 by 800, low split") << 700 << 800 << "92";
}

void TestMainLayout::mainFormResize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, noteHeight);
    // Has to be set before the resize, because the layout that the resize sets off takes the split
    // from here.
    appState().Display.NoteHeight = noteHeight;
    resizeClient(width, height);
    // Makes sure the window took the requested size; checkLayout() measures the window itself and
    // would also pass at another size.
    QCOMPARE(w->centralWidget()->size(), QSize(width, height));
    checkLayout();

    // The default split: the bar at 73 % of the height less 720 twips, the page text reaching
    // 45 twips past the bar's top edge, under the bar.
    if (noteHeight == QLatin1String("73")) {
        // At a height of 600 this is 0.73 * 9720 - 525.6 = 6570 twips, pixel 438. The text starts
        // at pixel 33 and is 408 high, so it ends at 441, three pixels past the bar's top.
        QCOMPARE_PX(w->cmdSplitterBar->y(), px(0.73 * tw(height + 48) - 720 * 0.73));
        QCOMPARE(w->txtMain->y(), px(495));
        QCOMPARE_PX(w->txtMain->y() + w->txtMain->height(), w->cmdSplitterBar->y() + 3);
    }
}

void TestMainLayout::smallestSize()
{
    resizeClient(800, 600);
    // Asks for an outer size of 3000 twips, 200 pixels, each way, taking off the 8 and 48 that the
    // layout adds. That is well below the smallest size, so the window has to refuse it.
    w->resize(px(3000) - 8, px(3000) - 48);
    QCoreApplication::processEvents();
    // 5000 twips is 333 pixels and a third: the window stays within a pixel of it.
    QVERIFY2(std::abs(w->layout().outerWidth() - MainLayout::SmallestTwips) <= 15,
             qPrintable(QString::number(w->layout().outerWidth())));
    QVERIFY2(std::abs(w->layout().outerHeight() - MainLayout::SmallestTwips) <= 15,
             qPrintable(QString::number(w->layout().outerHeight())));
    checkLayout();
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

void TestMainLayout::splitterDrag_data()
{
    QTest::addColumn<int>("by"); // pixels, the pointer's place within the bar
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<bool>("moves");

    QTest::newRow("down a little") << 30 << Qt::MouseButtons(Qt::LeftButton) << true;
    QTest::newRow("up a little") << -40 << Qt::MouseButtons(Qt::LeftButton) << true;
    QTest::newRow("far down") << 400 << Qt::MouseButtons(Qt::LeftButton) << true;
    QTest::newRow("no button held") << 30 << Qt::MouseButtons() << false;
    QTest::newRow("right button held") << 30 << Qt::MouseButtons(Qt::RightButton) << false;
    QTest::newRow("both buttons held") << 30 << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) << false;
}

void TestMainLayout::splitterDrag()
{
    QFETCH(int, by);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(bool, moves);
    resizeClient(800, 600);
    const int barTop = w->cmdSplitterBar->y();
    const QString noteHeightBefore = appState().Display.NoteHeight;
    // The height that the percentage refers to: 9720 - 720 = 9000 twips. Dragging the bar by 30
    // from pixel 438 puts it at 468, or 7020 twips, which is stored as 78.
    const double usable = w->layout().outerHeight() - 720;

    sendMouse(w->cmdSplitterBar, QEvent::MouseMove, QPoint(10, by), Qt::NoButton, buttons);
    // Checked before the branch because the split cursor appears on any move over the bar,
    // whatever buttons are held. Only the left button on its own moves the bar.
    QCOMPARE(w->cmdSplitterBar->cursor().shape(), Qt::SplitVCursor);
    if (!moves) {
        QCOMPARE(w->cmdSplitterBar->y(), barTop);
        QCOMPARE(appState().Display.NoteHeight, noteHeightBefore);
        return;
    }

    const double dragged = tw(barTop + by);
    const float expected = float(dragged / usable * 100.0);
    QCOMPARE(float(valueAsNumber(appState().Display.NoteHeight)), expected);
    // The bar stops 200 twips above the scroll bar's lower end: 600 * 15 - 200 = 8800 twips, pixel
    // 587. The "far down" row asks for 438 + 400 = 838, so the bar shows at 587 while the label
    // goes to 847 and the stored split is about 139.67.
    const double lowest = tw(w->scrMain->y() + w->scrMain->height()) - 200;
    if (dragged > lowest) {
        QCOMPARE_PX(w->cmdSplitterBar->y(), px(lowest));
        // The rest stays where the layout for the dragged place put it.
        QCOMPARE_PX(w->lblCurrentNote->y(), barTop + by + px(SplitterHeight));
        // The next layout puts the bar back at the dragged place.
        w->MainFormResize();
        QCOMPARE_PX(w->cmdSplitterBar->y(), barTop + by);
    } else {
        QCOMPARE_PX(w->cmdSplitterBar->y(), barTop + by);
        checkLayout();
    }

    sendMouse(w->cmdSplitterBar, QEvent::MouseButtonRelease, QPoint(10, 0), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(w->cmdSplitterBar->cursor().shape(), Qt::ArrowCursor);
}

void TestMainLayout::splitterUpToTheToolbar()
{
    resizeClient(800, 600);
    const int mainHeight = w->txtMain->height();
    // The bar's top a few pixels under the top of the window, then above it: the page text's
    // height would be negative, that step is skipped, and the note area follows the bar.
    for (int top : {20, 3, -10}) {
        // The position is relative to the bar, so the distance is worked out anew each round from
        // where the last one left it.
        sendMouse(w->cmdSplitterBar, QEvent::MouseMove, QPoint(10, top - w->cmdSplitterBar->y()), Qt::NoButton,
                  Qt::LeftButton);
        QCOMPARE_PX(w->cmdSplitterBar->y(), top);
        QCOMPARE(w->lblCurrentNote->y(), w->cmdSplitterBar->y() + w->cmdSplitterBar->height());
        QCOMPARE(w->txtNote->y(), w->lblCurrentNote->y() + w->lblCurrentNote->height());
        QCOMPARE(w->txtMain->height(), mainHeight);
        checkLayout();
    }
    // The last round leaves the bar at -150 twips, which is about -1.67 percent of 9000. The
    // negative split is stored unchanged and brings up no message.
    QVERIFY(valueAsNumber(appState().Display.NoteHeight) < 0);
    QVERIFY(m_fixture->platform().messages.isEmpty());
}

void TestMainLayout::toolbar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left"); // twips
    QTest::addColumn<int>("side"); // twips, 0 for a control that is not a button
    QTest::addColumn<QString>("tip");

    // The rows run from left to right on the toolbar, not by index, which is why 9 comes before 7.
    // Sides of 400 and 405 twips both round to 27 pixels.
    QTest::newRow("0") << "cmdMain0" << 0 << 400 << "Print";
    QTest::newRow("1") << "cmdMain1" << 390 << 405 << "Print preview";
    QTest::newRow("2") << "cmdMain2" << 840 << 405 << "Locate book, chapter and verse";
    QTest::newRow("3") << "cmdMain3" << 1230 << 405 << "Search study notes";
    QTest::newRow("4") << "cmdMain4" << 1620 << 405 << "Advanced search";
    QTest::newRow("5") << "cmdMain5" << 2070 << 405 << "Query pages";
    QTest::newRow("6") << "cmdMain6" << 2460 << 405 << "UnQuery pages";
    QTest::newRow("9") << "cmdMain9" << 2940 << 405 << "Options";
    QTest::newRow("find box") << "txtFind" << 3450 << 0 << "Simple verse finder";
    QTest::newRow("7") << "cmdMain7" << 6090 << 405 << "Find previous";
    QTest::newRow("8") << "cmdMain8" << 6480 << 405 << "Find next";
    QTest::newRow("testament list") << "cmbTestament" << 6930 << 0 << "";
    QTest::newRow("10") << "cmdMain10" << 8715 << 405 << "Help";
}

void TestMainLayout::toolbar()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, side);
    QFETCH(QString, tip);
    auto* control = w->pnlMain->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->x(), px(left));
    QCOMPARE(control->toolTip(), tip);
    // The find box and the testament list have no icon and no square side, so their place and tip
    // are all there is to compare.
    if (side == 0)
        return;
    auto* button = qobject_cast<QToolButton*>(control);
    QVERIFY(button);
    QCOMPARE(button->y(), 0);
    QCOMPARE(button->size(), QSize(px(side), px(side)));
    QVERIFY(!button->icon().isNull());
    // An icon object can be non-null and still hold no usable image, so it is also rendered at the
    // button's size.
    QVERIFY(!button->icon().pixmap(button->iconSize()).isNull());
    // The digits follow the seven letters of "cmdMain", so "cmdMain10" gives 10. The same number
    // must lead to this button in the array and to its tip in MainCommands.
    const int index = name.mid(7).toInt();
    QCOMPARE(button, w->cmdMain[index]);
    QCOMPARE(MainCommands::tag(index), tip);
}

QTEST_MAIN(TestMainLayout)
#include "TestMainLayout.moc"
