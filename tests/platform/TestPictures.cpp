#include "platform/Pictures.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

// The program's own pictures draw the same pixels as their SVG, in every mode, at the sizes
// rendered when the program was built (at one and two pixels a point) and at any other size.
class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheSvg_data();
    void sameAsTheSvg();
};

void TestPictures::sameAsTheSvg_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");     // in points
    QTest::addColumn<double>("ratio"); // pixels a point
    for (int i = 0; i < kRenderedPictureCount; ++i) {
        const RenderedPicture& p = kRenderedPictures[i];
        QTest::addRow("%s at %d", p.name, p.side) << QString::fromLatin1(p.name) << p.side << 1.0;
        if (p.side % 2 == 0)
            QTest::addRow("%s at %d, two pixels a point", p.name, p.side / 2)
                << QString::fromLatin1(p.name) << p.side / 2 << 2.0;
    }
    QTest::newRow("a size not rendered") << QStringLiteral("print") << 30 << 1.0;
    QTest::newRow("a size not rendered, 1.5 pixels a point") << QStringLiteral("help") << 21 << 1.5;
}

void TestPictures::sameAsTheSvg()
{
    QFETCH(QString, name);
    QFETCH(int, side);
    QFETCH(double, ratio);
    const QString folder = QStringLiteral(LECTORIA_SOURCE_DIR "/data/icons/");
    const QIcon own = ownPicture(name, folder);
    const QIcon svg(folder + name + QStringLiteral(".svg"));
    QVERIFY(!svg.isNull());
    QVERIFY(!own.isNull());
    const QSize size(side, side);
    QCOMPARE(own.actualSize(size), svg.actualSize(size));
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        const QPixmap a = own.pixmap(size, ratio, mode);
        const QPixmap b = svg.pixmap(size, ratio, mode);
        QCOMPARE(a.devicePixelRatio(), b.devicePixelRatio());
        QCOMPARE(a.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 b.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

QTEST_MAIN(TestPictures)
#include "TestPictures.moc"
