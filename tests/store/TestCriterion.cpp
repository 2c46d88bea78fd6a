/*
 * Parses criteria and whole statements from text and evaluates them against a few fixed verse rows
 * held in memory, without a database. The matching tests go through criterionOf(), which takes
 * either a bare criterion or the WHERE part of a SELECT, and ask whether a named row satisfies it.
 * The statement tests look at the parsed parts instead. Malformed input must raise a StoreError
 * whose description names the offending piece. The schema and the rows are built once and shared,
 * and their columns must keep the same order.
 */
#include "store/StoreError.h"
#include "store/jet/Statement.h"

#include <QTest>
#include <map>

using jet::Criterion;
using jet::Statement;

// Criteria and statements as the program writes them, parsed and evaluated over verse rows.
class TestCriterion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void malformedCriterion_data();
    void malformedCriterion();
    void nestingIsBounded();
    void statement_data();
    void statement();
    void malformedStatement_data();
    void malformedStatement();

private:
    // Returned by reference to a static object, so the pointer that statementOf() hands to the
    // parser stays valid.
    static const jet::Schema& verseSchema();
    static const jet::Row& row(const QString& name);
    static Criterion criterionOf(const QString& text);
    static jet::Statement statementOf(const QString& text);
};

namespace {

// The cells follow the column order of verseSchema(); a change to one needs the same change in the
// other. Leaving out the note gives a null cell, which the criteria treat differently from empty
// text.
jet::Row makeRow(qint64 id, qint64 book, qint64 chapter, qint64 verse, const QString& body,
                 const std::optional<QString>& note = std::nullopt)
{
    using jet::Cell;
    using jet::Value;
    return {Cell::make(Value::fromInteger(id)),      Cell::make(Value::fromInteger(book)),
            Cell::make(Value::fromInteger(chapter)), Cell::make(Value::fromInteger(verse)),
            Cell::make(Value::fromText(body)),       Cell::make(note ? Value::fromText(*note) : Value::null())};
}

} // namespace

const jet::Schema& TestCriterion::verseSchema()
{
    static const jet::Schema schema{{"ID", "Book", "Chapter", "Verse", "Body", "Note"}};
    return schema;
}

// The rows live as long as the program, so the returned reference stays valid. An unknown name
// makes at() throw instead of yielding an empty row.
const jet::Row& TestCriterion::row(const QString& name)
{
    static const std::map<QString, jet::Row> rows = {
        {"genesis", makeRow(2, 1, 1, 1, "In the beginning God created the heaven and the earth.")},
        {"matthew", makeRow(23185, 40, 1, 5, "And Salmon begat Booz of Rachab; and Booz begat Obed of Ruth;")},
        {"romans3", makeRow(27990, 45, 3, 22, "Even the righteousness of God which is by faith; for love")},
        {"romans5", makeRow(28052, 45, 5, 5, "And hope maketh not ashamed; because the love of God is shed abroad",
                            "Grace and peace")},
        {"hebrews",
         makeRow(30173, 58, 11, 1, "Now faith is the substance of things hoped for", "it's \"substance\" here")},
        {"john", makeRow(30656, 62, 4, 8, "He that loveth not knoweth not God; for God is love.")},
    };
    return rows.at(name);
}

// Lets one data table mix both forms of input. Text beginning with "select" is parsed as a
// statement; a SELECT without WHERE becomes a default Criterion, which is expected to match the
// row.
Criterion TestCriterion::criterionOf(const QString& text)
{
    if (text.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
        const Statement s = statementOf(text);
        return s.where ? *s.where : Criterion();
    }
    return Criterion::parse(text, verseSchema());
}

// The parser asks the callback for the schema of a table. Only tblMain is known, in any case; a
// null result stands for an unknown table, which malformedStatement() expects to be reported.
jet::Statement TestCriterion::statementOf(const QString& text)
{
    return jet::parseStatement(text, [](QStringView table) -> const jet::Schema* {
        return table.compare(QLatin1String("tblMain"), Qt::CaseInsensitive) == 0 ? &verseSchema() : nullptr;
    });
}

void TestCriterion::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<bool>("expected");

    // The query dialog's statements.
    const QString query =
        R"(SELECT * FROM tblMain WHERE body like "*love*" AND ID>23180  AND BOOK=45 AND BODY LIKE "*faith*")";
    // The four conditions hold for this row: "love" and "faith" are in the body, 27990 is above
    // 23180 and the book is 45. The next two rows each fail on at least one of them.
    QTest::newRow("query, all terms") << query << "romans3" << true;
    QTest::newRow("query, no faith") << query << "romans5" << false;
    QTest::newRow("query, other book") << query << "john" << false;
    const QString queryOr = R"(SELECT * FROM tblMain WHERE body like "*love*"OR BODY LIKE "*hope*")";
    // The closing quote ends the literal, so OR is recognised although no blank precedes it.
    QTest::newRow("query, OR without a blank, first") << queryOr << "john" << true;
    // The pattern finds "hope" inside "hoped", since stars on both sides allow any text around it.
    QTest::newRow("query, OR without a blank, second") << queryOr << "hebrews" << true;
    QTest::newRow("query, OR without a blank, neither") << queryOr << "genesis" << false;
    // The genesis row has ID 2, which falls below the boundary and so belongs to the first view
    // and not to the second.
    QTest::newRow("old testament view") << "Select * from tblMain where ID < 23181"
                                        << "genesis" << true;
    QTest::newRow("new testament view") << "Select * from tblMain where ID > 23180"
                                        << "genesis" << false;
    QTest::newRow("select without where") << "SELECT * FROM tblMain"
                                          << "genesis" << true;

    // The advanced find's criteria: AND binds before OR, so OR escapes the scope.
    const QString find = R"( ID>23180  and book= 45 and chapter= 3 and  body like "*love*" OR body like "*hope*")";
    QTest::newRow("find, scoped term") << find << "romans3" << true;
    // Book 58 fails the conditions joined by AND, but the "hope" term stands alone behind OR and
    // is enough to match.
    QTest::newRow("find, OR term outside the scope") << find << "hebrews" << true;
    QTest::newRow("find, neither") << find << "john" << false;
    QTest::newRow("find, whole bible") << R"( body like "*lamb*")"
                                       << "genesis" << false;
    QTest::newRow("find, book only") << R"( book= 58 and  body like "*faith*")"
                                     << "hebrews" << true;
    // With parentheses the ID condition applies to both terms: 30173 is above 23180 and "hope" is
    // found. In the next row the same group is tied to book 45, so book 58 fails.
    QTest::newRow("parentheses override precedence") << R"(ID>23180 and (body like "*love*" OR body like "*hope*"))"
                                                     << "hebrews" << true;
    QTest::newRow("parentheses keep the scope") << R"(book=45 and (body like "*love*" OR body like "*hope*"))"
                                                << "hebrews" << false;
    // Read as ID=2 OR (ID=5 AND Book=99), so ID 2 alone decides. Grouped the other way, the row
    // would also need book 99 and fails.
    QTest::newRow("AND before OR") << "ID=2 OR ID=5 AND Book=99"
                                   << "genesis" << true;
    QTest::newRow("AND before OR, grouped") << "(ID=2 OR ID=5) AND Book=99"
                                            << "genesis" << false;

    // Quick find, note search and the locator.
    QTest::newRow("quick find") << "Body like '*BEGAT*'"
                                << "matthew" << true;
    QTest::newRow("note search") << "note like '*grace*'"
                                 << "romans5" << true;
    QTest::newRow("note search, null note") << "note like '*grace*'"
                                            << "genesis" << false;
    // The pattern matches any text, even an empty one, yet a null note is not text and stays out.
    QTest::newRow("note search, everything, null note") << "note like '**'"
                                                        << "genesis" << false;
    QTest::newRow("id without blanks") << "ID=28052"
                                       << "romans5" << true;
    QTest::newRow("id with a blank") << "ID= 28052"
                                     << "romans5" << true;
    QTest::newRow("id, other row") << "ID=28052"
                                   << "romans3" << false;
    QTest::newRow("locator") << "Book=40 and chapter=1 and verse=5"
                             << "matthew" << true;
    QTest::newRow("locator, other verse") << "Book=40 and chapter=1 and verse=6"
                                          << "matthew" << false;

    // Quotes doubled inside a literal stand for one quote.
    QTest::newRow("doubled apostrophe") << "note like '*it''s*'"
                                        << "hebrews" << true;
    // The doubled quotes shrink to one each, so the pattern looks for the word with its quotation
    // marks, as it stands in the note.
    QTest::newRow("doubled double quote") << R"(note like "*""substance""*")"
                                          << "hebrews" << true;
    // Inside apostrophes a double quote is an ordinary character and needs no doubling.
    QTest::newRow("other quote inside") << R"(note like '*"substance"*')"
                                        << "hebrews" << true;

    // Null: never matches Like, NOT LIKE or a comparison, only IS NULL.
    QTest::newRow("not like, null") << "note not like '*x*'"
                                    << "genesis" << false;
    // The comparison with null is neither true nor false, and NOT leaves it so. If Like simply
    // gave false here, NOT would turn it into a match.
    QTest::newRow("NOT before like, null") << "NOT note like '*x*'"
                                           << "genesis" << false;
    QTest::newRow("not like, text") << "note not like '*x*'"
                                    << "romans5" << true;
    QTest::newRow("comparison with null") << "note <> 'x'"
                                          << "genesis" << false;
    QTest::newRow("is null") << "note is null"
                             << "genesis" << true;
    QTest::newRow("is not null") << "note IS NOT NULL"
                                 << "genesis" << false;
    // An unknown side doesn't spoil an OR whose other side is true.
    QTest::newRow("null OR true") << "note like '*x*' or ID=2"
                                  << "genesis" << true;

    // Comparisons: numbers as numbers, text without regard to case.
    QTest::newRow("less or equal") << "ID<=2"
                                   << "genesis" << true;
    QTest::newRow("greater or equal") << "ID>=3"
                                      << "genesis" << false;
    QTest::newRow("not equal") << "book<>1"
                               << "genesis" << false;
    // The minus is read as the sign of the number that follows.
    QTest::newRow("negative number") << "ID > -1"
                                     << "genesis" << true;
    // For a number column the quoted text is converted first, and the leading blank is ignored.
    QTest::newRow("number in quotes") << "Book = ' 1'"
                                      << "genesis" << true;
    QTest::newRow("numbers compare as numbers") << "Book > '10'"
                                                << "genesis" << false;
    QTest::newRow("text ignores case") << "Body = 'IN THE BEGINNING GOD CREATED THE HEAVEN AND THE EARTH.'"
                                       << "genesis" << true;
    // The body begins with "I", which sorts before "J", so the first letter decides.
    QTest::newRow("text order") << "Body < 'J'"
                                << "genesis" << true;
    // Like works on text, so the ID is written out first: 28052 fits 2805 followed by one digit.
    QTest::newRow("number as text in like") << "ID like '2805#'"
                                            << "romans5" << true;

    // Names and keywords in any case; names in brackets.
    QTest::newRow("mixed case") << "bOdY LiKe '*god*' aNd iD>1"
                                << "genesis" << true;
    QTest::newRow("bracketed name") << "[Body] like '*God*'"
                                    << "genesis" << true;
}

void TestCriterion::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, rowName);
    QFETCH(bool, expected);

    QCOMPARE(criterionOf(text).matches(row(rowName)), expected);
}

// The second column is a fragment that must occur in the error's description, in any case, so the
// exact wording may change as long as the culprit is still named.
void TestCriterion::malformedCriterion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("unterminated quote") << "Body like '*love*"
                                        << "closing";
    // The literal ends at the second quote, after "*it". The s behind it is then read as a word
    // where an operator or the end is due, and that word is reported.
    QTest::newRow("lone double quote ends the literal") << R"(Body like "*it"s*")"
                                                        << "'s'";
    QTest::newRow("apostrophe ends the literal") << "note like '*it's*'"
                                                 << "'s'";
    // AND is a keyword and can't serve as the missing value, so it is named as the unexpected
    // piece.
    QTest::newRow("missing operand") << "ID = AND Book=1"
                                     << "AND";
    QTest::newRow("like without pattern") << "Body like"
                                          << "like";
    QTest::newRow("comparison without value") << "ID="
                                              << "=";
    QTest::newRow("unclosed parenthesis") << "(ID=5"
                                          << "parenthesis";
    // The criterion is complete after 5; what is left over must be rejected, not ignored.
    QTest::newRow("extra parenthesis") << "ID=5)"
                                       << ")";
    QTest::newRow("unknown field") << "bdy like '*x*'"
                                   << "bdy";
    QTest::newRow("empty") << ""
                           << "empty";
    // Blanks alone count as no criterion and give the same error as an empty text.
    QTest::newRow("blank") << "   "
                           << "empty";
    QTest::newRow("missing operator") << "ID 5"
                                      << "operator";
    QTest::newRow("operand alone") << "ID"
                                   << "operator";
    QTest::newRow("trailing AND") << "ID=5 AND"
                                  << "AND";
    QTest::newRow("NOT alone") << "NOT"
                               << "NOT";
    QTest::newRow("NOT without LIKE") << "Body not '*x*'"
                                      << "LIKE";
    QTest::newRow("IS without NULL") << "Note is 5"
                                     << "NULL";
    // The open set is found while parsing, before any row is compared, so a bad pattern fails even
    // on a table without rows.
    QTest::newRow("malformed pattern") << "Body like '*[abc*'"
                                       << "[abc";
    QTest::newRow("unknown character") << "ID=5 & Book=1"
                                       << "&";
    // Twenty digits go beyond the largest signed 64-bit value, which has nineteen. The number must
    // be refused and not wrapped round or cut.
    QTest::newRow("number too large") << "ID=99999999999999999999"
                                      << "99999999999999999999";
    QTest::newRow("minus without number") << "ID=-x"
                                          << "-";
    // A bracketed name needs its closing bracket; without it the rest of the text would be
    // swallowed as the name.
    QTest::newRow("open bracket") << "[Body like '*x*'"
                                  << "]";
}

// Only a StoreError counts as a proper rejection; any other exception makes the test fail. QFAIL
// is reached when parse() returns normally.
void TestCriterion::malformedCriterion()
{
    QFETCH(QString, text);
    QFETCH(QString, mentions);

    try {
        Criterion::parse(text, verseSchema());
        QFAIL("a malformed criterion was accepted");
    } catch (const StoreError& e) {
        QVERIFY2(e.description().contains(mentions, Qt::CaseInsensitive), qPrintable(e.description()));
    }
}

// A limit on nesting turns absurdly deep input into an ordinary StoreError instead of exhausting
// the stack. Depth 150 must still work and 100000 must not; the exact limit between them is left
// open.
void TestCriterion::nestingIsBounded()
{
    // nested(2) gives ((ID=2)), so the parentheses balance and depth is the only thing that can be
    // wrong.
    auto nested = [](int depth) { return QString(depth, u'(') + QStringLiteral("ID=2") + QString(depth, u')'); };
    QVERIFY(Criterion::parse(nested(150), verseSchema()).matches(row("genesis")));
    // An even number of NOTs cancels out, so the row with ID 2 still matches; an odd count would
    // reverse the result.
    QVERIFY(Criterion::parse(QStringLiteral("NOT ").repeated(150) + "ID=2", verseSchema()).matches(row("genesis")));

    // Parentheses and NOT are separate ways to nest, so each is driven past the limit on its own.
    for (const QString& deep : {nested(100000), QStringLiteral("NOT ").repeated(100000) + "ID=2"}) {
        try {
            Criterion::parse(deep, verseSchema());
            QFAIL("a criterion nested beyond the limit was accepted");
        } catch (const StoreError& e) {
            QVERIFY2(e.description().contains("nested"), qPrintable(e.description()));
        }
    }
}

void TestCriterion::statement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("hasWhere");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("types");

    // The kinds are passed through the data table as plain integers, which spares registering the
    // enum as a meta type.
    const int table = int(Statement::Kind::Table);
    const int select = int(Statement::Kind::Select);
    const int create = int(Statement::Kind::CreateTable);
    // A bare table name is a statement of its own kind, distinct from a SELECT without conditions.
    QTest::newRow("table") << "tblMain" << table << "tblMain" << false << QStringList() << QStringList();
    // Surrounding blanks and the semicolon are dropped, but the name keeps the spelling of the
    // text and is not replaced by the one the lookup knows.
    QTest::newRow("table, other case, semicolon")
        << " tblmain; " << table << "tblmain" << false << QStringList() << QStringList();
    QTest::newRow("select") << "SELECT * FROM tblMain" << select << "tblMain" << false << QStringList()
                            << QStringList();
    QTest::newRow("select where, semicolon")
        << "select * from TBLMAIN where ID=5;" << select << "TBLMAIN" << true << QStringList() << QStringList();
    // The new table isn't known to the schema lookup, and creating it must not depend on that.
    QTest::newRow("create staging table") << "CREATE TABLE holytext (holytext MEMO)" << create << "holytext" << false
                                          << QStringList{"holytext"} << QStringList{"MEMO"};
    // Type names come out in capitals and without their size, so text(50) becomes TEXT. Brackets
    // allow a blank in a field name and aren't part of it.
    QTest::newRow("create, sizes and case") << "create table t (a text(50), [b c] long);" << create << "t" << false
                                            << QStringList{"a", "b c"} << QStringList{"TEXT", "LONG"};
}

// Columns and types are copied into string lists so that a failed comparison shows the differing
// entries. For statements other than CREATE TABLE both are expected to be empty.
void TestCriterion::statement()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(bool, hasWhere);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, types);

    const Statement s = statementOf(text);
    QCOMPARE(int(s.kind), kind);
    QCOMPARE(s.table, table);
    QCOMPARE(s.where.has_value(), hasWhere);
    QCOMPARE(QStringList(s.columns.begin(), s.columns.end()), columns);
    QCOMPARE(QStringList(s.types.begin(), s.types.end()), types);
}

void TestCriterion::malformedStatement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("empty") << ""
                           << "empty";
    QTest::newRow("unknown table") << "nosuch"
                                   << "nosuch";
    QTest::newRow("select from unknown table") << "SELECT * FROM nosuch"
                                               << "nosuch";
    QTest::newRow("unknown field in where") << "SELECT * FROM tblMain WHERE bdy like '*x*'"
                                            << "bdy";
    // WHERE with nothing behind it is an error of its own; treating it as no condition would
    // return the whole table.
    QTest::newRow("empty where") << "SELECT * FROM tblMain WHERE"
                                 << "empty";
    QTest::newRow("garbage after criterion") << "SELECT * FROM tblMain WHERE ID=5 garbage"
                                             << "garbage";
    // Text left after a complete statement is rejected in each of the three places it can follow:
    // a criterion, a selected table and a bare table name.
    QTest::newRow("garbage after table") << "SELECT * FROM tblMain garbage"
                                         << "garbage";
    QTest::newRow("garbage after bare table") << "tblMain extra"
                                              << "extra";
    QTest::newRow("lone quote in query") << R"(SELECT * FROM tblMain WHERE body like "*it"s*" AND ID>23180)"
                                         << "'s'";
    QTest::newRow("select without star") << "SELECT FROM tblMain"
                                         << "*";
    QTest::newRow("select without from") << "SELECT * tblMain"
                                         << "FROM";
    QTest::newRow("create without table") << "CREATE holytext (holytext MEMO)"
                                          << "TABLE";
    QTest::newRow("create without columns") << "CREATE TABLE t ()"
                                            << "field";
    QTest::newRow("create without type") << "CREATE TABLE t (a)"
                                         << "type";
    // Field names are compared without regard to case, so a and A are the same field.
    QTest::newRow("create with a field twice") << "CREATE TABLE t (a TEXT, A LONG)"
                                               << "more than once";
    QTest::newRow("create unclosed") << "CREATE TABLE t (a TEXT"
                                     << "')'";
    // A keyword in first place is not taken for a bare table name.
    QTest::newRow("keyword first") << "WHERE ID=5"
                                   << "WHERE";
}

void TestCriterion::malformedStatement()
{
    QFETCH(QString, text);
    QFETCH(QString, mentions);

    try {
        // The parsed result is dropped, since only the exception matters here.
        statementOf(text);
        QFAIL("a malformed statement was accepted");
    } catch (const StoreError& e) {
        QVERIFY2(e.description().contains(mentions, Qt::CaseInsensitive), qPrintable(e.description()));
    }
}

// Parsing and matching need no event loop or application object, so the tests run without one.
QTEST_APPLESS_MAIN(TestCriterion)
#include "TestCriterion.moc"
