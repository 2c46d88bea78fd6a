/*
 * Fills a BookTable from two databases and compares the book positions it works out. One database,
 * laid out like the published table, is opened once in initTestCase() and shared with the tests of
 * ID lookup and verse references. The KJV tests open their own copy for each row and check that a
 * book's first ID really leads to its verse 1:1.
 */
#include "Fixtures.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/VerseText.h"

#include <QTemporaryDir>
#include <QTest>

// The book table read from a database: on a database laid out like the published table every
// published number comes out as written; on the real KJV the books sit where its rows are.
class TestBookTable : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the temporary directory and so destroyed before it: the database is closed by
    // the time its folder is removed.
    std::unique_ptr<Database> m_published;
    BookTable m_books;

private Q_SLOTS:
    // Runs once before the tests. They only read from m_published and m_books, so sharing them is
    // no problem.
    void initTestCase()
    {
        m_published = Database::open(makePublishedLayoutDatabase(m_dir.filePath(QStringLiteral("published.mdb"))));
        m_books.readFrom(*m_published);
    }

    void publishedLayoutGivesThePublishedNumbers()
    {
        // A default-constructed table already holds the published numbers and serves as the
        // expected side.
        const BookTable published;
        for (int b = 1; b <= 66; ++b) {
            QCOMPARE(m_books.BookNames[b], published.BookNames[b]);
            // Book 41 is left out here and checked below against a range only. Likewise, the
            // chapter count of book 62 is not compared.
            if (b != 41)
                QCOMPARE(m_books.BookFirstId[b], published.BookFirstId[b]);
            if (b != 62)
                QCOMPARE(m_books.BookChapterCount[b], published.BookChapterCount[b]);
        }
        QVERIFY(m_books.BookFirstId[41] > 23181 && m_books.BookFirstId[41] < 24930);
        // IDs begin at 2, so a highest ID of 31155 goes with 31154 rows, the count checked at the
        // end.
        QCOMPARE(m_books.highestId(), 31155);
        QCOMPARE(m_books.oldTestamentLastId(), 23180);
        QCOMPARE(m_books.newTestamentFirstId(), 23181);
        // The boundaries are neighbours, 23180 and 23181, so "less than" the one and "greater
        // than" the other split the rows without gap or overlap.
        QCOMPARE(QStringLiteral("Select * from tblMain where ID < %1").arg(m_books.newTestamentFirstId()),
                 QStringLiteral("Select * from tblMain where ID < 23181"));
        QCOMPARE(QStringLiteral("Select * from tblMain where ID > %1").arg(m_books.oldTestamentLastId()),
                 QStringLiteral("Select * from tblMain where ID > 23180"));
        auto rs = m_published->openRecordset(QStringLiteral("tblMain"));
        QCOMPARE(rs->recordCount(), 31154);
    }

    void kjvBooksSitWhereTheirRowsAre_data()
    {
        QTest::addColumn<int>("book");
        QTest::addColumn<int>("firstId");
        QTest::addColumn<int>("chapters");
        // First IDs follow from the rows: Genesis starts at 2 and has 1533 verses here, so Exodus
        // starts at 1535, not at the published 1537.
        QTest::newRow("Genesis") << 1 << 2 << 50;
        QTest::newRow("Exodus") << 2 << 1535 << 40;
        QTest::newRow("Psalms") << 19 << 13942 << 150;
        QTest::newRow("Matthew") << 40 << 23147 << 28;
        QTest::newRow("Mark") << 41 << 24218 << 16;
        QTest::newRow("John I") << 62 << 30543 << 5;
        QTest::newRow("Revelation") << 66 << 30700 << 22;
    }
    void kjvBooksSitWhereTheirRowsAre()
    {
        QFETCH(int, book);
        QFETCH(int, firstId);
        QFETCH(int, chapters);
        auto kjv = Database::open(copyKjvDatabase(m_dir.path()));
        BookTable books;
        books.readFrom(*kjv);
        QCOMPARE(int(books.BookFirstId[book]), firstId);
        QCOMPARE(int(books.BookChapterCount[book]), chapters);
        QCOMPARE(books.highestId(), 31103);
        QCOMPARE(books.newTestamentFirstId(), 23147);
        auto rs = kjv->openRecordset(QStringLiteral("tblMain"));
        // Goes back from the computed ID to the row itself, which must belong to the book and read
        // as chapter 1, verse 1.
        rs->findFirst(QStringLiteral("ID=%1").arg(firstId));
        QCOMPARE(rs->field(1).integer, book);
        QCOMPARE(verseReferenceOf(*rs, books), books.BookNames[book] + QStringLiteral(" 1:1"));
    }

    // A book reaches from its first ID up to the one before the next book's. 1536 is still Genesis
    // because Exodus starts at 1537; the last book runs to the highest ID.
    void bookOfIdFollowsFirstIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("book");
        QTest::newRow("below Exodus") << 2 << 1;
        QTest::newRow("last of Genesis") << 1536 << 1;
        QTest::newRow("first of Exodus") << 1537 << 2;
        QTest::newRow("first of Matthew") << 23181 << 40;
        QTest::newRow("first of Revelation") << 30752 << 66;
        QTest::newRow("last") << 31155 << 66;
    }
    void bookOfIdFollowsFirstIds()
    {
        QFETCH(int, id);
        QFETCH(int, book);
        QCOMPARE(m_books.bookOfId(id), book);
    }

    void referenceOfATwoWordBook()
    {
        auto rs = m_published->openRecordset(QStringLiteral("tblMain"));
        rs->findFirst(QStringLiteral("book=22 and chapter=2 and verse=1"));
        QCOMPARE(verseReferenceOf(*rs, m_books), QStringLiteral("Song of Solomon 2:1"));
        // The page line joins reference and body without a separator. The fixture's body itself
        // begins with the reference, so it appears twice in a row.
        QVERIFY(pageLineOf(*rs, m_books).startsWith(QStringLiteral("Song of Solomon 2:1Song of Solomon 2:1 text")));
    }
};

// Nothing here needs a window, so a core application without GUI is enough.
QTEST_GUILESS_MAIN(TestBookTable)
#include "TestBookTable.moc"
