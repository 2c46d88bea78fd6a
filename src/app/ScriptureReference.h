#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

class BookTable;
class Database;

// The chapters of every book and the verses of every chapter as one verse database holds them,
// with the ID of each verse: what a typed reference is checked against.
class VerseLayout
{
public:
    VerseLayout() = default; // holds no verse

    // One pass over the rows of tblMain in memory. Rows whose ID, book, chapter or verse is not a
    // whole number, or whose book is not 1 to 66, are left out. Throws StoreError when the
    // database has no tblMain.
    static VerseLayout read(Database& database);

    // The highest chapter of `book` (0 when the database holds none of it).
    int chapterCount(int book) const;
    // The highest verse of `chapter` of `book` (0 when there is no such chapter).
    int verseCount(int book, int chapter) const;
    // The ID of the verse; 0 when the database holds no such verse.
    qint64 verseId(int book, int chapter, int verse) const;
    // The book, chapter and verse of the verse with `id`; all 0 when the database holds none.
    struct Reference
    {
        int book = 0;
        int chapter = 0;
        int verse = 0;
    };
    Reference referenceOf(qint64 id) const;

private:
    // m_ids[book][chapter - 1][verse - 1] is the verse's ID, or 0 for a verse missing in between.
    std::array<std::vector<std::vector<qint64>>, 67> m_ids;
};

// A passage of one book: from the first verse to the last, both included, by number and by ID.
struct Passage
{
    int book = 0;
    int firstChapter = 0;
    int firstVerse = 0;
    int lastChapter = 0;
    int lastVerse = 0;
    qint64 firstId = 0;
    qint64 lastId = 0;
};

// What a typed reference names, or why it names nothing: `error` is a sentence for the user
// (empty when `passage` holds the answer); `candidates` are the books that an ambiguous book
// name could be, in Bible order.
struct ReferenceResult
{
    Passage passage;
    QString error;
    std::vector<int> candidates;
    bool ok() const { return error.isEmpty(); }
};

// Reads a typed reference against the verses of `layout`, naming books as `books` does.
//
// The book comes first: its full English name ("1 Corinthians", "Song of Solomon"), the name
// that Lectoria shows ("Corinthians I", "John I" for 1 John), a common abbreviation ("1 Cor",
// "1Co", "Jn", "Ps", "Song-Solomon"), or the beginning of a name that fits one book only; case
// does not matter, blanks, dots and hyphens separate words, and the number of a numbered book
// may be written 1, I, First or 1st, before the name or (as Lectoria shows them) after it.
// Then, optionally: a chapter, a chapter and verse with ":" or ".", and a range with "-" whose
// end is a verse of the same chapter, a chapter, or a chapter and verse ("John 3:16",
// "1 Cor 13:4-7", "Ps 23-24", "Romans 5:1-8:39"). A book alone is the whole book, a chapter
// alone the whole chapter. In a book of one chapter a number without ":" is a verse ("Jude 5").
//
// Errors name the first problem: a book not found, an ambiguous one with its candidates, a
// chapter or verse beyond what the book or chapter has (with the count), a range that ends
// before it starts, and text that is no chapter and verse.
ReferenceResult readReference(const QString& text, const VerseLayout& layout, const BookTable& books);

// `passage` written as Lectoria writes a reference, with the book's name as `books` shows it:
// "John 3:16", "Psalms 23:1-6", "Romans 5:1-8:39". readReference() reads it back to the same
// verses.
QString passageText(const Passage& passage, const BookTable& books);

// The books that the book name `name` (with its number, if any) could be, in Bible order: one
// when it names a book, several when it is ambiguous, none when it names no book.
std::vector<int> booksNamed(const QString& name);

// The one book that `name` names by a whole name or abbreviation, as booksNamed() reads them but
// without the beginnings of names, and with a numbered book's name only with its number ("1 Cor",
// not "Cor"); 0 when it names none or more than one. For names met in running text.
int bookNamedExactly(const QString& name);

// The book names offered while a reference is typed: the names that Lectoria shows and the full
// English names, each once.
QStringList referenceBookNames(const BookTable& books);
