#include "app/ReaderSession.h"
#include "main/Probe.h"
#include "main/Startup.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lectoria"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    Probe::startFromEnvironment();
    ReaderSession session; // outlives the window that shows it
    std::unique_ptr<frmMain> window(runStartup(session));
    return QApplication::exec();
}
