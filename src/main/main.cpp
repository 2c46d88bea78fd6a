/*
 * Starts the program. The command line is parsed before any QApplication exists, so a run that
 * ends there never sets up the GUI; otherwise the launch sequence yields the main window and the
 * event loop's result is the exit code.
 */
#include "app/ReaderSession.h"
#include "main/CommandLine.h"
#include "main/Probe.h"
#include "main/Startup.h"
#include "platform/Accessibility.h"
#include "platform/ApplicationStyle.h"
#include "platform/ProcessMemory.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[])
{
    useTwoAllocatorPools();
    const CommandLine command = parseCommandLine(argc, argv);
    if (!command.run)
        return command.exitCode;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectoria"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    // Closing windows does not by itself end exec().
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lectoria.Lectoria"));
    installApplicationStyle();
    installAccessibility();
    Probe::startFromEnvironment();
    ReaderSession session; // outlives the window that shows it
    std::unique_ptr<frmMain> window(runStartup(session, command.databaseFile));
    return QApplication::exec();
}
