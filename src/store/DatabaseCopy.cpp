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
        if (*rc == SQLITE_DONE)
            *rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rows.join(QStringLiteral("; "));
}

// Writes the file's data to the disk; an error number, or 0.
int syncFile(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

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

std::vector<std::pair<qint64, QString>> readFilledCells(const QString& path, const QString& table,
                                                        const QString& keyColumn, const QString& column)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        throw StoreError(QStringLiteral("The file %1 does not exist.").arg(file));
    sqlite3* handle = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const auto failure = [&](int rc) {
        const QString why =
            QString::fromUtf8(handle && sqlite3_errcode(handle) == rc ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_finalize(stmt);
        sqlite3_close(handle);
        return StoreError(QStringLiteral("Cannot read %1: %2.").arg(file, why));
    };
    int rc = sqlite3_open_v2(native(file).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        throw failure(rc);
    const QString cell = quotedName(column);
    const QByteArray sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %2 <> '' ORDER BY %1")
                               .arg(quotedName(keyColumn), cell, quotedName(table))
                               .toUtf8();
    rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw failure(rc);
    std::vector<std::pair<qint64, QString>> cells;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        cells.emplace_back(sqlite3_column_int64(stmt, 0),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                             sqlite3_column_bytes(stmt, 1)));
    if (rc != SQLITE_DONE)
        throw failure(rc);
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return cells;
}
