/*
 * Checks placeOnScreens, which takes a saved rectangle and the list of screens and returns where
 * the window goes. The rows show its rules: a place that is on a screen stays as it is, one that
 * is off them all moves just far enough to leave 100 pixels on the nearest, and the size is kept
 * between 1 by 1 and twice the whole desktop.
 */
#include "platform/ScreenPlace.h"

#include <QTest>

// Where a saved window place goes on the screens of the desktop: kept on any screen, the
// primary one or another, and brought back onto the nearest screen when it lies off them all.
class TestScreenPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void place_data();
    void place();
};

void TestScreenPlace::place_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("placed");

    const QList<QRect> one{QRect(0, 0, 1280, 1024)};
    const QList<QRect> sideBySide{QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)};
    const QList<QRect> leftOfPrimary{QRect(0, 0, 1920, 1080), QRect(-1280, 0, 1280, 1024)};
    const QList<QRect> stacked{QRect(0, 0, 1280, 1024), QRect(0, 1024, 1280, 1024)};
    const QList<QRect> unequal{QRect(0, 0, 1920, 1080), QRect(1920, 0, 800, 600)};

    QTest::newRow("one screen: on it") << one << QRect(100, 50, 800, 600) << QRect(100, 50, 800, 600);
    // 1280 - 100 = 1180, so a strip of 100 pixels stays in view at the right edge. The height on
    // the screen was fine and does not change.
    QTest::newRow("one screen: far right") << one << QRect(5000, 50, 800, 600) << QRect(1180, 50, 800, 600);
    // The window is 800 wide, so at -700 its last 100 pixels are on the screen. Upwards it is the
    // same: -600 + 100 = -500.
    QTest::newRow("one screen: far left") << one << QRect(-5000, 50, 800, 600) << QRect(-700, 50, 800, 600);
    QTest::newRow("one screen: far down") << one << QRect(10, 9000, 800, 600) << QRect(10, 924, 800, 600);
    QTest::newRow("one screen: far up") << one << QRect(10, -9000, 800, 600) << QRect(10, -500, 800, 600);
    // Twice 1280 by 1024.
    QTest::newRow("one screen: too large") << one << QRect(0, 0, 90000, 90000) << QRect(0, 0, 2560, 2048);
    // A zero or negative size is raised to 1 in each direction.
    QTest::newRow("one screen: no size") << one << QRect(10, 10, 0, -5) << QRect(10, 10, 1, 1);

    QTest::newRow("second screen: kept") << sideBySide << QRect(1300, 100, 700, 500) << QRect(1300, 100, 700, 500);
    // Spans the border at 1024, and is not pushed onto either screen.
    QTest::newRow("across both: kept") << sideBySide << QRect(900, 100, 700, 500) << QRect(900, 100, 700, 500);
    QTest::newRow("past the second") << sideBySide << QRect(4000, 100, 700, 500) << QRect(1948, 100, 700, 500);
    QTest::newRow("below the second") << sideBySide << QRect(1500, 3000, 700, 500) << QRect(1500, 668, 700, 500);
    // The desktop is both screens together, 2048 by 768, so the limit is 4096 by 1536.
    QTest::newRow("twice the desktop at most") << sideBySide << QRect(0, 0, 9000, 9000) << QRect(0, 0, 4096, 1536);
    QTest::newRow("screen left of the primary: kept")
        << leftOfPrimary << QRect(-1200, 40, 800, 600) << QRect(-1200, 40, 800, 600);
    // The left edge of the desktop is at -1280, not 0: -1280 - 800 + 100 = -1980.
    QTest::newRow("past the screen left of the primary")
        << leftOfPrimary << QRect(-6000, 40, 800, 600) << QRect(-1980, 40, 800, 600);
    QTest::newRow("lower screen: kept") << stacked << QRect(50, 1500, 800, 600) << QRect(50, 1500, 800, 600);
    // Below the smaller screen, beside the larger one: onto the nearer, the larger.
    QTest::newRow("in the gap below a smaller screen")
        << unequal << QRect(2100, 900, 500, 400) << QRect(1820, 900, 500, 400);
    // Here the smaller screen is nearer, 100 above against 580 to the left, so the window moves up
    // to 600 - 100 = 500.
    QTest::newRow("just below a smaller screen") << unequal << QRect(2500, 700, 200, 100) << QRect(2500, 500, 200, 100);
    // With no screens to measure against, the saved place comes back untouched.
    QTest::newRow("no screen: kept") << QList<QRect>{} << QRect(5, 6, 7, 8) << QRect(5, 6, 7, 8);
}

void TestScreenPlace::place()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, saved);
    QFETCH(QRect, placed);
    QCOMPARE(placeOnScreens(saved, screens), placed);
}

QTEST_GUILESS_MAIN(TestScreenPlace)
#include "TestScreenPlace.moc"
