// Bringing a user's verse database up to the current text: the canonical Psalm titles are added
// to the Body of verse 1 and the words of the verses with their Strong's numbers to their table,
// every note stays byte for byte, a backup comes first, a second run changes nothing, and a
// database in use or of another text is refused untouched.

#include "Fixtures.h"
#include "TextUpdate.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StrongsWords.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Every row's Body and Note as stored (Null as an empty optional), by ID.
struct Snapshot
{
    QMap<int, QByteArray> bodies;
    // The optional keeps a Null note apart from an empty one, so an update that turned '' into
    // Null, or the reverse, fails the comparison of two maps.
    QMap<int, std::optional<QByteArray>> notes;
};

// Reads through SQLite itself rather than through Database, so that the tests judge the stored
// bytes independently of the code that Lectoria uses. Closing the last connection to a WAL
// database folds the log into the main file, so later comparisons of file bytes start from a
// settled file.
Snapshot snapshot(const QString& path)
{
    Snapshot result;
    sqlite3* db = nullptr;
    // Read-write: a read-only connection would leave the write-ahead log of a WAL database behind.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID, Body, Note FROM tblMain", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int id = sqlite3_column_int(rows, 0);
        // Takes the raw bytes without any decoding, so line ends and non-ASCII characters are
        // compared exactly. QByteArray copies them, which is needed because SQLite's pointer is
        // valid only until the next step or finalize.
        auto bytes = [&](int column) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(rows, column)),
                              sqlite3_column_bytes(rows, column));
        };
        result.bodies.insert(id, bytes(1));
        result.notes.insert(id, sqlite3_column_type(rows, 2) == SQLITE_NULL ? std::nullopt
                                                                            : std::optional<QByteArray>(bytes(2)));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return result;
}

// Runs a script of one or more statements and stops at the first that fails. The connection is
// closed before the exception is thrown, so a failed script leaves no lock, and a transaction it
// had open is rolled back.
void execute(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // Copied here because the next call frees SQLite's message.
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    if (code != SQLITE_OK) {
        throw std::runtime_error(message.toStdString());
    }
}

// A missing file reads as empty, which lets the refusal for a missing file compare its bytes
// before and after like the other scenarios.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The current text: the rows of the build's verse database.
QVector<VerseLine> currentText()
{
    QVector<VerseLine> text;
    sqlite3* db = nullptr;
    sqlite3_open_v2(LECTORIA_BIBLE_DB, &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* rows = nullptr;
    // The order by ID gives the verses in the order of the database's rows, the same order in
    // which the importer numbers them.
    sqlite3_prepare_v2(db, "SELECT Book, Chapter, Verse, Body FROM tblMain ORDER BY ID", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
        text.append({sqlite3_column_int(rows, 0), sqlite3_column_int(rows, 1), sqlite3_column_int(rows, 2),
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 3)))});
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return text;
}

// What the statement `sql` gives from the file at `path`, every value of every row, as one hash.
QByteArray rowsHash(const QString& path, const char* sql)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &rows, nullptr) == SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const auto* data = reinterpret_cast<const char*>(sqlite3_column_blob(rows, c));
                const QByteArray value(data, sqlite3_column_bytes(rows, c));
                // Type and length go in before each value, so different rows cannot run together
                // into the same bytes: "ab", "c" gives 3:2:ab3:1:c while "a", "bc" gives
                // 3:1:a3:2:bc. Null gives 5:0: and an empty text 3:0:, so these two differ as
                // well.
                hash.addData(QByteArray::number(sqlite3_column_type(rows, c)) + ':' + QByteArray::number(value.size()) +
                             ':' + value);
            }
        }
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return hash.result().toHex();
}

// The fixed order makes the hash independent of how the rows were inserted. With SELECT * the
// number and order of the columns count too, though their names are not hashed.
const char WordRows[] = "SELECT * FROM tblWords ORDER BY ID, Position";
const char NumberRows[] = "SELECT * FROM tblStrongs ORDER BY Number";

// A user's database of the former text, without the Psalm titles and without the words of the
// verses, in WAL mode as Lectoria leaves it, with notes on titled and untitled verses: plain,
// empty, multi-line and non-ASCII.
QString formerTextWithNotes(const QString& folder)
{
    const QString path = copyKjvDatabase(folder);
    QByteArray sql = "BEGIN; DROP TABLE tblWords; DROP TABLE tblStrongs;";
    const QMap<int, QString> titles = kjvPsalmTitles();
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
        // Cuts the title and the blank after it. SQL's substr counts from 1, so a title of 17
        // characters such as "A Psalm of David." puts the blank at 18 and the text at 19, that is
        // size + 2. The size is in bytes and substr counts characters, which agree as long as the
        // title is ASCII.
        sql += QStringLiteral("UPDATE tblMain SET Body = substr(Body, %1) WHERE Book = 19 AND "
                              "Chapter = %2 AND Verse = 1;")
                   .arg(it.value().toUtf8().size() + 2)
                   .arg(it.key())
                   .toUtf8();
    }
    // ID 2 is the first verse and 31103 the last (2 + 31102 - 1), so both ends of the table carry
    // a note. The doubled quotes are SQL's escape for one quote. A hex escape in C++ runs on
    // through every hex digit, so "\x9CLORD" works only because L is not one; a note starting with
    // A to F there would need the literal split. The journal mode comes after COMMIT because it
    // cannot be changed to WAL inside a transaction.
    sql += "UPDATE tblMain SET Note = 'In the beginning' WHERE ID = 2;"
           "UPDATE tblMain SET Note = 'Fled from Absalom: 2 Sam 15.' || char(13, 10) || "
           "'\xE2\x80\x9CLORD\xE2\x80\x9D, \xCE\xB1\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7 ''x''' "
           "WHERE ID = 13960;"
           "UPDATE tblMain SET Note = '' WHERE ID = 14600;"
           "UPDATE tblMain SET Note = 'no title here' WHERE ID = 16397;"
           "UPDATE tblMain SET Note = 'last' WHERE ID = 31103;"
           "COMMIT; PRAGMA journal_mode=WAL;";
    // The close inside execute removes the -wal file while the WAL mode stays recorded in the
    // database. A -wal left beside it would make the update refuse, as the refusals test shows.
    execute(path, sql);
    return path;
}

// The files of a folder, leaving out SQLite's own files beside a database.
QStringList folderEntries(const QString& folder)
{
    // Sorted by name, so the result can be compared directly with a written list.
    QStringList entries = QDir(folder).entryList(QDir::Files, QDir::Name);
    entries.removeIf([](const QString& name) {
        return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
               name.endsWith(QLatin1String("-journal"));
    });
    return entries;
}

} // namespace

// Each test works in a temporary folder of its own, so none depends on what another left behind. A
// slot whose name ends in _data supplies the rows with which Qt Test runs the slot of the same
// name without that ending.
class TestTextUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void addsTitlesAndKeepsNotes();
    void commandLine();
    void addsWordsAndKeepsNotes_data();
    void addsWordsAndKeepsNotes();
    void refusals_data();
    void refusals();

private:
    // Filled once by initTestCase and only read afterwards. The command line tests pass the TSV
    // source instead, and refusals uses a small text of its own.
    QVector<VerseLine> m_text;
};

void TestTextUpdate::initTestCase()
{
    m_text = currentText();
    // A failure here makes Qt Test skip the other tests, so none of them runs against an empty or
    // partial text.
    QCOMPARE(m_text.size(), 31102);
}

void TestTextUpdate::addsTitlesAndKeepsNotes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = formerTextWithNotes(folder.path());
    const Snapshot before = snapshot(path);
    // Makes sure the fixture really lost its titles; otherwise the update would have nothing to
    // add.
    QVERIFY(!before.bodies.value(13960).startsWith("A Psalm of David"));

    const TextUpdateResult first = updateText(path, m_text);
    QCOMPARE(first.updated, 116);
    QCOMPARE(first.backup, path + QStringLiteral(".before-update"));

    const Snapshot after = snapshot(path);
    QVERIFY(after.notes == before.notes);
    const Snapshot pristine = snapshot(QStringLiteral(LECTORIA_BIBLE_DB));
    // Every Body must equal the one in the build's database, so this covers the verses without a
    // title as well.
    QVERIFY(after.bodies == pristine.bodies);
    int changed = 0;
    for (auto it = before.bodies.cbegin(); it != before.bodies.cend(); ++it) {
        // Counts the changed verses independently of the number updateText reports. An ID that
        // vanished would count too, because value() then gives an empty Body.
        changed += after.bodies.value(it.key()) != it.value() ? 1 : 0;
    }
    QCOMPARE(changed, 116);

    const Snapshot backup = snapshot(first.backup);
    QVERIFY(backup.bodies == before.bodies);
    QVERIFY(backup.notes == before.notes);
    QCOMPARE(folderEntries(folder.path()), (QStringList{"bible.mdb", "bible.mdb.before-update"}));

    // Read after the snapshots have closed their connections, so the bytes can change only through
    // the second update.
    const QByteArray updatedFile = fileBytes(path);
    const TextUpdateResult second = updateText(path, m_text);
    QCOMPARE(second.updated, 0);
    // An empty backup path is how updateText says that nothing was changed; the command line tool
    // chooses its message by it.
    QVERIFY(second.backup.isEmpty());
    QVERIFY(fileBytes(path) == updatedFile);
    QCOMPARE(folderEntries(folder.path()), (QStringList{"bible.mdb", "bible.mdb.before-update"}));

    // Lectoria opens the updated file as before.
    const std::unique_ptr<Database> reopened = Database::open(path);
    QCOMPARE(reopened->openRecordset(QStringLiteral("tblMain"))->recordCount(), 31102);
}

void TestTextUpdate::commandLine()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = formerTextWithNotes(folder.path());
    const Snapshot before = snapshot(path);
    // The path must follow --update-text directly because it is that option's value. The tool
    // takes no positional argument and no --out together with it, and would print its help and
    // exit with 2.
    const QStringList arguments{QStringLiteral("--update-text"), path, QStringLiteral("--tsv"),
                                QStringLiteral(LECTORIA_KJV_SOURCE)};
    QStringList outputs;
    // The first run updates the file and the second must find nothing to do, with the same
    // arguments.
    for (int run = 0; run < 2; ++run) {
        QProcess tool;
        tool.start(QStringLiteral(LECTORIA_IMPORT_BIN), arguments);
        // Also false when the tool could not be started, so the exit code below is read only from
        // a process that ran.
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
        outputs << QString::fromUtf8(tool.readAllStandardOutput());
    }
    QVERIFY2(outputs.at(0).contains(QLatin1String("116 verses")), qPrintable(outputs.at(0)));
    QVERIFY2(outputs.at(1).contains(QLatin1String("nothing was changed")), qPrintable(outputs.at(1)));
    const Snapshot after = snapshot(path);
    QVERIFY(after.notes == before.notes);
    QVERIFY(after.bodies.value(13960).startsWith("A Psalm of David, when he fled"));
}

// The update with the words, as a user runs it, on a database made before the words were
// there: the words come in, the titles too where they lacked, every note stays.
void TestTextUpdate::addsWordsAndKeepsNotes_data()
{
    // Either empty or the marker RESTORE TITLES followed by further SQL; the marker is not SQL
    // itself and the test strips it.
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<int>("titles");
    QTest::newRow("former text, no titles, no words") << QByteArray() << 116;
    QTest::newRow("titles, no words") << QByteArray("RESTORE TITLES") << 0;
    // The old tables have a single word, an empty tblStrongs and columns mostly without types. The
    // update must replace them so fully that their rows match the build's, not merely notice that
    // the tables exist.
    QTest::newRow("words of an older import")
        << QByteArray("RESTORE TITLES; CREATE TABLE tblWords(ID, Position, Offset, Word, Strong, Morph, Red, "
                      "PRIMARY KEY(ID, Position)) WITHOUT ROWID; INSERT INTO tblWords VALUES(2, 1, 7, "
                      "'beginning', 'H7225', NULL, 0); CREATE TABLE tblStrongs(Number TEXT PRIMARY KEY, Places) "
                      "WITHOUT ROWID;")
        << 0;
}

void TestTextUpdate::addsWordsAndKeepsNotes()
{
    QFETCH(QByteArray, change);
    QFETCH(int, titles);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = formerTextWithNotes(folder.path());
    // Puts the titles back by copying every Body from the build's database by ID, which leaves the
    // notes alone. The marker has 14 characters, so mid(14) is empty or starts with the semicolon
    // before the extra SQL.
    if (change.startsWith("RESTORE TITLES")) {
        execute(path, "ATTACH '" + QByteArray(LECTORIA_BIBLE_DB) +
                          "' AS pristine; UPDATE tblMain SET Body = (SELECT Body FROM pristine.tblMain p WHERE "
                          "p.ID = tblMain.ID); DETACH pristine;" +
                          change.mid(14));
    }
    // Taken after the change, so the backup is later compared with exactly what the tool was
    // given.
    const Snapshot before = snapshot(path);
    const QStringList arguments{
        QStringLiteral("--update-text"), path,
        QStringLiteral("--tsv"),         QStringLiteral(LECTORIA_KJV_SOURCE),
        QStringLiteral("--words"),       QStringLiteral(LECTORIA_SOURCE_DIR "/data/kjv-words.tsv.gz")};
    QStringList outputs;
    QByteArray afterFirst;
    for (int run = 0; run < 2; ++run) {
        QProcess tool;
        tool.start(QStringLiteral(LECTORIA_IMPORT_BIN), arguments);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        outputs << QString::fromUtf8(tool.readAllStandardOutput());
        if (run == 0) {
            // Kept between the runs with no connection opened in between, so the comparison after
            // the loop shows any write by the second run.
            afterFirst = fileBytes(path);
        }
    }
    // Checks both directions: the line about verses must appear when 116 titles were lacking and
    // must not appear when there were none to add.
    QCOMPARE(outputs.at(0).contains(QLatin1String("116 verses")), titles == 116);
    QVERIFY2(outputs.at(0).contains(QLatin1String("349308 words")), qPrintable(outputs.at(0)));
    QVERIFY2(outputs.at(1).contains(QLatin1String("nothing was changed")), qPrintable(outputs.at(1)));
    QVERIFY(fileBytes(path) == afterFirst);

    const QString pristine = QStringLiteral(LECTORIA_BIBLE_DB);
    const Snapshot after = snapshot(path);
    QVERIFY(after.notes == before.notes);
    QVERIFY(after.bodies == snapshot(pristine).bodies);
    QCOMPARE(rowsHash(path, WordRows), rowsHash(pristine, WordRows));
    QCOMPARE(rowsHash(path, NumberRows), rowsHash(pristine, NumberRows));
    const Snapshot backup = snapshot(path + QStringLiteral(".before-update"));
    QVERIFY(backup.notes == before.notes && backup.bodies == before.bodies);
    // Two runs leave one backup, since the second had nothing to save.
    QCOMPARE(folderEntries(folder.path()), (QStringList{"bible.mdb", "bible.mdb.before-update"}));

    // Lectoria finds the numbers in the updated file.
    const std::unique_ptr<Database> reopened = Database::open(path);
    const strongs::Words words(*reopened);
    QVERIFY(words.available());
    QCOMPARE(words.versesWith(u"G26").size(), 106);
    // Column 5 is read as the note, through Lectoria's own access this time. The optional may be
    // dereferenced because the fixture gives this verse a note.
    QCOMPARE(reopened->readCell(QStringLiteral("tblMain"), 13960, 5).toString(),
             QString::fromUtf8(*before.notes.value(13960)));
}

// A small text and a database that is not ready for it; the update refuses and leaves the file
// as it was, with no backup beside it.
void TestTextUpdate::refusals_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");

    // Each row is book|chapter|verse|Body, with an optional note at the end. The first Body lacks
    // its title, so there is real work to do and a refusal must come before it is written.
    const QStringList former{"19|3|1|LORD, how are they increased|a note", "19|3|2|Many there be",
                             "19|4|1|Hear me when I call"};
    QTest::newRow("open in Lectoria") << "open" << former << "Close Lectoria";
    QTest::newRow("open in another program") << "reader" << former << "in use";
    QTest::newRow("being written by another program") << "writer" << former << "in use";
    QTest::newRow("-wal left beside it") << "wal" << former << "-wal lies beside";
    // IDs start at 2, so the second row, 3:2, is the ID 3 of the message.
    QTest::newRow("Body of another text")
        << "" << QStringList{former.at(0), "19|3|2|Many there are", former.at(2)} << "ID 3 (book 19 3:2) differs";
    QTest::newRow("other verses") << "" << QStringList{former.at(0), "19|3|3|Many there be"}
                                  << "does not hold this text";
    QTest::newRow("fewer rows") << "" << former.mid(0, 2) << "2 rows, the text 3 verses";
    QTest::newRow("more rows") << "" << QStringList(former) + QStringList{"19|4|2|Stand"} << "more rows";
    QTest::newRow("no verse table") << "no table" << former << "not a verse database";
    QTest::newRow("not a database") << "garbage" << former << "not a database";
    QTest::newRow("no such file") << "missing" << former << "does not exist";
}

void TestTextUpdate::refusals()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    const QVector<VerseLine> text{{19, 3, 1, "A Psalm of David. LORD, how are they increased"},
                                  {19, 3, 2, "Many there be"},
                                  {19, 4, 1, "Hear me when I call"}};
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("bible.mdb"));
    makeSmallDatabase(path, rows);
    std::unique_ptr<Database> lectoria;
    sqlite3* other = nullptr;
    if (scenario == QLatin1String("open")) {
        // The mode is stored in the file, so it is still in force when Database::open opens it
        // next.
        execute(path, "PRAGMA journal_mode=WAL"); // as Lectoria left it when it last closed
        lectoria = Database::open(path);
    } else if (scenario == QLatin1String("reader") || scenario == QLatin1String("writer")) {
        sqlite3_open(QFile::encodeName(path).constData(), &other);
        // A plain BEGIN takes no lock, so the reader needs the SELECT to obtain its shared lock,
        // which the open transaction then holds. BEGIN IMMEDIATE takes the write lock at once
        // without changing anything.
        const char* sql = scenario == QLatin1String("reader") ? "BEGIN; SELECT * FROM tblMain" : "BEGIN IMMEDIATE";
        QCOMPARE(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    } else if (scenario == QLatin1String("wal")) {
        // Opening for writing is enough to create the file, which stays empty; it is closed at the
        // end of this block.
        QFile wal(path + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly));
    } else if (scenario == QLatin1String("no table")) {
        execute(path, "DROP TABLE tblMain");
    } else if (scenario == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // These bytes lack the header of an SQLite file. The file is flushed and closed when the
        // block ends, before its bytes are read below.
        file.write(QByteArray(4096, 'x'));
    } else if (scenario == QLatin1String("missing")) {
        QFile::remove(path);
    }
    // The state to preserve is recorded after the scenario is set up and just before the update.
    const QStringList entries = folderEntries(folder.path());
    const QByteArray bytes = fileBytes(path);

    QString error;
    try {
        // If the update does not refuse, error stays empty and the check for the message fails.
        updateText(path, text);
    } catch (const std::runtime_error& e) {
        error = QString::fromUtf8(e.what());
    }
    // Released before the checks, because a failing check returns from the function at once and
    // would leave the connection open.
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    // Compared while Lectoria still holds the file: its own close tidies the folder.
    QCOMPARE(folderEntries(folder.path()), entries);
    QVERIFY(fileBytes(path) == bytes);
}

// Gives the tests a QCoreApplication without a GUI, so they run without a display.
QTEST_GUILESS_MAIN(TestTextUpdate)
#include "TestTextUpdate.moc"
