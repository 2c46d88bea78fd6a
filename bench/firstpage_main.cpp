// Starts Lectoria as a user would, shows the first page and exits at once: the process that
// bench_startup times from start to exit.
#include "app/ReaderSession.h"
#include "main/CommandLine.h"
#include "main/Startup.h"
#include "platform/Accessibility.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int main(int argc, char* argv[])
{
    const CommandLine command = parseCommandLine(argc, argv);
    if (!command.run)
        return command.exitCode;
    QApplication app(argc, argv);
    installAccessibility();
    ReaderSession session;
    std::unique_ptr<frmMain> window(runStartup(session, command.databaseFile));
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
