// The lexicon pane of the Study window: every verse of the King James words with a Strong's
// number, found and listed in the pane (Find every verse with this number), after the first
// search of the session; and the same with the list laid out and painted before the next.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"
#include "store/Recordset.h"
#include "study/LexiconPane.h"
#include "study/frmStudy.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <benchmark/benchmark.h>

namespace {

LexiconPane* paneShowing(const QString& number)
{
    frmMain& w = bench::loadedMainWindow();
    appState().Settings.DataPath = QDir::currentPath() + QLatin1Char('/');
    bench::session().goToId(26137); // John 3:16
    w.runCommand(MainCommand::Study);
    frmStudy* study = openStudy();
    if (!study)
        return nullptr;
    study->showLexicon({number});
    LexiconPane* pane = study->lexiconPane();
    pane->findVerses(); // the first search of the session reads the index of the numbers
    QApplication::processEvents();
    return pane;
}

void findAndList(benchmark::State& state, const char* number, int verses, bool paint)
{
    LexiconPane* pane = paneShowing(QString::fromLatin1(number));
    if (!pane) {
        state.SkipWithError("no Study window");
        return;
    }
    for (auto _ : state) {
        pane->findVerses();
        if (paint)
            pane->lstVerses->repaint();
    }
    if (int(pane->verses().size()) != verses)
        state.SkipWithError("not the verses of the number");
    state.SetLabel(
        QStringLiteral("%1, %2 verses%3").arg(number).arg(verses).arg(paint ? ", painted" : "").toStdString());
}

void FindAndListG26(benchmark::State& state)
{
    findAndList(state, "G26", 106, false);
}
BENCHMARK(FindAndListG26)->Unit(benchmark::kMillisecond);

void FindAndListH430(benchmark::State& state)
{
    findAndList(state, "H430", 2249, false);
}
BENCHMARK(FindAndListH430)->Unit(benchmark::kMillisecond);

void FindListAndPaintG26(benchmark::State& state)
{
    findAndList(state, "G26", 106, true);
}
BENCHMARK(FindListAndPaintG26)->Unit(benchmark::kMillisecond);

void FindListAndPaintH430(benchmark::State& state)
{
    findAndList(state, "H430", 2249, true);
}
BENCHMARK(FindListAndPaintH430)->Unit(benchmark::kMillisecond);

// Show as a query: the verses listed, in the main window's query mode, its page shown.
void showAsQuery(benchmark::State& state, const char* number, int verses)
{
    LexiconPane* pane = paneShowing(QString::fromLatin1(number));
    if (!pane) {
        state.SkipWithError("no Study window");
        return;
    }
    for (auto _ : state) {
        pane->showAsQuery();
        QApplication::processEvents();
    }
    if (!bench::session().QueryActive || bench::session().CurrentRecordset()->recordCount() != verses)
        state.SkipWithError("not the verses of the number");
    bench::loadedMainWindow().UnQuery();
    state.SetLabel(QStringLiteral("%1, %2 verses as a query").arg(number).arg(verses).toStdString());
}

void ShowAsQueryG26(benchmark::State& state)
{
    showAsQuery(state, "G26", 106);
}
BENCHMARK(ShowAsQueryG26)->Unit(benchmark::kMillisecond);

void ShowAsQueryH430(benchmark::State& state)
{
    showAsQuery(state, "H430", 2249);
}
BENCHMARK(ShowAsQueryH430)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
