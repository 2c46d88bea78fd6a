/*
 * Brings an existing database up to a given text in two passes over one exclusively locked
 * connection. The first pass compares each row with its verse, collects the differing bodies in
 * memory and is rolled back. If there is something to write, the database is copied, and a second
 * transaction applies the collected changes and rebuilds the word tables. Errors are thrown as
 * exceptions; closing the connection then undoes whatever the open transaction had written.
 */
#include "TextUpdate.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// An open SQLite handle that closes itself (rolling back what was not committed).
class Connection
{
public:
    // A failed open usually still yields a handle, which carries the error message. The destructor
    // does not run for a constructor that throws, so the handle is closed here, after the message
    // has been copied out of it.
    Connection(const QString& path, int flags)
    {
        const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (code != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            fail(QStringLiteral("cannot open %1: %2").arg(path, message));
        }
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    // The low byte holds the primary result code, so extended codes such as SQLITE_BUSY_SNAPSHOT
    // (517, that is 5 + 2 * 256) count as busy too.
    bool busy() const { return (sqlite3_errcode(m_db) & 0xFF) == SQLITE_BUSY; }
    void exec(const char* sql, const QString& what) const
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            fail(QStringLiteral("%1: %2").arg(what, error()));
        }
    }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement that finalizes itself.
class Statement
{
public:
    // SQLite resolves tables and columns while preparing, so a database without tblMain or one of
    // its columns is refused here, before any row is read.
    Statement(const Connection& db, const char* sql)
    {
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            fail(QStringLiteral("the file is not a verse database (%1)").arg(db.error()));
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// A planned rewrite of one Body, as UTF-8 bytes. The old bytes are kept so that the UPDATE can
// require them to be still in place.
struct Change
{
    int id = 0;
    QByteArray oldBody;
    QByteArray newBody;
};

QString where(int id, const VerseLine& verse)
{
    return QStringLiteral("ID %1 (book %2 %3:%4)").arg(id).arg(verse.book).arg(verse.chapter).arg(verse.verse);
}

// The rows of the database whose Body lacks the words that begin it in `text`. Refuses when the
// rows are not those of `text`.
QVector<Change> plannedChanges(const Connection& db, const QVector<VerseLine>& text)
{
    // The order by ID lets a single pass pair the nth row with the nth verse of the text.
    Statement rows(db, "SELECT ID, Book, Chapter, Verse, Body FROM tblMain ORDER BY ID");
    QVector<Change> changes;
    qsizetype index = 0;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const int id = sqlite3_column_int(rows.get(), 0);
        if (index >= text.size()) {
            fail(QStringLiteral("the database has more rows than the text (%1 verses)").arg(text.size()));
        }
        const VerseLine& verse = text.at(index);
        // IDs may have no gaps: index 0 must be ID 2, index 1 must be ID 3, and so on.
        const int expectedId = FirstId + int(index);
        ++index;
        if (id != expectedId || sqlite3_column_int(rows.get(), 1) != verse.book ||
            sqlite3_column_int(rows.get(), 2) != verse.chapter || sqlite3_column_int(rows.get(), 3) != verse.verse) {
            fail(QStringLiteral("the database does not hold this text: the row of ID %1 is not %2")
                     .arg(id)
                     .arg(where(expectedId, verse)));
        }
        const QByteArray newBody = verse.body.toUtf8();
        // The text is fetched before its length, because sqlite3_column_bytes then measures that
        // same UTF-8 form. The bytes are copied, as the pointer does not outlive the next step.
        const char* stored = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 4));
        const QByteArray body(stored, sqlite3_column_bytes(rows.get(), 4));
        // A Null Body yields an empty array too; testing the pointer keeps it from passing as
        // equal to an empty verse.
        if (stored && body == newBody) {
            continue;
        }
        // Old "The LORD is my shepherd" and new "A Psalm of David. The LORD is my shepherd" pass.
        // The blank put before the old text makes the added part end at a word: old "art" does not
        // match new "heart". An empty old Body is refused, since any new text ending in a blank
        // would match it.
        if (!stored || body.isEmpty() || !newBody.endsWith(' ' + body)) {
            fail(QStringLiteral("the Body of %1 differs from the text other than by words before "
                                "it")
                     .arg(where(id, verse)));
        }
        changes.append({id, body, newBody});
    }
    // The loop also ends on a read error, which must not be taken for the end of the table.
    if (code != SQLITE_DONE) {
        fail(QStringLiteral("cannot read the verses: %1").arg(db.error()));
    }
    // Too many rows were refused inside the loop; this catches too few.
    if (index != text.size()) {
        fail(QStringLiteral("the database has %1 rows, the text %2 verses").arg(index).arg(text.size()));
    }
    return changes;
}

// A new file beside `database` holding a copy of it, written through the open connection so that
// its lock is kept throughout. Never replaces an existing file.
QString backUp(const Connection& db, const QString& database)
{
    QString path = database + QStringLiteral(".before-update");
    int fd = -1;
    // Tries ".before-update", then ".before-update.2", ".before-update.3" and so on. O_EXCL makes
    // the test for an existing file and the creation one step, and mode 0600 lets only the owner
    // read the copy.
    for (int n = 2; fd < 0; ++n) {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            fail(QStringLiteral("cannot make the backup %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
        }
        if (fd < 0) {
            path = database + QStringLiteral(".before-update.%1").arg(n);
        }
    }
    ::close(fd);
    // From here on the file is this function's own, so a failure removes it. The connection to it
    // is closed by the unwinding before the handler runs.
    try {
        // The file just created is empty, which SQLite accepts as an empty database, so no create
        // flag is needed.
        Connection copy(path, SQLITE_OPEN_READWRITE);
        copy.exec("PRAGMA synchronous=FULL", QStringLiteral("cannot make the backup"));
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", db.handle(), "main");
        if (!backup) {
            fail(QStringLiteral("cannot make the backup %1: %2").arg(path, copy.error()));
        }
        // The argument -1 copies all pages in one call. The finish call must follow even a failed
        // step, because it releases the backup object; the codes are therefore checked after both.
        const int step = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE || finish != SQLITE_OK) {
            fail(QStringLiteral("cannot make the backup %1: %2")
                     .arg(path, QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish))));
        }
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return path;
}

} // namespace

TextUpdateResult updateText(const QString& database, const QVector<VerseLine>& text, const QVector<VerseWords>& words)
{
    if (!QFileInfo(database).isFile()) {
        fail(QStringLiteral("%1 does not exist").arg(database));
    }
    // SQLite keeps a write-ahead log beside the database while a program has it open, and
    // deletes it when the last one closes it. Lectoria keeps the rows it read in memory, and a
    // log left by a program that ended may hold writes that are not in the file yet: either way
    // Lectoria is to close it first.
    if (QFileInfo::exists(database + QStringLiteral("-wal"))) {
        fail(QStringLiteral("%1-wal lies beside the database: it is open in Lectoria, or Lectoria "
                            "did not close it. Close Lectoria (or start it and close it once) and "
                            "try again.")
                 .arg(database));
    }
    Connection db(database, SQLITE_OPEN_READWRITE);
    // The lock taken by the first transaction is kept to the end: no one else reads or writes
    // meanwhile, and a program that has the database open makes it fail at once.
    db.exec("PRAGMA locking_mode=EXCLUSIVE", QStringLiteral("cannot lock the database"));
    db.exec("PRAGMA synchronous=FULL", QStringLiteral("cannot set up the database"));
    if (sqlite3_exec(db.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db.handle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(db.busy() ? QStringLiteral("the database is in use by another program, such as "
                                        "Lectoria. Close Lectoria and try again.")
                       : QStringLiteral("cannot open the database: %1").arg(db.error()));
    }
    // The plan is complete before anything is written, so a mismatch in the last row still leaves
    // the file unchanged. Without words from the caller, existing word tables are neither compared
    // nor touched.
    const QVector<Change> changes = plannedChanges(db, text);
    const bool writeWords = !words.isEmpty() && !wordsTableHolds(db.handle(), text, words);
    // The transaction must end before the backup: SQLite does not copy from a connection that has
    // a write transaction open. The exclusive locking mode keeps the file lock across the gap, so
    // the plan stays valid.
    db.exec("ROLLBACK", QStringLiteral("cannot read the database"));
    if (changes.isEmpty() && !writeWords) {
        return {};
    }

    TextUpdateResult result;
    result.backup = backUp(db, database);
    db.exec("BEGIN IMMEDIATE", QStringLiteral("cannot write the database"));
    // Matching on the old Body as well, and requiring exactly one changed row, stops the update if
    // a row is not what the plan saw.
    Statement update(db, "UPDATE tblMain SET Body = ? WHERE ID = ? AND Body = ?");
    for (const Change& change : changes) {
        // SQLITE_STATIC avoids a copy; it is valid because the bytes belong to `changes`, which is
        // not modified while the statement uses them.
        sqlite3_bind_text(update.get(), 1, change.newBody.constData(), int(change.newBody.size()), SQLITE_STATIC);
        sqlite3_bind_int(update.get(), 2, change.id);
        sqlite3_bind_text(update.get(), 3, change.oldBody.constData(), int(change.oldBody.size()), SQLITE_STATIC);
        if (sqlite3_step(update.get()) != SQLITE_DONE || sqlite3_changes(db.handle()) != 1) {
            fail(QStringLiteral("cannot write the Body of ID %1: %2").arg(change.id).arg(db.error()));
        }
        sqlite3_reset(update.get());
    }
    if (writeWords) {
        // The tables must go first, since writeWordsTable uses a plain CREATE TABLE. Dropping them
        // inside the transaction means that a later failure brings the old ones back.
        db.exec("DROP TABLE IF EXISTS tblWords", QStringLiteral("cannot write the words"));
        db.exec("DROP TABLE IF EXISTS tblStrongs", QStringLiteral("cannot write the words"));
        writeWordsTable(db.handle(), text, words);
        for (const VerseWords& verse : words) {
            result.words += int(verse.words.size());
        }
    }
    db.exec("COMMIT", QStringLiteral("cannot write the database"));
    result.updated = int(changes.size());
    return result;
}
