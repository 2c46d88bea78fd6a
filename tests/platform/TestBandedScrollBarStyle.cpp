/*
 * Paints the same scroll bar twice into an image, once with the application's style and once with
 * BandedScrollBarStyle, and requires equal pixels. Each data row sets the direction, size, density
 * and position for both.
 */
#include "platform/BandedScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

// The scroll bars painted in bands look as the application's style paints them whole (on a screen
// of another density they are painted whole).
class TestBandedScrollBarStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samePixels_data();
    void samePixels();
};

void TestBandedScrollBarStyle::samePixels_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("value");

    // Values lie in the range 0 to 900 set in samePixels(), so 900 puts the slider at its end.
    QTest::newRow("vertical, tall") << Qt::Vertical << QSize(16, 700) << 1.0 << 300;
    QTest::newRow("vertical, at its end") << Qt::Vertical << QSize(16, 700) << 1.0 << 900;
    QTest::newRow("vertical, twice the density") << Qt::Vertical << QSize(16, 500) << 2.0 << 450;
    QTest::newRow("vertical, one and a half") << Qt::Vertical << QSize(16, 333) << 1.5 << 10;
    QTest::newRow("vertical, shorter than a band") << Qt::Vertical << QSize(16, 60) << 1.0 << 500;
    QTest::newRow("horizontal") << Qt::Horizontal << QSize(700, 16) << 1.0 << 300;
}

void TestBandedScrollBarStyle::samePixels()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(int, value);

    BandedScrollBarStyle banded;
    // A null style leaves the bar with the application's own, which gives the reference image.
    const auto paint = [&](QStyle* style) {
        QScrollBar bar(orientation);
        if (style)
            bar.setStyle(style);
        bar.setRange(0, 900);
        bar.setPageStep(100);
        bar.setValue(value);
        bar.resize(size);
        // Sized in device pixels: 16 by 333 at 1.5 gives 24 by 500, with 499.5 rounded up.
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage has undefined contents, so unpainted pixels could differ by chance.
        image.fill(Qt::transparent);
        bar.render(&image);
        return image;
    };
    const QImage whole = paint(nullptr);
    QVERIFY(!whole.isNull());
    QCOMPARE(paint(&banded), whole);
}

QTEST_MAIN(TestBandedScrollBarStyle)
#include "TestBandedScrollBarStyle.moc"
