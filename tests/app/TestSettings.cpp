/*
 * Checks how the settings records are loaded from and saved to an ini file through SettingsStore,
 * and how setting texts turn into numbers and back. init() gives each test and each data row a
 * fresh temporary folder, so no settings file carries over. Loaded bundles the three records, and
 * load() and save() wrap the two functions under test, so a test can go from file to records to
 * file and compare the whole. The screen size is fixed because the default window is worked out
 * from it.
 */
#include "app/Settings.h"
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr int ScreenWidthTwips = 28800;  // 1920 pixels at 15 twips per pixel
constexpr int ScreenHeightTwips = 16200; // 1080 pixels

// Default colours by query style index. They are expected both in freshly loaded records and in
// the texts that saving them writes.
const char* const QueryColours[QueryStyleCount] = {"255", "16711680", "4227200", "65280", "128", "3278280", "12615808"};

// The three records that LoadSettings fills.
struct Loaded
{
    AppSettings app;
    qint16 versesPerPage = 0;
    DisplaySettings display;

    // Compares every member, so a field added to one of the records joins the round trip tests by
    // itself, provided those tests give it a value that differs from its default.
    bool operator==(const Loaded&) const = default;
};

// LoadSettings starts from the records passed in. That lets a test see which fields keep their
// earlier value when the stored text cannot be used.
Loaded load(const SettingsStore& store, Loaded records = {})
{
    LoadSettings(store, records.app, records.versesPerPage, records.display, ScreenWidthTwips, ScreenHeightTwips);
    return records;
}

// SaveSettings takes the window's place apart from the records, in the order top, width, left,
// height. Here the records' own values are passed, so what was loaded is what gets saved.
void save(SettingsStore& store, const Loaded& r)
{
    SaveSettings(store, r.app, r.versesPerPage, r.display, r.app.WindowTop, r.app.WindowWidth, r.app.WindowLeft,
                 r.app.WindowHeight);
}

// Puts raw bytes in place, for contents that a SettingsStore would not write itself. If the file
// cannot be opened, QVERIFY marks the test as failed but returns from this function alone, and the
// caller goes on.
void writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A store that records every write in order and can be made to fail at one key.
class RecordingStore : public SettingsStore
{
public:
    using SettingsStore::SettingsStore;

    // The write is noted before anything can fail, so after an exception the last entry is the key
    // that failed. That key's text does not reach the file.
    void write(const QString& key, const QString& text) override
    {
        writes.append({key, text});
        if (key == failAt)
            throw SettingsError(QStringLiteral("disk full"));
        SettingsStore::write(key, text);
    }

    QList<QPair<QString, QString>> writes;
    // The key at which write() throws. It is set after loading, just before the save that is meant
    // to break off.
    QString failAt;
};

// Gives a reference, so a test can set the field before loading and read it afterwards through the
// same key. A key without a branch here ends at IndexUnderline, so a new test row for another
// field needs its own branch.
qint16& int16Field(Loaded& l, const QString& key)
{
    if (key == QLatin1String("VersesPerPage"))
        return l.versesPerPage;
    if (key == QLatin1String("MainBold"))
        return l.display.MainBold;
    if (key == QLatin1String("NoteItalic"))
        return l.display.NoteItalic;
    return l.display.IndexUnderline;
}

// The same for the 32-bit window fields. Here a key without a branch ends at WindowHeight.
qint32& windowField(Loaded& l, const QString& key)
{
    if (key == QLatin1String("WindowTop"))
        return l.app.WindowTop;
    if (key == QLatin1String("WindowWidth"))
        return l.app.WindowWidth;
    if (key == QLatin1String("WindowLeft"))
        return l.app.WindowLeft;
    return l.app.WindowHeight;
}

} // namespace

using FieldText = std::function<QString(const Loaded&)>;
// Lets a function be a column value, so each row of defaults_data brings along the code that picks
// its field from the loaded records.
Q_DECLARE_METATYPE(FieldText)

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void defaults_data();
    void defaults();
    void keysIgnoreCase_data();
    void keysIgnoreCase();
    void textRoundTrip_data();
    void textRoundTrip();
    void foreignValueForms_data();
    void foreignValueForms();

    void leadingNumbers_data();
    void leadingNumbers();
    void windowValues_data();
    void windowValues();
    void valueAsNumber_data();
    void valueAsNumber();
    void valueAsInt32_data();
    void valueAsInt32();
    void valueFromNumber_data();
    void valueFromNumber();

    void writeOrderAndTexts();
    void reportNameSavedIsLoaded();
    void pickedColourAndUntouchedValue();
    void firstFailingWriteStopsSaving();
    void unwritableFile();
    void garbageFile_data();
    void garbageFile();
    void saveThenLoadGivesSameRecords();

private:
    QString settingsFile() const { return m_dir->filePath(QStringLiteral("Quorvel.ini")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test and each data row. Replacing the pointer deletes the previous folder with
// all its files.
void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettings::defaults_data()
{
    QTest::addColumn<FieldText>("field");
    QTest::addColumn<QString>("expected");

    // Takes a pointer to a member, so one helper serves all text fields. The two helpers below do
    // the same for the 16-bit flags and the window values, turning the number into text so that
    // one column type fits all rows.
    const auto text = [](const char* name, QString DisplaySettings::*m, const char* expected) {
        QTest::newRow(name) << FieldText([m](const Loaded& l) { return l.display.*m; })
                            << QString::fromLatin1(expected);
    };
    const auto flag = [](const char* name, qint16 DisplaySettings::*m, const char* expected) {
        QTest::newRow(name) << FieldText([m](const Loaded& l) { return QString::number(l.display.*m); })
                            << QString::fromLatin1(expected);
    };
    const auto window = [](const char* name, qint32 AppSettings::*m, const char* expected) {
        QTest::newRow(name) << FieldText([m](const Loaded& l) { return QString::number(l.app.*m); })
                            << QString::fromLatin1(expected);
    };
    // The window stands at the top left corner, 90 % of the screen wide and high.
    window("WindowTop", &AppSettings::WindowTop, "0");
    // 28800 * 0.9 = 25920, and for the height 16200 * 0.9 = 14580. Both follow from the screen
    // constants above.
    window("WindowWidth", &AppSettings::WindowWidth, "25920");
    window("WindowLeft", &AppSettings::WindowLeft, "0");
    window("WindowHeight", &AppSettings::WindowHeight, "14580");
    QTest::newRow("VersesPerPage") << FieldText([](const Loaded& l) { return QString::number(l.versesPerPage); })
                                   << "5";
    // The expected path is asked from QStandardPaths, since it depends on the user and system
    // running the test. It ends with a slash.
    QTest::newRow("Path") << FieldText([](const Loaded& l) {
        return l.app.DataPath;
    }) << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lectoria/");

    for (int i = 0; i < QueryStyleCount; ++i) {
        // The lambdas capture i by value because the row's function is called long after this loop
        // has ended.
        const auto query = [i](const char* stem, std::array<QString, QueryStyleCount> DisplaySettings::*m,
                               const char* expected) {
            QTest::addRow("%s%d", stem, i)
                << FieldText([m, i](const Loaded& l) { return (l.display.*m)[i]; }) << QString::fromLatin1(expected);
        };
        query("QueryFont", &DisplaySettings::QueryFont, "MS Sans Serif");
        query("QueryFontSize", &DisplaySettings::QueryFontSize, "13");
        query("QueryColor", &DisplaySettings::QueryColor, QueryColours[i]);
        // -1 means on and 0 means off. The query styles keep their flags as text, whereas the
        // main, note and index fonts keep them as 16-bit numbers.
        query("QueryBold", &DisplaySettings::QueryBold, "-1");
        query("QueryItalic", &DisplaySettings::QueryItalic, "0");
        query("QueryUnderline", &DisplaySettings::QueryUnderline, "-1");
        query("QueryStrikeThru", &DisplaySettings::QueryStrikeThru, "0");
    }

    text("BackColor", &DisplaySettings::BackColor, "12632256");
    text("MainColor", &DisplaySettings::MainColor, "0");
    flag("MainUnderline", &DisplaySettings::MainUnderline, "0");
    flag("MainItalic", &DisplaySettings::MainItalic, "0");
    flag("MainBold", &DisplaySettings::MainBold, "0");
    text("MainFontSize", &DisplaySettings::MainFontSize, "12");
    text("MainFontName", &DisplaySettings::MainFontName, "MS Sans Serif");
    text("NoteBackColor", &DisplaySettings::NoteBackColor, "16711680");
    text("NoteColor", &DisplaySettings::NoteColor, "16767215");
    flag("NoteUnderline", &DisplaySettings::NoteUnderline, "0");
    flag("NoteItalic", &DisplaySettings::NoteItalic, "0");
    flag("NoteBold", &DisplaySettings::NoteBold, "-1");
    text("NoteFontSize", &DisplaySettings::NoteFontSize, "12");
    text("NoteFontName", &DisplaySettings::NoteFontName, "MS Sans Serif");
    text("NoteHeight", &DisplaySettings::NoteHeight, "73");
    flag("IndexUnderline", &DisplaySettings::IndexUnderline, "0");
    flag("IndexItalic", &DisplaySettings::IndexItalic, "0");
    flag("IndexBold", &DisplaySettings::IndexBold, "0");
    text("IndexFontSize", &DisplaySettings::IndexFontSize, "10");
    text("IndexFontName", &DisplaySettings::IndexFontName, "MS Sans Serif");
    text("OptionNumPagesToPrint", &DisplaySettings::OptionNumPagesToPrint, "0");
    text("NumPagesToPrint", &DisplaySettings::NumPagesToPrint, "50");
    text("PrintPaperMarginSize", &DisplaySettings::PrintPaperMarginSize, "1");
    text("PrintFontSize", &DisplaySettings::PrintFontSize, "12");
    text("ReportName", &DisplaySettings::ReportName, "12normal.rpt");
    text("NumIndexItems", &DisplaySettings::NumIndexItems, "50");
    text("PrintPassage", &DisplaySettings::PrintPassage, "");
}

void TestSettings::defaults()
{
    QFETCH(FieldText, field);
    QFETCH(QString, expected);

    // A store whose file does not exist yet, as on a first run.
    const SettingsStore store(m_dir->filePath(QStringLiteral("new/Quorvel.ini")));
    // The folder of this file does not exist either, and loading has to manage without it.
    QCOMPARE(field(load(store)), expected);
}

void TestSettings::keysIgnoreCase_data()
{
    QTest::addColumn<QString>("writtenKey");
    QTest::addColumn<QString>("readKey");

    QTest::newRow("report name") << "ReportName"
                                 << "Reportname";
    QTest::newRow("all lower, all upper") << "mainbold"
                                          << "MAINBOLD";
    QTest::newRow("same spelling") << "NoteHeight"
                                   << "NoteHeight";
}

void TestSettings::keysIgnoreCase()
{
    QFETCH(QString, writtenKey);
    QFETCH(QString, readKey);

    {
        // Each store is synced and gone before the next one opens, as between two runs of the
        // program.
        SettingsStore store(settingsFile());
        store.write(writtenKey, QStringLiteral("first"));
        store.sync();
    }
    {
        SettingsStore store(settingsFile());
        QCOMPARE(store.read(readKey, QStringLiteral("default")), QStringLiteral("first"));
        store.write(readKey, QStringLiteral("second"));
        store.sync();
    }
    const SettingsStore store(settingsFile());
    QCOMPARE(store.read(writtenKey, QStringLiteral("default")), QStringLiteral("second"));
    const QSettings file(settingsFile(), QSettings::IniFormat);
    // Writing under another spelling must replace the old entry, not add a second one. After
    // ReportName and then Reportname the file holds a single key, in the spelling written last.
    QCOMPARE(file.allKeys(), QStringList{QStringLiteral("Lectoria/") + readKey});
}

// The texts are chosen for what they could turn into in an ini file: a comma makes a list, a
// leading @ starts a typed Qt value, a semicolon starts a comment, a backslash starts an escape,
// and blanks at the ends are lost unless quoted.
void TestSettings::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("leading blank") << " 0";
    QTest::newRow("blanks around") << "  255 ";
    QTest::newRow("comma") << "Times New Roman, Bold";
    QTest::newRow("comma without blank") << "a,b,c";
    QTest::newRow("quotes") << "say \"hello\"";
    QTest::newRow("at sign") << "@home";
    QTest::newRow("Qt variant text") << "@Variant(\\0\\0)";
    QTest::newRow("equals") << "a=b";
    QTest::newRow("semicolon") << "a;b";
    QTest::newRow("hash") << "#not a comment";
    QTest::newRow("section text") << "[Lectoria]";
    QTest::newRow("backslashes") << "C:\\lectoria\\";
    QTest::newRow("percent") << "%41%";
    QTest::newRow("unicode") << QString::fromUtf8("Génesis 日本 ελληνικά");
    QTest::newRow("tab and line feed") << "a\tb\nc";
    // An empty text that was stored is a value of its own and must not come back as the default.
    QTest::newRow("empty") << "";
    QTest::newRow("Linux path") << "/home/user/.local/share/lectoria/";
}

void TestSettings::textRoundTrip()
{
    QFETCH(QString, text);

    {
        SettingsStore store(settingsFile());
        store.write(QStringLiteral("MainFontName"), text);
        store.sync();
    }
    const SettingsStore store(settingsFile());
    QCOMPARE(store.read(QStringLiteral("MainFontName"), QStringLiteral("default")), text);
}

// Value forms that a hand or another program may have left in the file. The store has to make a
// plain text of each.
void TestSettings::foreignValueForms_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("[Lectoria]\nKey=Arial\n") << "Arial";
    // Without quotes QSettings reads a list and drops the blanks around its items. The store joins
    // them with a comma and one blank, so the double blank shrinks and x gains one.
    QTest::newRow("list") << QByteArray("[Lectoria]\nKey=Arial,  Bold,x\n") << "Arial, Bold, x";
    QTest::newRow("quoted") << QByteArray("[Lectoria]\nKey=\" 0\"\n") << " 0";
    QTest::newRow("byte array") << QByteArray("[Lectoria]\nKey=@ByteArray(255)\n") << "255";
    // A value with no text form reads as empty, not as the default, because the key itself is
    // there.
    QTest::newRow("rectangle") << QByteArray("[Lectoria]\nKey=@Rect(1 2 3 4)\n") << "";
    QTest::newRow("invalid") << QByteArray("[Lectoria]\nKey=@Invalid()\n") << "";
    QTest::newRow("broken variant") << QByteArray("[Lectoria]\nKey=@Variant(\\0\\0\\0\\x7f\\xff)\n") << "";
    QTest::newRow("empty") << QByteArray("[Lectoria]\nKey=\n") << "";
    QTest::newRow("other case of section and key") << QByteArray("[lectoria]\nKEY=x\n") << "x";
    // The default is given when the key is missing from the Lectoria section, even if another
    // section has it.
    QTest::newRow("other section") << QByteArray("[Other]\nKey=x\n") << "default";
}

void TestSettings::foreignValueForms()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    writeFile(settingsFile(), file);
    const SettingsStore store(settingsFile());
    QCOMPARE(store.read(QStringLiteral("Key"), QStringLiteral("default")), expected);
}

// The field holds 9 before loading. A row that expects 9 shows that the stored text was refused
// and the field left alone, while 0 shows that the text was read and gave zero.
void TestSettings::leadingNumbers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("off with leading blank") << "MainBold" << 9 << " 0" << 0;
    QTest::newRow("on") << "MainBold" << 9 << "-1" << -1;
    QTest::newRow("not a number") << "MainBold" << 9 << "abc" << 0;
    QTest::newRow("empty") << "MainBold" << 9 << "" << 0;
    // Reading takes the number at the start and ignores what follows. The window values further
    // down are stricter.
    QTest::newRow("number then letters") << "NoteItalic" << 9 << "  7x" << 7;
    QTest::newRow("decimal rounds") << "NoteItalic" << 9 << "1.6" << 2;
    QTest::newRow("plus sign") << "NoteItalic" << 9 << "+3" << 3;
    QTest::newRow("lowest") << "IndexUnderline" << 9 << "-32768" << -32768;
    // 16 bits end at 32767. Cutting 99999 down to 16 bits would give -31073, so the old value is
    // kept instead.
    QTest::newRow("beyond 16 bits stays") << "IndexUnderline" << 9 << "99999" << 9;
    QTest::newRow("huge stays") << "IndexUnderline" << 9 << "99999999999999999999" << 9;
    QTest::newRow("pages: number") << "VersesPerPage" << 9 << "12" << 12;
    QTest::newRow("pages: not a number") << "VersesPerPage" << 9 << "abc" << 0;
    QTest::newRow("pages: beyond 16 bits stays") << "VersesPerPage" << 9 << "32768" << 9;
}

void TestSettings::leadingNumbers()
{
    QFETCH(QString, key);
    QFETCH(int, before);
    QFETCH(QString, stored);
    QFETCH(int, expected);

    SettingsStore store(settingsFile());
    store.write(key, stored);
    Loaded records;
    int16Field(records, key) = qint16(before);
    // The stored key must already be in the store here, since load() reads it at once and works on
    // a copy of the records.
    records = load(store, records);
    QCOMPARE(int(int16Field(records, key)), expected);
}

// A window value must be a number as a whole, apart from blanks around it. Otherwise the field
// keeps what it had, which the rows starting at 77 make visible.
void TestSettings::windowValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("number") << "WindowTop" << 0 << "1200" << 1200;
    QTest::newRow("blanks around") << "WindowLeft" << 0 << "  300 " << 300;
    QTest::newRow("negative") << "WindowLeft" << 0 << "-45" << -45;
    QTest::newRow("rounds up") << "WindowWidth" << 0 << "1234.6" << 1235;
    // A half goes to the even neighbour: 12.5 gives 12, where ordinary rounding would give 13.
    QTest::newRow("half to even") << "WindowHeight" << 0 << "12.5" << 12;
    QTest::newRow("not a number stays 0") << "WindowTop" << 0 << "abc" << 0;
    // The key exists, so the default width of 25920 does not come in. The 77 the record arrived
    // with stays.
    QTest::newRow("not a number stays, no default") << "WindowWidth" << 77 << "abc" << 77;
    QTest::newRow("number then letters stays") << "WindowHeight" << 77 << "300px" << 77;
    QTest::newRow("empty stays") << "WindowHeight" << 77 << "" << 77;
    QTest::newRow("largest") << "WindowTop" << 77 << "2147483647" << 2147483647;
    // One above the largest 32-bit number, which the row before still accepts.
    QTest::newRow("beyond 32 bits stays") << "WindowTop" << 77 << "2147483648" << 77;
    QTest::newRow("huge stays") << "WindowLeft" << 77 << "99999999999999999999" << 77;
    QTest::newRow("not a finite number stays") << "WindowLeft" << 77 << "nan" << 77;
}

void TestSettings::windowValues()
{
    QFETCH(QString, key);
    QFETCH(int, before);
    QFETCH(QString, stored);
    QFETCH(int, expected);

    SettingsStore store(settingsFile());
    store.write(key, stored);
    Loaded records;
    windowField(records, key) = before;
    records = load(store, records);
    QCOMPARE(windowField(records, key), expected);
}

void TestSettings::valueAsNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("whole") << "255" << 255.0;
    QTest::newRow("decimal then unit") << "  12.5cm" << 12.5;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("leading blank") << " 0" << 0.0;
    QTest::newRow("tab") << "\t3" << 3.0;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("fraction only") << ".5" << 0.5;
    QTest::newRow("stops at blank") << "12 34" << 12.0;
    // Reading stops at the letter, so this is 1 and not 1000. valueFromNumber must therefore write
    // numbers without an exponent.
    QTest::newRow("no exponent") << "1e3" << 1.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    // A digit of another script does not count. Reading accepts 0 to 9 alone.
    QTest::newRow("other digits") << QString::fromUtf8("٣") << 0.0;
    // 400 nines are far beyond the largest double, about 1.8e308. The result is held at that
    // largest value instead of becoming infinite, and likewise below zero.
    QTest::newRow("huge") << QString(400, u'9') << largest;
    QTest::newRow("huge negative") << u'-' + QString(400, u'9') << -largest;
}

void TestSettings::valueAsNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    // The colons are needed because this test method has the same name and would hide the
    // function.
    QCOMPARE(::valueAsNumber(text), expected);
}

void TestSettings::valueAsInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");

    QTest::newRow("colour") << "16711680" << true << 16711680;
    // Halves go to the even neighbour here too: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half down to even") << "2.5" << true << 2;
    QTest::newRow("half up to even") << "3.5" << true << 4;
    // A text without a number counts as 0 and fits. The result is empty when the number lies
    // outside 32 bits.
    QTest::newRow("not a number") << "abc" << true << 0;
    QTest::newRow("lowest") << "-2147483648" << true << int(std::numeric_limits<qint32>::min());
    QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
    QTest::newRow("huge") << QString(400, u'9') << false << 0;
}

void TestSettings::valueAsInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(int, expected);

    const std::optional<qint32> number = ::valueAsInt32(text);
    QCOMPARE(number.has_value(), fits);
    // Without a number there is nothing to compare, so the 0 in the rows that do not fit is a mere
    // filler.
    if (fits)
        QCOMPARE(*number, expected);
}

void TestSettings::valueFromNumber_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("colour") << 255.0 << "255";
    QTest::newRow("negative") << -1.0 << "-1";
    QTest::newRow("zero") << 0.0 << "0";
    // The sign of a negative zero must not reach the text as "-0".
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("nine tenths of a screen") << 20490 * 0.9 << "18441";
    // With an exponent the text would be read back wrongly: valueAsNumber stops at the e, so
    // "1e+20" would come back as 1.
    QTest::newRow("large, no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("small, no exponent") << 0.00025 << "0.00025";
}

void TestSettings::valueFromNumber()
{
    QFETCH(double, number);
    QFETCH(QString, expected);

    QCOMPARE(::valueFromNumber(number), expected);
}

// Pins down the keys, their order and their exact texts as saved. The order matters because a
// failing write leaves the keys before it saved and those after it untouched.
void TestSettings::writeOrderAndTexts()
{
    Loaded r = load(SettingsStore(m_dir->filePath(QStringLiteral("empty.ini"))));
    r.app.DataPath = QStringLiteral("/data/");
    r.versesPerPage = 7;
    // The three flags cover the forms a flag takes in the file: -1 is written as "-1", while 0 and
    // 5 get a blank where the minus sign would stand, " 0" and " 5".
    r.display.MainBold = -1;
    r.display.NoteBold = 0;
    r.display.IndexItalic = 5;
    // A number turned into text by valueFromNumber has no leading blank, unlike a flag, so the
    // file gets "65280".
    r.display.MainColor = ::valueFromNumber(65280);
    r.display.ReportName = QStringLiteral("big.rpt");
    r.display.PrintPassage = QStringLiteral("Ps 23");
    r.app.Bible = QStringLiteral("bibles/web.mdb");
    r.app.FoundVersesPlace = QStringLiteral("120,90,9000,6300");

    QList<QPair<QString, QString>> expected{
        {"Path", "/data/"},    {"WindowTop", "12"},          {"WindowWidth", "25920"},
        {"WindowLeft", "0.5"}, {"WindowHeight", "14580.25"}, {"VersesPerPage", "7"},
    };
    for (int i = 0; i < QueryStyleCount; ++i) {
        // Puts the style index behind the stem, as in QueryFont0. All seven texts of one style are
        // written before the next style begins.
        const auto key = [i](const char* stem) { return QLatin1String(stem) + QString::number(i); };
        expected.append({{key("QueryFont"), "MS Sans Serif"},
                         {key("QueryFontSize"), "13"},
                         {key("QueryColor"), QueryColours[i]},
                         {key("QueryBold"), "-1"},
                         {key("QueryItalic"), "0"},
                         {key("QueryUnderline"), "-1"},
                         {key("QueryStrikeThru"), "0"}});
    }
    expected.append({
        {"BackColor", "12632256"},
        {"MainColor", "65280"},
        {"MainItalic", " 0"},
        {"MainUnderline", " 0"},
        {"MainBold", "-1"},
        {"MainFontSize", "12"},
        {"MainFontName", "MS Sans Serif"},
        {"NoteBackColor", "16711680"},
        {"NoteColor", "16767215"},
        {"NoteItalic", " 0"},
        {"NoteUnderline", " 0"},
        {"NoteBold", " 0"},
        {"NoteFontSize", "12"},
        {"NoteFontName", "MS Sans Serif"},
        {"NoteHeight", "73"},
        {"IndexItalic", " 5"},
        {"IndexUnderline", " 0"},
        {"IndexBold", " 0"},
        {"IndexFontSize", "10"},
        {"IndexFontName", "MS Sans Serif"},
        {"PrintPaperMarginSize", "1"},
        {"NumPagesToPrint", "50"},
        {"PrintFontSize", "12"},
        {"ReportName", "big.rpt"},
        {"NumIndexItems", "50"},
        {"OptionNumPagesToPrint", "0"},
        {"PrintPassage", "Ps 23"},
        {"Bible", "bibles/web.mdb"},
        {"FoundVersesPlace", "120,90,9000,6300"},
    });

    {
        RecordingStore store(settingsFile());
        // The window's place comes from these arguments and not from the records, where the top is
        // still 0 and not 12. The arguments may have fractions, which are written as they are.
        SaveSettings(store, r.app, r.versesPerPage, r.display, 12, 25920, 0.5, 14580.25);
        // Compared first, so that a missing or extra write fails here and the loop below stays
        // within both lists.
        QCOMPARE(store.writes.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(store.writes[i], expected[i]);
    }
    // And the file holds exactly those texts.
    const SettingsStore store(settingsFile());
    // Reads by key through a new store, so the leading blanks of the flags have to survive the
    // file as well.
    for (const auto& [key, text] : expected)
        QCOMPARE(store.read(key, QStringLiteral("absent")), text);
}

void TestSettings::reportNameSavedIsLoaded()
{
    Loaded r = load(SettingsStore(m_dir->filePath(QStringLiteral("empty.ini"))));
    // Differs from the default 12normal.rpt, so a load that missed the saved key could not pass by
    // chance.
    r.display.ReportName = QStringLiteral("14wide.rpt");
    {
        SettingsStore store(settingsFile());
        save(store, r);
    }
    QCOMPARE(load(SettingsStore(settingsFile())).display.ReportName, QStringLiteral("14wide.rpt"));
}

void TestSettings::pickedColourAndUntouchedValue()
{
    {
        SettingsStore store(settingsFile());
        // Both colours start with the same oddly spaced text. One is left alone and one is
        // changed, which shows that saving writes a text field as loaded and does not tidy it: "
        // 255 " stays, the other becomes "65280".
        store.write(QStringLiteral("MainColor"), QStringLiteral("  255 "));
        store.write(QStringLiteral("NoteColor"), QStringLiteral("  255 "));
        Loaded r = load(store);
        QCOMPARE(r.display.MainColor, QStringLiteral("  255 "));
        r.display.NoteColor = ::valueFromNumber(65280);
        save(store, r);
    }
    const SettingsStore store(settingsFile());
    QCOMPARE(store.read(QStringLiteral("MainColor"), {}), QStringLiteral("  255 "));
    QCOMPARE(store.read(QStringLiteral("NoteColor"), {}), QStringLiteral("65280"));
}

void TestSettings::firstFailingWriteStopsSaving()
{
    {
        SettingsStore store(settingsFile());
        store.write(QStringLiteral("Path"), QStringLiteral("/old/"));
        store.write(QStringLiteral("ReportName"), QStringLiteral("old.rpt"));
        store.sync();
    }
    {
        RecordingStore store(settingsFile());
        Loaded r = load(store);
        r.app.DataPath = QStringLiteral("/new/");
        r.display.ReportName = QStringLiteral("new.rpt");
        // In the saving order MainColor comes after Path and before ReportName, so there is one
        // key to check on each side of the failure.
        store.failAt = QStringLiteral("MainColor");
        QVERIFY_THROWS_EXCEPTION(SettingsError, save(store, r));
        QCOMPARE(store.writes.last().first, QStringLiteral("MainColor"));
    }
    const SettingsStore store(settingsFile());
    // Nothing is rolled back: the path written before the failure is the new one, and the report
    // name that was still to come keeps its old text.
    QCOMPARE(store.read(QStringLiteral("Path"), {}), QStringLiteral("/new/"));
    QCOMPARE(store.read(QStringLiteral("ReportName"), {}), QStringLiteral("old.rpt"));
}

void TestSettings::unwritableFile()
{
    // A folder that cannot be made, because a file of that name is in the way.
    writeFile(m_dir->filePath(QStringLiteral("blocked")), "x");
    SettingsStore store(m_dir->filePath(QStringLiteral("blocked/Quorvel.ini")));
    // Loading does not throw when the file cannot be reached, it gives the defaults. Saving to the
    // same place does throw.
    const Loaded r = load(store);
    QCOMPARE(r.display.ReportName, QStringLiteral("12normal.rpt"));
    QVERIFY_THROWS_EXCEPTION(SettingsError, save(store, r));
    // The failure shows at the write itself, so a caller need not wait for sync() to learn of it.
    QVERIFY_THROWS_EXCEPTION(SettingsError, store.write(QStringLiteral("MainBold"), QStringLiteral(" 0")));

    // The folder disappears between a write and the sync.
    const QString folder = m_dir->filePath(QStringLiteral("gone"));
    SettingsStore later(folder + QStringLiteral("/Quorvel.ini"));
    later.write(QStringLiteral("MainBold"), QStringLiteral(" 0"));
    QVERIFY(QDir(folder).removeRecursively());
    // A file now stands where the folder was, so the folder cannot simply be made again when the
    // store writes its file.
    writeFile(folder, "x");
    QVERIFY_THROWS_EXCEPTION(SettingsError, later.sync());
}

void TestSettings::garbageFile_data()
{
    QTest::addColumn<QByteArray>("file");
    // Says whether the records must equal those loaded without any file. False claims nothing
    // about the loaded values, just that they survive saving and loading.
    QTest::addColumn<bool>("givesDefaults");

    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20240607);
    QByteArray noise(8192, '\0');
    // fillRange counts 32-bit numbers and not bytes: 8192 / 4 = 2048.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QByteArray noisyValues("[Lectoria]\n");
    for (const char* key : {"WindowTop", "VersesPerPage", "MainBold", "MainColor", "Reportname", "Path"})
        noisyValues += key + QByteArray("=") + noise.mid(noisyValues.size(), 40) + '\n';

    QTest::newRow("random bytes") << noise << false;
    QTest::newRow("random values") << noisyValues << false;
    QTest::newRow("zero bytes") << QByteArray(1000, '\0') << false;
    QTest::newRow("huge numbers") << QByteArray("[Lectoria]\nWindowTop=99999999999999999999\n"
                                                "VersesPerPage=99999999999999999999\n"
                                                "MainBold=-99999999999999999999\nMainColor=") +
                                         QByteArray(1000, '9') + '\n'
                                  << false;
    QTest::newRow("empty values") << QByteArray("[Lectoria]\nWindowTop=\nWindowWidth=\nVersesPerPage=\nMainBold=\n"
                                                "Reportname=\nPath=\n")
                                  << false;
    QTest::newRow("Qt value forms") << QByteArray("[Lectoria]\nWindowTop=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xff)\n"
                                                  "MainBold=@Invalid()\nMainFontName=@Rect(1 2 3 4)\n"
                                                  "BackColor=@ByteArray(255)\nNoteFontName=Arial, Bold\n"
                                                  "QueryColor3=@DateTime(junk)\n")
                                    << false;
    QTest::newRow("broken lines") << QByteArray("[Lectoria\nWindowTop\n=5\n\"\"\"\n[Lectoria]\nMainBold=\"-1\n\\\n")
                                  << false;
    // The keys exist but in another section, so none of them may be used.
    QTest::newRow("missing section") << QByteArray("[Other]\nWindowTop=5\nMainBold=-1\n") << true;
}

void TestSettings::garbageFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, givesDefaults);

    writeFile(settingsFile(), file);
    Loaded first;
    {
        SettingsStore store(settingsFile());
        // Whatever the damaged file gave is saved straight away over it. The load at the end must
        // give the same records, so one pass of loading and saving has to settle any odd value.
        first = load(store);
        save(store, first);
    }
    if (givesDefaults)
        QCOMPARE(first, load(SettingsStore(m_dir->filePath(QStringLiteral("empty.ini")))));
    QCOMPARE(load(SettingsStore(settingsFile())), first);
}

void TestSettings::saveThenLoadGivesSameRecords()
{
    Loaded r;
    // The braces fill AppSettings in the order its members are declared. If a member moves there,
    // these values change their meaning here.
    r.app = {-120,
             20000,
             11000,
             300,
             QStringLiteral("/home/reader/bible/"),
             QStringLiteral("bibles/web.mdb"),
             QStringLiteral("120,90,9000,6300")};
    r.versesPerPage = 15;
    DisplaySettings& d = r.display;
    d.MainFontName = QStringLiteral("Times New Roman, Bold");
    // Many of these texts have a leading blank, an @, quotes, separators or backslashes, so that
    // text fields are tried with characters that an ini file treats specially.
    d.MainFontSize = QStringLiteral(" 14");
    d.MainColor = QStringLiteral("@255");
    d.MainBold = -1;
    d.MainUnderline = 0;
    d.MainItalic = 1;
    d.BackColor = QStringLiteral("16777215");
    d.NoteFontName = QString::fromUtf8("DejaVu Sans \"Condensed\"");
    d.NoteFontSize = QStringLiteral("11.5");
    d.NoteColor = QStringLiteral("0");
    d.NoteBold = 0;
    d.NoteUnderline = -1;
    // The largest 16-bit number. IndexBold below takes the smallest, -32768, so both ends of the
    // range have to come back.
    d.NoteItalic = 32767;
    d.NoteBackColor = QStringLiteral("a;b=c");
    d.NoteHeight = QStringLiteral("60");
    d.IndexFontName = QStringLiteral("C:\\Fonts\\");
    // Must come back empty and not as the default size of 10.
    d.IndexFontSize = QStringLiteral("");
    d.IndexBold = -32768;
    d.IndexUnderline = 0;
    d.IndexItalic = -1;
    for (int i = 0; i < QueryStyleCount; ++i) {
        // Most fields contain the index, so styles or fields swapped in saving or loading would
        // not compare equal.
        d.QueryFont[i] = QStringLiteral("Font %1").arg(i);
        d.QueryFontSize[i] = QString::number(8 + i);
        d.QueryColor[i] = QString::number(1000 * i);
        d.QueryBold[i] = i % 2 ? QStringLiteral("-1") : QStringLiteral("0");
        d.QueryUnderline[i] = QStringLiteral(" %1").arg(i);
        d.QueryItalic[i] = QString::fromUtf8("é%1").arg(i);
        // arg() replaces both marks, so style 3 gets "3,3", a text with a comma that must not come
        // back as a list with an added blank.
        d.QueryStrikeThru[i] = QStringLiteral("%1,%1").arg(i);
    }
    d.PrintFontSize = QStringLiteral("14");
    d.PrintPaperMarginSize = QStringLiteral("2");
    d.NumPagesToPrint = QStringLiteral("3");
    d.ReportName = QStringLiteral("14wide.rpt");
    d.NumIndexItems = QStringLiteral("200");
    d.OptionNumPagesToPrint = QStringLiteral("5");
    d.PrintPassage = QString::fromUtf8("Römer 5:1–8:39, \"quoted\"; = [x]");
    {
        SettingsStore store(settingsFile());
        save(store, r);
    }
    // Compares all three records at once with what was saved. The window's place is included,
    // since save() passed the records' own values.
    QCOMPARE(load(SettingsStore(settingsFile())), r);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
