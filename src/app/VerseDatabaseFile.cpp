#include "app/VerseDatabaseFile.h"

#include "app/NoteDates.h"
#include "app/ReaderSession.h"
#include "app/VerseHighlights.h"
#include "platform/Platform.h"
#include "platform/frmWorking.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QLockFile>
#include <exception>
#include <future>
#include <system_error>

namespace {

struct HeldLock
{
    QString path;
    std::unique_ptr<QLockFile> lock;
};

HeldLock& heldLock()
{
    static HeldLock held;
    return held;
}

// What the read ahead of the verse database made on its thread: the file's lock, taken there so
// that its write to the disk does not hold back the windows, the file read under it and its
// highlights, read after it.
struct ReadAhead
{
    bool read = false;               // false: the lock was not to be had, nothing was read
    std::unique_ptr<QLockFile> lock; // none when this run held the lock already
    std::unique_ptr<Database> database;
    std::unique_ptr<VerseHighlights> highlights; // goes before the database it reads
    std::exception_ptr failure;                  // what the read threw
};

// The verse database being read ahead (prepareVerseDatabase), named by its absolute path.
struct Prepared
{
    QString path;
    QString lockPath;
    std::future<ReadAhead> made;
};

Prepared& prepared()
{
    static Prepared p;
    return p;
}

// The highlights read ahead with the database that openVerseDatabase() last took from the read
// ahead, named by the number of its open.
struct ReadyHighlights
{
    quint64 openNumber = 0;
    std::unique_ptr<VerseHighlights> highlights;
};

ReadyHighlights& readyHighlights()
{
    static ReadyHighlights r;
    return r;
}

// Takes the lock of `file`, or ends the program when another copy holds it. A folder that takes
// no lock file (write protected) leaves the run without one, as before there was a lock.
void lockOrEnd(const QString& file)
{
    const QString path = verseDatabaseLockPath(file);
    HeldLock& held = heldLock();
    if (held.lock && held.path == path)
        return; // this run opens its file again
    held.lock.reset();
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when the copy that took it has ended, however long it has been running.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held.path = path;
        held.lock = std::move(lock);
        return;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return;
    frmWorking::closeWindow();
    Platform::instance().message(
        QStringLiteral("Lectoria is already running with the verse database %1. Please use the Lectoria window that "
                       "is open: two copies working on one database would overwrite each other's notes.\n\n"
                       "If no other Lectoria is running (on this computer or another one that shares the folder), "
                       "delete the file %2 and start Lectoria again.")
            .arg(QFileInfo(file).absoluteFilePath(), path),
        Platform::Icon::Exclamation);
    Platform::instance().exitNow(3);
}

// Opens the verse database at `file`. What the first page does not show (when each note was
// written) is read when it is first asked for.
std::unique_ptr<Database> openFile(const QString& file)
{
    return Database::open(file, {NoteDates::tableName()});
}

} // namespace

QString verseDatabaseLockPath(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath(); // two links to one file share one lock
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}

void prepareVerseDatabase(const QString& file)
{
    dropPreparedVerseDatabase();
    const QString path = verseDatabaseLockPath(file);
    const HeldLock& held = heldLock();
    const bool locked = held.lock && held.path == path;
    try {
        prepared().made = std::async(std::launch::async, [file, path, locked] {
            ReadAhead ahead;
            if (!locked) {
                auto lock = std::make_unique<QLockFile>(path);
                lock->setStaleLockTime(0);
                if (!lock->tryLock(0))
                    return ahead; // held by another copy, or a folder that takes no lock file: read at the load
                ahead.lock = std::move(lock);
            }
            ahead.read = true;
            try {
                ahead.database = openFile(file);
            } catch (...) {
                ahead.failure = std::current_exception();
                return ahead;
            }
            try {
                ahead.highlights = std::make_unique<VerseHighlights>(*ahead.database);
            } catch (...) {
                // read when the page asks for them, which tells of what went wrong
            }
            return ahead;
        });
        prepared().path = QFileInfo(file).absoluteFilePath();
        prepared().lockPath = path;
    } catch (const std::system_error&) {
        // no thread to be had: the load reads the file itself
    }
}

namespace {
// Waits for the read ahead and takes what it made; the lock it took is this run's from now on.
ReadAhead takeReadAhead()
{
    Prepared& p = prepared();
    p.path.clear();
    ReadAhead ahead;
    try {
        ahead = p.made.get();
    } catch (...) {
        return ahead; // the thread's own failure: nothing was read
    }
    if (ahead.lock) {
        HeldLock& held = heldLock();
        held.lock = std::move(ahead.lock);
        held.path = p.lockPath;
    }
    return ahead;
}
} // namespace

void dropPreparedVerseDatabase()
{
    if (prepared().made.valid())
        takeReadAhead(); // closes what the read opened; what it met is no longer asked for
}

std::unique_ptr<VerseHighlights> takeHighlightsReadAhead(const Database& database)
{
    ReadyHighlights& ready = readyHighlights();
    std::unique_ptr<VerseHighlights> highlights = std::move(ready.highlights);
    const bool ours = ready.openNumber == database.openNumber();
    ready.openNumber = 0;
    return ours ? std::move(highlights) : nullptr;
}

std::unique_ptr<Database> openVerseDatabase(const QString& file)
{
    readyHighlights() = {};
    ReadAhead ahead;
    if (prepared().made.valid() && prepared().path == QFileInfo(file).absoluteFilePath())
        ahead = takeReadAhead();
    else
        dropPreparedVerseDatabase();
    lockOrEnd(file); // held already when the read ahead took it
    if (ahead.failure)
        std::rethrow_exception(ahead.failure);
    std::unique_ptr<Database> database = ahead.read ? std::move(ahead.database) : openFile(file);
    if (ahead.highlights)
        readyHighlights() = {database->openNumber(), std::move(ahead.highlights)};
    if (!database->openNotice().isEmpty())
        Platform::instance().message(database->openNotice(), Platform::Icon::Exclamation);
    return database;
}

void switchVerseDatabase(ReaderSession& session, const QString& file, int book, int chapter, int verse)
{
    const QString path = verseDatabaseLockPath(file);
    HeldLock& held = heldLock();
    std::unique_ptr<QLockFile> lock;
    if (!held.lock || held.path != path) {
        lock = std::make_unique<QLockFile>(path);
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                throw StoreError(QStringLiteral("Lectoria is already running with the verse database %1.")
                                     .arg(QFileInfo(file).absoluteFilePath()));
            lock.reset(); // a folder that takes no lock file
        }
    }
    auto database = openFile(file);
    session.switchDatabase(std::move(database), book, chapter, verse);
    if (!held.lock || held.path != path) {
        held.lock = std::move(lock);
        held.path = held.lock ? path : QString();
    }
    if (!session.VerseDatabase()->openNotice().isEmpty())
        Platform::instance().message(session.VerseDatabase()->openNotice(), Platform::Icon::Exclamation);
}

void closeVerseDatabase(ReaderSession& session)
{
    struct Release
    {
        ~Release()
        {
            heldLock().lock.reset();
            heldLock().path.clear();
        }
    } release;
    session.closeDatabase();
}
