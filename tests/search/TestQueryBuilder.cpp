/*
 * Tests the query's SQL text and book lists without any window, then runs the statements on a
 * database file to see which verses they select. The form helper turns short lists into a filled
 * QueryForm, queryStatement makes the SQL from it and the last Old Testament ID, and openRecordset
 * executes it. The database and book table are set up once in initTestCase and shared by the test
 * functions, which only read them. Expected texts are compared character by character, blanks
 * included.
 */
#include "Fixtures.h"
#include "search/QueryBuilder.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The query dialog's select statement and book lists, built from values alone, and what the
// statements find when the verse store runs them. The database is laid out like the published
// table, so the statements must read exactly as the documented examples.
class TestQueryBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void statement_data();
    void statement();
    void bookEntries_data();
    void bookEntries();
    void statementFinds_data();
    void statementFinds();
    void badTextIsSearchedLiterallyOrRejected_data();
    void badTextIsSearchedLiterallyOrRejected();

private:
    // Declared before the database so that it is destroyed after it: members go in reverse order,
    // and the folder should not be removed while the file in it is still open.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    BookTable m_books;
};

namespace {

// Texts beyond the given list become empty and missing operators become "OR", so a row needs to
// name just what it tests. Here book is a book number, with 0 for no book condition, not an entry
// of the list.
QueryForm form(const QStringList& texts, const QStringList& operators, int scope, int book)
{
    QueryForm f;
    for (int i = 0; i < 7; ++i)
        f.texts[i] = texts.value(i);
    for (int i = 0; i < 6; ++i)
        f.operators[i] = operators.value(i, QStringLiteral("OR"));
    f.scope = scope;
    f.book = book;
    return f;
}

} // namespace

void TestQueryBuilder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = Database::open(makePublishedLayoutDatabase(m_dir.filePath(QStringLiteral("bible.mdb"))));
    m_books.readFrom(*m_db);
    // The scope limits in the expected statements and IDs rest on this value. If a check here
    // fails, Qt Test runs none of the test functions.
    QCOMPARE(m_books.oldTestamentLastId(), 23180);
}

void TestQueryBuilder::cleanupTestCase()
{
    m_db.reset();
}

void TestQueryBuilder::statement_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text 0 alone, whole Bible") << QStringList{"love"} << QStringList{} << 0 << 0
                                               << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\"");
    // The scope and book conditions follow the first text directly, before any further text. Each
    // brings a blank at both ends, hence the two blanks before "AND BOOK", whereas an operator
    // right after a closing quote has none before it.
    QTest::newRow("New Testament, Romans, AND")
        << QStringList{"love", "faith"} << QStringList{"AND"} << 1 << 6
        << QStringLiteral(
               "SELECT * FROM tblMain WHERE body like \"*love*\" AND ID>23180  AND BOOK=45 AND BODY LIKE \"*faith*\"");
    // An operator is written only together with the text after it, so the empty text 1 takes its
    // AND along and "hope" follows with operator 1, OR.
    QTest::newRow("empty text 1 drops operator 0")
        << QStringList{"love", "", "hope"} << QStringList{"AND", "OR"} << 0 << 0
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\"OR BODY LIKE \"*hope*\"");
    QTest::newRow("New Testament, all its books")
        << QStringList{"love"} << QStringList{} << 1 << 0
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\" AND ID>23180 ");
    // The Old Testament limit is written as "less than" the last ID plus one: 23180 + 1 = 23181.
    QTest::newRow("Old Testament, Exodus")
        << QStringList{"love"} << QStringList{} << 2 << 2
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\" AND ID<23181  AND BOOK=2 ");
    QTest::newRow("whole Bible, Revelation")
        << QStringList{"love"} << QStringList{} << 0 << 66
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\" AND BOOK=66 ");
    QTest::newRow("seven texts")
        << QStringList{"a", "b", "c", "d", "e", "f", "g"} << QStringList{"AND", "OR", "AND", "OR", "AND", "OR"} << 0
        << 0
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*a*\"AND BODY LIKE \"*b*\"OR BODY LIKE \"*c*\"AND "
                          "BODY LIKE \"*d*\"OR BODY LIKE \"*e*\"AND BODY LIKE \"*f*\"OR BODY LIKE \"*g*\"");
    // A double quote would end the SQL string, so it is doubled; an apostrophe has no such meaning
    // inside double quotes and passes unchanged.
    QTest::newRow("double quotes doubled, apostrophe kept")
        << QStringList{"say \"yes\"", "Lord's"} << QStringList{"AND"} << 0 << 0
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*say \"\"yes\"\"*\"AND BODY LIKE \"*Lord's*\"");
    // The characters ? [ ] # and * are left to act as a pattern. The typed star sits next to the
    // one that is added, which gives two at the end.
    QTest::newRow("pattern characters kept")
        << QStringList{"l?ve[sd]#*"} << QStringList{} << 0 << 0
        << QStringLiteral("SELECT * FROM tblMain WHERE body like \"*l?ve[sd]#**\"");
}

void TestQueryBuilder::statement()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, operators);
    QFETCH(int, scope);
    QFETCH(int, entry);
    QFETCH(QString, expected);
    // The rows give list entries, which are converted first: scope 1, entry 6 becomes book 45, and
    // entry 0 becomes 0, for which no book condition is written.
    const QueryForm f = form(texts, operators, scope, queryBookNumber(scope, entry));
    QCOMPARE(queryStatement(f, m_books.oldTestamentLastId()), expected);
}

void TestQueryBuilder::bookEntries_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("entry0");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("entry1");
    QTest::addColumn<int>("firstBook");
    QTest::addColumn<int>("lastBook");

    // Entry 0 means all books, so entry n is book n for the whole Bible and the Old Testament, and
    // book n + 39 for the New: entry 1 is 40 and entry 27 is 66.
    QTest::newRow("Entire Bible") << 0 << "All Books (Both)" << 67 << "Genesis" << 1 << 66;
    QTest::newRow("Only New Testament") << 1 << "All Books (New)" << 28 << "Matthew" << 40 << 66;
    QTest::newRow("Only Old Testament") << 2 << "All Books (Old)" << 40 << "Genesis" << 1 << 39;
}

void TestQueryBuilder::bookEntries()
{
    QFETCH(int, scope);
    QFETCH(QString, entry0);
    QFETCH(int, count);
    QFETCH(QString, entry1);
    QFETCH(int, firstBook);
    QFETCH(int, lastBook);
    const QStringList entries = queryBookEntries(scope, m_books);
    QCOMPARE(entries.size(), count);
    QCOMPARE(entries.at(0), entry0);
    QCOMPARE(entries.at(1), entry1);
    // Both ends of the list are checked, so a wrong offset would show even if the names in between
    // were right.
    QCOMPARE(queryBookNumber(scope, 0), 0);
    QCOMPARE(queryBookNumber(scope, 1), firstBook);
    QCOMPARE(queryBookNumber(scope, count - 1), lastBook);
    QCOMPARE(entries.last(), m_books.BookNames[lastBook]);
}

void TestQueryBuilder::statementFinds_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<int>("scope");
    // A book number given straight to the form, unlike the entry column of the statement test.
    QTest::addColumn<int>("book");
    QTest::addColumn<QList<int>>("ids");

    // Rows 2318 and 23180 to 23189 contain "row 2318"; the New Testament starts at 23181.
    QList<int> tail;
    for (int id = 23181; id <= 23189; ++id)
        tail << id;
    QTest::newRow("whole Bible") << QStringList{"row 2318"} << QStringList{} << 0 << 0
                                 << (QList<int>{2318, 23180} + tail);
    QTest::newRow("New Testament") << QStringList{"row 2318"} << QStringList{} << 1 << 0 << tail;
    QTest::newRow("Old Testament") << QStringList{"row 2318"} << QStringList{} << 2 << 0 << QList<int>{2318, 23180};
    // Book 39 ends at ID 23180, so of the eleven matching rows only that one is left.
    QTest::newRow("book Malachi") << QStringList{"row 2318"} << QStringList{} << 0 << 39 << QList<int>{23180};
    QTest::newRow("case ignored") << QStringList{"GENESIS 1:1 TEXT"} << QStringList{} << 0 << 0 << QList<int>{2};
    // The first text matches eleven rows; the second keeps just the first verse of the New
    // Testament, ID 23181.
    QTest::newRow("AND narrows") << QStringList{"row 2318", "Matthew 1:1 "} << QStringList{"AND"} << 0 << 0
                                 << QList<int>{23181};
    // Reads as (Genesis 1:1 AND ID>23180) OR Genesis 1:2. The first half can match nothing, while
    // the second is not held by the scope and finds ID 3.
    QTest::newRow("OR escapes the scope")
        << QStringList{"Genesis 1:1 text", "Genesis 1:2 text"} << QStringList{"OR"} << 1 << 0 << QList<int>{3};
    // The "#" stands for exactly one digit, giving ten IDs from 23105 to 23195, on both sides of
    // the testament boundary.
    QTest::newRow("pattern characters act")
        << QStringList{"row 231#5"} << QStringList{} << 0 << 0
        << QList<int>{23105, 23115, 23125, 23135, 23145, 23155, 23165, 23175, 23185, 23195};
    // The set stands for one character, 0 or 5, so row 2318 itself, which has no fifth digit, is
    // left out.
    QTest::newRow("digit and set patterns")
        << QStringList{"row 2318[05]"} << QStringList{} << 0 << 0 << QList<int>{23180, 23185};
}

void TestQueryBuilder::statementFinds()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, operators);
    QFETCH(int, scope);
    QFETCH(int, book);
    QFETCH(QList<int>, ids);
    auto rs = m_db->openRecordset(queryStatement(form(texts, operators, scope, book), m_books.oldTestamentLastId()));
    QList<int> found;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        found << int(rs->field(0).integer);
    // The order counts as well: the statement has no ORDER BY, so the rows are expected to arrive
    // by rising ID.
    QCOMPARE(found, ids);
}

void TestQueryBuilder::badTextIsSearchedLiterallyOrRejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rejected");

    QTest::newRow("single quote") << "'" << false;
    QTest::newRow("double quote") << "\"" << false;
    QTest::newRow("two double quotes") << "\"\"" << false;
    // An opening bracket starts a character set that is never closed, which makes the pattern
    // invalid; a closing bracket alone is an ordinary character.
    QTest::newRow("open bracket") << "[" << true;
    QTest::newRow("close bracket") << "]" << false;
    QTest::newRow("star") << "*" << false;
    QTest::newRow("hash") << "#" << false;
    QTest::newRow("long text") << QString(10000, QLatin1Char('x')) << false;
    QTest::newRow("Greek and Hebrew") << QStringLiteral("ἀγάπη אהבה") << false;
    QTest::newRow("blanks around") << "  love  " << false;
}

void TestQueryBuilder::badTextIsSearchedLiterallyOrRejected()
{
    QFETCH(QString, text);
    QFETCH(bool, rejected);
    const QString sql = queryStatement(form({text}, {}, 0, 0), m_books.oldTestamentLastId());
    try {
        auto rs = m_db->openRecordset(sql);
        // Reached only if the statement was accepted. A text that should be rejected fails here,
        // and one rejected unexpectedly fails in the catch block with the store's own description.
        QVERIFY(!rejected);
        // Only the star, the hash and the closing bracket (a literal) occur in the fixture's text.
        if (text != QLatin1String("*") && text != QLatin1String("#"))
            QVERIFY(rs->bof() && rs->eof());
    } catch (const StoreError& e) {
        QVERIFY2(rejected, qPrintable(e.description()));
        QVERIFY(!e.description().isEmpty());
    }
}

// Runs without a GUI application object, so the query builder and the store have to work without
// widgets.
QTEST_GUILESS_MAIN(TestQueryBuilder)
#include "TestQueryBuilder.moc"
