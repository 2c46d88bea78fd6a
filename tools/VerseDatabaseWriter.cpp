#include "VerseDatabaseWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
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

void rememberPartial(const QByteArray& path)
{
    if (std::size_t(path.size()) < sizeof g_partial) {
        std::memcpy(g_partial, path.constData(), std::size_t(path.size()) + 1);
        g_partialSet = 1;
    }
}

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// An open SQLite handle that closes itself; check() turns a failed call into an error.
class SqliteFile
{
public:
    explicit SqliteFile(const QByteArray& path)
    {
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            fail(QStringLiteral("SQLite open failed: %1").arg(message));
        }
    }
    ~SqliteFile() { close(); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return m_db; }
    void check(int code, const char* step) const
    {
        if (code != SQLITE_OK && code != SQLITE_DONE) {
            const QString message = (code & 0xff) == SQLITE_FULL ? QStringLiteral("the disk is full")
                                                                 : QString::fromUtf8(sqlite3_errmsg(m_db));
            fail(QStringLiteral("cannot write the database (%1): %2").arg(QLatin1String(step), message));
        }
    }
    void exec(const char* sql) const { check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), sql); }
    void close()
    {
        if (m_db) {
            const int code = sqlite3_close(m_db);
            m_db = nullptr;
            if (code != SQLITE_OK) {
                fail(QStringLiteral("cannot close the database"));
            }
        }
    }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement(const SqliteFile& db, const char* sql)
    {
        db.check(sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr), "prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    void bindText(int index, const QString& value) const
    {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void fill(const QByteArray& path, const QVector<VerseLine>& verses, const Translation& translation,
          const ImportProgress& progress, const QVector<VerseWords>* words)
{
    SqliteFile db(path);
    // The file is a temporary one until it is complete: no journal is needed to undo it.
    db.exec("PRAGMA journal_mode=OFF");
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    db.exec("CREATE TABLE tblMain(ID INTEGER PRIMARY KEY, Book INTEGER, Chapter INTEGER, "
            "Verse INTEGER, Body TEXT, Note TEXT)");
    db.exec("CREATE TABLE tblTranslation(Name TEXT, Abbreviation TEXT, Language TEXT, Source TEXT, "
            "Licence TEXT)");
    {
        const Statement insert(db, "INSERT INTO tblMain(ID, Book, Chapter, Verse, Body, Note) "
                                   "VALUES(?, ?, ?, ?, ?, NULL)");
        qint64 id = FirstId;
        int lastPercent = -1;
        for (qsizetype i = 0; i < verses.size(); ++i) {
            const VerseLine& v = verses.at(i);
            sqlite3_bind_int64(insert.get(), 1, id++);
            sqlite3_bind_int(insert.get(), 2, v.book);
            sqlite3_bind_int(insert.get(), 3, v.chapter);
            sqlite3_bind_int(insert.get(), 4, v.verse);
            insert.bindText(5, v.body);
            db.check(sqlite3_step(insert.get()), "insert");
            sqlite3_reset(insert.get());
            const int percent = int(i * 100 / verses.size());
            if (progress && percent != lastPercent) {
                progress(percent);
                lastPercent = percent;
            }
        }
    }
    {
        const Statement insert(db, "INSERT INTO tblTranslation(Name, Abbreviation, Language, Source, Licence) "
                                   "VALUES(?, ?, ?, ?, ?)");
        insert.bindText(1, translation.name);
        insert.bindText(2, translation.abbreviation);
        insert.bindText(3, translation.language);
        insert.bindText(4, translation.source);
        insert.bindText(5, translation.licence);
        db.check(sqlite3_step(insert.get()), "insert");
    }
    if (words) {
        writeWordsTable(db.handle(), verses, *words);
    }
    db.exec("COMMIT");
    db.close();
    if (progress) {
        progress(100);
    }
    // Written through to the disk before it takes its name.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        fail(QStringLiteral("cannot write the database: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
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

} // namespace

void writeVerseDatabase(const QString& path, const QVector<VerseLine>& verses, const Translation& translation,
                        const WriteOptions& options)
{
    const QByteArray target = QFile::encodeName(path);
    if (!options.replaceExisting && QFileInfo::exists(path)) {
        fail(QStringLiteral("%1 already exists; choose another name (nothing was changed)").arg(path));
    }
    QByteArray partial = target + ".partial-XXXXXX";
    const int fd = ::mkstemp(partial.data());
    if (fd >= 0) {
        rememberPartial(partial);
    }
    if (fd < 0) {
        fail(QStringLiteral("cannot write in the folder of %1: %2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    try {
        fill(partial, verses, translation, options.progress, options.words);
        if (!moveInto(partial, target, options.replaceExisting)) {
            const int error = errno;
            fail(error == EEXIST
                     ? QStringLiteral("%1 already exists; choose another name (nothing was changed)").arg(path)
                     : QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
    } catch (...) {
        ::unlink(partial.constData());
        g_partialSet = 0;
        throw;
    }
    g_partialSet = 0;
}

void removePartialDatabase()
{
    if (g_partialSet) {
        ::unlink(g_partial);
    }
}
