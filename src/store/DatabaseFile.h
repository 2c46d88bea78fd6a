#pragma once

// Internal to the store: the files beside a database file that Database::open() opened.
//
// While such a file is open it runs with a write-ahead log: SQLite keeps "<file>-wal" and
// "<file>-shm" beside it, and the store keeps "<file>-stamp", one line that records the size and
// the modification time of the file as the log last left it (SQLite changes the file itself only
// when it writes the log into it, a checkpoint, and the store stamps around each one). A log found
// beside a file whose size or time differ from the stamp was written for another file, one that
// has been replaced since (a backup copied over it while the program was closed after a crash):
// open() moves such a log aside instead of letting SQLite apply it. A log without a stamp, or one
// stamped in the middle of a checkpoint, is applied as SQLite always applies it. A clean close
// (Database::leaveClean) leaves none of the three files.

#include <QString>
#include <optional>

namespace dbfile {

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
};

// The identity of the file at `path` (links followed); nothing when there is no file.
std::optional<Identity> identityOf(const QString& path);

QString logPath(const QString& databasePath);   // <file>-wal
QString indexPath(const QString& databasePath); // <file>-shm
QString stampPath(const QString& databasePath); // <file>-stamp

// Records the file's identity now; `checkpointing` marks that the file is about to change on
// purpose. A stamp that cannot be written is removed, so that it never speaks for another state.
void writeStamp(const QString& databasePath, bool checkpointing);
void removeStamp(const QString& databasePath);

// True when another process holds one of SQLite's locks on the file (it has the file open).
bool openElsewhere(const QString& databasePath);

} // namespace dbfile

// Before the file at `path` is opened: a log beside it that was written for a file replaced
// since is moved aside ("<file>-wal.set-aside-<date and time>"), and the index beside it removed.
// Returns the sentence that tells the user so, or an empty text when the log (if any) belongs to
// the file. Throws StoreError when such a log cannot be moved aside: it must not be applied.
QString setAsideStaleLog(const QString& path);
