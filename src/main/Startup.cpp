#include "main/Startup.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "app/VerseDatabaseFile.h"
#include "main/Wiring.h"
#include "output/StagingTable.h"
#include "platform/Platform.h"
#include "reader/frmMain.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

namespace {
bool holdsDatabase(const QString& folder)
{
    return FileExists(folder + appState().DatabaseFileName);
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
    LocateDataPath();
}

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
    auto* window = new frmMain(session);
    installCommands(*window);
    connectShutdown(*window);
    window->Load();
    window->show();
    // Each of the last two steps stands alone; a failure in either is skipped.
    window->txtFind->setFocus();
    try {
        window->ChooseTestament(0);
    } catch (const StoreError&) {
    }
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
        SaveSettings(settingsStore(), s.Settings, s.VersesPerPage, s.Display, pixelsToTwipsY(place.y()),
                     pixelsToTwipsX(size.width()), pixelsToTwipsX(place.x()), pixelsToTwipsY(size.height()));
    } catch (...) {
        // the keys not yet written keep their stored values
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
