#include "PartialDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file of the write in progress, for removePartialDatabase(): a name and whether
// it is set, read by a signal handler.
char g_partial[4096];
volatile sig_atomic_t g_partialSet = 0;

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString nameTaken(const QString& path)
{
    return QStringLiteral("%1 already exists; choose another name (nothing was changed)").arg(path);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Gives `from` the name `to`; false with errno EEXIST when `to` exists and may not be replaced.
bool moveInto(const QByteArray& from, const QByteArray& to, bool replace)
{
    if (replace) {
        return std::rename(from.constData(), to.constData()) == 0;
    }
    // A hard link fails when the name is taken, so no file is ever replaced. Where the file
    // system has no hard links, the name is checked just before the rename.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    const int error = errno;
    if (error != EPERM && error != ENOTSUP) {
        errno = error;
        return false;
    }
    if (QFileInfo::exists(QFile::decodeName(to))) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

void removePartialAndStop(int signalNumber)
{
    removePartialDatabase();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

PartialDatabase::PartialDatabase(const QString& target, bool replace)
    : m_target(target)
    , m_replace(replace)
{
    if (!replace && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) {
        fail(nameTaken(target));
    }
    QByteArray partial = QFile::encodeName(target) + ".partial-XXXXXX";
    if (std::size_t(partial.size()) >= sizeof g_partial) {
        fail(QStringLiteral("the name %1 is too long").arg(target));
    }
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        fail(QStringLiteral("cannot write in the folder of %1: %2").arg(target, systemError(errno)));
    }
    std::memcpy(g_partial, partial.constData(), std::size_t(partial.size()) + 1);
    g_partialSet = 1;
    m_path = partial;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    try {
        if (sqlite3_open_v2(m_path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            fail(QStringLiteral("cannot open the database: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        }
        // The file is a temporary one until it is complete: no journal is needed to undo it.
        exec("PRAGMA journal_mode=OFF");
        exec("PRAGMA synchronous=OFF");
        exec("BEGIN");
    } catch (...) {
        discard();
        throw;
    }
}

PartialDatabase::~PartialDatabase()
{
    discard();
}

void PartialDatabase::discard()
{
    // A destructor cannot throw: a failed close is reported only by commit().
    sqlite3_close(m_db);
    m_db = nullptr;
    if (!m_path.isEmpty()) {
        ::unlink(m_path.constData());
        m_path.clear();
    }
    g_partialSet = 0;
}

void PartialDatabase::check(int code, const char* step) const
{
    if (code != SQLITE_OK && code != SQLITE_DONE) {
        const QString message =
            (code & 0xff) == SQLITE_FULL ? QStringLiteral("the disk is full") : QString::fromUtf8(sqlite3_errmsg(m_db));
        fail(QStringLiteral("cannot write the database (%1): %2").arg(QLatin1String(step), message));
    }
}

void PartialDatabase::exec(const char* sql) const
{
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), sql);
}

void PartialDatabase::commit()
{
    exec("COMMIT");
    const int closed = sqlite3_close(m_db);
    m_db = nullptr;
    if (closed != SQLITE_OK) {
        fail(QStringLiteral("cannot close the database"));
    }
    // Written through to the disk before it takes its name.
    const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        fail(QStringLiteral("cannot write the database: %1").arg(systemError(errno)));
    }
    if (!moveInto(m_path, QFile::encodeName(m_target), m_replace)) {
        const int error = errno;
        fail(error == EEXIST ? nameTaken(m_target)
                             : QStringLiteral("cannot write %1: %2").arg(m_target, systemError(error)));
    }
    m_path.clear();
    g_partialSet = 0;
}

void removePartialDatabase()
{
    if (g_partialSet) {
        ::unlink(g_partial);
    }
}

RemovePartialOnSignal::RemovePartialOnSignal()
{
    for (int i = 0; i < 3; ++i) {
        m_previous[i] = std::signal(Signals[i], removePartialAndStop);
    }
}

RemovePartialOnSignal::~RemovePartialOnSignal()
{
    for (int i = 0; i < 3; ++i) {
        std::signal(Signals[i], m_previous[i]);
    }
}
