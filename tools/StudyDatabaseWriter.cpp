#include "StudyDatabaseWriter.h"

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

// The temporary file of the write in progress, for the signal handler.
char g_partial[4096];
volatile sig_atomic_t g_partialSet = 0;

void removePartialAndStop(int signalNumber)
{
    if (g_partialSet) {
        ::unlink(g_partial);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Installs the handler for the time of one write, and puts back what was there.
class SignalGuard
{
public:
    SignalGuard()
    {
        for (int i = 0; i < 3; ++i) {
            m_previous[i] = std::signal(Signals[i], removePartialAndStop);
        }
    }
    ~SignalGuard()
    {
        for (int i = 0; i < 3; ++i) {
            std::signal(Signals[i], m_previous[i]);
        }
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    static constexpr int Signals[3] = {SIGTERM, SIGINT, SIGHUP};
    void (*m_previous[3])(int) = {};
};

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

class Sqlite
{
public:
    explicit Sqlite(const QByteArray& path)
    {
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
            fail(QStringLiteral("cannot open the database: %1").arg(message));
        }
    }
    ~Sqlite()
    {
        if (m_db) {
            sqlite3_close(m_db);
        }
    }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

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
        const int code = sqlite3_close(m_db);
        m_db = nullptr;
        if (code != SQLITE_OK) {
            fail(QStringLiteral("cannot close the database"));
        }
    }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement: bind the values of one row with row(), then step().
class Insert
{
public:
    Insert(const Sqlite& db, const char* sql)
        : m_db(db)
    {
        db.check(sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr), "prepare");
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& bind(qint64 value)
    {
        sqlite3_bind_int64(m_stmt, ++m_index, value);
        return *this;
    }
    Insert& bind(const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(m_stmt, ++m_index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& bind(const ImportedPlace& place) { return bind(place.book).bind(place.chapter).bind(place.verse); }
    void step()
    {
        m_db.check(sqlite3_step(m_stmt), "insert");
        sqlite3_reset(m_stmt);
        m_index = 0;
    }

private:
    const Sqlite& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_index = 0;
};

class Progress
{
public:
    Progress(const ImportProgress& report, qsizetype total)
        : m_report(report)
        , m_total(std::max<qsizetype>(1, total))
    {
    }
    void at(qsizetype done)
    {
        const int percent = int(done * 100 / m_total);
        if (m_report && percent != m_last) {
            m_report(percent);
            m_last = percent;
        }
    }

private:
    const ImportProgress& m_report;
    qsizetype m_total;
    int m_last = -1;
};

void writeComments(const Sqlite& db, const StudyWork& work, Progress& progress)
{
    db.exec("CREATE TABLE tblComment(ID INTEGER PRIMARY KEY, Book INTEGER NOT NULL, Chapter INTEGER NOT NULL, "
            "Verse INTEGER NOT NULL, LastBook INTEGER NOT NULL, LastChapter INTEGER NOT NULL, "
            "LastVerse INTEGER NOT NULL, Body TEXT NOT NULL)");
    Insert insert(db, "INSERT INTO tblComment(ID, Book, Chapter, Verse, LastBook, LastChapter, LastVerse, Body) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < work.comments.size(); ++i) {
        const ImportedComment& entry = work.comments.at(i);
        insert.bind(i + 1).bind(entry.first).bind(entry.last).bind(entry.html).step();
        progress.at(i);
    }
    db.exec("CREATE UNIQUE INDEX ixCommentPlace ON tblComment(Book, Chapter, Verse)");
}

void writeLexicon(const Sqlite& db, const StudyWork& work, Progress& progress)
{
    db.exec("CREATE TABLE tblLexicon(Key TEXT PRIMARY KEY, ModuleKey TEXT NOT NULL, Headword TEXT NOT NULL, "
            "Transliteration TEXT NOT NULL, Pronunciation TEXT NOT NULL, Definition TEXT NOT NULL, "
            "Usage TEXT NOT NULL) WITHOUT ROWID");
    Insert insert(db, "INSERT INTO tblLexicon(Key, ModuleKey, Headword, Transliteration, Pronunciation, "
                      "Definition, Usage) VALUES(?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < work.lexicon.size(); ++i) {
        const ImportedLexiconEntry& e = work.lexicon.at(i);
        insert.bind(e.key)
            .bind(e.moduleKey)
            .bind(e.headword)
            .bind(e.transliteration)
            .bind(e.pronunciation)
            .bind(e.definition)
            .bind(e.usage)
            .step();
        progress.at(i);
    }
}

void writeTopics(const Sqlite& db, const StudyWork& work, Progress& progress)
{
    db.exec("CREATE TABLE tblTopic(ID INTEGER PRIMARY KEY, Topic TEXT NOT NULL, Body TEXT NOT NULL)");
    db.exec("CREATE TABLE tblTopicReference(TopicID INTEGER NOT NULL REFERENCES tblTopic(ID), "
            "Position INTEGER NOT NULL, Book INTEGER NOT NULL, Chapter INTEGER NOT NULL, Verse INTEGER NOT NULL, "
            "LastBook INTEGER NOT NULL, LastChapter INTEGER NOT NULL, LastVerse INTEGER NOT NULL, "
            "PRIMARY KEY(TopicID, Position)) WITHOUT ROWID");
    Insert topic(db, "INSERT INTO tblTopic(ID, Topic, Body) VALUES(?, ?, ?)");
    Insert reference(db, "INSERT INTO tblTopicReference(TopicID, Position, Book, Chapter, Verse, LastBook, "
                         "LastChapter, LastVerse) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    for (qsizetype i = 0; i < work.topics.size(); ++i) {
        const ImportedTopic& entry = work.topics.at(i);
        topic.bind(i + 1).bind(entry.topic).bind(entry.html).step();
        for (qsizetype r = 0; r < entry.references.size(); ++r) {
            reference.bind(i + 1).bind(r + 1).bind(entry.references.at(r).first).bind(entry.references.at(r).last);
            reference.step();
        }
        progress.at(i);
    }
    db.exec("CREATE INDEX ixTopic ON tblTopic(Topic COLLATE NOCASE)");
}

void fill(const QByteArray& path, const StudyWork& work, const ImportProgress& report)
{
    Sqlite db(path);
    // The file is a temporary one until it is complete: no journal is needed to undo it.
    db.exec("PRAGMA journal_mode=OFF");
    db.exec("PRAGMA synchronous=OFF");
    db.exec("BEGIN");
    db.exec("CREATE TABLE tblWork(Kind TEXT NOT NULL, Module TEXT, Name TEXT, Language TEXT, Source TEXT, "
            "Licence TEXT)");
    {
        Insert insert(db, "INSERT INTO tblWork(Kind, Module, Name, Language, Source, Licence) "
                          "VALUES(?, ?, ?, ?, ?, ?)");
        const StudyWorkInfo& info = work.info;
        insert.bind(studyKindName(info.kind))
            .bind(info.module)
            .bind(info.name)
            .bind(info.language)
            .bind(info.source)
            .bind(info.licence)
            .step();
    }
    Progress progress(report, work.comments.size() + work.lexicon.size() + work.topics.size());
    switch (work.info.kind) {
    case StudyKind::Commentary: writeComments(db, work, progress); break;
    case StudyKind::Lexicon: writeLexicon(db, work, progress); break;
    case StudyKind::Topics: writeTopics(db, work, progress); break;
    }
    db.exec("COMMIT");
    db.close();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!synced) {
        fail(QStringLiteral("cannot write the database: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (report) {
        report(100);
    }
}

// Gives `from` the name `to` unless that name is taken; false with errno set otherwise.
bool moveInto(const QByteArray& from, const QByteArray& to)
{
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

void writeStudyDatabase(const QString& path, const StudyWork& work, const ImportProgress& progress)
{
    const QString taken = QStringLiteral("%1 already exists; choose another name (nothing was changed)").arg(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        fail(taken);
    }
    const SignalGuard guard;
    QByteArray partial = QFile::encodeName(path) + ".partial-XXXXXX";
    if (std::size_t(partial.size()) >= sizeof g_partial) {
        fail(QStringLiteral("the name %1 is too long").arg(path));
    }
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        fail(QStringLiteral("cannot write in the folder of %1: %2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    std::memcpy(g_partial, partial.constData(), std::size_t(partial.size()) + 1);
    g_partialSet = 1;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    try {
        fill(partial, work, progress);
        if (!moveInto(partial, QFile::encodeName(path))) {
            const int error = errno;
            fail(error == EEXIST
                     ? taken
                     : QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
    } catch (...) {
        ::unlink(partial.constData());
        g_partialSet = 0;
        throw;
    }
    g_partialSet = 0;
}
