// Writing a study database: one SQLite file per work, with table tblWork naming it and the
// tables of its kind (see the README, "Study databases"):
//   commentary  tblComment(ID, Book, Chapter, Verse, LastBook, LastChapter, LastVerse, Body)
//   lexicon     tblLexicon(Key, ModuleKey, Headword, Transliteration, Pronunciation,
//               Definition, Usage)
//   topics      tblTopic(ID, Topic, Body) and tblTopicReference(TopicID, Position, Book,
//               Chapter, Verse, LastBook, LastChapter, LastVerse)
#pragma once

#include "ImportedBible.h"
#include "StudyWork.h"

// Writes the database to a temporary file beside `path` and gives it the name `path` only when
// it is complete; never over an existing file. On failure (a full disk, a folder that refuses
// files, a name already taken) throws std::runtime_error with a description and leaves no file
// of its own behind. While it writes, SIGTERM, SIGINT and SIGHUP remove the temporary file
// before they end the process.
void writeStudyDatabase(const QString& path, const StudyWork& work, const ImportProgress& progress = {});
