// The whole process: start to the first page shown (offscreen), then exit; and its memory then.
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A home of its own holding a copy of the KJV database and, when `settings` is not empty, a
// settings file with that [Lectoria] section; and the environment that points there.
struct ScratchHome
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit ScratchHome(const QByteArray& settings = {})
    {
        const QString data = home.path() + QStringLiteral("/data/lectoria/");
        QDir().mkpath(data);
        QFile::copy(QStringLiteral(LECTORIA_BIBLE_DB), data + QStringLiteral("bible.mdb"));
        QFile::setPermissions(data + QStringLiteral("bible.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        if (!settings.isEmpty()) {
            QDir().mkpath(home.path() + QStringLiteral("/config/Quorvel"));
            QFile ini(home.path() + QStringLiteral("/config/Quorvel/Quorvel.ini"));
            if (ini.open(QIODevice::WriteOnly))
                ini.write("[Lectoria]\n" + settings);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    }
};

void startToFirstPage(benchmark::State& state, const QByteArray& settings)
{
    ScratchHome scratch(settings);
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(scratch.env);
        p.setWorkingDirectory(scratch.home.path());
        p.start(QStringLiteral(LECTORIA_FIRSTPAGE));
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            state.SkipWithError("the program did not start and exit cleanly");
            break;
        }
    }
}

void StartToFirstPageThenExit(benchmark::State& state)
{
    startToFirstPage(state, {});
    state.SetLabel("process start, first page shown, exit");
}
BENCHMARK(StartToFirstPageThenExit)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same start opening on the place of the last close (Romans 8:28, with a history).
void StartToRestoredPlaceThenExit(benchmark::State& state)
{
    startToFirstPage(state, "LastVerseId=28146\nLastVerse=45:8:28\nLastTestament=0\nLastQuery=0\n"
                            "HistoryBack=2:0,500:0,26138:2\n");
    state.SetLabel("process start on the last place (Romans 8:28), first page shown, exit");
}
BENCHMARK(StartToRestoredPlaceThenExit)->Unit(benchmark::kMillisecond)->Iterations(10);

// The proportional set size (PSS) with the KJV open and the first page shown, as the counter
// PSS_MB; the time is that of the whole run.
void MemoryWithFirstPageShown(benchmark::State& state)
{
    ScratchHome scratch;
    double megabytes = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(scratch.env);
        p.setWorkingDirectory(scratch.home.path());
        p.start(QStringLiteral(LECTORIA_FIRSTPAGE), {QStringLiteral("--pss")});
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            state.SkipWithError("the program did not start and exit cleanly");
            break;
        }
        const QByteArray line = p.readAllStandardOutput().trimmed();
        bool ok = false;
        const double kilobytes = line.mid(4).trimmed().split(' ').value(0).toDouble(&ok);
        if (!line.startsWith("Pss:") || !ok) {
            state.SkipWithError("the program did not report its memory");
            break;
        }
        megabytes = kilobytes / 1024.0;
    }
    state.counters["PSS_MB"] = megabytes;
    state.SetLabel("memory (PSS) with the KJV open and the first page shown");
}
BENCHMARK(MemoryWithFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
