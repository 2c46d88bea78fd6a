/*
 * Builds a small verse database in a temporary folder and checks how a recordset behaves over it.
 * The slots follow one path: open a table or a SELECT, move or find, then read fields by position
 * and compare IDs, since the ID tells which row the cursor stands on. Write tests go through edit
 * or addNew, setField and update, and some then close the database and read the file again to
 * prove that the text was stored. The shared database is remade before every slot and data row, so
 * a write in one test does not reach the next.
 */
#include "Fixtures.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/jet/Statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>

// The dynaset over the verse table and over tables made by statement: cursor states, moves,
// finds, fields by position, note edits reaching the file, and errors as StoreError.
class TestRecordset : public QObject
{
    Q_OBJECT

private:
    // The folder is declared before the connection, so on destruction the database closes first
    // and the folder is removed after it.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;

    // Each text is book, chapter, verse, body and, if present, a note, parted by bars. The rows
    // get the IDs 2 to 7 in this order, and the expected IDs in the tests count on it: ID 4 is the
    // one row with a note, and book 40 holds IDs 5 and 6. Adding or moving a row here changes the
    // expected results throughout.
    static QStringList rows()
    {
        return {"1|1|1|In the beginning God created the heaven and the earth.",
                "1|1|2|And the earth was without form, and void.",
                "1|1|3|And God said, Let there be light: and there was light.|a note",
                "40|1|1|The book of the generation of Jesus Christ.",
                "40|1|2|Abraham begat Isaac; and Isaac begat Jacob.",
                "66|22|21|The grace of our Lord Jesus Christ be with you all. Amen."};
    }

    // Works where field 0 is the ID, as in the verse tables. The holytext table further down has
    // its text in field 0.
    qint64 id(Recordset& rs) { return rs.field(0).integer; }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before each test function and each of its data rows. The old
        // connection is closed first because the new file is made at the same path.
        m_db.reset();
        m_path = makeSmallDatabase(m_dir.filePath(QStringLiteral("bible.mdb")), rows());
        m_db = Database::open(m_path);
    }

    void tableStandsOnFirstRowInIdOrder()
    {
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        QVERIFY(!rs->bof() && !rs->eof());
        QCOMPARE(rs->recordCount(), 6);
        // The IDs start at 2, not 1, so the first of the six rows has ID 2 and the last has ID 7.
        QCOMPARE(id(*rs), 2);
        QCOMPARE(rs->field(1).integer, 1);
        QCOMPARE(rs->field(4).text, QStringLiteral("In the beginning God created the heaven and the earth."));
        // A verse without a note gives a null value, not an empty text.
        QVERIFY(rs->field(5).isNull());
        rs->moveNext();
        QCOMPARE(id(*rs), 3);
    }

    void movesPastEitherEndSetTheStateWithoutError()
    {
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        // One step back from the first row leaves the rows but is no error: bof becomes true while
        // eof stays false, because the table has rows.
        rs->movePrevious();
        QVERIFY(rs->bof());
        QVERIFY(!rs->eof());
        rs->movePrevious(); // stays before the first row
        QVERIFY(rs->bof());
        // Off either end there is no current row, so reading a field throws although the move
        // itself did not.
        QVERIFY_THROWS_EXCEPTION(StoreError, rs->field(0));
        // However many times the cursor was moved back, a single moveNext returns to the first
        // row. The same holds at the other end, where one movePrevious after two moves past the
        // last row gives ID 7.
        rs->moveNext();
        QCOMPARE(id(*rs), 2);
        rs->moveLast();
        rs->moveNext();
        QVERIFY(rs->eof());
        rs->moveNext();
        QVERIFY(rs->eof());
        rs->movePrevious();
        QCOMPARE(id(*rs), 7);
    }

    void emptySelectIsBeforeFirstAndAfterLast()
    {
        auto rs = m_db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*xyzzy*\""));
        QVERIFY(rs->bof());
        QVERIFY(rs->eof());
        QCOMPARE(rs->recordCount(), 0);
        // On an empty result moveFirst has nowhere to go. It must leave both flags set and not
        // throw, so that callers can test the flags afterwards.
        rs->moveFirst();
        QVERIFY(rs->bof() && rs->eof());
    }

    void selectKeepsAscendingIds_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("like") << "SELECT * FROM tblMain WHERE body like \"*begat*\"" << QList<int>{6};
        // Keywords, table name, field name and pattern all differ in case from what is stored.
        // "God" stands in the bodies of rows 2 and 4.
        QTest::newRow("like any case") << "select * from tblmain where BODY LIKE \"*GOD*\"" << QList<int>{2, 4};
        QTest::newRow("new testament") << "Select * from tblMain where ID > 4" << QList<int>{5, 6, 7};
        // AND binds tighter than OR. Rows 2 and 3 contain "earth" and ID>2 leaves row 3; row 7
        // then comes in through "Amen". If OR were taken first, row 7 would drop out for want of
        // "earth".
        QTest::newRow("and before or")
            << "SELECT * FROM tblMain WHERE body like \"*earth*\" AND ID>2 OR BODY LIKE \"*Amen*\"" << QList<int>{3, 7};
        QTest::newRow("note") << "SELECT * FROM tblMain WHERE note like '*note*'" << QList<int>{4};
        // Row 3 is named twice, once with the number on the left, and must come once. The ID 99
        // has no row and adds nothing, and the result is ascending although 6 is named first.
        QTest::newRow("ids named") << "SELECT * FROM tblMain WHERE ID=6 OR ID=3 OR ID=99 OR 3=ID" << QList<int>{3, 6};
        QTest::newRow("one id") << "SELECT * FROM tblMain WHERE ID=5" << QList<int>{5};
        // An ID term joined by OR to another field must not limit the search to the named ID: book
        // 1 gives rows 2, 3 and 4, and row 6 is added.
        QTest::newRow("ids and a book") << "SELECT * FROM tblMain WHERE ID=6 OR Book=1" << QList<int>{2, 3, 4, 6};
    }
    void selectKeepsAscendingIds()
    {
        QFETCH(QString, sql);
        QFETCH(QList<int>, ids);
        auto rs = m_db->openRecordset(sql);
        QList<int> got;
        for (; !rs->eof(); rs->moveNext())
            got.append(int(id(*rs)));
        QCOMPARE(got, ids);
    }

    void findsMoveOrSetNoMatch()
    {
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("Body like '*Jesus*'"));
        QVERIFY(!rs->noMatch());
        QCOMPARE(id(*rs), 5);
        // findNext starts behind the current row. From row 5 it goes to row 7 and does not find
        // row 5 again.
        rs->findNext(QStringLiteral("Body like '*Jesus*'"));
        QCOMPARE(id(*rs), 7);
        rs->findNext(QStringLiteral("Body like '*Jesus*'"));
        QVERIFY(rs->noMatch());
        QCOMPARE(id(*rs), 7); // the cursor stays
        rs->findPrevious(QStringLiteral("Body like '*Jesus*'"));
        QCOMPARE(id(*rs), 5);
        rs->findPrevious(QStringLiteral("ID=2"));
        QCOMPARE(id(*rs), 2);
        // findFirst searches from the first row wherever the cursor stands. The blank after the
        // equals sign must be accepted.
        rs->findFirst(QStringLiteral("ID= 6"));
        QCOMPARE(id(*rs), 6);
    }

    void findsByWholeNumberFieldsKeepOrderAndDirection_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("startId");
        QTest::addColumn<QString>("criteria");
        // The direction is 0 for findFirst, 1 for findNext and -1 for findPrevious.
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("foundId"); // 0: no match
        QTest::newRow("first of a book") << "tblMain" << 2 << "book=40" << 0 << 5;
        // Row 5 also fits the criteria, but the search starts there, so the answer is the
        // following row 6.
        QTest::newRow("next of a book") << "tblMain" << 5 << "book= 40 and chapter=1" << 1 << 6;
        QTest::newRow("next past the last") << "tblMain" << 6 << "book=40" << 1 << 0;
        QTest::newRow("previous") << "tblMain" << 7 << "chapter=1 AND book=40" << -1 << 6;
        QTest::newRow("previous before the first") << "tblMain" << 5 << "book=40" << -1 << 0;
        QTest::newRow("with a like term") << "tblMain" << 2 << "book=1 and body like '*light*'" << 0 << 4;
        QTest::newRow("value nowhere") << "tblMain" << 2 << "book=2" << 0 << 0;
        // The find stays within the rows of the query. Row 5 is the first of book 40 in the table,
        // but ID > 5 leaves it out, so row 6 is the first one here.
        QTest::newRow("inside a query") << "SELECT * FROM tblMain WHERE ID > 5" << 6 << "book=40" << 0 << 6;
        // Only row 5 is book 40 verse 1, and the query excludes it. A find that looked in the
        // table alone would report a match that the recordset does not hold.
        QTest::newRow("query without the row")
            << "SELECT * FROM tblMain WHERE ID <> 5" << 2 << "book=40 and verse=1" << 0 << 0;
        // With OR neither book value may be used alone to cut down the search. From row 2 the
        // nearest fit is row 5, through book 40.
        QTest::newRow("or is not narrowed") << "tblMain" << 2 << "book=40 or book=66" << 1 << 5;
    }
    void findsByWholeNumberFieldsKeepOrderAndDirection()
    {
        QFETCH(QString, source);
        QFETCH(int, startId);
        QFETCH(QString, criteria);
        QFETCH(int, direction);
        QFETCH(int, foundId);
        auto rs = m_db->openRecordset(source);
        // Puts the cursor on the starting row. That row has to be in the source, as the check on a
        // failed find expects the cursor to be still there.
        rs->findFirst(QStringLiteral("ID=%1").arg(startId));
        if (direction == 0)
            rs->findFirst(criteria);
        else if (direction > 0)
            rs->findNext(criteria);
        else
            rs->findPrevious(criteria);
        QCOMPARE(rs->noMatch(), foundId == 0);
        // A find without a match must leave the cursor on the starting row.
        QCOMPARE(id(*rs), foundId ? foundId : startId);
    }

    // A verse table made by `create`, its rows inserted in the order of `ids`. Each row is Genesis
    // 1:(ID - 1), and its Body names its ID.
    static QString makeTable(const QString& path, const QString& create, const QList<int>& ids)
    {
        // A file left at this path by an earlier data row would already have a tblMain, and CREATE
        // TABLE would fail on it.
        QFile::remove(path);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        QString script = create + QStringLiteral(";");
        // The marker %1 stands twice in the text, and the first arg call fills both places. For n
        // = 5 the values are (5, 1, 1, 4, 'row 5').
        for (const int n : ids)
            script +=
                QStringLiteral("INSERT INTO tblMain(ID, Book, Chapter, Verse, Body) VALUES (%1, 1, 1, %2, 'row %1');")
                    .arg(n)
                    .arg(n - 1);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error);
        // The message is copied before sqlite3_free releases it. SQLite leaves the pointer null
        // when the script succeeds.
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            qFatal("cannot make the fixture table: %s", qPrintable(message));
        return path;
    }

    // The rows come in ascending ID and "ID=n" finds the row whose ID is n, whatever key the
    // table has and in whatever order its rows were written; a note reaches that row in the file.
    void tableLayoutsKeepAscendingIds_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QList<int>>("ids"); // in the order of insertion
        const QString columns = QStringLiteral("Book INTEGER, Chapter INTEGER, Verse INTEGER, Body TEXT, Note TEXT");
        // In a table whose ID is not the rowid, the rowids follow the order of insertion. Here ID
        // 7 is written first and gets rowid 1, so reading by rowid would give the IDs backwards.
        const QList<int> reversed{7, 6, 5, 4, 3, 2};
        // In this order ID 4 is written last. Where the ID is not the rowid, it gets rowid 6 while
        // rowid 4 belongs to ID 2, so a note written by rowid 4 would land on the wrong row.
        const QList<int> shuffled{5, 3, 7, 2, 6, 4};

        QTest::newRow("integer key, rows out of order")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, %1)").arg(columns) << shuffled;
        QTest::newRow("no key, rows out of order")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER, %1)").arg(columns) << shuffled;
        QTest::newRow("composite key")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER, %1, PRIMARY KEY (Book, Chapter, Verse))").arg(columns)
            << reversed;
        // In SQLite an INTEGER PRIMARY KEY with DESC in the column definition is not an alias of
        // the rowid. The same key named apart, as in the next row, is one.
        QTest::newRow("descending key")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY DESC, %1)").arg(columns) << reversed;
        QTest::newRow("descending key named apart")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER, %1, PRIMARY KEY (ID DESC))").arg(columns) << shuffled;
        // The alias needs the exact type name INTEGER. With INT the key is an ordinary unique
        // index beside a separate rowid.
        QTest::newRow("key of another type")
            << QStringLiteral("CREATE TABLE tblMain(ID INT PRIMARY KEY, %1)").arg(columns) << reversed;
        // Such a table has no rowid column at all, so a statement that names rowid would fail on
        // it.
        QTest::newRow("without rowid")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, %1) WITHOUT ROWID").arg(columns)
            << shuffled;
        QTest::newRow("without rowid, composite key")
            << QStringLiteral("CREATE TABLE tblMain(ID INTEGER, %1, PRIMARY KEY (Verse, Book, Chapter)) WITHOUT ROWID")
                   .arg(columns)
            << reversed;
    }
    void tableLayoutsKeepAscendingIds()
    {
        QFETCH(QString, create);
        QFETCH(QList<int>, ids);
        // Releases the shared connection, as this test works on a database file of its own.
        m_db.reset();
        const QString path = makeTable(m_dir.filePath(QStringLiteral("layout.mdb")), create, ids);
        std::unique_ptr<Database> db;
        try {
            db = Database::open(path);
        } catch (const StoreError& e) {
            QFAIL(qPrintable(e.description()));
        }
        QList<int> ascending = ids;
        std::sort(ascending.begin(), ascending.end());

        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        QList<int> got;
        for (; !rs->eof(); rs->moveNext())
            got.append(int(id(*rs)));
        QCOMPARE(got, ascending);
        auto later = db->openRecordset(QStringLiteral("Select * from tblMain where ID > 3"));
        got.clear();
        for (; !later->eof(); later->moveNext())
            got.append(int(id(*later)));
        // The sorted IDs are 2 to 7. Dropping the first two leaves 4, 5, 6 and 7, the rows with ID
        // > 3.
        QCOMPARE(got, ascending.mid(2));

        for (const int n : ids) {
            rs->findFirst(QStringLiteral("ID=%1").arg(n));
            QVERIFY(!rs->noMatch());
            QCOMPARE(id(*rs), n);
            QCOMPARE(rs->field(4).text, QStringLiteral("row %1").arg(n));
            later->findFirst(QStringLiteral("ID= %1").arg(n));
            // The query starts at ID 4, so looking for 2 or 3 in it must fail even though the
            // table has both rows.
            QCOMPARE(later->noMatch(), n <= 3);
        }
        rs->findFirst(QStringLiteral("ID=5"));
        // Row 4 lies before row 5, so the forward search fails and the cursor stays on 5. Only the
        // backward search reaches row 4.
        rs->findNext(QStringLiteral("ID=4"));
        QVERIFY(rs->noMatch());
        rs->findPrevious(QStringLiteral("ID=4"));
        QCOMPARE(id(*rs), 4);
        rs->findFirst(QStringLiteral("ID=99"));
        QVERIFY(rs->noMatch());
        // The cursor is still on row 4 after the failed find. The edit below depends on this.
        QCOMPARE(id(*rs), 4);

        rs->edit();
        rs->setField(5, jet::Value::fromText(QStringLiteral("on row four ")));
        rs->update();
        // The connection is closed before the file is read back, so the notes compared come from
        // the file and not from the recordset.
        db.reset();
        // The blank at the end of the text must survive the write.
        QCOMPARE(storedNote(path, 4), QStringLiteral("on row four "));
        for (const int n : ids)
            if (n != 4)
                QCOMPARE(storedNote(path, n), QStringLiteral("<null>"));
    }

    // The finds and the SELECT look for a criterion's texts over the whole column first; the rows
    // they give are those that the criterion, tested on each row of the recordset, gives.
    void findsAgreeWithTheCriterionOnEachRow_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("criterion");
        const QStringList sources{"tblMain", "SELECT * FROM tblMain WHERE Book=1 OR Book=66"};
        const QStringList criteria{"Body like '*and*'",
                                   "Body like '*JESUS*'",
                                   "Body like '*g?d*'",
                                   "Body like '*the [bg]e*'",
                                   "Body like 'And*'",
                                   "Body like '*amen.'",
                                   "Body like '*light*' AND Book=1",
                                   "Body like '*light*' AND Body like '*there*'",
                                   "Body like '*begat*' OR Note like '*note*' OR Body like '*grace*'",
                                   "Body like '*begat*' OR ID=2",
                                   "NOT Body like '*the*'",
                                   "ID like '*3*'",
                                   "Note like '*'",
                                   "Body like '*xyzzy*'"};
        // Every criterion runs on the whole table and on a query without book 40, so rows 5 and 6
        // may match in the first source but must not appear in the second. The name of each data
        // row takes the first 20 characters of its source, which are enough to tell the two apart.
        for (const QString& source : sources)
            for (const QString& criterion : criteria)
                QTest::addRow("%s: %s", qPrintable(source.left(20)), qPrintable(criterion)) << source << criterion;
    }
    void findsAgreeWithTheCriterionOnEachRow()
    {
        QFETCH(QString, source);
        QFETCH(QString, criterion);
        // The names stand in the order of the fields. The cells below are filled from fields 0 to
        // 5, so a name in another place would test the wrong cell.
        const jet::Schema schema{{"ID", "Book", "Chapter", "Verse", "Body", "Note"}};
        const jet::Criterion parsed = jet::Criterion::parse(criterion, schema);
        auto rs = m_db->openRecordset(source);
        QList<int> expected;
        // Gives the expected IDs without using a find: each row is read field by field and tested
        // by the parsed criterion alone.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            jet::Row row;
            for (int c = 0; c < 6; ++c)
                row.push_back(jet::Cell::make(rs->field(c)));
            if (parsed.matches(row))
                expected.append(int(id(*rs)));
        }
        QList<int> forward;
        // The loop ends when findNext reports no match. That needs findNext to move on from the
        // current row each time.
        for (rs->findFirst(criterion); !rs->noMatch(); rs->findNext(criterion))
            forward.append(int(id(*rs)));
        QCOMPARE(forward, expected);
        QList<int> backward;
        for (rs->findLast(criterion); !rs->noMatch(); rs->findPrevious(criterion))
            backward.prepend(int(id(*rs)));
        QCOMPARE(backward, expected);
        // The SELECT searches the whole table, so it can be compared only with that source. For
        // "Jesus" it gives rows 5 and 7, while the query over books 1 and 66 holds only row 7.
        if (source == QLatin1String("tblMain")) {
            QList<int> selected;
            for (auto q = m_db->openRecordset("SELECT * FROM tblMain WHERE " + criterion); !q->eof(); q->moveNext())
                selected.append(int(id(*q)));
            QCOMPARE(selected, expected);
        }
    }

    // Searches follow the writes: a note written, written over, and a row added.
    void findsFollowWrites()
    {
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        const QString zion = QStringLiteral("Note like '*zion*'");
        // This search runs before the text exists. If its result were kept after the write, the
        // later search for the same text would still find nothing.
        rs->findFirst(zion);
        QVERIFY(rs->noMatch());
        rs->findFirst(QStringLiteral("ID=4"));
        rs->edit();
        rs->setField(5, jet::Value::fromText(QStringLiteral("Mount Zion")));
        rs->update();
        rs->moveFirst();
        rs->findNext(zion);
        QCOMPARE(id(*rs), 4);
        // This write goes past the recordset: table, row ID, column and value are given to the
        // database directly. The open recordset must follow it too, and "Sion" no longer fits the
        // pattern.
        m_db->writeCell(QStringLiteral("tblMain"), 4, 5, jet::Value::fromText(QStringLiteral("Sion")));
        rs->moveFirst();
        rs->findNext(zion);
        QVERIFY(rs->noMatch());
        // The new row gets only an ID and a body. It must be found at the end of the order, by a
        // forward search and by findLast.
        rs->addNew();
        rs->setField(0, jet::Value::fromInteger(8));
        rs->setField(4, jet::Value::fromText(QStringLiteral("Out of ZION shall go forth the law.")));
        rs->update();
        rs->moveFirst();
        rs->findNext(QStringLiteral("Body like '*zion*'"));
        QCOMPARE(id(*rs), 8);
        rs->findLast(QStringLiteral("Body like '*the*'"));
        QCOMPARE(id(*rs), 8);
    }

    void findFromBeforeFirstAndAfterLast()
    {
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        rs->movePrevious();
        // From before the first row, findNext must test the first row as well. In the same way
        // findPrevious from after the last row begins with the last one.
        rs->findNext(QStringLiteral("ID=2"));
        QCOMPARE(id(*rs), 2);
        rs->moveLast();
        rs->moveNext();
        rs->findPrevious(QStringLiteral("ID=7"));
        QCOMPARE(id(*rs), 7);
    }

    void malformedTextsThrowWithADescription_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asStatement");
        // The apostrophe closes the literal after "*it", and the rest of the text cannot be read
        // as part of the criterion.
        QTest::newRow("quote ends the literal early") << "Body like '*it's*'" << false;
        QTest::newRow("unknown field") << "Bdy like '*x*'" << false;
        QTest::newRow("open set") << "Body like '*[ab*'" << false;
        QTest::newRow("unknown table") << "SELECT * FROM tblNone" << true;
        QTest::newRow("garbage") << "SELEKT everything" << true;
    }
    void malformedTextsThrowWithADescription()
    {
        QFETCH(QString, text);
        QFETCH(bool, asStatement);
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        try {
            if (asStatement)
                m_db->openRecordset(text);
            else
                rs->findFirst(text);
            // Reached only if the malformed text was accepted. A StoreError jumps over it to the
            // handler.
            QFAIL("no error");
        } catch (const StoreError& e) {
            QVERIFY(!e.description().isEmpty());
        }
        // A text that throws must not move the cursor, so the recordset opened before still stands
        // on its first row.
        QCOMPARE(id(*rs), 2);
    }

    void noteEditThroughAQueryReachesTheFileAndEveryRecordset()
    {
        auto whole = m_db->openRecordset(QStringLiteral("tblMain"));
        // Only row 6 contains "begat", so the query stands on it at once and the edit needs no
        // move.
        auto query = m_db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*begat*\""));
        query->edit();
        query->setField(5, jet::Value::fromText(QStringLiteral("Abraham's line ")));
        query->update();
        whole->findFirst(QStringLiteral("ID=6"));
        // This recordset was opened before the edit and still has to show the new note. The
        // apostrophe and the blank at the end must come through unchanged.
        QCOMPARE(whole->field(5).text, QStringLiteral("Abraham's line "));
        whole->findFirst(QStringLiteral("note like '*abraham*'"));
        QVERIFY(!whole->noMatch());

        m_db.reset();
        auto reopened = Database::open(m_path);
        auto rs = reopened->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("ID=6"));
        QCOMPARE(rs->field(5).text, QStringLiteral("Abraham's line "));
    }

    void failedWriteChangesNothingAndCanBeRetried()
    {
        auto rs = m_db->openRecordset(QStringLiteral("tblMain"));
        // A second program holds the file locked.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(m_path).constData(), &other), SQLITE_OK);
        // An exclusive transaction keeps other connections from writing until it ends.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        rs->edit();
        rs->setField(5, jet::Value::fromText(QStringLiteral("kept ")));
        try {
            rs->update();
            QFAIL("the write went through a locked file");
        } catch (const StoreError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("locked")), qPrintable(e.description()));
        }
        // After the failed update the field must show the stored value again, here null, and not
        // the text that did not reach the file.
        QVERIFY(rs->field(5).isNull());
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // There is no new edit or setField before this call, so the recordset must have kept the
        // pending value through the failure.
        rs->update(); // the pending edit goes through once the lock is gone
        QCOMPARE(rs->field(5).text, QStringLiteral("kept "));
    }

    void editWithoutCurrentRowThrows()
    {
        auto rs = m_db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE ID=999"));
        // The query gives no row, so edit has nothing to work on. The update after it must throw
        // too, because no edit was begun.
        QVERIFY_THROWS_EXCEPTION(StoreError, rs->edit());
        QVERIFY_THROWS_EXCEPTION(StoreError, rs->update());
    }

    void createdTableTakesRowsInOrder()
    {
        const QString path = m_dir.filePath(QStringLiteral("holytext.MDB"));
        // Database::create refuses a path where a file exists, as the last check of this test
        // shows.
        QFile::remove(path);
        {
            auto db = Database::create(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"), 16);
            db->execute(QStringLiteral("CREATE TABLE holytext (holytext MEMO)"));
            auto rs = db->openRecordset(QStringLiteral("holytext"));
            QVERIFY(rs->bof() && rs->eof());
            // The three rows are added within one transaction and counted after the commit.
            db->beginTransaction();
            for (const char* line : {"first", "second 'quoted' \"text\"", "third"}) {
                rs->addNew();
                rs->setField(0, jet::Value::fromText(QString::fromUtf8(line)));
                rs->update();
            }
            db->commitTransaction();
            QCOMPARE(rs->recordCount(), 3);
        }
        // The block above has ended and closed its connection, so the lines are now read from the
        // file. The table has no ID, and its rows must come in the order they were added.
        auto db = Database::open(path);
        auto rs = db->openRecordset(QStringLiteral("holytext"));
        QStringList lines;
        for (; !rs->eof(); rs->moveNext())
            lines << rs->field(0).text;
        QCOMPARE(lines, (QStringList{"first", "second 'quoted' \"text\"", "third"}));
        QVERIFY_THROWS_EXCEPTION(StoreError, Database::create(path));
    }

    void openRefusesWhatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is not a database at all, just some words\n").repeated(100);
        QTest::newRow("empty") << QByteArray();
        // The length is given so that the zero byte at the end is included: 15 characters and the
        // zero make 16. Without it the text would end at the zero.
        QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16);
    }
    void openRefusesWhatIsNoDatabase()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("junk.mdb"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closing writes out what the QFile still buffers, so the database sees the whole content.
        f.close();
        try {
            // The refusal may come at either of two points: from open, or from the first use of
            // the verse table. Both must be a StoreError.
            auto db = Database::open(path);
            // An empty file is a valid empty SQLite database: it has no verse table.
            QVERIFY_THROWS_EXCEPTION(StoreError, db->openRecordset(QStringLiteral("tblMain")));
        } catch (const StoreError& e) {
            QVERIFY(!e.description().isEmpty());
        }
        // Opening a path without a file must throw and not create a new database there.
        QVERIFY_THROWS_EXCEPTION(StoreError, Database::open(m_dir.filePath(QStringLiteral("missing.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TestRecordset)
#include "TestRecordset.moc"
