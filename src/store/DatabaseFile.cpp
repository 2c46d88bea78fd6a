#include "store/DatabaseFile.h"

#include "store/DatabaseData.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// SQLite writes the log into the file by itself once the log holds this many pages; the store
// does the same, with the stamp around it.
constexpr int CheckpointPages = 1000;
// A log no longer than its header holds no transaction.
constexpr qint64 LogHeaderBytes = 32;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Makes a rename or a removal in the folder of `path` durable.
void syncFolder(const QString& path)
{
    const int fd = ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct Stamp
{
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool checkpointing = false;
};

std::optional<Stamp> readStamp(const QString& databasePath)
{
    const QString path = dbfile::stampPath(databasePath);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> parts = file.read(256).trimmed().split(' ');
    if (parts.size() != 3 || (parts[2] != "written" && parts[2] != "checkpoint"))
        return std::nullopt;
    Stamp stamp;
    bool sizeOk = false;
    bool timeOk = false;
    stamp.size = parts[0].toLongLong(&sizeOk);
    stamp.modifiedNs = parts[1].toLongLong(&timeOk);
    stamp.checkpointing = parts[2] == "checkpoint";
    if (!sizeOk || !timeOk)
        return std::nullopt;
    return stamp;
}

int walHook(void* context, sqlite3*, const char*, int pages)
{
    if (pages >= CheckpointPages)
        static_cast<DatabaseData*>(context)->checkpointLog();
    return SQLITE_OK;
}

QString journalMode(sqlite3* handle)
{
    QString mode;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    sqlite3_finalize(stmt);
    return mode;
}

// A handle on the same file in place of the old one, whose page cache may hold pages that were
// read while the file was damaged: SQLite keeps them as long as nobody else writes to the file.
void reopen(DatabaseData& data)
{
    sqlite3* fresh = nullptr;
    if (sqlite3_open_v2(native(data.path).constData(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const QString message = fresh ? QString::fromUtf8(sqlite3_errmsg(fresh)) : QStringLiteral("out of memory");
        sqlite3_close(fresh);
        throw StoreError(QStringLiteral("Cannot open the database again: %1 (%2)").arg(message, data.path));
    }
    sqlite3_extended_result_codes(fresh, 1);
    sqlite3_busy_timeout(fresh, 250);
    for (auto& table : data.tables) {
        sqlite3_finalize(table->insert);
        table->insert = nullptr;
        for (sqlite3_stmt*& update : table->updates) {
            sqlite3_finalize(update);
            update = nullptr;
        }
    }
    // The old handle goes without writing the log into the file: the file may still be damaged,
    // and the log holds the latest writes.
    sqlite3_db_config(data.handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(data.handle);
    data.handle = fresh;
    data.watch.reopen = false;
    if (data.watch.walMode) {
        sqlite3_exec(fresh, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_wal_hook(fresh, walHook, &data);
    }
    sqlite3_exec(fresh, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
}

} // namespace

namespace dbfile {

std::optional<Identity> identityOf(const QString& path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(native(path).constData(), &st) != 0)
        return std::nullopt;
    Identity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

QString logPath(const QString& databasePath)
{
    return databasePath + QStringLiteral("-wal");
}

QString indexPath(const QString& databasePath)
{
    return databasePath + QStringLiteral("-shm");
}

QString stampPath(const QString& databasePath)
{
    return databasePath + QStringLiteral("-stamp");
}

void writeStamp(const QString& databasePath, bool checkpointing)
{
    const std::optional<Identity> id = identityOf(databasePath);
    const QByteArray stamp = native(stampPath(databasePath));
    const QByteArray temp = stamp + ".new";
    bool written = false;
    if (id) {
        const QByteArray line = QByteArray::number(id->size) + ' ' + QByteArray::number(id->modifiedNs) + ' ' +
                                (checkpointing ? "checkpoint" : "written") + '\n';
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            written = writeAll(fd, line) && ::fsync(fd) == 0;
            written = ::close(fd) == 0 && written;
            written = written && ::rename(temp.constData(), stamp.constData()) == 0;
            if (written)
                syncFolder(databasePath);
            else
                ::unlink(temp.constData());
        }
    }
    if (!written)
        removeStamp(databasePath);
}

void removeStamp(const QString& databasePath)
{
    ::unlink(native(stampPath(databasePath)).constData());
}

bool openElsewhere(const QString& databasePath)
{
    // The kernel's table of file locks names each locked file by device and inode; the file is
    // not opened here, since closing it would drop the locks that SQLite holds on it in this process.
    const std::optional<Identity> id = identityOf(databasePath);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!id || !locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray file = QByteArray::number(major(dev_t(id->device)), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(dev_t(id->device)), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(id->inode);
    // Read whole: the kernel's files report no size, so a QFile is at its end before reading.
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.simplified().split(' ').contains(file))
            return true;
    return false;
}

} // namespace dbfile

QString setAsideStaleLog(const QString& path)
{
    using namespace dbfile;
    const QString file = QFileInfo(path).canonicalFilePath(); // SQLite keeps the log beside the link's target
    const QString log = logPath(file);
    const QFileInfo logInfo(log);
    if (file.isEmpty() || !logInfo.isFile() || logInfo.size() <= LogHeaderBytes)
        return {};
    const std::optional<Stamp> stamp = readStamp(file);
    const std::optional<Identity> now = identityOf(file);
    if (!stamp || stamp->checkpointing || !now || (now->size == stamp->size && now->modifiedNs == stamp->modifiedNs))
        return {};
    if (openElsewhere(file))
        return {}; // the log is in use: it belongs to whoever has the file open
    const QString base =
        log + QStringLiteral(".set-aside-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (::rename(native(log).constData(), native(aside).constData()) != 0)
        throw StoreError(QStringLiteral("The write-ahead log %1 was written before the file %2 was replaced, and it "
                                        "cannot be moved aside (%3). Move it away by hand; it must not be applied to "
                                        "the file that is there now.")
                             .arg(log, file, errnoText(errno)));
    ::unlink(native(indexPath(file)).constData());
    removeStamp(file);
    syncFolder(file);
    return QStringLiteral("The file %1 has been replaced (from a backup, for instance) since a run that did not close "
                          "normally left its write-ahead log beside it. That log belongs to the file as it was "
                          "before, so it was not applied: it was moved to %2.")
        .arg(file, aside);
}

void DatabaseData::watchFile()
{
    const std::optional<dbfile::Identity> id = dbfile::identityOf(path);
    if (!id)
        return;
    watch.active = true;
    watch.device = id->device;
    watch.inode = id->inode;
    watch.file = QFileInfo(path).canonicalFilePath();
    watch.walMode = journalMode(handle) == QLatin1String("wal");
    if (watch.walMode) {
        // Replaces SQLite's own automatic checkpoint with the stamped one.
        sqlite3_wal_hook(handle, walHook, this);
        watch.stampDue = true;
    }
}

void DatabaseData::beforeWrite()
{
    if (!watch.active)
        return;
    const std::optional<dbfile::Identity> now = dbfile::identityOf(path);
    if (!now || now->device != watch.device || now->inode != watch.inode)
        throw StoreError(
            QStringLiteral("The file %1 has been deleted or replaced by another file since Lectoria opened "
                           "it, so nothing more is written to it. Put the file back, or close Lectoria "
                           "and start it again to use the file that is there now.")
                .arg(path));
    if (watch.reopen && sqlite3_get_autocommit(handle))
        reopen(*this);
    if (watch.stampDue && watch.walMode) {
        dbfile::writeStamp(watch.file, false);
        watch.stampDue = false;
    }
}

void DatabaseData::noteFailure() const
{
    if (!handle || !watch.active)
        return;
    switch (sqlite3_extended_errcode(handle) & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR: watch.reopen = true; break;
    default: break;
    }
}

void DatabaseData::checkpointLog()
{
    // Stamped before, so that a run that ends in between leaves a stamp that says the file was
    // changing on purpose; and after, with the file as the checkpoint left it.
    dbfile::writeStamp(watch.file, true);
    sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    dbfile::writeStamp(watch.file, false);
}

void DatabaseData::leaveClean()
{
    if (!handle || !watch.walMode)
        return;
    dbfile::writeStamp(watch.file, true);
    sqlite3_exec(handle, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (journalMode(handle) == QLatin1String("delete")) {
        watch.walMode = false;
        sqlite3_wal_hook(handle, nullptr, nullptr);
        dbfile::removeStamp(watch.file);
        return;
    }
    dbfile::writeStamp(watch.file, false);
    throw StoreError(QStringLiteral("The write-ahead log of %1 could not be written into it: another program has the "
                                    "file open. The log stays beside the file and is applied when the file is next "
                                    "opened.")
                         .arg(path));
}

void DatabaseData::closeHandle()
{
    if (!handle)
        return;
    // A log that holds no transaction (no longer than its header: nothing was written since the
    // file was last checkpointed) leaves the file as it is when the handle closes: that close
    // changes nothing that a stamp would have to speak for, and two syncs are saved.
    const QFileInfo log(dbfile::logPath(watch.file));
    const bool stamped = watch.walMode && log.isFile() && log.size() > LogHeaderBytes;
    if (stamped)
        dbfile::writeStamp(watch.file, true);
    sqlite3_close_v2(handle); // the last handle on the file writes the log into it and removes it
    handle = nullptr;
    if (watch.walMode) {
        if (QFileInfo::exists(dbfile::logPath(watch.file)))
            dbfile::writeStamp(watch.file, false);
        else
            dbfile::removeStamp(watch.file);
    }
}
