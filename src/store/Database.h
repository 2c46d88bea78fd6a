#pragma once

#include "store/jet/Statement.h"
#include "store/jet/Value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class Recordset;
struct DatabaseData;
namespace strongs {
class Words;
}

// A database file of the program: an SQLite file whose tables are read into memory when it opens
// (or, for those its caller names, when first asked for).
// Reads, finds and queries run on the rows in memory; every write goes to SQLite first (bound
// parameters, WAL journal, synchronous=FULL) and reaches the rows in memory only once SQLite has
// committed it, so a write that returns is durable and a write that throws changed nothing.
// Every failure is a StoreError whose description names the cause.
// A file opened with open() is watched (DatabaseFile.h): a write to a file that has been deleted
// or replaced since it was opened fails; after a write that failed on a damaged file or an I/O
// error the next write opens the file afresh; the write-ahead log is stamped so that a log left
// by a crash is not applied to a file that has been replaced since.
class Database
{
public:
    // Opens an existing file for reading and writing (read only when the file is write protected;
    // writes then fail with a StoreError). Throws when the file is missing, is not a database,
    // or is damaged. The tables are read at once, the large ones each on a thread of its own, but
    // those named in `readWhenAsked` (in any case): each of them is read when it is first asked
    // for (a recordset, a cell, a CREATE TABLE of its name), which then throws StoreError when it
    // cannot be read; for tables that a first look at the file does not need.
    static std::unique_ptr<Database> open(const QString& path, const QStringList& readWhenAsked = {});

    // Makes a new, empty database file. Throws when the file exists or cannot be made.
    // `locale` and `options` are accepted for the callers' sake; the file format is always ours.
    static std::unique_ptr<Database> create(const QString& path, const QString& locale = {}, int options = 0);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const;
    // Which open of the run this is: no two databases of one run share it, whatever their
    // addresses.
    quint64 openNumber() const;

    // What open() did that the user should hear of, as a sentence; empty when nothing. So far: a
    // write-ahead log left beside the file by an earlier run, for a file that has been replaced
    // since (a restored backup), was not applied but moved aside; the sentence says where.
    const QString& openNotice() const;

    // For the end of a run: writes the write-ahead log into the file and returns the file to a
    // rollback journal, so that nothing but the file itself is left in its folder. Writes still
    // work afterwards. Throws StoreError when another program has the file open; the log then
    // stays beside the file and is applied when the file is next opened.
    void leaveClean();

    // Makes ready on a thread of its own what the first search in `column` of `table` needs (the
    // column's folded texts and their words), so that it takes no longer than the next ones; for
    // a reader who has just been shown a page. A search, or a write to that column, that comes
    // before it is done waits for it; a write to another column does not. Nothing happens for a
    // table or column that does not exist.
    void prepareSearch(const QString& table, const QString& column);

    // Runs a CREATE TABLE statement of the dialect.
    void execute(const QString& statement);

    // A dynaset over a table name or a SELECT statement: rows in ascending key order, standing on
    // the first row (before-first and after-last when empty). Throws for a malformed statement.
    std::unique_ptr<Recordset> openRecordset(const QString& source);

    // One cell of the row whose key (the value of its ID column, or its rowid in a table without
    // one) is `key`, as the file
    // holds it now, which may differ from the rows in memory when another program changed the
    // file: the row in memory takes the value read. Throws StoreError when the table or the row
    // does not exist or the file cannot be read; memory is then left as it was.
    jet::Value readCell(const QString& table, qint64 key, int column);
    // Writes one cell of the row whose key is `key`: to the file in one transaction, then to the
    // row in memory, whichever recordsets hold the row or stand elsewhere. Throws StoreError when
    // the row does not exist or the write fails; nothing changes then.
    void writeCell(const QString& table, qint64 key, int column, const jet::Value& value);

    // Writes column `column` of many rows, each addressed by its key as for writeCell, in one
    // transaction: either every value reaches the file and then the rows in memory, or (a row
    // missing, a failed write) a StoreError is thrown and neither the file nor memory changes.
    // Inside a transaction of beginTransaction() the writes join it, and a failure leaves its end
    // to the caller.
    void writeCells(const QString& table, int column, const std::vector<std::pair<qint64, jet::Value>>& values);

    // Copies the whole file, as it is now with every committed write, to the new file `path`
    // through SQLite's online backup, while the database stays open; the copy leaves out the
    // word tables (tblWords, tblStrongs), which the shipped text and its update step make again. The copy is a file of its
    // own (a rollback journal, no log beside it); it is written under a temporary name in the
    // folder of `path`, must pass SQLite's integrity check, is synced to the disk and only then
    // renamed to `path`, replacing a file of that name. Throws StoreError (a full disk, a folder
    // that takes no file, a copy that fails its check); no file of the copy is then left behind.
    void backupTo(const QString& path);

    // Groups many writes (cells written, rows added, tables made) into one transaction: the
    // writes of writeCells() and of recordsets join it. Nested calls are not supported. The rows
    // in memory follow each write at once; commitTransaction() keeps them, rollbackTransaction()
    // ends the transaction with none of its writes, in the file or in memory: the tables written
    // in it are read again from the file (a recordset that holds rows added in it is not to be
    // used after), and a table made in it is gone.
    void beginTransaction();
    void commitTransaction();
    // Nothing when no transaction is open.
    void rollbackTransaction();
    // Whether a transaction of beginTransaction() is open.
    bool inTransaction() const;

private:
    friend class strongs::Words; // reads the table of words, which is not held in memory
    explicit Database(std::shared_ptr<DatabaseData> data);
    std::shared_ptr<DatabaseData> m_data;
};
