// Importing any Bible: the OSIS and SWORD readers keep every word of the text and leave markup,
// introductions and books outside the 66 out; the verse database is written whole or not at
// all and never over an existing file; the World English Bible read from its SWORD module and
// from its OSIS export agree verse for verse.

#include "FaultyVfs.h"
#include "ImportedBible.h"
#include "OsisFile.h"
#include "SwordModule.h"
#include "VerseDatabaseWriter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <memory>

#include <stdexcept>
#include <sys/stat.h>

namespace {

// The one OSIS sample that most of the reading tests share. The command line tests also name it as
// an output that is already taken, so commandLine() checks that its bytes stay the same.
const QString FixturePath = QStringLiteral(LECTORIA_SOURCE_DIR "/tests/data/bible-fixture.osis.xml");

QString bodyAt(const ImportedBible& bible, int book, int chapter, int verse)
{
    for (const VerseLine& v : bible.verses) {
        if (v.book == book && v.chapter == chapter && v.verse == verse) {
            return v.body;
        }
    }
    return QStringLiteral("<none>");
}

// Opening for writing empties a file that is already there, so the rows of a table can reuse one
// name in the shared folder. The file is closed when the function returns, before a reader opens
// it. Failure throws, because a function that returns a value cannot use QVERIFY.
QString writeText(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        throw std::runtime_error("cannot write a test file");
    }
    return path;
}

// Turns an expected failure into text that can be compared: the message of a std::runtime_error,
// or an empty string when the step ends normally. An exception of another type is not caught here
// and fails the test.
QString errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// Rows of a query on the database `path`, columns joined by '|'.
QStringList rows(const QString& path, const char* sql)
{
    QStringList result;
    sqlite3* db = nullptr;
    // Read-only without the create flag: a database that is missing is not made by the check
    // itself.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList columns;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // SQLite converts numbers to text here, so an ID of 2 reads as "2". A NULL column has
            // no text and becomes an empty field between the bars.
            columns += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        }
        result += columns.join(QLatin1Char('|'));
    }
    // The statement has to be finalized first: sqlite3_close() refuses to close a connection that
    // still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Makes `count` different places in the New Testament books 40 to 66. Chapter and verse together
// are unique, since they are the quotient and the remainder of i by 1000; the book changes with
// each row. For i = 1027 that is book 41, chapter 2, verse 28. These verses go straight to the
// writer, so the limit of 200 that the OSIS reader sets does not apply to them.
QVector<VerseLine> someVerses(int count)
{
    QVector<VerseLine> verses;
    for (int i = 0; i < count; ++i) {
        verses.append(VerseLine{40 + i % 27, 1 + i / 1000, 1 + i % 1000, QStringLiteral("verse %1").arg(i)});
    }
    return verses;
}

// What one run of the import program left behind. An exit code of -1 stands for a run that did not
// end by itself, which none of the tables expects.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program in its own process and waits up to a minute for it. Its exit code counts
// only after a normal end; a run ended by a signal gives -1. Both streams are collected, so that a
// failed check can show everything the program said.
ToolRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(LECTORIA_IMPORT_BIN), arguments);
    tool.waitForFinished(60000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

// Tests the import in three layers: the readers turn a source into an ImportedBible,
// writeVerseDatabase() turns its verses into a database, and the import program is run as a
// process of its own. Qt Test calls each "_data" slot first to fill the table, then the slot of
// the same name once for each row. The tests share one folder and the fault settings; the folder
// keeps its files from test to test, while the settings are reset after each.
class TestBibleImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void osisText_data();
    void osisText();
    void osisSkipping();
    void badOsis_data();
    void badOsis();
    void verseEnds_data();
    void verseEnds();
    void placeLimits_data();
    void placeLimits();
    void emptyPlaces();
    void newTestamentOnly();
    void missingModule();
    void writerLayout();
    void writerNeverOverwrites();
    void writerFullDisk();
    void commandLine_data();
    void commandLine();
    void notARegularFile_data();
    void notARegularFile();
    void stoppedImportLeavesNothing();
    void worldEnglishBibleRoundTrip();

private:
    // Shared by the tests and removed with this object, so each test uses file names of its own in
    // it. Tests that expect an empty folder afterwards make a separate one.
    QTemporaryDir m_dir;
};

// Runs once before the tests. The fault layer has to be in place before writerFullDisk() can limit
// the room that a database may take.
void TestBibleImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    faults::install();
}

// Qt Test calls this after each test and each data row, also when a check failed and left the test
// early. A limit on the disk room therefore cannot reach the next test.
void TestBibleImport::cleanup()
{
    faults::reset();
}

void TestBibleImport::osisText_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("body");

    // The note stands directly between two words, so simply cutting it out would join them.
    QTest::newRow("Strong's numbers and morphology dropped, footnote between words leaves a blank")
        << 1 << 1 << 1 << QStringLiteral("En el principio creó Dios los cielos y la tierra.");
    QTest::newRow("cross-reference dropped, character reference decoded")
        << 1 << 1 << 2 << QStringLiteral("Y la tierra estaba desordenada & vacía.");
    // The title precedes the verse in the source but belongs to the text, so it is expected at the
    // start of the body of verse 1.
    QTest::newRow("canonical title begins verse 1, milestone verse, divine name")
        << 19 << 3 << 1 << QStringLiteral("Salmo de David. SEÑOR, ¡cuánto se han multiplicado mis adversarios!");
    QTest::newRow("heading between verses dropped, line break is a blank")
        << 19 << 3 << 2 << QStringLiteral("Muchos dicen de mí: No hay para él salvación en Dios.");
    QTest::newRow("paragraph milestone inside the verse")
        << 43 << 3 << 16 << QStringLiteral("Porque de tal manera amó Dios al mundo, que ha dado a su Hijo unigénito.");
    QTest::newRow("verse of only a note is skipped") << 43 << 3 << 17 << QStringLiteral("<none>");
    // Verse 0 must not turn up as a verse, and osisSkipping() shows that it is not counted as an
    // empty one either.
    QTest::newRow("verse 0 is skipped") << 1 << 1 << 0 << QStringLiteral("<none>");
}

void TestBibleImport::osisText()
{
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    QFETCH(QString, body);
    const ImportedBible bible = readOsisFile(FixturePath);
    QCOMPARE(bodyAt(bible, book, chapter, verse), body);
}

void TestBibleImport::osisSkipping()
{
    const ImportedBible bible = readOsisFile(FixturePath);
    // Genesis 1:1 and 1:2, Psalm 3:1 and 3:2 and John 3:16: five verses in three books and three
    // chapters, the numbers that the summary has to give as well.
    QCOMPARE(bible.verses.size(), 5);
    // The outer parentheses keep the preprocessor from taking the commas inside the braces for
    // separators of the macro's arguments.
    QCOMPARE(bible.skippedBooks, (QMap<QString, int>{{QStringLiteral("Tob"), 1}}));
    // John 3:17, which holds only a note.
    QCOMPARE(bible.emptyVerses, 1);
    QCOMPARE(bible.translation.name, QStringLiteral("Biblia de Prueba"));
    QCOMPARE(bible.translation.abbreviation, QStringLiteral("TST"));
    QCOMPARE(bible.translation.language, QStringLiteral("es"));
    QCOMPARE(bible.translation.licence, QStringLiteral("Dominio público."));
    const QString summary = bible.summary();
    QVERIFY2(summary.startsWith(QLatin1String("Imported 3 books, 3 chapters and 5 verses.")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("1 book outside the 66 (1 verse in all: Tob)")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("1 verse without text")), qPrintable(summary));
    // Goes through all the verses, so a note, heading or introduction that slipped into a verse
    // without a row in osisText_data() is found too.
    for (const VerseLine& v : bible.verses) {
        QVERIFY2(!v.body.contains(QLatin1String("introduction")) && !v.body.contains(QLatin1String("Tobit")) &&
                     !v.body.contains(QLatin1String("Elohim")) && !v.body.contains(QLatin1String("heading")),
                 qPrintable(v.body));
    }
}

// Documents that must be refused, each with a part of the message that tells the reason. Only a
// part is compared, so the rest of the message, such as the path, can vary.
void TestBibleImport::badOsis_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // The first row needs a real document to cut, so the fixture is read whole here.
    QByteArray fixture;
    {
        QFile file(FixturePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        fixture = file.readAll();
    }
    // Half of the file is well-formed up to the cut, and verses may already have been read by
    // then. The reader must still report an error and not return a partial Bible.
    QTest::newRow("truncated") << fixture.left(fixture.size() / 2) << "may be truncated";
    QTest::newRow("not OSIS") << QByteArray("<html><body>Genesis</body></html>") << "is not an OSIS document";
    QTest::newRow("not XML") << QByteArray("Gen 1:1 In the beginning") << "is not";
    // Well-formed OSIS with a readable verse, but of a skipped book. An import that would end with
    // no verses is an error, not an empty result.
    QTest::newRow("no verse of the 66 books")
        << QByteArray("<osis><osisText><div type='book' osisID='Tob'><verse osisID='Tob.1.1'>Tobit</verse>"
                      "</div></osisText></osis>")
        << "holds no verse of the 66 books";
    QTest::newRow("not a reference") << QByteArray(
                                            "<osis><osisText><verse osisID='Genesis'>Text</verse></osisText></osis>")
                                     << "is not a verse reference";
}

void TestBibleImport::badOsis()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = writeText(m_dir.filePath(QStringLiteral("bad.xml")), content);
    // When nothing is thrown the text is empty and contains no message, so a document that is
    // wrongly accepted fails the next check.
    const QString error = errorOf([&] { readOsisFile(path); });
    QVERIFY2(error.contains(message), qPrintable(error));
}

// An OSIS document of Revelation 22 whose verses are given in `verses`, back matter after them.
QByteArray revelation22(const QByteArray& verses)
{
    // The chapter and the book are left open here. The caller's markup has to close both, because
    // the place where they end, before or after the text that follows, is what the rows vary.
    return "<osis><osisText><div type='book' osisID='Rev'><chapter osisID='Rev.22'>"
           "<verse osisID='Rev.22.20'>Yes, I come quickly.</verse>" +
           verses + "</osisText></osis>";
}

// Each row puts "Amen." in verse 21 and the words "Abba means father." somewhere after its proper
// end. The rows differ in what marks that end: the verse's own end, the end of the chapter or
// book, the start of a new chapter, or the start of back matter.
void TestBibleImport::verseEnds_data()
{
    QTest::addColumn<QByteArray>("content");

    // As mod2osis writes the World English Bible: the module's entry, with the end of the chapter
    // and the book and the glossary, wrapped in one verse element.
    QTest::newRow("glossary in the last verse's element")
        << revelation22("<verse osisID='Rev.22.21'>Amen. <chapter eID='Rev.22'/><div eID='b1' type='book'/> "
                        "<div sID='g1' type='glossary'/><title type='main'>Glossary</title> Abba means father."
                        "<div eID='g1' type='glossary'/></verse></chapter></div>");
    // The verse has a start marker and no end marker, so the closing chapter tag has to end it.
    // The glossary then stands in the book but outside the chapter.
    QTest::newRow("milestone verse without its end before the end of the chapter")
        << revelation22("<verse sID='v21' osisID='Rev.22.21'/>Amen.</chapter><title>Glossary</title> Abba means "
                        "father.</div>");
    QTest::newRow("milestone verse without its end before the end of the book")
        << revelation22("<verse sID='v21' osisID='Rev.22.21'/>Amen.<chapter eID='Rev.22'/></chapter></div>"
                        "<div type='glossary'><p>Abba means father.</p></div>");
    // The glossary begins while verse, chapter and book are all still open. Only the type of the
    // division shows that the verse text is over.
    QTest::newRow("milestone verse before a glossary")
        << revelation22("<verse sID='v21' osisID='Rev.22.21'/>Amen.<div type='glossary'><p>Abba means "
                        "father.</p></div></chapter></div>");
    QTest::newRow("back matter after the verse's end")
        << revelation22("<verse sID='v21' osisID='Rev.22.21'/>Amen.<verse eID='v21'/><p>Abba means father.</p>"
                        "</chapter></div>");
    // The start of chapter 23 has to end verse 21 although the element of chapter 22 is still
    // open. The text after it has no verse marker, so it belongs to no verse.
    QTest::newRow("milestone verse before the next chapter")
        << revelation22("<verse sID='v21' osisID='Rev.22.21'/>Amen.<chapter sID='c23' osisID='Rev.23'/>Abba means "
                        "father.</chapter></div>");
}

// The text after the end of a verse, its chapter or its book, or where back matter begins, is no
// verse text.
void TestBibleImport::verseEnds()
{
    QFETCH(QByteArray, content);
    const QString path = writeText(m_dir.filePath(QStringLiteral("ends.xml")), content);
    const ImportedBible bible = readOsisFile(path);
    // The count shows that the text left out did not come back as a verse of its own.
    QCOMPARE(bible.verses.size(), 2);
    QCOMPARE(bodyAt(bible, 66, 22, 20), QStringLiteral("Yes, I come quickly."));
    QCOMPARE(bodyAt(bible, 66, 22, 21), QStringLiteral("Amen."));
}

// Chapter and verse may each go up to 200, the limit included. The rows take values at the limit,
// just past it and around the largest int.
void TestBibleImport::placeLimits_data()
{
    QTest::addColumn<QString>("osisId");
    QTest::addColumn<QString>("error"); // empty: read

    QTest::newRow("Psalm 150:6") << "Ps.150.6"
                                 << "";
    QTest::newRow("Psalm 119:176") << "Ps.119.176"
                                   << "";
    QTest::newRow("chapter 200, verse 200") << "Ps.200.200"
                                            << "";
    // 2147483648 is one more than a 32-bit int can hold, so it does not parse as a number. The
    // next row, 2147483647, still does and is refused by the limit instead, with a different
    // message.
    QTest::newRow("chapter beyond int") << "Gen.2147483648.1"
                                        << "is not a verse reference";
    QTest::newRow("chapter 2147483647") << "Gen.2147483647.1"
                                        << "\"Gen.2147483647.1\" names chapter 2147483647";
    QTest::newRow("chapter 201") << "Gen.201.1"
                                 << "\"Gen.201.1\" names chapter 201, verse 1";
    QTest::newRow("verse 201") << "Gen.1.201"
                               << "\"Gen.1.201\" names chapter 1, verse 201";
    // Joined verses name several places in one osisID. The first is valid here, so the row fails
    // unless the later ones are checked as well.
    QTest::newRow("second of joined verses") << "Gen.1.1 Gen.1.9999"
                                             << "\"Gen.1.1 Gen.1.9999\" names";
    QTest::newRow("negative") << "Gen.-1.1"
                              << "is not a verse reference";
    // The limits hold for a book that would be skipped anyway: the error comes before the verse
    // can be put aside.
    QTest::newRow("book outside the 66") << "Tob.999.1"
                                         << "\"Tob.999.1\" names chapter 999";
}

void TestBibleImport::placeLimits()
{
    QFETCH(QString, osisId);
    QFETCH(QString, error);
    // A valid Genesis 1:1 always comes first, so the document is never refused merely for having
    // no verse. What the message says is then about the place under test.
    const QString path = writeText(m_dir.filePath(QStringLiteral("limits.xml")),
                                   "<osis><osisText><verse osisID='Gen.1.1'>In the beginning</verse><verse osisID='" +
                                       osisId.toUtf8() + "'>Text</verse></osisText></osis>");
    const QString message = errorOf([&] { readOsisFile(path); });
    if (error.isEmpty()) {
        // Comparing with an empty string, and not only asking whether it is empty, makes a failure
        // print the unexpected message.
        QCOMPARE(message, QString());
    } else {
        QVERIFY2(message.contains(error), qPrintable(message));
    }
}

// Every place given without text is counted once: a verse of only a note, an empty milestone
// verse, each place of empty joined verses; not a place that has text in another entry or is
// joined to a verse with text, nor the places of a book without any text.
void TestBibleImport::emptyPlaces()
{
    const QString path = writeText(
        m_dir.filePath(QStringLiteral("empty.xml")),
        "<osis><osisText><div type='book' osisID='Gen'><chapter osisID='Gen.1'>"
        "<verse osisID='Gen.1.1'>In the beginning</verse><verse osisID='Gen.1.2'><note>only a note</note></verse>"
        "<verse osisID='Gen.1.4'>light</verse><verse osisID='Gen.1.5 Gen.1.6'>day and night</verse>"
        "<verse osisID='Gen.1.6'/><verse sID='g7' osisID='Gen.1.7'/> <verse eID='g7'/>"
        "<verse osisID='Gen.1.8'>heaven</verse><verse osisID='Gen.1.8'></verse>"
        "<verse osisID='Gen.1.9 Gen.1.10'><note>joined, empty</note></verse></chapter></div>"
        "<div type='book' osisID='Exod'><verse osisID='Exod.1.1'> </verse></div></osisText></osis>");
    const ImportedBible bible = readOsisFile(path);
    // Genesis 1:1, 1:4, the joined 1:5-6 as a single verse, and 1:8. Verse 1:3 is not in the
    // document at all, so it counts neither as a verse nor as an empty place.
    QCOMPARE(bible.verses.size(), 4);
    QCOMPARE(bible.emptyVerses, 4); // Gen 1:2, 1:7, 1:9 and 1:10
    QVERIFY2(bible.summary().contains(QLatin1String("Skipped: 4 verses without text.")), qPrintable(bible.summary()));
}

void TestBibleImport::newTestamentOnly()
{
    // Revelation stands before Matthew, and Matthew 1:2 is missing: the first tests the sorting,
    // the second the numbering of the rows.
    const QString path = writeText(m_dir.filePath(QStringLiteral("nt.xml")),
                                   "<osis><osisText><div type='book' osisID='Rev'>"
                                   "<verse osisID='Rev.22.21'>Amen.</verse></div><div type='book' osisID='Matt'>"
                                   "<verse osisID='Matt.1.1'>The book</verse><verse osisID='Matt.1.3'>Judah</verse>"
                                   "</div></osisText></osis>");
    const ImportedBible bible = readOsisFile(path);
    QCOMPARE(bible.verses.size(), 3);
    QCOMPARE(bible.verses.at(0).book, 40); // sorted into canonical order
    QCOMPARE(bible.verses.at(2).book, 66);
    const QString out = m_dir.filePath(QStringLiteral("nt.mdb"));
    writeVerseDatabase(out, bible.verses, bible.translation);
    // IDs start at 2 and follow the order of the verses without a gap. Neither the missing Matthew
    // 1:2 nor the absent Old Testament reserves any.
    QCOMPARE(rows(out, "SELECT ID, Book, Chapter, Verse FROM tblMain ORDER BY ID"),
             (QStringList{"2|40|1|1", "3|40|1|3", "4|66|22|21"}));
}

void TestBibleImport::missingModule()
{
    const QString error = errorOf([] { readSwordModule(QStringLiteral("NoSuchModule")); });
    QVERIFY2(error.contains(QLatin1String("no SWORD Bible module named \"NoSuchModule\"")), qPrintable(error));
    // The message also has to name the modules that can be imported. This needs the World English
    // Bible module to be installed where the tests run, as the round trip does.
    QVERIFY2(error.contains(QLatin1String("engWEB2015eb")), qPrintable(error));
}

void TestBibleImport::writerLayout()
{
    const QString out = m_dir.filePath(QStringLiteral("layout.mdb"));
    Translation t{QStringLiteral("Name"), QStringLiteral("ABR"), QStringLiteral("el"), QStringLiteral("test"),
                  QStringLiteral("Licence")};
    writeVerseDatabase(out, someVerses(40000), t);
    // The verse table is laid out as the build's bible.mdb; IDs run on past 32767.
    QCOMPARE(rows(out, "SELECT sql FROM sqlite_master WHERE name='tblMain'"),
             rows(QStringLiteral(LECTORIA_BIBLE_DB), "SELECT sql FROM sqlite_master WHERE name='tblMain'"));
    // 40000 rows from ID 2 end at 40001. count(Note) counts only values that are not NULL, so 0
    // means that an import leaves every Note NULL and not empty.
    QCOMPARE(rows(out, "SELECT min(ID), max(ID), count(*), count(Note) FROM tblMain"),
             QStringList{QStringLiteral("2|40001|40000|0")});
    // SELECT * checks the order of the columns along with their values.
    QCOMPARE(rows(out, "SELECT * FROM tblTranslation"), QStringList{QStringLiteral("Name|ABR|el|test|Licence")});
    QCOMPARE(rows(QStringLiteral(LECTORIA_BIBLE_DB), "SELECT Name, Abbreviation, Language FROM tblTranslation"),
             QStringList{QStringLiteral("King James Version|KJV|en")});
    // The pattern also matches names that continue after ".mdb", so a partial file or a journal
    // left beside the finished database would show up here.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("layout.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("layout.mdb")});
}

void TestBibleImport::writerNeverOverwrites()
{
    // The file that is in the way is not even a database. The writer has to refuse because of the
    // name alone.
    const QString out = writeText(m_dir.filePath(QStringLiteral("taken.mdb")), "mine");
    const QString error = errorOf([&] { writeVerseDatabase(out, someVerses(3), Translation()); });
    QVERIFY2(error.contains(QLatin1String("already exists")), qPrintable(error));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mine"));
    // The refusal must not leave a partial file beside the file it spared.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("taken.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("taken.mdb")});
}

void TestBibleImport::writerFullDisk()
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("full.mdb"));
    // 64 KiB is 65536 bytes, while the bodies of 20000 verses alone take more than 200000. The
    // room therefore runs out during the writing.
    faults::roomLeft(64 * 1024);
    const QString error = errorOf([&] { writeVerseDatabase(out, someVerses(20000), Translation()); });
    // The limit is lifted before the first check, since a failed check leaves the function at
    // once.
    faults::reset();
    QVERIFY2(error.contains(QLatin1String("the disk is full")), qPrintable(error));
    // Files whose names begin with a dot are listed only with QDir::Hidden; without it a hidden
    // leftover would go unnoticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Exit code 0 is success, 1 an import that failed and 2 a wrong call, which prints the usage. An
// argument that begins with '@' is a file in the folder of the run, which does not exist yet when
// this table is made.
void TestBibleImport::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // expected in standard output, or in standard error on failure

    QTest::newRow("help") << QStringList{"--help"} << 0 << "--sword <module>";
    QTest::newRow("list") << QStringList{"--list"} << 0 << "engWEB2015eb\ten\tWorld English Bible";
    QTest::newRow("osis") << QStringList{"--osis", FixturePath, "@out.mdb"} << 0 << "Imported 3 books";
    QTest::newRow("progress") << QStringList{"--progress", "--osis", FixturePath, "@out.mdb"} << 0 << "progress 100";
    QTest::newRow("missing module") << QStringList{"--sword", "NoSuchModule", "@out.mdb"} << 1
                                    << "lectoria-import: no SWORD module named \"NoSuchModule\"";
    QTest::newRow("missing file") << QStringList{"--osis", "/nonexistent.xml", "@out.mdb"} << 1
                                  << "cannot read /nonexistent.xml";
    // The fixture is source and output at once, so writing over the output would destroy the
    // source.
    QTest::newRow("existing output") << QStringList{"--osis", FixturePath, FixturePath} << 1 << "already exists";
    QTest::newRow("no output") << QStringList{"--osis", FixturePath} << 2 << "Usage:";
    QTest::newRow("both sources") << QStringList{"--osis", FixturePath, "--sword", "x", "@out.mdb"} << 2 << "Usage:";
}

void TestBibleImport::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QTemporaryDir folder;
    // "@out.mdb" becomes the path of out.mdb in this row's own folder. Other arguments, such as
    // the fixture's path, pass unchanged.
    for (QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('@'))) {
            argument = folder.filePath(argument.mid(1));
        }
    }
    const QByteArray fixtureBefore = [] {
        QFile file(FixturePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    const QString shown = exitCode == 0 ? run.out : run.err;
    QVERIFY2(shown.contains(output), qPrintable(run.out + run.err));
    // A database is expected exactly when the run succeeded and was an import. The calls for help
    // and for the list succeed too, but they have a single argument and write nothing.
    QCOMPARE(QFile::exists(folder.filePath(QStringLiteral("out.mdb"))), exitCode == 0 && arguments.size() > 1);
    QFile fixture(FixturePath);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(fixture.readAll(), fixtureBefore);
}

void TestBibleImport::notARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("folder") << "folder";
}

// A pipe would keep the importer waiting for a writer for ever: it and other files that are not
// regular files are refused at once, and nothing is written.
void TestBibleImport::notARegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source.xml"));
    if (kind == u"pipe") {
        // 0600 lets the owner read and write the pipe, so the importer cannot refuse it for lack
        // of permission and has to notice what kind of file it is.
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkdir(source));
    }
    const ToolRun run = runTool({QStringLiteral("--osis"), source, folder.filePath(QStringLiteral("out.mdb"))});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("is not a regular file")), qPrintable(run.err));
    // Neither a pipe nor a folder is listed under QDir::Files, so the source does not appear. An
    // empty list means that there is no database and no partial file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// An import stopped with SIGTERM while it writes (Cancel in Lectoria) removes the database it was
// making.
void TestBibleImport::stoppedImportLeavesNothing()
{
    QTemporaryDir folder;
    QProcess tool;
    tool.start(QStringLiteral(LECTORIA_IMPORT_BIN),
               {QStringLiteral("--progress"), QStringLiteral("--osis"), QStringLiteral(LECTORIA_WEB_OSIS),
                folder.filePath(QStringLiteral("web.mdb"))});
    QByteArray output;
    // Waits until the program reports 81 percent. The output is gathered over several reads,
    // because a line can arrive in pieces. The loop also ends when nothing comes for a minute or
    // the program stops, and the check after it then shows the last output.
    while (!output.contains("progress 81\n") && tool.waitForReadyRead(60000)) {
        output += tool.readAllStandardOutput();
    }
    QVERIFY2(output.contains("progress 81\n"), output.right(200).constData());
    // Proves that the signal will come while a partial file exists. Without this, the empty folder
    // at the end could also mean that the writing had not begun.
    QVERIFY(!QDir(folder.path()).entryList({QStringLiteral("web.mdb.partial-*")}, QDir::Files).isEmpty());
    tool.terminate();
    QVERIFY(tool.waitForFinished(10000));
    // Qt reports a process ended by a signal as CrashExit. The program therefore has to clean up
    // and still end by the signal, not with an ordinary exit code.
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestBibleImport::worldEnglishBibleRoundTrip()
{
    const ImportedBible sword = readSwordModule(QStringLiteral("engWEB2015eb"));
    const ImportedBible osis = readOsisFile(QStringLiteral(LECTORIA_WEB_OSIS));
    QCOMPARE(sword.translation.abbreviation, QStringLiteral("WEB"));
    QCOMPARE(sword.translation.language, QStringLiteral("en"));
    QVERIFY(!sword.translation.licence.isEmpty());
    QCOMPARE(sword.bookCount(), 66);
    QVERIFY(sword.skippedBooks.contains(QStringLiteral("Tob")));
    // The sizes must agree before the loop, which reads both lists at the same index. It also
    // relies on both readers giving the same order.
    QCOMPARE(osis.verses.size(), sword.verses.size());
    for (qsizetype i = 0; i < sword.verses.size(); ++i) {
        const VerseLine& a = sword.verses.at(i);
        const VerseLine& b = osis.verses.at(i);
        const QString where = QStringLiteral("%1 %2:%3").arg(a.book).arg(a.chapter).arg(a.verse);
        QVERIFY2(a.book == b.book && a.chapter == b.chapter && a.verse == b.verse, qPrintable(where));
        QVERIFY2(a.body == b.body, qPrintable(where + QLatin1Char(' ') + a.body + QLatin1String(" | ") + b.body));
    }
    QCOMPARE(bodyAt(sword, 43, 3, 16), QStringLiteral("For God so loved the world, that he gave his only born Son, "
                                                      "that whoever believes in him should not perish, but have "
                                                      "eternal life."));
    // The module keeps its glossary in the entry of the last verse, after the end of the book.
    QCOMPARE(bodyAt(sword, 66, 22, 21),
             QStringLiteral("The grace of the Lord Jesus Christ be with all the saints. Amen."));
    // Empty places: Luke 17:36, Acts 8:37, 15:34, 24:7 and Romans 16:25 hold only a note; Romans
    // 16:26 is empty and 16:27 linked to it, and 3 John 1:15 and Revelation 12:18 are places of
    // the versification that the module leaves empty. Its OSIS export gives only the first five.
    QCOMPARE(sword.emptyVerses, 9);
    QCOMPARE(osis.emptyVerses, 5);

    // Verses per book as the module itself renders them: every entry with text of the 66 books.
    QMap<int, int> own;
    // Reads the module a second time directly through the SWORD library, so that the reader's
    // count is checked against one that does not come from it. The manager owns the module, so the
    // pointer is valid only as long as the manager lives.
    sword::SWMgr manager;
    sword::SWModule* module = manager.getModule("engWEB2015eb");
    QVERIFY(module);
    // Moving past the last entry sets an error instead of moving on; popError() returns it, clears
    // it and so ends the loop.
    for (module->setPosition(sword::TOP); !module->popError(); module->increment()) {
        // The module hands out its key as the general type. Only the verse key knows the OSIS name
        // of the book.
        const auto* key = dynamic_cast<const sword::VerseKey*>(module->getKey());
        const int book = osisBookNumber(QString::fromUtf8(key->getOSISBookName()));
        // A book outside the 66 has no positive number, and an entry that is blank once its markup
        // is stripped is an empty place. The import leaves both out, so the count has to do the
        // same.
        if (book > 0 && QString::fromUtf8(module->stripText()).trimmed().size() > 0) {
            ++own[book];
        }
    }
    QMap<int, int> imported;
    for (const VerseLine& v : sword.verses) {
        ++imported[v.book];
    }
    // Comparing the whole maps also finds a book that only one side has.
    QCOMPARE(imported, own);

    // No verse holds more than its own text: the longest is Romans 14:23, with the doxology that
    // other editions number 16:25-27, as the module renders it.
    const VerseLine* longest = &sword.verses.constFirst();
    for (const VerseLine& v : sword.verses) {
        // Strictly greater, so the first of several equally long verses would be kept.
        if (v.body.size() > longest->body.size()) {
            longest = &v;
        }
    }
    QCOMPARE(QStringLiteral("%1 %2:%3").arg(longest->book).arg(longest->chapter).arg(longest->verse),
             QStringLiteral("45 14:23"));
    sword::VerseKey romans("Romans 14:23");
    module->setKey(romans);
    // The module's text goes through the same cleaning function before the comparison, so
    // differences in blanks do not count as differences in the verse.
    QCOMPARE(longest->body, cleanVerseText(QString::fromUtf8(module->stripText())));
}

// Makes a main() with a core application and no window system. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestBibleImport)
#include "TestBibleImport.moc"
