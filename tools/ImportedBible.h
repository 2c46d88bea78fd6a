// A Bible read from a source for import: its verses in canonical order, what names the
// translation, and what was left out on the way.
#pragma once

#include "VerseLine.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

// What names a translation, as the verse database keeps it in tblTranslation.
struct Translation
{
    QString name;
    QString abbreviation;
    QString language;
    QString source;
    QString licence;
};

struct ImportedBible
{
    Translation translation;
    QVector<VerseLine> verses;       // ascending (book, chapter, verse), books 1..66 only
    QMap<QString, int> skippedBooks; // books outside the 66 (deuterocanon...): verses per book
    int emptyVerses = 0;             // places given without text in a book with text (finish() counts them)
    int duplicateVerses = 0;         // a second entry for a verse already read

    int bookCount() const;
    int chapterCount() const;
    // One paragraph for the user: how many books, chapters and verses, and what was skipped.
    QString summary() const;
};

// Progress of a long step, 0..100.
using ImportProgress = std::function<void(int percent)>;

// The highest chapter and verse numbers taken: Psalms has 150 chapters and Psalm 119 176 verses,
// so a number beyond these names no place of any Bible.
constexpr int MaxChapter = 200;
constexpr int MaxVerse = 200;

// Book number 1..66 for an OSIS book name ("Gen", "1Sam", "Rev"), 0 for any other book.
int osisBookNumber(QStringView osisBook);

// The text of a verse as stored: white space runs become one blank, control characters go, the
// ends are trimmed. Letters of every script are kept, composed (NFC): a letter with its accent is
// one character, as a reader types it.
QString cleanVerseText(const QString& text);

// Adds a verse of a source to `bible`, keeping the counts of what is left out: a verse of a book
// outside the 66 (named `bookName` in the summary), an empty one, or a second one for the same
// place. Verses may come in any order; finish() sorts them. Chapter and verse are 1..MaxChapter
// and 1..MaxVerse.
//
// An empty place is counted once, when the source gives it without text (an entry of only a note,
// a slot of a module's versification that it leaves empty, a place joined to an empty one), unless
// the place has text after all or is joined to another verse (join()). Places of a book that has
// no text at all (the Old Testament of a New Testament) are not counted.
class VerseCollector
{
public:
    explicit VerseCollector(ImportedBible& bible)
        : m_bible(bible)
    {
    }
    void add(int book, const QString& bookName, int chapter, int verse, const QString& text);
    // A place whose text is given with another verse's (verses joined in one, a linked entry).
    void join(int book, int chapter, int verse);
    // Sorts the verses into canonical order, drops repeated places and counts the empty ones.
    // Throws std::runtime_error when not one verse of the 66 books was found.
    void finish();

private:
    static qint64 placeKey(int book, int chapter, int verse);
    void countEmptyPlaces();

    ImportedBible& m_bible;
    QVector<VerseLine> m_empty;  // places given without text (body empty)
    QVector<VerseLine> m_joined; // places joined to another verse (body empty)
    QSet<qint64> m_places;       // the places of the verses with text
};
