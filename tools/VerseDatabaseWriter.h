// Writing a verse database: table tblMain laid out as bible.mdb (ID INTEGER PRIMARY KEY, Book,
// Chapter, Verse, Body, Note; IDs from 2 in the order given, Note Null) and table tblTranslation
// with the one row that names the translation.
#pragma once

#include "ImportedBible.h"
#include "VerseWords.h"

struct WriteOptions
{
    // Whether a file already at the target is replaced (the build's own database) or the write
    // refused (anything a user may have made).
    bool replaceExisting = false;
    ImportProgress progress;
    // The words of the verses, for table tblWords (VerseWords.h); none when null.
    const QVector<VerseWords>* words = nullptr;
};

// Writes the database to a temporary file beside `path` and gives it the name `path` only when
// it is complete. On failure (a full disk, a folder that refuses files, a file already there
// when replaceExisting is false) throws std::runtime_error with a description and leaves no
// file of its own behind; whatever was at `path` is untouched. An import stopped while it writes
// removes the temporary file with removePartialDatabase() (PartialDatabase.h).
void writeVerseDatabase(const QString& path, const QVector<VerseLine>& verses, const Translation& translation,
                        const WriteOptions& options = {});
