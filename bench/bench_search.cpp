// The searches of the reading window on the whole KJV: the query dialog and the quick find.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "platform/ScriptedPlatform.h"
#include "reader/frmMain.h"
#include "search/QuickFind.h"
#include "search/frmQuery.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

// Times two searches as the user starts them: OK in the query dialog, and the next button of the
// quick find. Both work on the shared window and session, check the outcome after the loop so that
// a wrong result is reported as an error, and then drop the messages that the scripted platform
// has collected.
const char* const kSevenWords[7] = {"lord", "god", "love", "faith", "light", "grace", "peace"};

// Does nothing when the platform in use is not the scripted one, since the cast then gives null.
void forgetMessages()
{
    if (auto* scripted = dynamic_cast<ScriptedPlatform*>(&Platform::instance()))
        scripted->messages.clear();
}

void QueryOkSevenWordsOr(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    for (int i = 0; i < 7; ++i)
        s.QueryTexts[i] = QString::fromLatin1(kSevenWords[i]);
    s.QueryOperators.fill(QStringLiteral("OR"));
    int found = 0;
    for (auto _ : state) {
        // Each pass needs a new dialog, because OK closes it; opening it and handling its pending
        // events stay outside the measured time.
        state.PauseTiming();
        frmQuery* dialog = frmQuery::open(w);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        dialog->cmdQuery[frmQuery::OK]->click();

        state.PauseTiming();
        found = s.CurrentRecordset()->recordCount();
        w.UnQuery();
        QCoreApplication::processEvents(); // the closed dialog is deleted
        state.ResumeTiming();
    }
    if (found < 10000)
        state.SkipWithError("the query did not find the verses");
    forgetMessages();
    state.SetLabel("OK in the query dialog, seven words joined by OR, to the first page shown");
}
BENCHMARK(QueryOkSevenWordsOr)->Unit(benchmark::kMillisecond);

void QuickFindNextNoMatch(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    // The first verse's own words occur in no later verse, so the search runs to the last row.
    w.txtFind->setText(QStringLiteral("In the beginning God created"));
    // A find without a match leaves the cursor on the first row, so each pass searches the same
    // span; the check for 2 in field 0 after the loop confirms it.
    s.CurrentRecordset()->moveFirst();
    w.UpDateBibleText();
    for (auto _ : state)
        FindNextButton(w);
    if (s.CurrentRecordset()->field(0).integer != 2)
        state.SkipWithError("the cursor moved");
    forgetMessages();
    state.SetLabel("quick find next, no match anywhere after the current verse");
}
BENCHMARK(QuickFindNextNoMatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
