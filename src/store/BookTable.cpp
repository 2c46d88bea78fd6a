/*
 * Supplies the book names and the numbers that place books in the verse table. The constructor
 * fills slots 1 to 66 from the built-in list, and readFrom replaces numbers with those found in
 * one pass over the database; lookups answer from what the arrays hold at the time. Members are
 * written after the pass has ended, so an error while reading leaves the earlier numbers whole.
 */
#include "store/BookTable.h"

#include "store/Database.h"
#include "store/Recordset.h"
#include "store/StoreError.h"
#include "store/VerseFields.h"

#include <limits>

namespace {

// Entry b - 1 of kBooks describes book b, because book numbers start at 1.
struct PublishedBook
{
    const char* name;
    qint32 firstId;
    qint16 chapters;
};

// Names as the program shows them; first IDs and chapter counts of the published layout.
// Mark's first ID and John I's chapters are read from the database like every other number.
constexpr PublishedBook kBooks[BookTable::BookCount] = {
    {"Genesis", 2, 50},
    {"Exodus", 1537, 40},
    {"Leviticus", 2750, 27},
    {"Numbers", 3614, 36},
    {"Deuteronomy", 4906, 34},
    {"Joshua", 5865, 24},
    {"Judges", 6523, 21},
    {"Ruth", 7142, 4},
    {"Samuel I", 7227, 31},
    {"Samuel II", 8041, 24},
    {"Kings I", 8739, 22},
    {"Kings II", 9561, 25},
    {"Chronicles I", 10284, 29},
    {"Chronicles II", 11226, 36},
    {"Ezra", 12049, 10},
    {"Nehemiah", 12331, 13},
    {"Esther", 12737, 10},
    {"Job", 12904, 42},
    {"Psalms", 13974, 150},
    {"Proverbs", 16435, 31},
    {"Ecclesiastes", 17350, 12},
    {"Song of Solomon", 17573, 8},
    {"Isaiah", 17690, 66},
    {"Jeremiah", 18983, 52},
    {"Lamentations", 20347, 5},
    {"Ezekiel", 20501, 48},
    {"Daniel", 21774, 12},
    {"Hosea", 22131, 14},
    {"Joel", 22328, 3},
    {"Amos", 22401, 9},
    {"Obadiah", 22548, 1},
    {"Jonah", 22569, 4},
    {"Micah", 22617, 7},
    {"Nahum", 22721, 3},
    {"Habakkuk", 22768, 3},
    {"Zephaniah", 22824, 3},
    {"Haggai", 22877, 2},
    {"Zechariah", 22915, 14},
    {"Malachi", 23126, 4},
    {"Matthew", 23181, 28},
    {"Mark", 24254, 16},
    {"Luke", 24930, 24},
    {"John", 26081, 21},
    {"Acts", 26960, 28},
    {"Romans", 27967, 16},
    {"Corinthians I", 28401, 16},
    {"Corinthians II", 28838, 13},
    {"Galatians", 29095, 6},
    {"Ephesians", 29244, 6},
    {"Philippians", 29402, 4},
    {"Colossians", 29509, 4},
    {"Thessalonians I", 29606, 5},
    {"Thessalonians II", 29698, 3},
    {"Timothy I", 29748, 6},
    {"Timothy II", 29864, 4},
    {"Titus", 29947, 3},
    {"Philemon", 29993, 1},
    {"Hebrews", 30018, 13},
    {"James", 30321, 5},
    {"Peter I", 30429, 5},
    {"Peter II", 30534, 3},
    {"John I", 30595, 5},
    {"John II", 30700, 1},
    {"John III", 30713, 1},
    {"Jude", 30727, 1},
    {"Revelation", 30752, 22},
};

// IDs are held in 32 bits (the scroll bar's value is one).
constexpr qint64 kHighestId = std::numeric_limits<qint32>::max();

} // namespace

BookTable::BookTable()
{
    for (int b = 1; b <= BookCount; ++b) {
        BookNames[b] = QString::fromLatin1(kBooks[b - 1].name);
        BookFirstId[b] = kBooks[b - 1].firstId;
        BookChapterCount[b] = kBooks[b - 1].chapters;
    }
}

void BookTable::readFrom(Database& database)
{
    auto rs = database.openRecordset(VerseTable);
    std::array<qint64, BookCount + 1> first{};
    std::array<qint64, BookCount + 1> chapters{};
    qint64 highest = 0;
    qint64 lowest = 0;
    qint64 lastOld = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const jet::Value id = rs->field(VerseField::ID);
        const jet::Value book = rs->field(VerseField::Book);
        const jet::Value chapter = rs->field(VerseField::Chapter);
        // A row without a whole-number ID counts for nothing.
        if (id.kind != jet::Value::Kind::Integer)
            continue;
        highest = std::max(highest, id.integer);
        // A lowest of 0 means that no ID has been seen yet. Both bounds are taken before the book
        // is checked, so a row with an unknown book still counts here.
        lowest = lowest == 0 ? id.integer : std::min(lowest, id.integer);
        // Text that is not a number converts to 0 and fails the range check.
        const qint64 b = book.kind == jet::Value::Kind::Integer ? book.integer : book.text.toLongLong();
        if (b < 1 || b > BookCount)
            continue;
        if (first[b] == 0 || id.integer < first[b])
            first[b] = id.integer;
        const qint64 c = chapter.kind == jet::Value::Kind::Integer ? chapter.integer : chapter.text.toLongLong();
        chapters[b] = std::max(chapters[b], c);
        if (b <= OldTestamentBooks)
            lastOld = std::max(lastOld, id.integer);
    }
    for (int b = 1; b <= BookCount; ++b) {
        if (first[b] > 0 && first[b] <= kHighestId)
            BookFirstId[b] = qint32(first[b]);
        // 32767 is the most a qint16 holds; a larger count leaves the earlier one in place.
        if (chapters[b] > 0 && chapters[b] <= 32767)
            BookChapterCount[b] = qint16(chapters[b]);
    }
    if (highest > 0)
        m_highestId = int(std::min<qint64>(highest, kHighestId));
    // The limit is one below the highest ID so that newTestamentFirstId() can add 1 without
    // overflow. With no Old Testament rows the boundary goes below the lowest ID: rows starting at
    // 100 give 99, and the New Testament then begins at 100.
    if (lastOld > 0)
        m_oldTestamentLastId = int(std::min<qint64>(lastOld, kHighestId - 1));
    else if (highest > 0 && first[OldTestamentBooks + 1] > 0)
        m_oldTestamentLastId = int(std::min<qint64>(lowest, kHighestId) - 1); // no Old Testament
}

// Takes the highest-numbered book whose first ID is not above the id. In the published layout 1536
// gives book 1 and 1537, where Exodus starts, gives book 2; an ID before every book gives 1.
int BookTable::bookOfId(int id) const
{
    int book = 1;
    for (int b = 1; b <= BookCount; ++b)
        if (BookFirstId[b] <= id)
            book = b;
    return book;
}

// The number is checked in 64 bits before it is used as an index. 0 is refused although the array
// has a slot for it.
QString BookTable::name(qint64 number) const
{
    if (number < 1 || number > BookCount)
        throw StoreError(QStringLiteral("Subscript out of range (book %1).").arg(number));
    return BookNames[number];
}
