/*
 * Turns a typed reference such as "1 Cor 13:4-7" into a passage with the row IDs of its first and
 * last verse, and a passage back into text. The text is cut after its last letter: the part before
 * is matched against an index of book names, the part after is read as chapter and verse numbers,
 * and both are then checked against the layout of the verses that the open database really holds.
 * What cannot be read comes back as a message for the reader, with the candidate books when a name
 * is ambiguous. The name index and the patterns are built once and do not depend on the database.
 */
#include "app/ScriptureReference.h"

#include "platform/MessageText.h"
#include "store/BookTable.h"
#include "store/Database.h"
#include "store/Recordset.h"
#include "store/VerseFields.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A chapter or verse number larger than any book has: longer numbers read as this one.
constexpr int HugeNumber = 999999;

// The row's place in the table gives the book: book b is kNames[b - 1], so rows must stay in Bible
// order.
struct BookNames
{
    int number;             // 1, 2 or 3 for a numbered book (1 Samuel), else 0
    const char* name;       // the English name without its number
    const char* shortNames; // common abbreviations, separated by '|'
};

// The books in order. A numbered book's abbreviations are those of its name without the number.
constexpr BookNames kNames[BookTable::BookCount] = {
    {0, "Genesis", "gen|ge|gn"},
    {0, "Exodus", "ex|exod|exo"},
    {0, "Leviticus", "lev|le|lv"},
    {0, "Numbers", "num|nu|nm|nb"},
    {0, "Deuteronomy", "deut|dt|deu|de"},
    {0, "Joshua", "josh|jos|jsh"},
    {0, "Judges", "judg|jdg|jg|jdgs"},
    {0, "Ruth", "rth|ru"},
    {1, "Samuel", "sam|sa|sm"},
    {2, "Samuel", "sam|sa|sm"},
    {1, "Kings", "kgs|ki|kin|kngs"},
    {2, "Kings", "kgs|ki|kin|kngs"},
    {1, "Chronicles", "chr|ch|chron"},
    {2, "Chronicles", "chr|ch|chron"},
    {0, "Ezra", "ezr"},
    {0, "Nehemiah", "neh|ne"},
    {0, "Esther", "esth|est|es"},
    {0, "Job", "jb"},
    {0, "Psalms", "ps|psa|pss|psalm|psm|pslm"},
    {0, "Proverbs", "prov|pr|prv"},
    {0, "Ecclesiastes", "eccl|ecc|ec|eccles|qoh|qoheleth"},
    {0, "Song of Solomon", "song|sos|cant|canticles|song of songs|song solomon|songs"},
    {0, "Isaiah", "isa|is"},
    {0, "Jeremiah", "jer|je|jr"},
    {0, "Lamentations", "lam|la"},
    {0, "Ezekiel", "ezek|eze|ezk"},
    {0, "Daniel", "dan|da|dn"},
    {0, "Hosea", "hos|ho"},
    {0, "Joel", "jl"},
    {0, "Amos", "am"},
    {0, "Obadiah", "obad|ob"},
    {0, "Jonah", "jon|jnh"},
    {0, "Micah", "mic|mi"},
    {0, "Nahum", "nah|na"},
    {0, "Habakkuk", "hab|hb"},
    {0, "Zephaniah", "zeph|zep|zp"},
    {0, "Haggai", "hag|hg"},
    {0, "Zechariah", "zech|zec|zc"},
    {0, "Malachi", "mal|ml"},
    {0, "Matthew", "matt|mt|mat"},
    {0, "Mark", "mk|mrk|mar"},
    {0, "Luke", "lk|luk"},
    {0, "John", "jn|jhn|joh"},
    {0, "Acts", "ac|act"},
    {0, "Romans", "rom|ro|rm"},
    {1, "Corinthians", "cor|co"},
    {2, "Corinthians", "cor|co"},
    {0, "Galatians", "gal|ga"},
    {0, "Ephesians", "eph|ephes"},
    {0, "Philippians", "phil|php|pp"},
    {0, "Colossians", "col"},
    {1, "Thessalonians", "thess|th|thes"},
    {2, "Thessalonians", "thess|th|thes"},
    {1, "Timothy", "tim|ti"},
    {2, "Timothy", "tim|ti"},
    {0, "Titus", "tit"},
    {0, "Philemon", "phlm|philem|phm"},
    {0, "Hebrews", "heb"},
    {0, "James", "jas|jm"},
    {1, "Peter", "pet|pe|pt"},
    {2, "Peter", "pet|pe|pt"},
    {1, "John", "jn|jhn|joh|jo"},
    {2, "John", "jn|jhn|joh|jo"},
    {3, "John", "jn|jhn|joh|jo"},
    {0, "Jude", "jde"},
    {0, "Revelation", "rev|re|rv|revelations"},
};

// A name with its words run together, lower case: "songofsolomon".
QString compact(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// The names of every book, compact, without the number: the English name, the name Lectoria
// shows (its number taken off the end) and the abbreviations.
struct NameIndex
{
    // Indexed by book number from 1; entry 0 stays empty.
    std::array<QStringList, BookTable::BookCount + 1> names;

    NameIndex()
    {
        // A table as constructed, not one read from a database, so the names understood are the
        // same whichever Bible is open.
        const BookTable table;
        for (int b = 1; b <= BookTable::BookCount; ++b) {
            QStringList& list = names[b];
            list << compact(QString::fromLatin1(kNames[b - 1].name));
            QString shown = table.BookNames[b];
            // Drops the last word, so that "Samuel I" is indexed as "samuel"; the number is
            // compared separately, through kNames.
            if (kNames[b - 1].number > 0)
                shown = shown.section(QLatin1Char(' '), 0, -2);
            list << compact(shown);
            for (const QString& s : QString::fromLatin1(kNames[b - 1].shortNames).split(QLatin1Char('|')))
                list << compact(s);
            list.removeDuplicates();
        }
    }
};

const NameIndex& nameIndex()
{
    static const NameIndex index;
    return index;
}

// The number that a word stands for at the start or end of a book's name (1 for "1", "I",
// "First", "1st"), or 0.
int numeralOf(const QString& word)
{
    // Only lower case forms are listed, so the word must be lower case already, as splitName()
    // makes it.
    static const QStringList forms[3] = {
        {QStringLiteral("1"), QStringLiteral("i"), QStringLiteral("first"), QStringLiteral("1st")},
        {QStringLiteral("2"), QStringLiteral("ii"), QStringLiteral("second"), QStringLiteral("2nd")},
        {QStringLiteral("3"), QStringLiteral("iii"), QStringLiteral("third"), QStringLiteral("3rd")},
    };
    for (int n = 0; n < 3; ++n)
        if (forms[n].contains(word))
            return n + 1;
    return 0;
}

// A book's name split into its number (0 when none) and the rest of the name, compact. Empty
// name when the text cannot be a book's name (a character other than letters, digits, blanks,
// dots and hyphens, or digits inside the name).
struct SplitName
{
    int number = 0;
    QString name;
};

SplitName splitName(const QString& text)
{
    QString spaced;
    for (QChar c : text) {
        // A dot or hyphen parts words as a blank does, so "1.Sam" and "1-Sam" split like "1 Sam".
        if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            spaced += QLatin1Char(' ');
        else if (c.isLetterOrNumber() && c.unicode() < 128)
            spaced += c.toLower();
        else
            return {};
    }
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    SplitName split;
    // A number glued to the name: "1co", "2kings".
    static const QRegularExpression glued(QStringLiteral("^([123])([a-z]+)$"));
    const QRegularExpressionMatch g = glued.match(words.front());
    // A numeral is taken only when another word is left to be the name. The digit test on the last
    // word keeps "John 1" from becoming the first letter of John: only forms such as "I" or
    // "first" count at the end.
    if (words.size() > 1 && numeralOf(words.front()) > 0) {
        split.number = numeralOf(words.takeFirst());
    } else if (g.hasMatch()) {
        split.number = g.captured(1).toInt();
        words.front() = g.captured(2);
    } else if (words.size() > 1 && numeralOf(words.back()) > 0 && !words.back().front().isDigit()) {
        split.number = numeralOf(words.takeLast()); // as Lectoria shows them: "John I"
    }
    // A digit still left in a word means that the text is more than a book's name, so the whole of
    // it is refused.
    for (const QString& w : std::as_const(words))
        for (QChar c : w)
            if (!c.isLetter())
                return {};
    // Joined without blanks to match the compact index: "song of solomon" becomes "songofsolomon".
    split.name = words.join(QString());
    return split;
}

QString chapters(int count)
{
    return count == 1 ? QStringLiteral("1 chapter") : QStringLiteral("%1 chapters").arg(count);
}

QString verses(int count)
{
    return count == 1 ? QStringLiteral("1 verse") : QStringLiteral("%1 verses").arg(count);
}

// "Judges or Jude", "Colossians, Corinthians I or Corinthians II".
QString listOfBooks(const std::vector<int>& candidates, const BookTable& books)
{
    QString out;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0)
            out += i + 1 == candidates.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        out += books.BookNames[candidates[i]];
    }
    return out;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + userTextForMessage(text) + QLatin1Char('"');
}

// A number of the text, capped so that no count overflows.
int numberOf(const QString& digits)
{
    // Six digits reach at most 999999, so toInt() cannot overflow, and a longer number becomes
    // HugeNumber.
    if (digits.size() > 6)
        return HugeNumber;
    return digits.toInt();
}

// The chapter and verse part of a reference, as typed.
struct Numbers
{
    // When false, the text did not fit the pattern and the other fields mean nothing.
    bool ok = false;
    int firstChapter = 0;
    int firstVerse = 0; // 0: none given
    int lastChapter = 0;
    int lastVerse = 0; // 0: none given
    bool hasRange = false;
    bool zero = false; // a chapter or verse 0 was typed
};

Numbers readNumbers(const QString& text)
{
    // Groups 1 and 2 are the first chapter and verse, 3 and 4 the numbers after the hyphen or
    // dash. What group 3 means depends on the others, as sorted out below.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([0-9]+)(?:\s*[:.]\s*([0-9]+))?(?:\s*[-\x{2010}-\x{2015}]\s*([0-9]+)(?:\s*[:.]\s*([0-9]+))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    Numbers n;
    if (!m.hasMatch())
        return n;
    n.ok = true;
    // Noted apart because 0 also stands for "none given": without the flag "3:0" would pass as the
    // whole of chapter 3.
    for (int i = 1; i <= 4; ++i)
        if (m.hasCaptured(i) && numberOf(m.captured(i)) == 0)
            n.zero = true;
    n.firstChapter = numberOf(m.captured(1));
    n.firstVerse = m.hasCaptured(2) ? numberOf(m.captured(2)) : 0;
    n.hasRange = m.hasCaptured(3);
    if (!n.hasRange)
        return n;
    // After the hyphen, "3:16-4:2" gives chapter and verse, "13:4-7" a verse of the same chapter,
    // and "3-5" a chapter, whose last verse stays 0 for readReference() to fill in.
    if (m.hasCaptured(4)) {
        n.lastChapter = numberOf(m.captured(3));
        n.lastVerse = numberOf(m.captured(4));
    } else if (m.hasCaptured(2)) {
        n.lastChapter = n.firstChapter;
        n.lastVerse = numberOf(m.captured(3));
    } else {
        n.lastChapter = numberOf(m.captured(3));
    }
    return n;
}

ReferenceResult failure(const QString& error, std::vector<int> candidates = {})
{
    ReferenceResult r;
    r.error = error;
    r.candidates = std::move(candidates);
    return r;
}

} // namespace

// Builds the layout in one pass over the verse table. Rows may come in any order, since each ID is
// stored at the place its book, chapter and verse give; the lists grow to the highest number met,
// and places that no row fills hold 0.
VerseLayout VerseLayout::read(Database& database)
{
    VerseLayout layout;
    auto rs = database.openRecordset(VerseTable);
    const auto whole = [](const jet::Value& v) -> std::optional<qint64> {
        if (v.kind == jet::Value::Kind::Integer)
            return v.integer;
        return std::nullopt;
    };
    for (; !rs->eof(); rs->moveNext()) {
        const std::optional<qint64> id = whole(rs->field(VerseField::ID));
        const std::optional<qint64> book = whole(rs->field(VerseField::Book));
        const std::optional<qint64> chapter = whole(rs->field(VerseField::Chapter));
        const std::optional<qint64> verse = whole(rs->field(VerseField::Verse));
        // The upper limits also bound the resizing below, so that one row with a wild number
        // cannot ask for an enormous list. IDs must be positive because 0 marks a missing verse.
        if (!id || !book || !chapter || !verse || *book < 1 || *book > BookTable::BookCount || *chapter < 1 ||
            *chapter > HugeNumber || *verse < 1 || *verse > HugeNumber || *id <= 0)
            continue;
        auto& chapters = layout.m_ids[*book];
        if (qint64(chapters.size()) < *chapter)
            chapters.resize(*chapter);
        auto& ids = chapters[*chapter - 1];
        if (qint64(ids.size()) < *verse)
            ids.resize(*verse, 0);
        // When two rows have the same reference, the first one read keeps the place.
        if (ids[*verse - 1] == 0)
            ids[*verse - 1] = *id;
    }
    return layout;
}

int VerseLayout::chapterCount(int book) const
{
    if (book < 1 || book > BookTable::BookCount)
        return 0;
    // The highest chapter number found, so a chapter missing in between is counted too.
    return int(m_ids[book].size());
}

int VerseLayout::verseCount(int book, int chapter) const
{
    if (chapter < 1 || chapter > chapterCount(book))
        return 0;
    // The highest verse number of the chapter, gaps included; 0 for a chapter without rows.
    // ReadingProgress compares with it to tell whether a chapter's last verse is shown.
    return int(m_ids[book][chapter - 1].size());
}

qint64 VerseLayout::verseId(int book, int chapter, int verse) const
{
    // verseCount() is 0 for a book or chapter out of range, so this one test guards all three
    // indexes. The result can still be 0, for a gap inside the chapter.
    if (verse < 1 || verse > verseCount(book, chapter))
        return 0;
    return m_ids[book][chapter - 1][verse - 1];
}

VerseLayout::Reference VerseLayout::referenceOf(qint64 id) const
{
    // Without this test an ID of 0 would match the first gap in the layout and name a verse that
    // does not exist.
    if (id <= 0)
        return {};
    // Searches every verse until the ID turns up, so the cost grows with the size of the Bible;
    // callers with many IDs pay it for each. Book 0 in the result means that no verse has the ID.
    for (int book = 1; book <= BookTable::BookCount; ++book) {
        const auto& chapters = m_ids[book];
        for (std::size_t c = 0; c < chapters.size(); ++c) {
            const auto& ids = chapters[c];
            for (std::size_t v = 0; v < ids.size(); ++v)
                if (ids[v] == id)
                    return {book, int(c) + 1, int(v) + 1};
        }
    }
    return {};
}

// Finds the books a name may mean, in Bible order: none, one, or several when it is ambiguous.
// Exact names are tried before beginnings, so "phil" is Philippians alone although Philemon begins
// with it too.
std::vector<int> booksNamed(const QString& text)
{
    const SplitName split = splitName(text);
    std::vector<int> found;
    if (split.name.isEmpty())
        return found;
    const NameIndex& index = nameIndex();
    const auto collect = [&](auto&& fits) {
        std::vector<int> books;
        for (int b = 1; b <= BookTable::BookCount; ++b) {
            const int number = kNames[b - 1].number;
            // A typed number rules out every book with another number or none, so "1 Genesis"
            // finds nothing.
            if (split.number > 0 && number != split.number)
                continue;
            if (fits(b, number))
                books.push_back(b);
        }
        return books;
    };
    const auto exact = [&](int b) { return index.names[b].contains(split.name); };
    const auto prefix = [&](int b) {
        for (const QString& n : index.names[b])
            if (n.startsWith(split.name))
                return true;
        return false;
    };
    // With a number, beginnings count only when no name fits exactly: "1 co" is an exact
    // abbreviation, while "1 s" reaches Samuel by its beginning.
    if (split.number > 0) {
        found = collect([&](int b, int) { return exact(b); });
        if (found.empty())
            found = collect([&](int b, int) { return prefix(b); });
        return found;
    }
    // Without a number a book without one goes first ("Jn" is John); a numbered book's name
    // alone is ambiguous between its numbers, and so is the beginning of several names.
    found = collect([&](int b, int number) { return number == 0 && exact(b); });
    if (found.size() == 1)
        return found;
    // "samuel" gives both numbered books, and "jud" gives Judges and Jude by their beginnings.
    return collect([&](int b, int number) { return (number > 0 && exact(b)) || prefix(b); });
}

// Stricter than booksNamed(): no beginnings, and the number must agree even when absent, so
// "Samuel" gives 0 and "1 Samuel" gives 9. A name that fits two books also gives 0.
int bookNamedExactly(const QString& text)
{
    const SplitName split = splitName(text);
    if (split.name.isEmpty())
        return 0;
    const NameIndex& index = nameIndex();
    int found = 0;
    for (int b = 1; b <= BookTable::BookCount; ++b) {
        if (kNames[b - 1].number != split.number || !index.names[b].contains(split.name))
            continue;
        if (found != 0)
            return 0;
        found = b;
    }
    return found;
}

// Each check relies on the ones before it: the book must be known before its chapters can be
// counted, the chapters must exist before their verses are, and only then are IDs looked up. The
// first check that fails decides the message.
ReferenceResult readReference(const QString& text, const VerseLayout& layout, const BookTable& books)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return failure(QStringLiteral("Type a reference, such as John 3:16."));
    qsizetype lastLetter = typed.size() - 1;
    // Cutting at the last letter, not the first digit, keeps the number of "1 Cor 13:4" with the
    // book. It also means that "John 3:16a" is taken whole as a name and refused.
    while (lastLetter >= 0 && !typed.at(lastLetter).isLetter())
        --lastLetter;
    if (lastLetter < 0)
        return failure(
            QStringLiteral("A reference begins with its book, as in John 3:16; %1 names none.").arg(quoted(typed)));
    const QString bookText = typed.left(lastLetter + 1);
    QString numberText = typed.mid(lastLetter + 1);
    // A dot or blanks after an abbreviation ("Ps. 23") belong to the book's name.
    qsizetype start = 0;
    while (start < numberText.size() && (numberText.at(start).isSpace() || numberText.at(start) == QLatin1Char('.')))
        ++start;
    numberText = numberText.mid(start);

    const std::vector<int> candidates = booksNamed(bookText);
    if (candidates.empty())
        return failure(QStringLiteral("%1 names no book of the Bible.").arg(quoted(bookText)));
    if (candidates.size() > 1)
        return failure(QStringLiteral("%1 could be %2.").arg(quoted(bookText), listOfBooks(candidates, books)),
                       candidates);
    const int book = candidates.front();
    const QString name = books.BookNames[book];
    const int chapterCount = layout.chapterCount(book);
    if (chapterCount == 0)
        return failure(QStringLiteral("This Bible has no verses of %1.").arg(name));

    Numbers n;
    // A book alone means all of it: from chapter 1 to the last chapter, whose last verse is filled
    // in further down.
    if (numberText.isEmpty()) {
        n.ok = true;
        n.firstChapter = 1;
        n.lastChapter = chapterCount;
        n.hasRange = true;
    } else {
        n = readNumbers(numberText);
        if (!n.ok)
            return failure(QStringLiteral("Lectoria cannot read %1 as a reference; write it as in John 3:16 or "
                                          "1 Cor 13:4-7.")
                               .arg(quoted(typed)));
        // In a book of one chapter, numbers without a chapter are verses.
        if (chapterCount == 1 && n.firstVerse == 0 && (!n.hasRange || n.lastVerse == 0)) {
            // "Jude 5" was read as chapter 5 and becomes verse 5 of chapter 1; "Jude 3-5" becomes
            // verses 3 to 5. "Jude 1:5" has a verse already and is left alone.
            n.firstVerse = n.firstChapter;
            n.lastVerse = n.hasRange ? n.lastChapter : 0;
            n.firstChapter = 1;
            n.lastChapter = 1;
        }
    }
    // Must come before the numbers are used, since from here on a verse of 0 is taken as not
    // given.
    if (n.zero)
        return failure(QStringLiteral("%1: chapters and verses count from 1.").arg(quoted(typed)));
    const bool verseGiven = n.firstVerse > 0;

    Passage p;
    p.book = book;
    p.firstChapter = n.firstChapter;
    p.lastChapter = n.hasRange ? n.lastChapter : n.firstChapter;
    for (const int chapter : {p.firstChapter, p.lastChapter})
        if (chapter > chapterCount)
            return failure(QStringLiteral("%1 has %2.").arg(name, chapters(chapterCount)));
    p.firstVerse = verseGiven ? n.firstVerse : 1;
    // "John 3:16-18" ends at the verse typed and "John 3:16" where it starts, while "John 3" and
    // "John 3-4" run to the end of their last chapter.
    if (n.lastVerse > 0)
        p.lastVerse = n.lastVerse;
    else if (verseGiven && !n.hasRange)
        p.lastVerse = p.firstVerse;
    else
        p.lastVerse = layout.verseCount(book, p.lastChapter);
    for (const auto& [chapter, verse] :
         {std::pair{p.firstChapter, p.firstVerse}, std::pair{p.lastChapter, p.lastVerse}}) {
        // Only the two ends are checked, not the chapters between them. A chapter number inside
        // the book's range but without rows has a count of 0 and fails here.
        const int count = layout.verseCount(book, chapter);
        if (verse > count)
            return failure(QStringLiteral("%1 %2 has %3.").arg(name).arg(chapter).arg(verses(count)));
    }
    // Pairs compare by chapter first and verse second, so 3:16 to 4:2 is in order although 2 is
    // less than 16.
    if (std::pair{p.lastChapter, p.lastVerse} < std::pair{p.firstChapter, p.firstVerse})
        return failure(QStringLiteral("%1 ends before it starts.").arg(quoted(typed)));
    p.firstId = layout.verseId(book, p.firstChapter, p.firstVerse);
    p.lastId = layout.verseId(book, p.lastChapter, p.lastVerse);
    // Both verses lie within their chapters by now, so an ID of 0 means a gap: this database has
    // no row for that verse. Gaps between the ends are not looked for.
    for (const auto& [chapter, verse, id] :
         {std::tuple{p.firstChapter, p.firstVerse, p.firstId}, std::tuple{p.lastChapter, p.lastVerse, p.lastId}})
        if (id == 0)
            return failure(QStringLiteral("This Bible has no verse %1 %2:%3.").arg(name).arg(chapter).arg(verse));
    ReferenceResult r;
    r.passage = p;
    return r;
}

// Writes the shortest form that still names both ends: "John 3:16", "John 3:16-18" or "John
// 3:16-4:2". Verses are written out even for a whole chapter.
QString passageText(const Passage& passage, const BookTable& books)
{
    QString text =
        QStringLiteral("%1 %2:%3").arg(books.BookNames[passage.book]).arg(passage.firstChapter).arg(passage.firstVerse);
    if (passage.lastChapter != passage.firstChapter)
        text += QStringLiteral("-%1:%2").arg(passage.lastChapter).arg(passage.lastVerse);
    else if (passage.lastVerse != passage.firstVerse)
        text += QStringLiteral("-%1").arg(passage.lastVerse);
    return text;
}

QStringList referenceBookNames(const BookTable& books)
{
    QStringList names;
    for (int b = 1; b <= BookTable::BookCount; ++b)
        names << books.BookNames[b];
    // Adds the English names with the number in front, such as "1 Samuel", after the names from
    // `books`. A name equal in both forms is kept once, at its earlier place.
    for (const BookNames& n : kNames) {
        const QString name = QString::fromLatin1(n.name);
        names << (n.number > 0 ? QStringLiteral("%1 %2").arg(n.number).arg(name) : name);
    }
    names.removeDuplicates();
    return names;
}
