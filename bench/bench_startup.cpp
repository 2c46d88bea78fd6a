// The whole process: start to the first page shown (offscreen), then exit.
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void StartToFirstPageThenExit(benchmark::State& state)
{
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/data/lectoria/");
    QDir().mkpath(data);
    QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), data + QStringLiteral("bible.mdb"));
    QFile::setPermissions(data + QStringLiteral("bible.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home.path());
        p.start(QStringLiteral(LECTORIA_FIRSTPAGE));
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            state.SkipWithError("the program did not start and exit cleanly");
            break;
        }
    }
    state.SetLabel("process start, first page shown, exit");
}
BENCHMARK(StartToFirstPageThenExit)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
