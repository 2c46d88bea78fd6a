// A new SQLite database written under a temporary name beside the file it is for, in one
// transaction, that takes the file's name only once it is complete and on the disk: a write that
// fails, or an import stopped while it writes, leaves no half-made database under that name.
#pragma once

#include <QByteArray>
#include <QString>

#include <csignal>

struct sqlite3;

class PartialDatabase
{
public:
    // Makes the temporary file `target`.partial-XXXXXX, with the permissions a new file gets,
    // opens it and begins the transaction that writes it. Unless `replace`, a file or link at
    // `target` is refused. Throws std::runtime_error with a description on failure (a folder that
    // refuses files, a name taken) and leaves no file of its own behind.
    PartialDatabase(const QString& target, bool replace);
    // Closes the database and, unless commit() has given it its name, removes the temporary file.
    ~PartialDatabase();
    PartialDatabase(const PartialDatabase&) = delete;
    PartialDatabase& operator=(const PartialDatabase&) = delete;

    sqlite3* handle() const { return m_db; }
    // Throws std::runtime_error when `code`, the result of SQLite call `step`, is an error: the
    // disk is full, or SQLite's message.
    void check(int code, const char* step) const;
    void exec(const char* sql) const;

    // Commits the transaction, closes the database, writes it through to the disk and gives it
    // the target's name: over a file there only with `replace`; without it, a file that has come
    // there since is refused as a name taken. Throws std::runtime_error with a description on
    // failure; whatever was at the target is then untouched.
    void commit();

private:
    void discard();

    QString m_target;
    bool m_replace;
    QByteArray m_path; // the temporary file's; empty once it is gone or has its name
    sqlite3* m_db = nullptr;
};

// For a handler of SIGTERM and the like: removes the temporary file of the database being
// written, if any (async-signal-safe), so that an import that is stopped leaves nothing behind.
void removePartialDatabase();

// While it lives, SIGTERM, SIGINT and SIGHUP remove the temporary file of the database being
// written before they end the process as they would have; then the handlers from before it are
// back.
class RemovePartialOnSignal
{
public:
    RemovePartialOnSignal();
    ~RemovePartialOnSignal();
    RemovePartialOnSignal(const RemovePartialOnSignal&) = delete;
    RemovePartialOnSignal& operator=(const RemovePartialOnSignal&) = delete;

private:
    static constexpr int Signals[3] = {SIGTERM, SIGINT, SIGHUP};
    void (*m_previous[3])(int) = {};
};
