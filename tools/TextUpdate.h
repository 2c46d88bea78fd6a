// Bringing the text of an existing verse database, one that holds a user's notes, up to the text
// the importer builds now. A verse whose new text is its old text with words before it (the
// canonical title that begins it) gets the new Body, and tables tblWords and tblStrongs get the
// words of the verses with their Strong's numbers (VerseWords.h); nothing else is written: no Note, no other
// row of tblMain, no other table.
#pragma once

#include "VerseLine.h"
#include "VerseWords.h"

#include <QString>
#include <QVector>

struct TextUpdateResult
{
    int updated = 0; // rows whose Body was rewritten; 0 when the text was already up to date
    int words = 0;   // rows written to tblWords; 0 when it already held the words
    QString backup;  // the copy made before the change; empty when nothing was changed
};

// Updates `database` to `text`, the verses in ID order from FirstId up.
//
// Refuses, changing nothing, when the file does not exist or is not a verse database; when a
// "-wal" file lies beside it (the database is open in Lectoria, or Lectoria did not
// close it); when another connection, Lectoria's or any, has it open; when its rows are not the rows of `text` (IDs, books,
// chapters, verses); or when the Body of a row differs from the text's other than by words
// before it. Otherwise it copies the database to a new file beside it (bible.mdb.before-update,
// never over an existing file) and then rewrites the Body of the rows that lack their leading
// words, and (when `words` is not empty and tblWords does not hold them already) makes tblWords
// and tblStrongs anew with `words`, all in one transaction. A second run finds nothing to do and writes nothing.
//
// Throws std::runtime_error with a description on a refusal or a failure; the database is then
// as it was.
TextUpdateResult updateText(const QString& database, const QVector<VerseLine>& text,
                            const QVector<VerseWords>& words = {});
