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
    std::unique_ptr<frmMain> window(runStartup());
    return QApplication::exec();
}
