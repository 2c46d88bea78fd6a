#pragma once

#include <QString>
#include <memory>

class Database;
class ReaderSession;
class VerseHighlights;

// The verse database of this run. One copy of the program at a time works on a verse database:
// each copy holds the rows that it read at start, so a note written by one would silently replace
// the other's. The copy that opens the file holds a lock file beside it ("bible.mdb.lock") until
// it closes; a lock left by a copy that ended without closing is taken over.

// Opens the verse database at `file` for this run: takes its lock, and when another copy of
// Lectoria holds it, says so and ends the program (status 3); opens the file; tells the user what
// the open had to do (a write-ahead log that did not belong to the file set aside). Throws
// StoreError as Database::open does.
std::unique_ptr<Database> openVerseDatabase(const QString& file);

// Starts reading the verse database at `file` on a thread of its own, for the start: the file is
// read while the windows are built, and openVerseDatabase() of the same file takes what was read
// (or throws what the read threw) instead of reading it again. The thread takes the file's lock
// first (its write to the disk can take milliseconds), and reads nothing when another copy holds
// it: openVerseDatabase() then says so as it always does.
// A file read ahead that is not asked for is dropped by the next openVerseDatabase() of another
// file, or by dropPreparedVerseDatabase().
// The highlights are read on that thread too, after the file: takeHighlightsReadAhead() gives
// them to the session that reads the database.
void prepareVerseDatabase(const QString& file);
void dropPreparedVerseDatabase();
// The highlights of `database` when they were read ahead with it (the database that the last
// openVerseDatabase() took from the read ahead), once; else null, and they are read when asked for.
std::unique_ptr<VerseHighlights> takeHighlightsReadAhead(const Database& database);

// Reads the verse database at `file` in place of the session's, at the same book, chapter and
// verse or the nearest one (ReaderSession::switchDatabase): takes its lock, opens it, switches,
// then gives up the former file's lock. Throws StoreError with a description when another copy
// of Lectoria holds the file or it cannot be read as a verse database; the session then goes on
// reading its own database, untouched.
void switchVerseDatabase(ReaderSession& session, const QString& file, int book, int chapter, int verse);

// The end of the run: leaves the verse database clean (its write-ahead log written into it, so
// that nothing lies beside the file) and gives up the lock. Throws StoreError when the log has to
// stay; the lock is given up all the same.
void closeVerseDatabase(ReaderSession& session);

// The lock file of the verse database at `file`.
QString verseDatabaseLockPath(const QString& file);
