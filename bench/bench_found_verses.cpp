// Found Verses on the whole KJV: the window opened over the 547 verses of a query for "love", and
// the counts that the searches make of what they found.
#include "BenchSupport.h"
#include "app/ReaderSession.h"
#include "reader/frmMain.h"
#include "search/CountFound.h"
#include "search/frmFoundVerses.h"
#include "store/Quoting.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const QString LoveQuery = QStringLiteral("SELECT * FROM tblMain WHERE Body like \"*love*\"");

// The query for "love" run and counted, as the query dialog's OK does.
frmMain& loveQuery()
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    s.HighlightWords = {QStringLiteral("love")};
    s.QueryTexts = {QStringLiteral("love")};
    s.runQuery(LoveQuery);
    countFound(s);
    return w;
}

// From the command to the window shown with its list painted, the verses' references and texts
// read afresh each time (a query records only what it found).
void FoundVersesOpenLove(benchmark::State& state)
{
    frmMain& w = loveQuery();
    ReaderSession& s = bench::session();
    int n = 0;
    for (auto _ : state) {
        frmFoundVerses* found = showFoundVerses(w);
        QApplication::processEvents();
        found->repaint();
        state.PauseTiming();
        delete found;
        QApplication::processEvents();
        s.HighlightWords[1] = (n++ % 2) ? QStringLiteral("x") : QString();
        countFound(s);
        state.ResumeTiming();
    }
    state.counters["verses"] = bench::session().Found.count();
}
BENCHMARK(FoundVersesOpenLove)->Unit(benchmark::kMillisecond);

// The count of a query's verses (the IDs of its 547 rows), after the query has run.
void CountQueryLove(benchmark::State& state)
{
    loveQuery();
    ReaderSession& s = bench::session();
    int n = 0;
    for (auto _ : state) {
        // the words alternate, so that every count is recorded afresh
        s.HighlightWords[1] = (n++ % 2) ? QStringLiteral("x") : QString();
        countFound(s);
    }
    state.counters["verses"] = s.Found.count();
}
BENCHMARK(CountQueryLove)->Unit(benchmark::kMillisecond);

// The count that a quick find makes: every verse of the whole text that holds "love".
void CountQuickFindLove(benchmark::State& state)
{
    bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    s.showAll();
    const QString criterion = QStringLiteral("Body like ") + containsPattern(QStringLiteral("love"), QLatin1Char('\''));
    int n = 0;
    for (auto _ : state) {
        FoundVerses::Words words{QStringLiteral("love"), (n++ % 2) ? QStringLiteral("x") : QString()};
        countFound(s, criterion, words, QStringLiteral("love"));
    }
    state.counters["verses"] = s.Found.count();
}
BENCHMARK(CountQuickFindLove)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
