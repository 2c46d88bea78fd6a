// The pristine verse database built from the committed King James text: its rows, its numbering,
// the plain-text form of every verse and the canonical Psalm titles that begin verses.

#include "Fixtures.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <QCryptographicHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <zlib.h>

#include <array>
#include <tuple>

namespace {

// A book's number is its place in the table plus one, so the order of the entries matters; the
// name serves only to label a test row.
struct PublishedBook
{
    const char* name;
    int verses;
    int chapters;
};

// Verse and chapter counts of the King James Version, book by book.
// clang-format off
constexpr std::array<PublishedBook, 66> PublishedBooks = {{
    {"Genesis", 1533, 50},        {"Exodus", 1213, 40},         {"Leviticus", 859, 27},
    {"Numbers", 1288, 36},        {"Deuteronomy", 959, 34},     {"Joshua", 658, 24},
    {"Judges", 618, 21},          {"Ruth", 85, 4},              {"Samuel I", 810, 31},
    {"Samuel II", 695, 24},       {"Kings I", 816, 22},         {"Kings II", 719, 25},
    {"Chronicles I", 942, 29},    {"Chronicles II", 822, 36},   {"Ezra", 280, 10},
    {"Nehemiah", 406, 13},        {"Esther", 167, 10},          {"Job", 1070, 42},
    {"Psalms", 2461, 150},        {"Proverbs", 915, 31},        {"Ecclesiastes", 222, 12},
    {"Song of Solomon", 117, 8},  {"Isaiah", 1292, 66},         {"Jeremiah", 1364, 52},
    {"Lamentations", 154, 5},     {"Ezekiel", 1273, 48},        {"Daniel", 357, 12},
    {"Hosea", 197, 14},           {"Joel", 73, 3},              {"Amos", 146, 9},
    {"Obadiah", 21, 1},           {"Jonah", 48, 4},             {"Micah", 105, 7},
    {"Nahum", 47, 3},             {"Habakkuk", 56, 3},          {"Zephaniah", 53, 3},
    {"Haggai", 38, 2},            {"Zechariah", 211, 14},       {"Malachi", 55, 4},
    {"Matthew", 1071, 28},        {"Mark", 678, 16},            {"Luke", 1151, 24},
    {"John", 879, 21},            {"Acts", 1007, 28},           {"Romans", 433, 16},
    {"Corinthians I", 437, 16},   {"Corinthians II", 257, 13},  {"Galatians", 149, 6},
    {"Ephesians", 155, 6},        {"Philippians", 104, 4},      {"Colossians", 95, 4},
    {"Thessalonians I", 89, 5},   {"Thessalonians II", 47, 3},  {"Timothy I", 113, 6},
    {"Timothy II", 83, 4},        {"Titus", 46, 3},             {"Philemon", 25, 1},
    {"Hebrews", 303, 13},         {"James", 108, 5},            {"Peter I", 105, 5},
    {"Peter II", 61, 3},          {"John I", 105, 5},           {"John II", 13, 1},
    {"John III", 14, 1},          {"Jude", 25, 1},              {"Revelation", 404, 22},
}};
// clang-format on

constexpr int KjvVerseCount = 31102;
// Checked three times: against the size of the title list, against the first verses that carry a
// title, and against the titles cut off before hashing.
constexpr int PsalmTitleCount = 116;

// SHA-256 of the text in TSV form as the plain export of the module gave it, without the
// canonical Psalm titles: every verse apart from its title is still that text.
constexpr char UntitledTextSha256[] = "1f929a90a3f3b0694da02403b7d985a30c585166a70f3f8aae768385bc304a3f";

// The content of a file, decompressed when it is gzip-compressed; empty on any error.
QByteArray readCompressed(const char* path)
{
    // zlib also reads a file that is not compressed, passing its bytes through as they are, so
    // either form of the source works.
    gzFile file = gzopen(path, "rb");
    if (!file) {
        return {};
    }
    QByteArray content;
    char buffer[65536];
    int count = 0;
    // gzread gives 0 at the end of the data and a negative number on an error. Both end the loop,
    // and count keeps which of the two it was.
    while ((count = gzread(file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, count);
    }
    // gzclose stands first in the condition so that the file is closed even when reading failed. A
    // read that broke off half-way gives an empty result, not the part read so far.
    const bool ok = gzclose(file) == Z_OK && count == 0;
    return ok ? content : QByteArray();
}

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and the tests between them share the
// read-only handle and the source lines without changing them. Tests that go through Database work
// on a copy in a temporary folder instead. A failed QCOMPARE or QVERIFY returns from the function
// at once, so statements are finalized before the results they gave are checked.
class TestKjvText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void publishedCountsAddUp();
    void idsAreContiguous();
    void rowsFollowTheSource();
    void books_data();
    void books();
    void verseText_data();
    void verseText();
    void rowCounts_data();
    void rowCounts();
    void bodiesArePlainAscii();
    void psalmTitlesBeginFirstVerses();
    void textBesideTheTitlesIsUnchanged();
    void finds_data();
    void finds();
    void wordsJoinedByOr_data();
    void wordsJoinedByOr();

private:
    // Gives the first column of the first row, or -1 when the SQL does not compile or yields no
    // row.
    qint64 scalar(const char* sql, int bookParameter = 0);

    // Opened by initTestCase and closed by cleanupTestCase; no test may close it.
    sqlite3* m_db = nullptr;
    // One verse per line without its newline: book, chapter, verse and body parted by tabs. The
    // line at index i belongs to the row with ID i + 2.
    QList<QByteArray> m_sourceLines;
    // Book number to the number of source lines that begin with it.
    QMap<int, int> m_sourceVersesPerBook;
};

void TestKjvText::initTestCase()
{
    // Opening read-only makes a missing database an error; with the create flag SQLite would make
    // an empty one.
    QVERIFY2(sqlite3_open_v2(LECTORIA_BIBLE_DB, &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
             sqlite3_errmsg(m_db));

    const QByteArray source = readCompressed(LECTORIA_KJV_SOURCE);
    QVERIFY2(!source.isEmpty(), "cannot read the KJV source " LECTORIA_KJV_SOURCE);
    // The next step cuts one byte off the end, so that byte has to be the newline. Left in place,
    // it would make split() add an empty last line and the count would be 31103.
    QVERIFY(source.endsWith('\n'));
    m_sourceLines = source.left(source.size() - 1).split('\n');
    for (const QByteArray& line : std::as_const(m_sourceLines)) {
        // The text before the first tab is the book number. A book met for the first time starts
        // at 0, because QMap inserts a zero for a new key.
        ++m_sourceVersesPerBook[line.left(line.indexOf('\t')).toInt()];
    }
}

void TestKjvText::cleanupTestCase()
{
    // SQLite refuses to close a connection that still has open statements, one more reason for
    // each test to finalize its own. A null handle is ignored.
    sqlite3_close(m_db);
}

// Runs a query that yields one number. The parameter, when given, is bound to the single question
// mark in the SQL.
qint64 TestKjvText::scalar(const char* sql, int bookParameter)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // The test macros leave by a plain return and cannot be used in a function with a result,
        // so the cause is logged here and the caller's comparison fails on the -1.
        qWarning("%s: %s", sql, sqlite3_errmsg(m_db));
        return -1;
    }
    // Zero means that the query has no parameter, which works because book numbers start at 1.
    // SQLite counts parameters from 1 too.
    if (bookParameter != 0) {
        sqlite3_bind_int(statement, 1, bookParameter);
    }
    // A NULL reads as 0, not -1: max(Chapter) of a book without rows yields one row holding NULL,
    // and so 0.
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

// Checks the table above against the total and does not touch the database, so a mistyped verse
// count shows up here apart from faults in the data.
void TestKjvText::publishedCountsAddUp()
{
    int sum = 0;
    for (const PublishedBook& book : PublishedBooks) {
        sum += book.verses;
    }
    QCOMPARE(sum, KjvVerseCount);
}

// The three numbers together leave no room for a gap between distinct IDs: from 2 to 31103 there
// are 31103 - 2 + 1 = 31102 values, as many as there are rows.
void TestKjvText::idsAreContiguous()
{
    QCOMPARE(scalar("SELECT count(*) FROM tblMain"), qint64(KjvVerseCount));
    QCOMPARE(scalar("SELECT min(ID) FROM tblMain"), qint64(2));
    QCOMPARE(scalar("SELECT max(ID) FROM tblMain"), qint64(KjvVerseCount + 1));
}

// Rebuilds each row as a line of the source and compares the two byte by byte, walking rows and
// lines in step.
void TestKjvText::rowsFollowTheSource()
{
    QCOMPARE(m_sourceLines.size(), KjvVerseCount);
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(m_db, "SELECT ID, Book, Chapter, Verse, Body FROM tblMain ORDER BY ID", -1, &statement,
                                nullptr),
             SQLITE_OK);
    int line = 0;
    // Starts as (0, 0, 0), so the first verse, (1, 1, 1), already counts as greater.
    std::tuple<int, int, int> previous;
    bool rowsMatch = true;
    while (rowsMatch && sqlite3_step(statement) == SQLITE_ROW) {
        const std::tuple<int, int, int> key{sqlite3_column_int(statement, 1), sqlite3_column_int(statement, 2),
                                            sqlite3_column_int(statement, 3)};
        const QByteArray row = QByteArray::number(std::get<0>(key)) + '\t' + QByteArray::number(std::get<1>(key)) +
                               '\t' + QByteArray::number(std::get<2>(key)) + '\t' +
                               reinterpret_cast<const char*>(sqlite3_column_text(statement, 4));
        // The size test comes first because at() must not be called past the end. Tuples compare
        // from the left, so (2, 1, 1) follows (1, 50, 26), and a repeated or misplaced verse
        // fails.
        rowsMatch = line < m_sourceLines.size() && sqlite3_column_int(statement, 0) == line + 2 &&
                    row == m_sourceLines.at(line) && key > previous;
        previous = key;
        // Also counts the row that failed. After a mismatch in the very first row line is 1, which
        // is the source line counted from 1, and line + 1 is that row's ID, 2.
        ++line;
    }
    sqlite3_finalize(statement);
    QVERIFY2(rowsMatch,
             qPrintable(QStringLiteral("source line %1 and the row of ID %2 differ").arg(line).arg(line + 1)));
    // Catches a table that ends too early: the loop then stops with all the rows it saw matching.
    QCOMPARE(line, KjvVerseCount);
}

void TestKjvText::books_data()
{
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("verses");
    QTest::addColumn<int>("chapters");
    for (int i = 0; i < int(PublishedBooks.size()); ++i) {
        const PublishedBook& book = PublishedBooks.at(i);
        // Row i of the table is book i + 1, so Genesis is 1 and Revelation 66.
        QTest::newRow(book.name) << i + 1 << book.verses << book.chapters;
    }
}

// Holds the database and the source file to the same published count, which tells a fault in the
// source from one made in building the database.
void TestKjvText::books()
{
    QFETCH(int, book);
    QFETCH(int, verses);
    QFETCH(int, chapters);
    QCOMPARE(scalar("SELECT count(*) FROM tblMain WHERE Book = ?", book), qint64(verses));
    QCOMPARE(m_sourceVersesPerBook.value(book), verses);
    QCOMPARE(scalar("SELECT max(Chapter) FROM tblMain WHERE Book = ?", book), qint64(chapters));
    // Equal to the highest chapter only if none is skipped: chapters 1, 2 and 4 would have a
    // maximum of 4 but a distinct count of 3.
    QCOMPARE(scalar("SELECT count(DISTINCT Chapter) FROM tblMain WHERE Book = ?", book), qint64(chapters));
}

// An ID is the verse's place in the whole text plus one. The 18 books before Psalms hold 13940
// verses and Psalms 1 and 2 hold 18, so Psalm 3:1 is verse 13959 and has ID 13960.
void TestKjvText::verseText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("body");

    QTest::newRow("first verse") << 2 << "1 1:1"
                                 << "In the beginning God created the heaven and the earth.";
    QTest::newRow("pilcrow dropped")
        << 7 << "1 1:6"
        << "And God said, Let there be a firmament in the midst of the waters, and let it divide "
           "the waters from the waters.";
    QTest::newRow("inline marker dropped")
        << 1660 << "2 6:3"
        << "And I appeared unto Abraham, unto Isaac, and unto Jacob, by the name of God Almighty, "
           "but by my name JEHOVAH was I not known to them.";
    // The dash appears as two hyphens and keeps the semicolon that follows it.
    QTest::newRow("em dash") << 2472 << "2 32:32"
                             << "Yet now, if thou wilt forgive their sin--; and if not, blot me, "
                                "I pray thee, out of thy book which thou hast written.";
    QTest::newRow("ligature and apostrophe")
        << 23895 << "40 22:21"
        << "They say unto him, Caesar's. Then saith he unto them, Render therefore unto Caesar the "
           "things which are Caesar's; and unto God the things that are God's.";
    QTest::newRow("Psalm title") << 13960 << "19 3:1"
                                 << "A Psalm of David, when he fled from Absalom his son. LORD, how "
                                    "are they increased that trouble me! many are they that rise "
                                    "up against me.";
    QTest::newRow("divine name in a title")
        << 13998 << "19 7:1"
        << "Shiggaion of David, which he sang unto the LORD, concerning the words of Cush the "
           "Benjamite. O LORD my God, in thee do I put my trust: save me from all them that "
           "persecute me, and deliver me:";
    QTest::newRow("apostrophe in a title")
        << 16323 << "19 145:1"
        << "David's Psalm of praise. I will extol thee, my God, O king; and I will bless thy name "
           "for ever and ever.";
    QTest::newRow("acrostic heading left out")
        << 15901 << "19 119:1"
        << "Blessed are the undefiled in the way, who walk in the law of the LORD.";
    // A first verse without a title has to begin straight with its own text, with no blank left in
    // front.
    QTest::newRow("Psalm without a title") << 16397 << "19 150:1"
                                           << "Praise ye the LORD. Praise God in his sanctuary: "
                                              "praise him in the firmament of his power.";
    QTest::newRow("last verse") << KjvVerseCount + 1 << "66 22:21"
                                << "The grace of our Lord Jesus Christ be with you all. Amen.";
}

// Fetches one verse by ID and checks both where it stands and what it says.
void TestKjvText::verseText()
{
    QFETCH(int, id);
    QFETCH(QString, reference);
    QFETCH(QString, body);
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(m_db,
                                "SELECT Book || ' ' || Chapter || ':' || Verse, Body FROM tblMain "
                                "WHERE ID = ?",
                                -1, &statement, nullptr),
             SQLITE_OK);
    sqlite3_bind_int(statement, 1, id);
    // The outcome is kept and checked later, because a QVERIFY here would return with the
    // statement still open.
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    // SQLite's text pointers die with the statement, so the text is copied into a QString before
    // finalizing.
    const QString actualReference =
        found ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) : QString();
    const QString actualBody =
        found ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))) : QString();
    sqlite3_finalize(statement);
    QVERIFY(found);
    QCOMPARE(actualReference, reference);
    QCOMPARE(actualBody, body);
}

// Each row is a piece of SQL for a WHERE clause and whether any verse may satisfy it; the exact
// number does not matter.
void TestKjvText::rowCounts_data()
{
    QTest::addColumn<QByteArray>("where");
    QTest::addColumn<bool>("found");

    QTest::newRow("curly apostrophe") << QByteArray("instr(Body, char(8217)) > 0") << false;
    QTest::newRow("left curly quote") << QByteArray("instr(Body, char(8216)) > 0") << false;
    QTest::newRow("pilcrow") << QByteArray("instr(Body, char(182)) > 0") << false;
    QTest::newRow("trailing blank") << QByteArray("Body <> rtrim(Body)") << false;
    QTest::newRow("leading blank") << QByteArray("Body <> ltrim(Body)") << false;
    // NULL needs its own test: comparing NULL with its trimmed form gives NULL, so the two blank
    // tests above would pass over such a row.
    QTest::newRow("empty body") << QByteArray("Body IS NULL OR Body = ''") << false;
    QTest::newRow("note") << QByteArray("Note IS NOT NULL") << false;
    // The doubled quote is SQL's way to write one apostrophe. This positive case shows that
    // apostrophes were kept in their straight form and not just removed.
    QTest::newRow("LORD's") << QByteArray("Body LIKE '%LORD''s%'") << true;
}

void TestKjvText::rowCounts()
{
    QFETCH(QByteArray, where);
    QFETCH(bool, found);
    const qint64 count = scalar(QByteArray("SELECT count(*) FROM tblMain WHERE " + where).constData());
    // A clause that fails to compile gives -1, which the comparison below would take for "none
    // found" and let pass.
    QVERIFY(count >= 0);
    QCOMPARE(count > 0, found);
}

// Complements the searches for single characters in rowCounts by refusing every byte outside the
// printable range.
void TestKjvText::bodiesArePlainAscii()
{
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(m_db, "SELECT ID, Body FROM tblMain ORDER BY ID", -1, &statement, nullptr), SQLITE_OK);
    // Zero can mean "none found" because IDs start at 2.
    int badId = 0;
    while (badId == 0 && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* body = sqlite3_column_text(statement, 1);
        for (int i = 0; i < sqlite3_column_bytes(statement, 1); ++i) {
            // The bytes are unsigned, so each byte of a multi-byte UTF-8 character is above 0x7E
            // and is refused. Tabs and line breaks, which part the fields and lines of the source,
            // fall below 0x20.
            if (body[i] < 0x20 || body[i] > 0x7E) {
                badId = sqlite3_column_int(statement, 0);
            }
        }
    }
    sqlite3_finalize(statement);
    QCOMPARE(badId, 0);
}

// Goes through all of Psalms rather than only the titled verses, so that a title put before a
// later verse is noticed as well as a missing one.
void TestKjvText::psalmTitlesBeginFirstVerses()
{
    const QMap<int, QString> titles = kjvPsalmTitles();
    QCOMPARE(titles.size(), PsalmTitleCount);
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(sqlite3_prepare_v2(m_db,
                                "SELECT Chapter, Verse, Body FROM tblMain WHERE Book = 19 "
                                "ORDER BY ID",
                                -1, &statement, nullptr),
             SQLITE_OK);
    int titled = 0;
    QStringList wrong;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int chapter = sqlite3_column_int(statement, 0);
        const int verse = sqlite3_column_int(statement, 1);
        const QString body = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        // contains() must come first, since value() gives an empty string for an untitled Psalm.
        // The blank and the size test demand that verse text follows the title.
        const bool hasTitle = titles.contains(chapter) && body.startsWith(titles.value(chapter) + QLatin1Char(' ')) &&
                              body.size() > titles.value(chapter).size() + 1;
        if (hasTitle && verse == 1) {
            ++titled;
        } else if (verse == 1 && titles.contains(chapter)) {
            // Faults are gathered and not checked on the spot, so that one run names them all and
            // the statement is still finalized.
            wrong << QStringLiteral("Psalm %1 lacks its title").arg(chapter);
        } else if (hasTitle) {
            wrong << QStringLiteral("Psalm %1:%2 begins with the title").arg(chapter).arg(verse);
        }
    }
    sqlite3_finalize(statement);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QCOMPARE(titled, PsalmTitleCount);
}

// Takes the titles off again, writes each verse as a source line and hashes the whole. Order,
// separators and the newline after the last verse all enter the hash, so a change to any of them
// changes the result.
void TestKjvText::textBesideTheTitlesIsUnchanged()
{
    const QMap<int, QString> titles = kjvPsalmTitles();
    sqlite3_stmt* statement = nullptr;
    QCOMPARE(
        sqlite3_prepare_v2(m_db, "SELECT Book, Chapter, Verse, Body FROM tblMain ORDER BY ID", -1, &statement, nullptr),
        SQLITE_OK);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int stripped = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int book = sqlite3_column_int(statement, 0);
        const int chapter = sqlite3_column_int(statement, 1);
        const int verse = sqlite3_column_int(statement, 2);
        QByteArray body = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        const QByteArray title = titles.value(chapter).toUtf8() + ' ';
        // Chapter numbers repeat from book to book, so without the book test Genesis 3:1 would be
        // looked up as Psalm 3. The contains() test keeps an untitled Psalm from being compared
        // with a lone blank.
        if (book == 19 && verse == 1 && titles.contains(chapter) && body.startsWith(title)) {
            body.remove(0, title.size());
            ++stripped;
        }
        hash.addData(QByteArray::number(book) + '\t' + QByteArray::number(chapter) + '\t' + QByteArray::number(verse) +
                     '\t' + body + '\n');
    }
    sqlite3_finalize(statement);
    // Checked before the hash, so that a title that was not found is reported as such and not only
    // as a different hash.
    QCOMPARE(stripped, PsalmTitleCount);
    QCOMPARE(hash.result().toHex(), QByteArray(UntitledTextSha256));
}

// Finds with the program's own Like matcher. "love" is also in the title of Psalm 45 ("A Song
// of loves"): 547 verses, as the module's own search tool counts them.
void TestKjvText::finds_data()
{
    // The numbers count verses, not occurrences: a verse that holds the word twice counts once.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("verses");

    QTest::newRow("love") << "love" << 547;
    QTest::newRow("Maschil") << "Maschil" << 13;
    QTest::newRow("chief Musician") << "chief Musician" << 55;
}

void TestKjvText::finds()
{
    QFETCH(QString, word);
    QFETCH(int, verses);
    // Declared before the database and the recordset, so it is destroyed after them and the folder
    // is removed only once they are gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::unique_ptr<Database> db = Database::open(copyKjvDatabase(folder.path()));
    // With a star on both sides the word may stand anywhere, even inside a longer one: "love" also
    // finds "beloved".
    const std::unique_ptr<Recordset> found =
        db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE Body like '*%1*'").arg(word));
    QCOMPARE(found->recordCount(), verses);
}

// A criterion of words joined by OR is decided by the search for the words alone, in two halves
// of the rows at once; the same words with a term that must be tested on each row go the
// row-by-row way. Both find the same verses.
void TestKjvText::wordsJoinedByOr_data()
{
    // The words are given in small letters and without characters that are special to Like or SQL,
    // since they are pasted into the criterion as they are.
    QTest::addColumn<QStringList>("words");

    QTest::newRow("seven words") << QStringList{"lord", "god", "love", "faith", "light", "grace", "peace"};
    QTest::newRow("one letter") << QStringList{"q"};
    QTest::newRow("in almost every verse") << QStringList{"e", "a"};
    QTest::newRow("a verse's last word") << QStringList{"amen."};
    QTest::newRow("nowhere") << QStringList{"xyzzy", "qqq"};
}

void TestKjvText::wordsJoinedByOr()
{
    QFETCH(QStringList, words);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::unique_ptr<Database> db = Database::open(copyKjvDatabase(folder.path()));
    QStringList terms;
    for (const QString& word : words)
        terms << QStringLiteral("Body like '*%1*'").arg(word);
    const QString criterion = terms.join(QLatin1String(" OR "));
    // Collects the first column of each row found, in the order in which the recordset yields
    // them.
    auto ids = [&db](const QString& where) {
        const std::unique_ptr<Recordset> rows =
            db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE ") + where);
        std::vector<qint64> found;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            found.push_back(rows->field(0).integer);
        return found;
    };
    const std::vector<qint64> bySearch = ids(criterion);
    // AND binds tighter than OR, so without the parentheses the added term would apply to the last
    // word only. As IDs start at 2, ID>0 holds for every row and changes the way taken but not the
    // result.
    const std::vector<qint64> byRow = ids(QStringLiteral("(") + criterion + QStringLiteral(") AND ID>0"));
    // Compares order as well as content, so halves put together the wrong way round would fail.
    QCOMPARE(bySearch, byRow);
    // Two empty lists would agree as well, so every set of words but the one beginning with
    // "xyzzy" must find something.
    QCOMPARE(bySearch.empty(), words.first() == QLatin1String("xyzzy"));
}

// Sets up a QCoreApplication for the tests but needs no display.
QTEST_GUILESS_MAIN(TestKjvText)
#include "TestKjvText.moc"
