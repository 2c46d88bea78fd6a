/*
 * Checks reading and writing single cells by table, key and column number, and the loading and
 * searching that stand behind them. Each test starts from a fresh three-row file that init() makes
 * and opens; tests that need other tables build a file of their own through the SQLite API. A
 * second SQLite connection plays the other program, changing or locking the file behind the open
 * Database. Results are looked at from two sides: a recordset shows the rows held in memory, while
 * readCell or a newly opened Database shows what the file holds. Write faults are switched on
 * inside a test and lifted by init() and cleanup().
 */
#include "FaultyVfs.h"
#include "Fixtures.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <limits>

// One cell of a row addressed by the row's key: read as the file holds it now (another program
// may have changed it), and written without any cursor, so recordsets stay where they stand.
class TestDatabaseCells : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The same path for each test; init() makes the file anew there, and setNoteElsewhere()
    // reaches it by this name.
    QString m_path;
    // The database under test. Some tests close it or open it again with other arguments, so a
    // recordset should be taken from it after that point.
    std::unique_ptr<Database> m_db;

    // Sets the Note of row `id` through a connection of its own, as another program would.
    void setNoteElsewhere(int id, const char* note)
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE tblMain SET Note = ?1 WHERE ID = ?2", -1, &update, nullptr);
        // A null note leaves ?1 unbound, and SQLite takes an unbound parameter as NULL, so the
        // cell becomes Null and not empty text.
        if (note)
            sqlite3_bind_text(update, 1, note, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, id);
        // Outside an explicit transaction the update is committed by this step, so the file holds
        // the new note when the helper returns.
        QCOMPARE(sqlite3_step(update), SQLITE_DONE);
        // The statement goes before its connection: sqlite3_close refuses with SQLITE_BUSY while a
        // statement is still open.
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

private Q_SLOTS:
    // Qt Test runs this once, before the first init(), so the fault layer is in place before this
    // class opens any database.
    void initTestCase() { faults::install(); }

    void init()
    {
        // Faults are lifted first, since making the file below needs writes that succeed.
        faults::reset();
        // Closes the database the last test left open before its file is made again at the same
        // path.
        m_db.reset();
        // The rows get the IDs 2, 3 and 4, for verses 1, 2 and 3. Column 0 is the ID and column 5
        // the Note; only ID 3 starts with a note, the other two hold Null. The keys and columns
        // used in the tests below rest on this.
        m_path = makeSmallDatabase(m_dir.filePath(QStringLiteral("bible.mdb")),
                                   {"1|1|1|In the beginning.", "1|1|2|And the earth.|a note", "1|1|3|And God said."});
        m_db = Database::open(m_path);
    }

    // Qt Test calls this after a failed test too, so a fault switched on by a test that stopped
    // early does not reach the next one.
    void cleanup() { faults::reset(); }

    void readTakesWhatAnotherProgramStored_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("elsewhere"); // "<null>" for Null
        // ID 2 starts with Null and ID 3 with "a note", so the three rows cover Null to text, text
        // to other text, and text to Null.
        QTest::newRow("a note where there was none") << 2 << "written elsewhere ";
        QTest::newRow("a note changed") << 3 << "changed ";
        QTest::newRow("a note removed") << 3 << "<null>";
    }
    void readTakesWhatAnotherProgramStored()
    {
        QFETCH(int, id);
        QFETCH(QString, elsewhere);
        // Opened and placed on the row before the outside change, so that it still shows the old
        // note afterwards.
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("ID=%1").arg(id));
        const bool isNull = elsewhere == QLatin1String("<null>");
        // The bytes from toUtf8() are a temporary that lives until this whole call ends, which is
        // long enough because the helper has finished with them by then.
        setNoteElsewhere(id, isNull ? nullptr : elsewhere.toUtf8().constData());
        QVERIFY(rs->field(5) != (isNull ? jet::Value::null() : jet::Value::fromText(elsewhere))); // not yet seen

        // This call goes to the file. Besides returning the new value it brings the loaded row up
        // to date, which the recordset opened earlier shows without being moved or reopened.
        const jet::Value read = m_db->readCell(QStringLiteral("tblMain"), id, 5);
        QCOMPARE(read.isNull(), isNull);
        if (!isNull)
            QCOMPARE(read.text, elsewhere);
        QVERIFY(rs->field(5) == read); // the row in memory follows
        // The cursor has not left its row.
        QCOMPARE(rs->field(0).integer, id);
    }

    void writeGoesToTheKeyedRowWhereverCursorsStand()
    {
        // A newly opened recordset stands on its first row, here ID 2, away from the row to be
        // written.
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        // Its single row is verse 3, which is ID 4: this cursor stands on the very row written
        // next.
        auto query = m_db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE Verse = 3"));
        m_db->writeCell(QStringLiteral("tblMain"), 4, 5, jet::Value::fromText(QStringLiteral("by key ")));
        QCOMPARE(rs->field(0).integer, 2); // the cursors stay
        QVERIFY(rs->field(5).isNull());
        // The query was opened before the write and still shows the new note, so it reads the
        // row's present value and not a copy taken at opening.
        QCOMPARE(query->field(5).text, QStringLiteral("by key "));
        // A second Database loads the file afresh, which proves that the write reached the file
        // and not just memory.
        QCOMPARE(Database::open(m_path)->readCell(QStringLiteral("tblMain"), 4, 5).text, QStringLiteral("by key "));
    }

    // A cell written twice holds the last value: in memory, for a search over its column, in the
    // file, and when the file is opened again.
    void writtenCellHoldsItsValue_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern"); // a Like pattern that finds it; empty for none
        // The pattern is in small letters and the text in capitals, so a match needs case folding
        // for É as well as for ASCII letters.
        QTest::newRow("text beyond ASCII") << false << QStringLiteral("Σοφία and ÉCOLE ") << QStringLiteral("*école*");
        // A default QString passed through fromText must still count as text. The empty pattern
        // makes the test skip its Like search.
        QTest::newRow("empty text, not Null") << false << QString() << QStringLiteral("");
        QTest::newRow("Null") << true << QString() << QString();
    }
    void writtenCellHoldsItsValue()
    {
        QFETCH(bool, isNull);
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        const jet::Value value = isNull ? jet::Value::null() : jet::Value::fromText(text);
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        // The draft is there to be replaced: a column index or cached text that kept the first
        // write would give itself away in the search for "draft" below.
        m_db->writeCell(QStringLiteral("tblMain"), 3, 5, jet::Value::fromText(QStringLiteral("a first draft ")));
        m_db->writeCell(QStringLiteral("tblMain"), 3, 5, value);

        rs->findFirst(QStringLiteral("ID=3"));
        QVERIFY(rs->field(5) == value);
        // Looks for both earlier values of the cell, the draft and the "a note" from init(). No
        // other row holds either, so a match could come only from a stale entry.
        rs->findFirst(QStringLiteral("Note like '*draft*' OR Note like '*a note*'"));
        QVERIFY(rs->noMatch());
        // Tells Null from empty text: the row is found when Null was written and must not be found
        // when the text is merely empty.
        rs->findFirst(QStringLiteral("ID=3 AND Note IS NULL"));
        QCOMPARE(rs->noMatch(), !isNull);
        if (!pattern.isEmpty()) {
            rs->findFirst(QStringLiteral("Note like '%1'").arg(pattern));
            QVERIFY(!rs->noMatch());
            QCOMPARE(rs->field(0).integer, 3);
        }
        QVERIFY(m_db->readCell(QStringLiteral("tblMain"), 3, 5) == value);
        // Closes the database first, so that the last check depends on the file alone.
        m_db.reset();
        // The Database here is a temporary, destroyed at the end of the statement; the recordset
        // is read after it is gone.
        auto again = Database::open(m_path)->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE ID=3"));
        QVERIFY(again->field(5) == value);
    }

    // Numbers are held in 32 bits while they fit; one that does not, loaded or written, makes
    // the column hold 64, and every number keeps its value, in memory and for a search.
    void numbersKeepTheirValues_data()
    {
        QTest::addColumn<QList<qint64>>("loaded");
        QTest::addColumn<qint64>("written"); // into the second row, after the load
        // Held as qint64 so that high + 1 (2147483648) and low - 1 (-2147483649) below are
        // computed without overflow.
        const qint64 low = std::numeric_limits<std::int32_t>::min();
        const qint64 high = std::numeric_limits<std::int32_t>::max();
        QTest::newRow("small") << QList<qint64>{1, -7, 0} << qint64(31102);
        // Both bounds still fit in 32 bits; the row after this one goes one step past each of
        // them.
        QTest::newRow("32-bit bounds") << QList<qint64>{low, high, 0} << high;
        QTest::newRow("wider than 32 bits in the file") << QList<qint64>{3, high + 1, low - 1} << qint64(-2);
        QTest::newRow("wider written after the load") << QList<qint64>{3, 4, 5} << std::numeric_limits<qint64>::max();
        QTest::newRow("narrow written over wide")
            << QList<qint64>{std::numeric_limits<qint64>::min(), 2, 9} << qint64(1);
    }
    void numbersKeepTheirValues()
    {
        QFETCH(QList<qint64>, loaded);
        QFETCH(qint64, written);
        const QString path = m_dir.filePath(QStringLiteral("numbers.mdb"));
        // Each data row uses the same file name, and CREATE TABLE would fail if the table of the
        // row before were still there.
        QFile::remove(path);
        QByteArray sql = "CREATE TABLE tblNumbers (ID INTEGER PRIMARY KEY, N INTEGER);";
        for (int i = 0; i < loaded.size(); ++i)
            sql += "INSERT INTO tblNumbers VALUES (" + QByteArray::number(i + 1) + ", " +
                   QByteArray::number(loaded[i]) + ");";
        sqlite3* created = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &created), SQLITE_OK);
        QCOMPARE(sqlite3_exec(created, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(created);
        auto db = Database::open(path);
        // Key 2 is the second number, as the IDs count from 1; column 1 is N. In "wider written
        // after the load" this is the moment a column loaded with 3, 4, 5 has to take a 64-bit
        // number.
        db->writeCell(QStringLiteral("tblNumbers"), 2, 1, jet::Value::fromInteger(written));
        QList<qint64> expected = loaded;
        expected[1] = written;
        auto rs = db->openRecordset(QStringLiteral("tblNumbers"));
        // The rows come in key order, so they can be matched with the list one by one, neighbours
        // of the written number included.
        for (const qint64 n : expected) {
            QVERIFY(!rs->eof());
            QCOMPARE(rs->field(1).integer, n);
            rs->moveNext();
        }
        // The third number occurs once in each data set, so the search must stop at ID 3. In
        // "wider than 32 bits in the file" it is -2147483649, which would be missed or confused if
        // the search cut it to 32 bits.
        rs->findFirst(QStringLiteral("N = %1").arg(expected[2]));
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->field(0).integer, 3);
        auto again = Database::open(path)->openRecordset(QStringLiteral("SELECT * FROM tblNumbers WHERE ID = 2"));
        QCOMPARE(again->field(1).integer, written);
    }

    // Large tables are read in pieces at once, each through a connection of its own: a table in
    // two halves and another beside it. The rows are the same as when another program holds the
    // write lock and one connection reads them all: numbers that outgrow 32 bits in one half only,
    // texts in one half only, kinds mixed in a column, gaps between the keys.
    void largeTablesReadInPiecesAsInOne()
    {
        const QString path = m_dir.filePath(QStringLiteral("large.mdb"));
        QFile::remove(path);
        // This connection stays open after making the tables, because it later holds the write
        // lock.
        sqlite3* created = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &created), SQLITE_OK);
        // Row i, from 0 to 19999, has the key 3i + 1 below 10000 and 40000 + i from there on, so
        // keys run 1 to 29998, then 50000 to 59999. N passes 32 bits at i = 15000 alone. Early has
        // text below 9000, Late above 12000 with one empty text at 11000, and Mixed turns through
        // integer, text and Null.
        QCOMPARE(sqlite3_exec(created,
                              "PRAGMA journal_mode=WAL;"
                              "CREATE TABLE tblLarge (ID INTEGER PRIMARY KEY, N INTEGER, Early TEXT, Late TEXT, Mixed);"
                              "WITH RECURSIVE r(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM r WHERE i < 19999) "
                              "INSERT INTO tblLarge SELECT "
                              "  CASE WHEN i < 10000 THEN 3 * i + 1 ELSE 40000 + i END,"
                              "  CASE WHEN i = 15000 THEN 5000000000 ELSE i - 7 END,"
                              "  CASE WHEN i < 9000 THEN 'früh ' || i END,"
                              "  CASE WHEN i > 12000 THEN 'spät ' || i WHEN i = 11000 THEN '' END,"
                              "  CASE i % 3 WHEN 0 THEN i WHEN 1 THEN 'x' || i END "
                              "FROM r;"
                              "CREATE TABLE tblMarks (ID INTEGER PRIMARY KEY, Book INTEGER, Colour INTEGER);"
                              "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 5000) "
                              "INSERT INTO tblMarks SELECT i, i / 100, i % 7 FROM r;"
                              "PRAGMA wal_checkpoint(TRUNCATE);", // the rows in the file, which tells their number
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Opens a new Database on each call, so the table is loaded again under whatever lock
        // stands at that moment, and copies all its cells for comparison.
        const auto rows = [&path](const char* table) {
            std::vector<std::vector<jet::Value>> all;
            auto rs = Database::open(path)->openRecordset(QString::fromLatin1(table));
            for (; !rs->eof(); rs->moveNext()) {
                std::vector<jet::Value> row;
                for (int c = 0; c < rs->fieldCount(); ++c)
                    row.push_back(rs->field(c));
                all.push_back(std::move(row));
            }
            return all;
        };
        const auto halves = rows("tblLarge");
        const auto marks = rows("tblMarks");
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. Readers
        // can still go on, so the loads below succeed and differ only in how they are done.
        QCOMPARE(sqlite3_exec(created, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto whole = rows("tblLarge");
        const auto marksInOne = rows("tblMarks");
        // Nothing was written in this transaction; it ends just to give the lock back.
        QCOMPARE(sqlite3_exec(created, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(created);
        QCOMPARE(halves.size(), std::size_t(20000));
        // Equality alone would also hold if both ways of reading went wrong alike, so the checks
        // that follow compare single cells with values worked out from the SQL.
        QVERIFY(halves == whole);
        // Index and i agree, as the keys rise with i: 3 * 9999 + 1 = 29998, the last key before
        // the gap, and 40000 + 10000 = 50000, the first after it.
        QCOMPARE(halves[9999][0].integer, 29998);
        QCOMPARE(halves[10000][0].integer, 50000);
        QCOMPARE(halves[15000][1].integer, 5000000000);
        QCOMPARE(halves[8999][2].text, QStringLiteral("früh 8999"));
        QCOMPARE(halves[11000][3].text, QString());
        // Null and empty text both give an empty string, so the kind has to be checked as well.
        QVERIFY(halves[11000][3].kind == jet::Value::Kind::Text);
        QCOMPARE(halves[19999][3].text, QStringLiteral("spät 19999"));
        QCOMPARE(marks.size(), std::size_t(5000));
        QVERIFY(marks == marksInOne);
        // Index 4999 is i = 5000: 5000 / 100 = 50, and 5000 % 7 = 2.
        QCOMPARE(marks[4999][1].integer, 50);
        QCOMPARE(marks[4999][2].integer, 2);
    }

    // A table named to be read when asked for is read then, as the file holds it at that time,
    // and is in every way the table it would have been: its rows in a recordset and by cell,
    // written to, there for CREATE TABLE, asked for inside a transaction. A name the file does
    // not hold stays a table that does not exist.
    void tableReadWhenAskedFor()
    {
        // The first name differs in case from tblDates in the file, and must still put off its
        // reading; the second names a table the file does not have.
        const QStringList later{QStringLiteral("tbldates"), QStringLiteral("tblNone")};
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other,
                              "CREATE TABLE tblDates (ID INTEGER PRIMARY KEY, Verse INTEGER, Changed TEXT);"
                              "INSERT INTO tblDates VALUES (1, 2, 'then');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // Opened again because tblDates was added to the file after init() had opened it.
        m_db = Database::open(m_path, later);
        // Stored after the open and before the table is first asked for, so this row shows up
        // below only if the reading was really put off.
        QCOMPARE(sqlite3_exec(other, "INSERT INTO tblDates VALUES (2, 3, 'after the open')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        // The name is taken although no row of the table has been asked for yet.
        QVERIFY_THROWS_EXCEPTION(StoreError, m_db->execute(QStringLiteral("CREATE TABLE tblDates (ID COUNTER)")));
        auto rs = m_db->openRecordset(QStringLiteral("SELECT * FROM tblDates WHERE Verse = 3"));
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->field(2).text, QStringLiteral("after the open"));
        m_db->writeCell(QStringLiteral("tblDates"), 1, 2, jet::Value::fromText(QStringLiteral("now")));
        QCOMPARE(Database::open(m_path)->readCell(QStringLiteral("tblDates"), 1, 2).text, QStringLiteral("now"));
        QVERIFY_THROWS_EXCEPTION(StoreError, m_db->openRecordset(QStringLiteral("tblNone")));

        // A new Database, in which tblDates is once more unread, so that its first use falls
        // inside the transaction.
        m_db = Database::open(m_path, later);
        m_db->beginTransaction();
        // A write is already pending when tblDates is read for the first time; that reading must
        // neither fail nor disturb it.
        m_db->writeCell(QStringLiteral("tblMain"), 2, 5, jet::Value::fromText(QStringLiteral("in the transaction ")));
        QCOMPARE(m_db->openRecordset(QStringLiteral("tblDates"))->recordCount(), 2);
        m_db->writeCell(QStringLiteral("tblDates"), 2, 2, jet::Value::fromText(QStringLiteral("changed")));
        m_db->commitTransaction();
        // Both writes are looked up in the file: the one made before the late reading and the one
        // made to the table just read.
        auto again = Database::open(m_path);
        QCOMPARE(again->readCell(QStringLiteral("tblDates"), 2, 2).text, QStringLiteral("changed"));
        QCOMPARE(again->readCell(QStringLiteral("tblMain"), 2, 5).text, QStringLiteral("in the transaction "));
    }

    // Keys at both ends of what a rowid can be: the table loads, in order.
    void keysAtTheEndsOfTheirRange()
    {
        const QString path = m_dir.filePath(QStringLiteral("ends.mdb"));
        QFile::remove(path);
        sqlite3* created = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &created), SQLITE_OK);
        // The rows are inserted as last, first, middle, so the order found below comes from the
        // keys. The distance between the outer keys is 2^64 - 1, more than a signed 64-bit number
        // holds, which matters to code that splits or measures a key range by subtraction.
        QCOMPARE(
            sqlite3_exec(created,
                         "CREATE TABLE tblEnds (ID INTEGER PRIMARY KEY, T TEXT);"
                         "INSERT INTO tblEnds VALUES (9223372036854775807, 'last'), (-9223372036854775808, 'first'),"
                         " (0, 'middle');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(created);
        auto rs = Database::open(path)->openRecordset(QStringLiteral("tblEnds"));
        for (const char* text : {"first", "middle", "last"}) {
            QVERIFY(!rs->eof());
            QCOMPARE(rs->field(1).text, QString::fromLatin1(text));
            rs->moveNext();
        }
        // Exactly three rows: neither end was dropped or read twice.
        QVERIFY(rs->eof());
    }

    void addressThatNamesNoCellThrows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        // The IDs run from 2 to 4, so keys 1 and 5 lie just outside on either side; column 6 is
        // one past the Note.
        QTest::newRow("no such row") << "tblMain" << 1 << 5;
        QTest::newRow("row after the last") << "tblMain" << 5 << 5;
        QTest::newRow("no such table") << "tblOther" << 2 << 5;
        QTest::newRow("no such column") << "tblMain" << 2 << 6;
    }
    void addressThatNamesNoCellThrows()
    {
        QFETCH(QString, table);
        QFETCH(int, key);
        QFETCH(int, column);
        QVERIFY_THROWS_EXCEPTION(StoreError, m_db->readCell(table, key, column));
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 m_db->writeCell(table, key, column, jet::Value::fromText(QStringLiteral("x"))));
    }

    void rowGoneFromTheFileThrowsOnRead()
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "DELETE FROM tblMain WHERE ID = 3", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The row is still loaded, so this must fail on what the file says and not answer from
        // memory.
        QVERIFY_THROWS_EXCEPTION(StoreError, m_db->readCell(QStringLiteral("tblMain"), 3, 5));
        // The failed read leaves the loaded row alone: a recordset opened afterwards still finds
        // ID 3 with its old note.
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("ID=3"));
        QCOMPARE(rs->field(5).text, QStringLiteral("a note")); // memory as it was
    }

    void failedWriteChangesNothing()
    {
        faults::failWrites(true);
        QVERIFY_THROWS_EXCEPTION(
            StoreError, m_db->writeCell(QStringLiteral("tblMain"), 3, 5, jet::Value::fromText(QStringLiteral("lost"))));
        // Lifted before the checks, so that they look at what the failed write left behind with no
        // fault in the way.
        faults::reset();
        QCOMPARE(m_db->readCell(QStringLiteral("tblMain"), 3, 5).text, QStringLiteral("a note"));
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("ID=3"));
        QCOMPARE(rs->field(5).text, QStringLiteral("a note"));
    }

    // Many cells in one transaction: all of them, or none when any fails.
    void manyCellsAllOrNothing_data()
    {
        QTest::addColumn<QString>("fault"); // "", "missing row", "failed write"
        QTest::newRow("written") << "";
        QTest::newRow("a row missing") << "missing row";
        QTest::newRow("the disk refuses") << "failed write";
    }
    void manyCellsAllOrNothing()
    {
        QFETCH(QString, fault);
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        // Rows 2 and 4 both start with Null, so any text found in them afterwards came from this
        // call.
        std::vector<std::pair<qint64, jet::Value>> values{{2, jet::Value::fromText(QStringLiteral("first "))},
                                                          {4, jet::Value::fromText(QStringLiteral("third "))}};
        // The missing row is put last: the two good cells come before it in the list, and must not
        // remain when it fails.
        if (fault == QLatin1String("missing row"))
            values.push_back({99, jet::Value::fromText(QStringLiteral("nowhere "))});
        if (fault == QLatin1String("failed write"))
            faults::diskFull(true);
        // After a failure the cells are Null again, and the text of a Null value is empty.
        const QString expected2 = fault.isEmpty() ? QStringLiteral("first ") : QString();
        const QString expected4 = fault.isEmpty() ? QStringLiteral("third ") : QString();
        if (fault.isEmpty())
            m_db->writeCells(QStringLiteral("tblMain"), 5, values);
        else
            QVERIFY_THROWS_EXCEPTION(StoreError, m_db->writeCells(QStringLiteral("tblMain"), 5, values));
        faults::reset();
        // The recordset is looked at before readCell, which refreshes the loaded row from the file
        // and would hide a value wrongly left in memory.
        rs->findFirst(QStringLiteral("ID=2"));
        QCOMPARE(rs->field(5).text, expected2);
        rs->findFirst(QStringLiteral("ID=4"));
        QCOMPARE(rs->field(5).text, expected4);
        QCOMPARE(m_db->readCell(QStringLiteral("tblMain"), 4, 5).text, expected4);
        QCOMPARE(m_db->readCell(QStringLiteral("tblMain"), 2, 5).text, expected2);
        // The row that was not in the list keeps its note, whatever the outcome.
        QCOMPARE(m_db->readCell(QStringLiteral("tblMain"), 3, 5).text, QStringLiteral("a note"));
    }

    // The first search made ready on a thread of its own while the reader reads: its finds and
    // queries are those of a database that never did, whatever is written meanwhile.
    void searchMadeReadyFindsTheSame_data()
    {
        QTest::addColumn<QString>("meanwhile"); // "", "note", "text", "texts"
        QTest::newRow("nothing written") << "";
        QTest::newRow("notes written") << "note";
        QTest::newRow("a verse's text written") << "text";
        QTest::newRow("verses' texts written at once") << "texts";
    }
    void searchMadeReadyFindsTheSame()
    {
        QFETCH(QString, meanwhile);
        // Large enough (about 1 MB of text) that its searches go through the column's words.
        const QString path = m_dir.filePath(QStringLiteral("ready.mdb"));
        // Each data row builds the file anew under the same name.
        QFile::remove(path);
        sqlite3* created = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &created), SQLITE_OK);
        // Every seventh verse says "Loving" and the others "kind". The random part is written in
        // hex digits, which cannot spell any of the words searched for, so chance never adds a
        // match.
        QCOMPARE(
            sqlite3_exec(created,
                         "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, Body TEXT, Note TEXT);"
                         "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 20000) "
                         "INSERT INTO tblMain SELECT i, 'Verse ' || i || ' of the Lord, '"
                         "  || CASE i % 7 WHEN 0 THEN 'Loving ' ELSE 'kind ' END || hex(randomblob(8)), NULL FROM r;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(created);
        // Gathers the IDs a query gives, then adds two more: the first match from the front and
        // the one found going back from the last row, each -1 when there is none. The result is
        // thus always two longer than the number of matches.
        const auto found = [](Database& db, const QString& criterion) {
            std::vector<qint64> ids;
            auto rs = db.openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE ") + criterion);
            for (; !rs->eof(); rs->moveNext())
                ids.push_back(rs->field(0).integer);
            auto table = db.openRecordset(QStringLiteral("tblMain"));
            table->findFirst(criterion);
            ids.push_back(table->noMatch() ? -1 : table->field(0).integer);
            table->moveLast();
            table->findPrevious(criterion);
            ids.push_back(table->noMatch() ? -1 : table->field(0).integer);
            return ids;
        };
        auto ready = Database::open(path);
        // The writes below follow at once, so they may come while the search is still being made
        // ready.
        ready->prepareSearch(QStringLiteral("tblMain"), QStringLiteral("Body"));
        const auto text = [](const char* t) { return jet::Value::fromText(QString::fromLatin1(t)); };
        // Column 2 is the Note, not the column being prepared; these writes must not upset the
        // search in Body.
        if (meanwhile == QLatin1String("note"))
            for (qint64 id = 1; id <= 50; ++id)
                ready->writeCell(QStringLiteral("tblMain"), id, 2, text("loving note"));
        // These two cases change Body itself, singly in the last row or together in rows 3 and 5,
        // so the prepared words have to follow the new texts.
        if (meanwhile == QLatin1String("text"))
            ready->writeCell(QStringLiteral("tblMain"), 20000, 1, text("Now lovingkindness"));
        if (meanwhile == QLatin1String("texts"))
            ready->writeCells(QStringLiteral("tblMain"), 1, {{3, text("lovingkindness")}, {5, text("Loving")}});
        // Opened after the writes, so it loads them from the file; it never calls prepareSearch
        // and serves as the measure.
        auto plain = Database::open(path);
        // The patterns try a word's beginning, a stretch across two words that starts inside
        // "Lord", and a number cut short: "verse 1999" fits verse 1999 and 19990 to 19999, eleven
        // rows. The Note pattern finds rows only in the "note" case.
        for (const QString& criterion :
             {QStringLiteral("Body like '*loving*'"), QStringLiteral("Body like '*ord, kind*'"),
              QStringLiteral("Body like '*verse 1999*'"), QStringLiteral("Body like '*lovingkindness*'"),
              QStringLiteral("Note like '*loving*'")}) {
            const auto expected = found(*plain, criterion);
            QCOMPARE(found(*ready, criterion), expected);
        }
        // Guards against both databases being wrong alike: one verse holds "lovingkindness" in the
        // "text" and "texts" cases, giving 1 + 2 = 3 entries, and none does otherwise, leaving the
        // two -1 entries.
        QCOMPARE(found(*ready, QStringLiteral("Body like '*lovingkindness*'")).size(),
                 std::size_t(meanwhile.startsWith(QLatin1String("text")) ? 3 : 2));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatabaseCells)
#include "TestDatabaseCells.moc"
