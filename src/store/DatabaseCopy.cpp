#include "store/DatabaseCopy.h"

#include "store/Database.h"
#include "store/DatabaseData.h"
#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A quote inside a name is doubled, as SQL requires: a"b becomes "a""b".
QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The rows of a pragma or query as one text, rows joined by "; ".
QString resultText(sqlite3* handle, const char* sql, int* rc)
{
    sqlite3_stmt* stmt = nullptr;
    QStringList rows;
    *rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    if (*rc == SQLITE_OK) {
        while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // The normal end of the rows is turned into SQLITE_OK, so callers have one success code to
        // test; an error during a step stays in rc.
        if (*rc == SQLITE_DONE)
            *rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rows.join(QStringLiteral("; "));
}

// Writes the file's data to the disk; an error number, or 0.
int syncFile(const QString& path)
{
    // fsync covers everything pending for the file, not only what this descriptor wrote, so a
    // fresh read-only one will do.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error number is taken before close, which may overwrite errno.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// A rename survives a power loss only once the folder itself is on the disk. Failure here is not
// reported to the caller.
void syncFolderOf(const QString& path)
{
    const int fd = ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void Database::backupTo(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString partial = target + QStringLiteral(".part");
    const auto removePartial = [&partial] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(partial + QLatin1String(suffix));
    };
    sqlite3* copy = nullptr;
    // Ends the copy: nothing of it stays behind, and the error says why.
    const auto fail = [&](const QString& why) {
        sqlite3_close(copy);
        copy = nullptr;
        removePartial();
        return StoreError(QStringLiteral("Cannot make the backup %1: %2.").arg(target, why));
    };
    const auto sqliteWhy = [&copy](int rc) {
        return QString::fromUtf8(copy && sqlite3_errcode(copy) == rc ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
    };

    removePartial(); // left by a copy that was cut short
    int rc = sqlite3_open_v2(native(partial).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        throw fail(sqliteWhy(rc));
    sqlite3_extended_result_codes(copy, 1);
    // The copy is synced once, as a whole, before it takes its name.
    sqlite3_exec(copy, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_data->handle, "main");
    if (!backup)
        throw fail(QString::fromUtf8(sqlite3_errmsg(copy)));
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw fail(QString::fromUtf8(sqlite3_errstr(rc)));
    if (finished != SQLITE_OK)
        throw fail(sqliteWhy(finished));
    // The pages carry the open file's write-ahead mode: the copy goes back to a rollback journal,
    // so that it is one file that any reader opens as it is.
    const QString mode = resultText(copy, "PRAGMA journal_mode=DELETE", &rc);
    if (rc != SQLITE_OK)
        throw fail(sqliteWhy(rc));
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw fail(QStringLiteral("the copy keeps the journal mode %1").arg(mode));
    // The word tables are made from the shipped text and made again by its update step: a backup,
    // which keeps the notes, leaves them out and is a third of the size.
    const QString derived = resultText(copy,
                                       "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                       "('tblWords', 'tblStrongs')",
                                       &rc);
    if (rc != SQLITE_OK)
        throw fail(sqliteWhy(rc));
    if (derived != QLatin1String("0")) {
        rc = sqlite3_exec(copy, "DROP TABLE IF EXISTS tblWords; DROP TABLE IF EXISTS tblStrongs; VACUUM", nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw fail(sqliteWhy(rc));
    }
    const QString check = resultText(copy, "PRAGMA integrity_check", &rc);
    if (rc != SQLITE_OK)
        throw fail(sqliteWhy(rc));
    if (check != QLatin1String("ok"))
        throw fail(QStringLiteral("the copy failed its integrity check (%1)").arg(check.left(300)));
    rc = sqlite3_close(copy);
    copy = nullptr;
    if (rc != SQLITE_OK)
        throw fail(QString::fromUtf8(sqlite3_errstr(rc)));
    if (const int error = syncFile(partial))
        throw fail(QString::fromLocal8Bit(std::strerror(error)));
    if (::rename(native(partial).constData(), native(target).constData()) != 0)
        throw fail(QString::fromLocal8Bit(std::strerror(errno)));
    syncFolderOf(target);
}

namespace {

// A file that the program does not hold open, read through a read-only connection of its own.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString& path)
        : m_file(QFileInfo(path).absoluteFilePath())
    {
        if (!QFileInfo(m_file).isFile())
            throw StoreError(QStringLiteral("The file %1 does not exist.").arg(m_file));
        // SQLite does not read the contents yet: a file that is no database passes here and fails
        // at the first prepare.
        const int rc = sqlite3_open_v2(native(m_file).constData(), &m_handle, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK)
            throw failure(rc);
    }
    ~ReadOnlyFile()
    {
        // The statement goes first, since sqlite3_close refuses while one is still open.
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_handle);
    }
    // A copy would finalize the same statement and close the same handle a second time.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Prepares `sql`; returns SQLite's code (SQLITE_OK when it is ready to step).
    int prepare(const QString& sql)
    {
        // Only one statement is held at a time, so a pointer obtained from statement() is dead
        // after the next prepare.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        return sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr);
    }
    sqlite3_stmt* statement() const { return m_stmt; }

    // The error that a failed step with `rc` is told with.
    StoreError failure(int rc) const
    {
        const QString why = QString::fromUtf8(m_handle && sqlite3_errcode(m_handle) == rc ? sqlite3_errmsg(m_handle)
                                                                                          : sqlite3_errstr(rc));
        return StoreError(QStringLiteral("Cannot read %1: %2.").arg(m_file, why));
    }

private:
    QString m_file;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Copies the text, since SQLite's buffer lasts only until the next step. Null comes out as an
// empty string.
QString columnText(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

} // namespace

std::vector<std::pair<qint64, QString>> readFilledCells(const QString& path, const QString& table,
                                                        const QString& keyColumn, const QString& column)
{
    ReadOnlyFile file(path);
    const QString cell = quotedName(column);
    int rc = file.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> '' ORDER BY %1")
                              .arg(quotedName(keyColumn), cell, quotedName(table)));
    if (rc != SQLITE_OK)
        throw file.failure(rc);
    std::vector<std::pair<qint64, QString>> cells;
    while ((rc = sqlite3_step(file.statement())) == SQLITE_ROW)
        cells.emplace_back(sqlite3_column_int64(file.statement(), 0), columnText(file.statement(), 1));
    // The loop ends on any code but SQLITE_ROW. Only SQLITE_DONE means that all rows were read;
    // otherwise the cells gathered so far are discarded with the throw.
    if (rc != SQLITE_DONE)
        throw file.failure(rc);
    return cells;
}

std::vector<FilledVerse> readFilledVerses(const QString& path, const QString& column)
{
    ReadOnlyFile file(path);
    const QString cell = quotedName(column);
    int rc = file.prepare(
        QStringLiteral("SELECT ID, Book, Chapter, Verse, %1 FROM tblMain WHERE %1 IS NOT NULL AND %1 <> '' ORDER BY ID")
            .arg(cell));
    if (rc != SQLITE_OK)
        throw file.failure(rc);
    std::vector<FilledVerse> verses;
    sqlite3_stmt* row = file.statement();
    // The selected columns follow the order of FilledVerse's fields, which this list fills by
    // position.
    while ((rc = sqlite3_step(row)) == SQLITE_ROW)
        verses.push_back({sqlite3_column_int64(row, 0), sqlite3_column_int(row, 1), sqlite3_column_int(row, 2),
                          sqlite3_column_int(row, 3), columnText(row, 4)});
    if (rc != SQLITE_DONE)
        throw file.failure(rc);
    return verses;
}

namespace {

// The rows of `columns` of `table` in rowid order, each value read by `value(statement, column)`;
// none when the file has no such table or column. Throws StoreError when the file cannot be read.
template<typename T, typename Read>
std::vector<std::vector<T>> readColumns(const QString& path, const QString& table, const QStringList& columns,
                                        Read value)
{
    ReadOnlyFile file(path);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << quotedName(c);
    std::vector<std::vector<T>> rows;
    if (file.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(u", "), quotedName(table))) !=
        SQLITE_OK) {
        int rc = file.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (rc == SQLITE_OK && (rc = sqlite3_step(file.statement())) == SQLITE_ROW)
            return rows; // no such table or column
        throw file.failure(rc);
    }
    int rc;
    sqlite3_stmt* row = file.statement();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        std::vector<T> values(size_t(columns.size()));
        for (int c = 0; c < int(columns.size()); ++c)
            values[size_t(c)] = value(row, c);
        rows.push_back(std::move(values));
    }
    if (rc != SQLITE_DONE)
        throw file.failure(rc);
    return rows;
}

} // namespace

std::vector<std::vector<qint64>> readWholeNumbers(const QString& path, const QString& table, const QStringList& columns)
{
    return readColumns<qint64>(path, table, columns, sqlite3_column_int64);
}

std::vector<std::vector<QString>> readTexts(const QString& path, const QString& table, const QStringList& columns)
{
    return readColumns<QString>(path, table, columns, columnText);
}

std::optional<QString> readFirstText(const QString& path, const QString& table, const QString& column)
{
    ReadOnlyFile file(path);
    // A statement that cannot be made names a table or column the file lacks; one that cannot be
    // stepped is a file that cannot be read.
    if (file.prepare(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(quotedName(column), quotedName(table))) !=
        SQLITE_OK) {
        // Reading sqlite_master tells the two cases apart: count(*) gives one row on any readable
        // database, so success puts the blame on the first statement and not on the file.
        int rc = file.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (rc == SQLITE_OK && (rc = sqlite3_step(file.statement())) == SQLITE_ROW)
            return std::nullopt;
        throw file.failure(rc);
    }
    const int rc = sqlite3_step(file.statement());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        throw file.failure(rc);
    // A Null in the first row gives an empty text, not the nullopt that stands for no row.
    return columnText(file.statement(), 0);
}
