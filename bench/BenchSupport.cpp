/*
 * Builds the benchmarks' shared fixture on demand: the first request for the window or its session
 * sets up the application, database copy and settings, then loads the window. Later requests
 * return that same window, so state left by one benchmark carries into the next.
 */
#include "BenchSupport.h"

#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/SettingsStore.h"
#include "main/Startup.h"
#include "main/Wiring.h"
#include "platform/ScriptedPlatform.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

namespace {
// QApplication keeps references to these, so they must last as long as it does.
int g_argc = 1;
char g_name[] = "bench";
char* g_argv[] = {g_name, nullptr};
} // namespace

void ensureApplication()
{
    // Made once and kept until the process ends: the windows that use them are never destroyed
    // before them.
    static QApplication* app = nullptr;
    if (app)
        return;
    // Qt reads this while constructing QApplication, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(g_argc, g_argv);
    new ScriptedPlatform();
}

QString kjvCopyFolder()
{
    static QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Each call reuses one folder, and QFile::copy does not overwrite, so the earlier copy must go
    // first.
    QFile::remove(folder + QStringLiteral("bible.mdb"));
    QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), folder + QStringLiteral("bible.mdb"));
    // The copy inherits the source's permissions, which may be read-only.
    QFile::setPermissions(folder + QStringLiteral("bible.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    return folder;
}

frmMain& loadedMainWindow()
{
    ensureApplication();
    static frmMain* window = nullptr;
    if (window)
        return *window;
    const QString folder = kjvCopyFolder();
    installSettingsStore(new SettingsStore(folder + QStringLiteral("settings.ini")));
    QDir::setCurrent(folder);
    InitGlobals();
    LoadAllSettings();
    // Static because the window built on it outlives this call.
    static ReaderSession session;
    window = new frmMain(session);
    installCommands(*window);
    connectShutdown(*window);
    window->Load();
    window->show();
    return *window;
}

ReaderSession& session()
{
    return loadedMainWindow().session();
}

} // namespace bench
