// Starts Lectoria as a user would, shows the first page and exits at once: the process that
// bench_startup times from start to exit. With --pss it first prints its proportional set size
// (the Pss line of /proc/self/smaps_rollup) with the first page shown.
#include "app/ReaderSession.h"
#include "main/Startup.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ReaderSession session;
    std::unique_ptr<frmMain> window(runStartup(session));
    const bool reportPss = app.arguments().contains(QStringLiteral("--pss"));
    QTimer::singleShot(0, &app, [reportPss] {
        if (reportPss) {
            QFile smaps(QStringLiteral("/proc/self/smaps_rollup"));
            if (smaps.open(QIODevice::ReadOnly))
                for (const QByteArray& line : smaps.readAll().split('\n'))
                    if (line.startsWith("Pss:"))
                        fprintf(stdout, "%s\n", line.constData());
        }
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
