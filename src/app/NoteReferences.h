#pragma once

#include "app/ScriptureReference.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class BookTable;

// A verse reference met in running text such as a study note: where it stands in the text, the
// verse it begins with as written, and what it names in the Bible in use.
struct TextReference
{
    qsizetype start = 0; // in UTF-16 code units of the text
    qsizetype length = 0;
    int book = 0;
    int chapter = 0;
    int verse = 0; // 1 when only a chapter is written
    // The verses in the Bible in use, or (error set) why it has none of them: "Romans 8 has 39
    // verses.", "This Bible has no verses of Romans.".
    ReferenceResult result;

    qsizetype end() const { return start + length; }
};

// Finds the verse references in `text`, in order, with the book names and abbreviations that Go
// to Reference reads ("see Rom 8:28", "cf. 1 Cor 13:4-7", "Ps 23", "Gen 1:1-2:3", "1Co13:4").
// A comma or semicolon goes on in the same book: "John 3:16,18" is John 3:16 and John 3:18 (a
// span each), "Rom 8:28; 12:1" Romans 8:28 and 12:1, "Ps 23, 24" two psalms.
//
// Text that only looks like a reference is left alone:
// - a number without a book before it ("at 3:16 pm", "I have 2 cats", "1:2");
// - a book's name without a number ("Job well done"), or only the beginning of one;
// - a numbered book's name without its number ("Cor 13"); a spelled number ("First") that is not
//   capitalised and a Roman one ("I", "II") that is not upper case are not taken for one;
// - a time ("Mark 3:30 pm", "Ps 5:30am");
// - a name that is also an everyday English word or a common first name ("Job", "Acts",
//   "Numbers", "Is", "Isa", "Am", "Amos", "Song", "Mark", "Jude", "Hos", "John", "Luke", ...) and
//   every two-letter abbreviation, unless it is capitalised and followed by a chapter, a colon
//   and a verse: "Is 5 enough" is no reference, "Is 5:20" is Isaiah 5:20.
// Numbers run together with letters or more numbers ("John 3:16a", "Ps 1.2.3") are not taken.
// A reference to verses the Bible lacks is still found, its result naming what is missing.
std::vector<TextReference> findReferences(const QString& text, const VerseLayout& layout, const BookTable& books);

// The reference of `references` whose text holds position `position`; null when none does.
const TextReference* referenceAt(const std::vector<TextReference>& references, qsizetype position);

// The sentence that tells the user why `reference` (written `written` in the text) leads
// nowhere: "\"Rom 8:99\" names no verse of this Bible: Romans 8 has 39 verses."
QString missingVerseMessage(const QString& written, const TextReference& reference);

// `note` as HTML for a rich-text view: its characters escaped, its line breaks kept, and every
// reference a link <a href="verse:B.C.V"> to its first verse (book, chapter and verse numbers,
// as written when the Bible in use lacks the verse). The note itself is not changed.
QString noteWithLinks(const QString& note, const VerseLayout& layout, const BookTable& books);

// The address of a link to the verse: "verse:45.8.28".
QString verseLinkAddress(int book, int chapter, int verse);
// The verse that a link's address names; none when it is no verse link.
std::optional<VerseLayout::Reference> verseOfLink(const QString& address);
