/*
 * Drives a real main window through start-up and shutdown while its settings file is filled with
 * odd values, replaced by a folder or locked. Each test makes a temporary folder, builds a
 * MainWindowFixture on it, copies the database in and prepares the settings path, all before
 * fixture.load(), because what is prepared later would miss the start-up. After window->close()
 * the test looks at the settings path again to see what shutdown left there. allKeys() and
 * writeSettings() supply the file in which one value stands under all the listed keys.
 */
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "app/AppState.h"
#include "app/SettingsStore.h"
#include "reader/frmMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// A settings file that holds garbage, or that cannot be read or written: the program starts with
// what it can read, shows its window, and closing it destroys no setting.
class TestSettingsAbuse : public QObject
{
    Q_OBJECT

    static QStringList allKeys()
    {
        // Gives 81 names: these 5, then 7 stems for each of the slots 0 to 6 with the digit
        // appended (QueryFont0 to QueryColor6, 49 names), then 27 single ones. A key that is left
        // out here is never put to the test with a bad value.
        QStringList keys{"WindowTop", "WindowWidth", "WindowLeft", "WindowHeight", "VersesPerPage"};
        for (int i = 0; i < 7; ++i)
            for (const char* stem : {"QueryFont", "QueryFontSize", "QueryBold", "QueryItalic", "QueryUnderline",
                                     "QueryStrikeThru", "QueryColor"})
                keys << QString::fromLatin1(stem) + QString::number(i);
        keys << QStringList{"BackColor",
                            "MainColor",
                            "MainUnderline",
                            "MainItalic",
                            "MainBold",
                            "MainFontSize",
                            "MainFontName",
                            "NoteBackColor",
                            "NoteColor",
                            "NoteUnderline",
                            "NoteItalic",
                            "NoteBold",
                            "NoteFontSize",
                            "NoteFontName",
                            "NoteHeight",
                            "IndexUnderline",
                            "IndexItalic",
                            "IndexBold",
                            "IndexFontSize",
                            "IndexFontName",
                            "OptionNumPagesToPrint",
                            "NumPagesToPrint",
                            "PrintPaperMarginSize",
                            "PrintFontSize",
                            "ReportName",
                            "NumIndexItems",
                            "PrintPassage"};
        return keys;
    }

    // Stores the same text under each key, whatever kind of value the key normally has. The parent
    // folder is made first, as it need not exist yet, and the file is on disk when this returns,
    // which the callers need because they load the program or read the raw bytes next.
    static void writeSettings(const QString& path, const QString& section, const QString& value)
    {
        QDir().mkpath(QFileInfo(path).path());
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(section);
        for (const QString& key : allKeys())
            ini.setValue(key, value);
        ini.endGroup();
        ini.sync();
    }

private Q_SLOTS:
    void garbageStartsTheProgram_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("value");
        QTest::newRow("words") << "Lectoria"
                               << "Ωjunk, not a number";
        // Twenty digits: more than even an unsigned 64-bit integer holds (18446744073709551615),
        // so conversion to any built-in integer type of that size or smaller fails.
        QTest::newRow("huge numbers") << "Lectoria"
                                      << "99999999999999999999";
        // One less than -2147483648, the lowest 32-bit value: it converts as a 64-bit number but
        // not as an int.
        QTest::newRow("below 32 bits") << "Lectoria"
                                       << "-2147483649";
        // Converts to an int without error, but adding even 1 to it overflows, so arithmetic on a
        // size or position is what this row strains.
        QTest::newRow("largest 32 bits") << "Lectoria"
                                         << "2147483647";
        QTest::newRow("negative") << "Lectoria"
                                  << "-7";
        QTest::newRow("empty") << "Lectoria"
                               << "";
        // 1 << 18 is 262144 characters, stored under each of the keys.
        QTest::newRow("huge string") << "Lectoria" << QString(1 << 18, QLatin1Char('x'));
        // A leading @ marks the encoded values that QSettings itself writes into INI files, so
        // this text resembles a stored variant.
        QTest::newRow("qt's own forms") << "Lectoria"
                                        << "@Variant(\\0\\0\\0\\x7f)";
        QTest::newRow("missing section") << "Elsewhere"
                                         << "12";
    }
    void garbageStartsTheProgram()
    {
        QFETCH(QString, section);
        QFETCH(QString, value);
        QTemporaryDir dir;
        MainWindowFixture fixture(dir.path());
        copyKjvDatabase(dir.path());
        writeSettings(fixture.settingsPath(), section, value);
        frmMain* window = fixture.load();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->width() > 0 && window->height() > 0);
        // The limits are 2560 by 2148 pixels. With 2147483647 stored as WindowWidth and
        // WindowHeight, a size taken over unchecked would break them, and the line above catches
        // zero and negative sizes.
        QVERIFY(window->width() <= 2 * 1280 && window->height() <= 2 * 1024 + 100);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Lectoria [")));
        window->grab(); // painting with whatever fonts and colours were read
        window->close();

        // Every text that was read comes back as it was; the file keeps the section it had.
        QSettings after(fixture.settingsPath(), QSettings::IniFormat);
        after.beginGroup(section);
        // The exact text is compared only for the Lectoria section and for values without a
        // leading @. The other two rows just ask that a key is still present in its section.
        if (section == QStringLiteral("Lectoria") && !value.startsWith(QLatin1Char('@'))) {
            // A sample across the groups: a font name, a numbered query colour, a height, a report
            // name and a count. Comparing as strings shows that a number which could not be used
            // was not replaced by a default on closing.
            for (const char* key : {"MainFontName", "QueryColor3", "NoteHeight", "ReportName", "NumIndexItems"})
                QCOMPARE(after.value(QString::fromLatin1(key)).toString(), value);
        } else {
            QVERIFY(after.contains(QStringLiteral("MainColor")));
        }
    }

    void unreadableSettingsGiveTheDefaults()
    {
        QTemporaryDir dir;
        MainWindowFixture fixture(dir.path());
        copyKjvDatabase(dir.path());
        QDir().mkpath(fixture.settingsPath()); // a folder where the file should be
        frmMain* window = fixture.load();
        QVERIFY(window);
        // The expected value is cast to qint16 because QCOMPARE wants both sides to have the same
        // type.
        QCOMPARE(appState().VersesPerPage, qint16(5));
        QCOMPARE(appState().Display.ReportName, QStringLiteral("12normal.rpt"));
        window->close(); // the settings cannot be written: nothing crashes, nothing is reported
        // Shutdown must not have removed the folder to make room for a file.
        QVERIFY(QFileInfo(fixture.settingsPath()).isDir());
    }

    void writeProtectedSettingsAreKeptAtShutdown()
    {
        // Clearing the write permission would not do: root ignores it, and a file in a writable
        // folder can still be replaced by renaming another over it. The immutable attribute stops
        // both, but needs the tool, the rights and a file system that supports it, hence the two
        // skips.
        if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
            QSKIP("chattr is not available to protect the file");
        QTemporaryDir dir;
        MainWindowFixture fixture(dir.path());
        copyKjvDatabase(dir.path());
        writeSettings(fixture.settingsPath(), QStringLiteral("Lectoria"), QStringLiteral("12"));
        QFile file(fixture.settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // The same QFile is opened again at the end, and open() fails on a file that is still
        // open.
        file.close();
        // Immutable even for root: neither written nor replaced.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), fixture.settingsPath()}) != 0)
            QSKIP("the file system does not protect files");
        // Takes the protection off on each way out, including the early return of a failed
        // QVERIFY. It is declared after dir and so destroyed before it; in the other order
        // QTemporaryDir could not delete the file.
        struct Unprotect
        {
            QString path;
            ~Unprotect() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
        } unprotect{fixture.settingsPath()};
        frmMain* window = fixture.load();
        QVERIFY(window);
        // Gives shutdown a window position that differs from the start, so a save that got through
        // would show in the byte comparison.
        window->move(300, 200);
        window->close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_MAIN(TestSettingsAbuse)
#include "TestSettingsAbuse.moc"
