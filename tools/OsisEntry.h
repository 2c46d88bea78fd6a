// Reading the text of a Bible module whose entries are in OSIS markup, as SWORD's mod2imp exports
// them: one entry per verse, with the headings and notes that belong to it.
//
// The rule for titles: a title the source marks as canonical (canonical="true", such as the
// Psalm titles of the King James Version) is part of the text as printed, and begins the verse it
// precedes, followed by one blank. Every other title is an editor's heading (book titles, the
// acrostic letters of Psalm 119, section headings) and is left out, as are notes.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The text of one entry: tags removed, notes and non-canonical titles left out, character
// references (&amp;, &#8217;...) decoded, the text of a divineName element in capitals. White
// space is kept as the markup has it.
struct OsisEntry
{
    QStringList titles;         // canonical titles before any text of the entry, in order
    QString text;               // the text outside titles and notes
    QStringList trailingTitles; // canonical titles after text: they precede the next entry
};

// The text of an entry ends where an element ends the verse (endsVerse()); the text after it is
// left out and canonical titles after it precede the next entry.

// Whether an element ends the verse whose text it stands in: the end of a chapter or of a book
// (an end tag, or a milestone with eID), or the start of a division that holds no verses (a
// glossary, an introduction, front or back matter, a colophon, a testament or group of books).
// `type` is the element's type attribute; `end` is true for an end tag or an eID milestone. What
// follows it is not verse text: the back matter that a module keeps in its last verse's entry.
bool endsVerse(QStringView name, QStringView type, bool end);

// Throws std::runtime_error with a description when the markup is malformed: a tag without its
// closing '>', an unknown character reference, a title or note that is closed without being
// opened or is still open at the end of the entry.
//
// With `markWords`, each word element (<w lemma="strong:H7225" morph="...">beginning</w>) that
// stands in the kept text is framed in the text by private-use characters: WordStart, the
// element's data (lemma, morph and whether it is among the words of Christ, <q who="Jesus">,
// separated by WordField), WordText, the word's own text, WordEnd. The text without these marks
// is the text read without `markWords`.
OsisEntry readOsisEntry(QStringView markup, bool markWords = false);

inline constexpr char16_t WordStart = 0xE000;
inline constexpr char16_t WordText = 0xE001;
inline constexpr char16_t WordEnd = 0xE002;
inline constexpr char16_t WordField = 0x1F;

// Places canonical titles on the verses they precede. Entries are given in text order; a title
// of an entry that holds no verse (a book or chapter introduction), or one that follows the text
// of a verse, waits for the next verse.
class VerseTitles
{
public:
    // The text of a verse entry led by the titles that precede it, each followed by one blank:
    // first those that were waiting, then the entry's own.
    QString verseText(const OsisEntry& entry);

    // An entry that holds no verse: its text is not verse text, its canonical titles wait.
    void skipEntry(const OsisEntry& entry);

    // Titles that wait for a verse; after the last entry, titles that precede no verse.
    const QStringList& waiting() const { return m_waiting; }

private:
    QStringList m_waiting;
};
