#include "app/ColourPresets.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "platform/Platform.h"

#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The display settings of a new settings file.
DisplaySettings defaults()
{
    QTemporaryDir dir;
    const SettingsStore store(dir.filePath(QStringLiteral("Quorvel.ini")));
    AppSettings app;
    qint16 versesPerPage = 0;
    DisplaySettings display;
    LoadSettings(store, app, versesPerPage, display, 28800, 16200);
    return display;
}

QColor colour(const QString& field)
{
    return colorFromValue(valueAsInt32(field).value());
}

QPalette paletteOfWindow(const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

// The colour presets: the dark one readable and its query words told apart, the light one the
// colours of a new settings file, and a dark desktop that gives unchosen colours the dark ones.
class TestColourPresets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void darkContrast_data();
    void darkContrast();
    void darkQueryWordsAreToldApart();
    void presetsSetColoursOnly();
    void contrastRatioOfKnownPairs();
    void darkDesktop_data();
    void darkDesktop();
};

void TestColourPresets::darkContrast_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");

    DisplaySettings d = defaults();
    applyColourPreset(d, ColourPreset::Dark);
    QTest::newRow("page") << d.MainColor << d.BackColor;
    QTest::newRow("note box") << d.NoteColor << d.NoteBackColor;
    for (int i = 0; i < QueryStyleCount; ++i)
        QTest::addRow("query word %d", i + 1) << d.QueryColor[i] << d.BackColor;
    const IndexColours index = indexColours(d).value();
    QTest::newRow("index list") << valueFromNumber(double(valueFromColor(index.listText)))
                                << valueFromNumber(double(valueFromColor(index.listBack)));
    QTest::newRow("index verse") << valueFromNumber(double(valueFromColor(index.verseText)))
                                 << valueFromNumber(double(valueFromColor(index.verseBack)));
}

void TestColourPresets::darkContrast()
{
    QFETCH(QString, text);
    QFETCH(QString, back);
    const double ratio = contrastRatio(colour(text), colour(back));
    QVERIFY2(ratio >= 4.5,
             qPrintable(
                 QStringLiteral("%1 on %2: %3:1").arg(colour(text).name(), colour(back).name()).arg(ratio, 0, 'f', 2)));
    // The background is dark.
    QVERIFY(colour(back).lightness() < 128);
}

void TestColourPresets::darkQueryWordsAreToldApart()
{
    DisplaySettings d = defaults();
    applyColourPreset(d, ColourPreset::Dark);
    // More than 20 apart in L*a*b*: seen as different colours, not shades of one.
    for (int i = 0; i < QueryStyleCount; ++i) {
        const QColor word = colour(d.QueryColor[i]);
        QVERIFY2(colourDistance(word, colour(d.MainColor)) > 20, qPrintable(word.name()));
        for (int j = i + 1; j < QueryStyleCount; ++j)
            QVERIFY2(colourDistance(word, colour(d.QueryColor[j])) > 20,
                     qPrintable(word.name() + QLatin1Char(' ') + colour(d.QueryColor[j]).name()));
    }
}

void TestColourPresets::presetsSetColoursOnly()
{
    const DisplaySettings fresh = defaults();
    QVERIFY(hasPresetColours(fresh, ColourPreset::Light));
    QVERIFY(!hasPresetColours(fresh, ColourPreset::Dark));
    QVERIFY(!indexColours(fresh)); // a light page keeps the index's own colours

    DisplaySettings d = fresh;
    d.MainFontSize = QStringLiteral("20");
    d.QueryBold[2] = QStringLiteral("0");
    applyColourPreset(d, ColourPreset::Dark);
    QVERIFY(hasPresetColours(d, ColourPreset::Dark));
    QCOMPARE(d.MainFontSize, QStringLiteral("20"));
    QCOMPARE(d.QueryBold[2], QStringLiteral("0"));
    QCOMPARE(d.NoteHeight, fresh.NoteHeight);

    // Back to light: the very texts of a new settings file.
    applyColourPreset(d, ColourPreset::Light);
    d.MainFontSize = fresh.MainFontSize;
    d.QueryBold[2] = fresh.QueryBold[2];
    QCOMPARE(d, fresh);
}

void TestColourPresets::contrastRatioOfKnownPairs()
{
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
    QCOMPARE(contrastRatio(QColor(0x777777), QColor(0x777777)), 1.0);
    // #777777 on white is the grey just below the 4.5:1 of body text.
    QVERIFY(qAbs(contrastRatio(QColor(0x777777), Qt::white) - 4.48) < 0.01);
}

void TestColourPresets::darkDesktop_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("chosenColours"); // the settings name a colour of their own
    QTest::addColumn<bool>("adopted");

    QTest::newRow("dark desktop, new settings") << QColor(0x2A2A2A) << false << true;
    QTest::newRow("dark desktop, chosen colours") << QColor(0x2A2A2A) << true << false;
    QTest::newRow("light desktop") << QColor(0xEFEFEF) << false << false;
}

void TestColourPresets::darkDesktop()
{
    QFETCH(QColor, window);
    QFETCH(bool, chosenColours);
    QFETCH(bool, adopted);
    DisplaySettings d = defaults();
    if (chosenColours)
        d.BackColor = QStringLiteral("16777215"); // white
    const DisplaySettings before = d;
    QCOMPARE(adoptDesktopColours(d, paletteOfWindow(window)), adopted);
    QCOMPARE(hasPresetColours(d, ColourPreset::Dark), adopted);
    if (!adopted)
        QCOMPARE(d, before);

    // What is saved says that nobody chose colours while nobody did.
    QCOMPARE(displaySettingsToSave(d, adopted), before);
    if (adopted) {
        DisplaySettings changed = d;
        changed.MainColor = QStringLiteral("65535");
        QCOMPARE(displaySettingsToSave(changed, adopted).MainColor, QStringLiteral("65535"));
        QCOMPARE(displaySettingsToSave(changed, adopted).BackColor, d.BackColor);
    }
}

QTEST_MAIN(TestColourPresets)
#include "TestColourPresets.moc"
