// Starts Lectoria as a user would, shows the first page and exits at once: the process that
// bench_startup times from start to exit.
#include "app/ReaderSession.h"
#include "main/Startup.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ReaderSession session;
    std::unique_ptr<frmMain> window(runStartup(session));
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
