// The whole process: start to the first page shown (offscreen), then exit; and its memory then.
#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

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

// The value in megabytes of the line of `output` that starts with `key` ("Pss:", "VmHWM:", in kB);
// negative when there is none.
double megabytesOf(const QByteArray& output, const QByteArray& key)
{
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(key)) {
            bool ok = false;
            const double kilobytes = line.mid(key.size()).trimmed().split(' ').value(0).toDouble(&ok);
            return ok ? kilobytes / 1024.0 : -1;
        }
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Lectoria's start against its floor, a bare Qt Widgets program that shows a window like the
// first page (bench/floor_main.cpp), each iteration one run of each in turn in the same
// environment: the time is Lectoria's (start to exit, as StartToFirstPageThenExit); the counters
// give the floor's, the ratio of the two medians, and the peak resident size of each (VmHWM).
void StartAgainstFloor(benchmark::State& state)
{
    ScratchHome scratch;
    std::vector<double> own, floor, ownPeak, floorPeak;
    const auto run = [&scratch](const QString& program, double& ms, double& peak) {
        QProcess p;
        p.setProcessEnvironment(scratch.env);
        p.setWorkingDirectory(scratch.home.path());
        QElapsedTimer timer;
        timer.start();
        p.start(program,
                {program.endsWith(QStringLiteral("floor")) ? QStringLiteral("--memory") : QStringLiteral("--pss")});
        const bool finished = p.waitForFinished(10000) && p.exitCode() == 0;
        ms = double(timer.nsecsElapsed()) / 1e6;
        peak = megabytesOf(p.readAllStandardOutput(), "VmHWM:");
        return finished && peak > 0;
    };
    for (auto _ : state) {
        double ms = 0, peak = 0, floorMs = 0, floorPeakMb = 0;
        if (!run(QStringLiteral(LECTORIA_FLOOR), floorMs, floorPeakMb) ||
            !run(QStringLiteral(LECTORIA_FIRSTPAGE), ms, peak)) {
            state.SkipWithError("a program did not start and exit cleanly");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        own.push_back(ms);
        floor.push_back(floorMs);
        ownPeak.push_back(peak);
        floorPeak.push_back(floorPeakMb);
    }
    state.counters["floor_ms"] = median(floor);
    state.counters["ratio"] = median(floor) > 0 ? median(own) / median(floor) : 0;
    state.counters["peak_MB"] = median(ownPeak);
    state.counters["floor_peak_MB"] = median(floorPeak);
    state.SetLabel("start to first page and exit, against the bare Qt floor (medians)");
}
BENCHMARK(StartAgainstFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

BENCHMARK_MAIN();
