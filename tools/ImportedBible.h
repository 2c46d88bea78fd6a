// A Bible read from a source for import: its verses in canonical order, what names the
// translation, and what was left out on the way.
#pragma once

#include "VerseLine.h"

#include <QMap>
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
    int emptyVerses = 0;             // verse entries without any text
    int duplicateVerses = 0;         // a second entry for a verse already read

    int bookCount() const;
    int chapterCount() const;
    // One paragraph for the user: how many books, chapters and verses, and what was skipped.
    QString summary() const;
};

// Progress of a long step, 0..100.
using ImportProgress = std::function<void(int percent)>;

// Book number 1..66 for an OSIS book name ("Gen", "1Sam", "Rev"), 0 for any other book.
int osisBookNumber(QStringView osisBook);

// The text of a verse as stored: white space runs become one blank, control characters go, the
// ends are trimmed. Letters of every script are kept, composed (NFC): a letter with its accent is
// one character, as a reader types it.
QString cleanVerseText(const QString& text);

// Adds a verse of a source to `bible`, keeping the counts of what is left out: a verse of a book
// outside the 66 (named `bookName` in the summary), an empty one, or a second one for the same
// place. Verses may come in any order; finish() sorts them.
class VerseCollector
{
public:
    explicit VerseCollector(ImportedBible& bible)
        : m_bible(bible)
    {
    }
    void add(int book, const QString& bookName, int chapter, int verse, const QString& text);
    // Sorts the verses into canonical order and drops repeated places. Throws std::runtime_error
    // when not one verse of the 66 books was found.
    void finish();

private:
    ImportedBible& m_bible;
};
