// The verse store on the whole KJV: opening, finds and queries.
#include "BenchSupport.h"
#include "store/Database.h"
#include "store/Recordset.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

void OpenDatabaseAndStandOnFirstRow(benchmark::State& state)
{
    const QString path = bench::kjvCopyFolder() + QStringLiteral("bible.mdb");
    for (auto _ : state) {
        auto db = Database::open(path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        rs->moveFirst();
        benchmark::DoNotOptimize(rs->field(0));
    }
    state.SetLabel("open bible.mdb, stand on the first row");
}
BENCHMARK(OpenDatabaseAndStandOnFirstRow)->Unit(benchmark::kMillisecond);

void FindNextNoMatch(benchmark::State& state)
{
    auto db = Database::open(bench::kjvCopyFolder() + QStringLiteral("bible.mdb"));
    auto rs = db->openRecordset(QStringLiteral("tblMain"));
    for (auto _ : state) {
        rs->moveFirst();
        rs->findNext(QStringLiteral("Body like '*xyzzy*'"));
        benchmark::DoNotOptimize(rs->noMatch());
    }
    state.SetLabel("find-next Body like '*xyzzy*', whole text, no match");
}
BENCHMARK(FindNextNoMatch)->Unit(benchmark::kMillisecond);

// The first search after the open: it also makes the folded texts of the Body column.
void FirstFindAfterOpen(benchmark::State& state)
{
    const QString path = bench::kjvCopyFolder() + QStringLiteral("bible.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        auto db = Database::open(path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        state.ResumeTiming();
        rs->findNext(QStringLiteral("Body like '*xyzzy*'"));
        benchmark::DoNotOptimize(rs->noMatch());
        state.PauseTiming();
        rs.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetLabel("the first find-next after the open, whole text, no match");
}
BENCHMARK(FirstFindAfterOpen)->Unit(benchmark::kMillisecond);

// The first query after the open: it also makes the folded texts of the Body column and
// gathers their words.
void FirstSelectLoveAfterOpen(benchmark::State& state)
{
    const QString path = bench::kjvCopyFolder() + QStringLiteral("bible.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        auto db = Database::open(path);
        state.ResumeTiming();
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\""));
        benchmark::DoNotOptimize(rs->recordCount());
        state.PauseTiming();
        rs.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetLabel("the first SELECT ... body like \"*love*\" after the open");
}
BENCHMARK(FirstSelectLoveAfterOpen)->Unit(benchmark::kMillisecond);

// The pause of a reader who reads the first page: the program makes the first search ready
// meanwhile, as it does once a page is shown (Database::prepareSearch). The time is that of the
// first search after the pause; it should be that of a repeat (OpenSelectLove, FindNextNoMatch).
constexpr auto kReadersPause = std::chrono::milliseconds(1500);

void FirstSelectLoveAfterReadersPause(benchmark::State& state)
{
    const QString path = bench::kjvCopyFolder() + QStringLiteral("bible.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        auto db = Database::open(path);
        db->prepareSearch(QStringLiteral("tblMain"), QStringLiteral("Body"));
        std::this_thread::sleep_for(kReadersPause);
        state.ResumeTiming();
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\""));
        benchmark::DoNotOptimize(rs->recordCount());
        state.PauseTiming();
        rs.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetLabel("the first SELECT ... body like \"*love*\" after the open and a reader's pause");
}
BENCHMARK(FirstSelectLoveAfterReadersPause)->Unit(benchmark::kMillisecond)->Iterations(5);

void FirstFindAfterReadersPause(benchmark::State& state)
{
    const QString path = bench::kjvCopyFolder() + QStringLiteral("bible.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        auto db = Database::open(path);
        auto rs = db->openRecordset(QStringLiteral("tblMain"));
        db->prepareSearch(QStringLiteral("tblMain"), QStringLiteral("Body"));
        std::this_thread::sleep_for(kReadersPause);
        state.ResumeTiming();
        rs->findNext(QStringLiteral("Body like '*xyzzy*'"));
        benchmark::DoNotOptimize(rs->noMatch());
        state.PauseTiming();
        rs.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetLabel("the first find-next after the open and a reader's pause, whole text, no match");
}
BENCHMARK(FirstFindAfterReadersPause)->Unit(benchmark::kMillisecond)->Iterations(5);

void OpenSelectLove(benchmark::State& state)
{
    auto db = Database::open(bench::kjvCopyFolder() + QStringLiteral("bible.mdb"));
    for (auto _ : state) {
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM tblMain WHERE body like \"*love*\""));
        benchmark::DoNotOptimize(rs->recordCount());
    }
    state.SetLabel("open SELECT * FROM tblMain WHERE body like \"*love*\"");
}
BENCHMARK(OpenSelectLove)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
