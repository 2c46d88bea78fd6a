/*
 * Checks in two stages the search text that makeFindCriteria builds from three texts, two joining
 * operators, a scope, a book and a chapter. The first stage compares that text with an expected
 * string, blanks included; the second hands it to findFirst on tblMain and looks at the ID of the
 * row reached. Both stages take the last Old Testament ID from the book table, which is read once,
 * before the tests, from a database made in a temporary folder.
 */
#include "Fixtures.h"
#include "search/FindCriteria.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The advanced find's criterion, built from the window's values alone, and what it finds when the
// verse store runs it. The database is laid out like the published table, so the criteria must
// read exactly as the documented examples.
class TestFindCriteria : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void criterion_data();
    void criterion();
    void criterionFinds_data();
    void criterionFinds();

private:
    // Declared before m_db and so destroyed after it: the folder goes once the database in it has
    // been released.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    BookTable m_books;
};

namespace {

// Short lists are allowed: a missing text becomes empty and a missing operator becomes AND, so a
// row with one text can pass an empty operator list.
FindCriteriaInput input(const QStringList& texts, const QStringList& operators, int scope, int book, int chapter)
{
    FindCriteriaInput in;
    for (int i = 0; i < 3; ++i)
        in.texts[i] = texts.value(i);
    for (int i = 0; i < 2; ++i)
        in.operators[i] = operators.value(i, QStringLiteral("AND"));
    in.scope = scope;
    in.book = book;
    in.chapter = chapter;
    return in;
}

} // namespace

void TestFindCriteria::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = Database::open(makePublishedLayoutDatabase(m_dir.filePath(QStringLiteral("bible.mdb"))));
    m_books.readFrom(*m_db);
    // The expected strings spell this boundary out as ID>23180 and ID<23181, so the rows with a
    // testament hold for this value alone.
    QCOMPARE(m_books.oldTestamentLastId(), 23180);
}

void TestFindCriteria::cleanupTestCase()
{
    m_db.reset();
}

void TestFindCriteria::criterion_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("expected");
    // True as soon as a testament or a book narrows the search; the texts and operators play no
    // part in it.
    QTest::addColumn<bool>("restricted");

    QTest::newRow("lamb, Entire Bible, All Books")
        << QStringList{"lamb"} << QStringList{} << 0 << 0 << 0 << QStringLiteral(" body like \"*lamb*\"") << false;
    QTest::newRow("lamb AND blood, New Testament, Revelation 5")
        << QStringList{"lamb", "blood"} << QStringList{"AND"} << 1 << 66 << 5
        << QStringLiteral(" ID>23180  and book= 66 and chapter= 5 and  body like \"*lamb*\" AND body like \"*blood*\"")
        << true;
    // Chapter 0 adds no chapter condition, just as book 0 adds no book condition in the rows
    // around it.
    QTest::newRow("faith, Entire Bible, Hebrews, any chapter")
        << QStringList{"faith"} << QStringList{} << 0 << 58 << 0
        << QStringLiteral(" book= 58 and  body like \"*faith*\"") << true;
    QTest::newRow("Old Testament alone") << QStringList{"light"} << QStringList{} << 2 << 0 << 0
                                         << QStringLiteral(" ID<23181  and  body like \"*light*\"") << true;
    // No brackets group the two texts, so the testament, book and chapter bind to "light" alone
    // and "dark" is looked for everywhere.
    QTest::newRow("Old Testament, Genesis 1, OR")
        << QStringList{"light", "dark"} << QStringList{"OR"} << 2 << 1 << 1
        << QStringLiteral(" ID<23181  and book= 1 and chapter= 1 and  body like \"*light*\" OR body like \"*dark*\"")
        << true;
    QTest::newRow("Entire Bible, book and chapter")
        << QStringList{"x"} << QStringList{} << 0 << 19 << 23
        << QStringLiteral(" book= 19 and chapter= 23 and  body like \"*x*\"") << true;
    // The AND before the empty text 2 drops out with it, and the OR before text 3 joins "grace" to
    // "peace".
    QTest::newRow("text 1 empty: operator 1 joins text 2")
        << QStringList{"grace", "", "peace"} << QStringList{"AND", "OR"} << 0 << 0 << 0
        << QStringLiteral(" body like \"*grace*\" OR body like \"*peace*\"") << false;
    QTest::newRow("three texts") << QStringList{"a", "b", "c"} << QStringList{"OR", "AND"} << 0 << 0 << 0
                                 << QStringLiteral(" body like \"*a*\" OR body like \"*b*\" AND body like \"*c*\"")
                                 << false;
    // The pattern stands between double quotes, so a quote inside it is written twice to keep it
    // from ending the string.
    QTest::newRow("double quote doubled") << QStringList{"say \"yes\""} << QStringList{} << 0 << 0 << 0
                                          << QStringLiteral(" body like \"*say \"\"yes\"\"*\"") << false;
    QTest::newRow("apostrophe kept") << QStringList{"Lord's"} << QStringList{} << 0 << 0 << 0
                                     << QStringLiteral(" body like \"*Lord's*\"") << false;
    // The star typed by the user stays and the closing wildcard follows it, hence two stars at the
    // end.
    QTest::newRow("pattern characters kept") << QStringList{"[ab]?#*"} << QStringList{} << 0 << 0 << 0
                                             << QStringLiteral(" body like \"*[ab]?#**\"") << false;
    QTest::newRow("blanks kept") << QStringList{" in "} << QStringList{} << 0 << 0 << 0
                                 << QStringLiteral(" body like \"* in *\"") << false;
}

void TestFindCriteria::criterion()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, operators);
    QFETCH(int, scope);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(QString, expected);
    QFETCH(bool, restricted);

    const FindCriteriaText made =
        makeFindCriteria(input(texts, operators, scope, book, chapter), m_books.oldTestamentLastId());
    QCOMPARE(made.FindCriteria, expected);
    QCOMPARE(made.ScopeRestricted, restricted);
}

// Each row of the fixture reads "<Book> <chapter>:<verse> text of row <ID>".
void TestFindCriteria::criterionFinds_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("operators");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("firstId"); // 0: no match

    QTest::newRow("whole Bible") << QStringList{"row 5"} << QStringList{} << 0 << 0 << 0 << 5;
    QTest::newRow("case ignored") << QStringList{"ROW 5"} << QStringList{} << 0 << 0 << 0 << 5;
    // The text occurs in each row of the fixture, so the first match shows where the scope begins:
    // 23180 + 1.
    QTest::newRow("New Testament starts at its first ID")
        << QStringList{"text"} << QStringList{} << 1 << 0 << 0 << 23181;
    QTest::newRow("Old Testament ends at its last ID")
        << QStringList{"row 2318"} << QStringList{} << 2 << 0 << 0 << 2318;
    // The one row with this text lies just past ID<23181, so nothing is found.
    QTest::newRow("Old Testament excludes the New") << QStringList{"row 23181"} << QStringList{} << 2 << 0 << 0 << 0;
    QTest::newRow("book, Entire Bible: Mark") << QStringList{"text"} << QStringList{} << 0 << 41 << 0 << 24254;
    QTest::newRow("AND within the scope")
        << QStringList{"Mark 1:", "row 2425"} << QStringList{"AND"} << 1 << 41 << 1 << 24254;
    // AND binds tighter than OR, so row 2 matches through the second text although it lies outside
    // Mark 1 and the New Testament.
    QTest::newRow("OR is not limited by the scope")
        << QStringList{"no such text", "row 2"} << QStringList{"OR"} << 1 << 41 << 1 << 2;
    // The fixture's verses hold no double quote; the doubled quote has to give a valid search
    // without a match, not an error.
    QTest::newRow("double quote searched literally") << QStringList{"\"row"} << QStringList{} << 0 << 0 << 0 << 0;
    // The # stands for one digit, so "row 3" alone does not match and "row 30" is the first that
    // does.
    QTest::newRow("Like pattern acts as a pattern") << QStringList{"row 3#"} << QStringList{} << 0 << 0 << 0 << 30;
}

void TestFindCriteria::criterionFinds()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, operators);
    QFETCH(int, scope);
    QFETCH(int, book);
    QFETCH(int, chapter);
    QFETCH(int, firstId);

    const FindCriteriaText made =
        makeFindCriteria(input(texts, operators, scope, book, chapter), m_books.oldTestamentLastId());
    std::unique_ptr<Recordset> rs = m_db->openRecordset(QStringLiteral("tblMain"));
    rs->findFirst(made.FindCriteria);
    QCOMPARE(rs->noMatch(), firstId == 0);
    // Field 0 is the ID; it is compared just for rows that expect a match, since a failed find
    // reaches no row to compare.
    if (firstId != 0)
        QCOMPARE(int(rs->field(0).integer), firstId);
}

// No widget is created here, so the main function without a GUI application is enough.
QTEST_GUILESS_MAIN(TestFindCriteria)
#include "TestFindCriteria.moc"
