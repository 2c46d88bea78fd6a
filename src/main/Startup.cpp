#include "main/Startup.h"

#include "app/AppState.h"
#include "app/ColourPresets.h"
#include "app/NoteBackups.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "app/VerseDatabaseFile.h"
#include "main/BibleCommands.h"
#include "main/Continuity.h"
#include "main/Wiring.h"
#include "output/StagingTable.h"
#include "platform/Platform.h"
#include "reader/frmMain.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {
bool holdsDatabase(const QString& folder)
{
    return FileExists(folder + appState().DatabaseFileName);
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

// Copies `name` from `source` into `target` unless `target` has it; writes it under a temporary
// name first, so that a start cut short leaves no half-copied file to be taken for the user's.
// Returns what went wrong, or nothing.
QString copyMissing(const QString& source, const QString& target, const QString& name)
{
    const QString to = target + name;
    if (QFileInfo::exists(to))
        return QString();
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    QFile from(source + name);
    if (!from.copy(part))
        return QStringLiteral("%1: %2").arg(to, from.errorString());
    QFile copy(part);
    copy.setPermissions(copy.permissions() | QFile::ReadOwner | QFile::WriteOwner);
    if (!copy.rename(to)) {
        const QString why = QStringLiteral("%1: %2").arg(to, copy.errorString());
        copy.remove();
        return why;
    }
    return QString();
}

// Gives the user's data folder what it lacks of the installed files: the verse database first,
// then the report files and the help file. Never overwrites. Returns what kept the verse database
// from being copied, or nothing.
QString seedDataFolder(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return QStringLiteral("The folder cannot be made.");
    const QString failure = copyMissing(source, target, appState().DatabaseFileName);
    if (!failure.isEmpty())
        return failure;
    QStringList others = QDir(source).entryList({QStringLiteral("*.rpt")}, QDir::Files);
    others << helpFileName();
    for (const QString& name : others)
        if (FileExists(source + name))
            copyMissing(source, target, name); // a report or help file that fails is looked for as before
    return QString();
}

// Settles the data folder against the installed files: when the search found no verse database,
// or found only an installed copy (which is never written to), the user's data folder receives
// its own copy and becomes the data folder; when the search settled on the user's data folder, it
// receives the report and help files that it lacks.
void settleOnInstalledFiles(QString& path, const CandidateFolders& f)
{
    QString source;
    for (const QString& folder : f.installed)
        if (source.isEmpty() && holdsDatabase(folder))
            source = folder;
    if (source.isEmpty())
        return;
    const bool found = holdsDatabase(path);
    const bool installedCopy = found && std::any_of(f.installed.begin(), f.installed.end(),
                                                    [&path](const QString& i) { return sameFolder(i, path); });
    if (found && !installedCopy) {
        if (sameFolder(path, f.userData))
            seedDataFolder(source, f.userData);
        return;
    }
    const QString failure = seedDataFolder(source, f.userData);
    if (failure.isEmpty()) {
        path = f.userData;
        return;
    }
    Platform::instance().message(
        QStringLiteral("The verse database could not be copied into %1.\n\n%2").arg(f.userData, failure),
        Platform::Icon::Exclamation);
    if (!found)
        path = source;
}
} // namespace

void LocateDataPath()
{
    AppState& s = appState();
    QString& path = s.Settings.DataPath;
    Platform& platform = Platform::instance();
    const CandidateFolders f = platform.candidateFolders();
    for (const QString& drive : f.drives)
        if (!holdsDatabase(path))
            path = drive;
    for (const QString& programFolder : f.programFiles)
        if (FileExists(programFolder + s.DatabaseFileName))
            path = programFolder;
    if (FileExists(s.DatabaseFileName))
        path = QDir::currentPath();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    settleOnInstalledFiles(path, f);
    if (holdsDatabase(path))
        return;
    if (!s.DatabaseOverride.isEmpty()) {
        // The verse database was named on the command line: the data folder, which holds the
        // report files and the staging database, stays the user's own.
        path = f.userData;
        return;
    }
    const QString chosen = platform.openFileName(QStringLiteral("Locate ANY Bible Database"));
    if (chosen.isEmpty()) {
        platform.message(
            QStringLiteral(
                "Please make sure that lectoria.mdb file is located in the Lectoria folder (usually C:\\Lectoria)."),
            Platform::Icon::Critical);
        platform.exitNow(1);
    }
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    path = slash < 0 ? QString() : chosen.left(slash + 1);
}

void LoadAllSettings()
{
    AppState& s = appState();
    const Platform& p = Platform::instance();
    if (!settingsStore().refusal().isEmpty())
        Platform::instance().message(settingsStore().refusal(), Platform::Icon::Exclamation);
    LoadSettings(settingsStore(), s.Settings, s.VersesPerPage, s.Display, p.screenWidthTwips(), p.screenHeightTwips());
    // A dark desktop gives the page, the notes and the query words dark colours, unless the
    // settings name colours other than the light ones that a new settings file has.
    s.DesktopColours = adoptDesktopColours(s.Display, QGuiApplication::palette());
    LocateDataPath();
}

namespace {
// How long after a page of a newly opened database is shown the first search is made ready: time
// enough for the page to be painted and a program that only shows it to end untouched.
constexpr int kPrepareSearchAfterMs = 400;

// Makes ready, on a thread of the store's, the folded texts of the verses and their words, so
// that the reader's first find or query takes no longer than the next.
void prepareFirstSearch(frmMain& window, ReaderSession& session)
{
    QTimer::singleShot(kPrepareSearchAfterMs, &window, [&session] {
        if (Database* database = session.VerseDatabase())
            database->prepareSearch(QStringLiteral("tblMain"), QStringLiteral("Body"));
    });
}
} // namespace

namespace {
// The verse database that the main window's load will open, chosen as it chooses it (the file
// named on the command line, else the translation read last, else the first folder that holds
// the database); nothing when it will find none.
QString likelyVerseDatabase()
{
    const AppState& s = appState();
    if (!s.DatabaseOverride.isEmpty())
        return s.DatabaseOverride;
    const QString& bible = s.Settings.Bible;
    if (!bible.isEmpty() && !bible.startsWith(QLatin1Char('/')) && FileExists(s.Settings.DataPath + bible))
        return s.Settings.DataPath + bible;
    for (const QString& folder : {QString(), s.Settings.DataPath})
        if (FileExists(folder + s.DatabaseFileName))
            return folder + s.DatabaseFileName;
    return QString();
}
} // namespace

namespace {
// Longest wait for the first paint of the main window before the work that follows it runs all
// the same (a window that the desktop keeps from being painted).
constexpr int kFirstPaintAwaitedMs = 1000;

// Runs a piece of work once the window it watches has been painted for the first time: work that
// the reader need not wait for to see the first page.
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget& window, std::function<void()> work)
        : QObject(&window)
        , m_work(std::move(work))
    {
        window.installEventFilter(this);
        QTimer::singleShot(kFirstPaintAwaitedMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            QTimer::singleShot(0, this, [this] { run(); }); // once the paint has ended
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (!m_work)
            return;
        const std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> m_work;
};
} // namespace

void FindHelpFile()
{
    AppState& s = appState();
    if (FileExists(s.Settings.DataPath + helpFileName()))
        s.HelpFile = s.Settings.DataPath + helpFileName();
    else if (FileExists(helpFileName()))
        s.HelpFile = helpFileName();
}

frmMain* runStartup(ReaderSession& session, const QString& databaseFile)
{
    InitGlobals();
    appState().DatabaseOverride = databaseFile;
    LoadAllSettings();
    FindHelpFile();
    // The verse database is read while the windows are built; the load takes it from there.
    if (const QString file = likelyVerseDatabase(); !file.isEmpty())
        prepareVerseDatabase(file);
    auto* window = new frmMain(session);
    installCommands(*window);
    connectShutdown(*window);
    window->Load();
    dropPreparedVerseDatabase(); // read ahead for a load that chose another file
    window->show();
    // Each of the last two steps stands alone; a failure in either is skipped.
    window->txtFind->setFocus();
    try {
        window->ChooseTestament(0);
    } catch (const StoreError&) {
    }
    // The page, query and history of the last close.
    restoreLastReading(*window, readLastReading(settingsStore()));
    // The daily backup of the notes (a copy of the whole file, checked) once the first page has
    // been painted, so that it never holds the first page back; it tells of its own failure. Each
    // database has its own backups: backups made before that, in the folder of backups itself,
    // are first moved into the folders of the databases they came from. Another database read
    // later is backed up in the same way once its page has been shown.
    prepareFirstSearch(*window, session);
    new AfterFirstPaint(*window, [&session] {
        Database* database = session.VerseDatabase();
        if (!database)
            return;
        carryOverOldBackups(NoteBackups::standardFolder(), verseDatabaseFiles() << database->path());
        backUpNotesIfDue(*database, NoteBackups::standardFolder(), QDateTime::currentDateTimeUtc());
    });
    QObject::connect(&session, &ReaderSession::databaseSwitched, window, [window, &session] {
        prepareFirstSearch(*window, session);
        QTimer::singleShot(0, window, [&session] {
            if (Database* database = session.VerseDatabase())
                backUpNotesIfDue(*database, NoteBackups::standardFolder(), QDateTime::currentDateTimeUtc());
        });
    });
    return window;
}

void runShutdown(frmMain& window)
{
    AppState& s = appState();
    // Each step stands alone: a failing one does not keep the next from running.
    try {
        window.runCommand(MainCommand::CloseHelpViewer);
    } catch (...) {
    }
    try {
        // The staging database with any journal that a failed output left beside it.
        deleteStagingDatabase(s.Settings.DataPath + stagingFileName());
    } catch (const StoreError&) {
    }
    try {
        const QPoint place = window.pos();
        const QSize size = window.size();
        SaveSettings(settingsStore(), s.Settings, s.VersesPerPage, displaySettingsToSave(s.Display, s.DesktopColours),
                     pixelsToTwipsY(place.y()), pixelsToTwipsX(size.width()), pixelsToTwipsX(place.x()),
                     pixelsToTwipsY(size.height()));
    } catch (...) {
        // the keys not yet written keep their stored values
    }
    try {
        writeLastReading(settingsStore(), lastReadingOf(window));
    } catch (...) {
        // the next start opens where the last kept place says, or on the first verse
    }
    try {
        closeVerseDatabase(window.session());
    } catch (const StoreError&) {
        // the log stays beside the file and is applied at the next start
    }
    QCoreApplication::exit(0);
}

void connectShutdown(frmMain& window)
{
    QObject::connect(&window, &frmMain::closing, &window, [&window] { runShutdown(window); });
}
