// Starts Lectoria as a user would, shows the first page and exits at once: the process that
// bench_startup times from start to exit. With --pss (taken off before the program's own command
// line is read) it first prints its proportional set size (the Pss line of
// /proc/self/smaps_rollup) with the first page shown, and its peak resident size so far (the
// VmHWM line of /proc/self/status).
#include "app/ReaderSession.h"
#include "main/CommandLine.h"
#include "main/Startup.h"
#include "platform/Accessibility.h"
#include "platform/ApplicationStyle.h"
#include "platform/ProcessMemory.h"
#include "reader/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    useTwoAllocatorPools();
    bool reportPss = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pss") == 0) {
            reportPss = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            argv[--argc] = nullptr;
            break;
        }
    }
    const CommandLine command = parseCommandLine(argc, argv);
    if (!command.run)
        return command.exitCode;
    QApplication app(argc, argv);
    installApplicationStyle();
    installAccessibility();
    ReaderSession session;
    std::unique_ptr<frmMain> window(runStartup(session, command.databaseFile));
    QTimer::singleShot(0, &app, [reportPss] {
        if (reportPss) {
            const auto print = [](const QString& file, const char* key) {
                QFile f(file);
                if (f.open(QIODevice::ReadOnly))
                    for (const QByteArray& line : f.readAll().split('\n'))
                        if (line.startsWith(key))
                            fprintf(stdout, "%s\n", line.constData());
            };
            print(QStringLiteral("/proc/self/smaps_rollup"), "Pss:");
            print(QStringLiteral("/proc/self/status"), "VmHWM:");
        }
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
