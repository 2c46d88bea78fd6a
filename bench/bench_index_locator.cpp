// The index of found items, the book, chapter and verse locator and the typed reference on the
// whole KJV.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "app/ScriptureReference.h"
#include "platform/ScriptedPlatform.h"
#include "reader/PlaceKeeper.h"
#include "reader/frmMain.h"
#include "search/frmChapterVerse.h"
#include "search/frmGoToReference.h"
#include "search/frmIndex.h"
#include "store/Recordset.h"
#include "store/VerseText.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

void LocatorJumpToRevelation(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    auto& messages = static_cast<ScriptedPlatform&>(Platform::instance()).messages;
    messages.clear();
    for (auto _ : state) {
        state.PauseTiming();
        s.CurrentRecordset()->moveFirst();
        auto* locator = frmChapterVerse::showLocator(w);
        locator->optBook[65]->click();
        locator->txtOldChapter->setText(QStringLiteral("22"));
        locator->txtOldVerse->setText(QStringLiteral("21"));
        // The user presses Ok on a dialog that is already drawn.
        QCoreApplication::processEvents();
        state.ResumeTiming();

        // The last verse of the text: the three-field find runs over every row.
        locator->cmdChoice[frmChapterVerse::Ok]->click();

        state.PauseTiming();
        delete locator;
        state.ResumeTiming();
    }
    if (!messages.isEmpty() || verseReferenceOf(*s.CurrentRecordset(), s.Books) != QStringLiteral("Revelation 22:21"))
        state.SkipWithError("the jump did not end on Revelation 22:21");
    s.CurrentRecordset()->moveFirst();
    w.UpDateBibleText();
    state.SetLabel("locator jump by book, chapter and verse to Revelation 22:21");
}
BENCHMARK(LocatorJumpToRevelation)->Unit(benchmark::kMillisecond);

void IndexOfHundredItems(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    appState().Display.NumIndexItems = QStringLiteral("100");
    s.CurrentRecordset()->moveFirst();
    // As the index is opened: GetData runs at load, before the window shows, with the main
    // window hidden and the progress window in front.
    frmIndex index(w);
    for (auto _ : state) {
        state.PauseTiming();
        index.lstIndex->clear();
        state.ResumeTiming();

        index.GetData();
    }
    if (index.lstIndex->count() != 100 || index.IndexItemIds[100] != 101)
        state.SkipWithError("the index does not hold the first 100 verses");
    index.CmdIndex[frmIndex::Exit]->click();
    state.SetLabel("index of 100 items (GetData with the list filled)");
}
BENCHMARK(IndexOfHundredItems)->Unit(benchmark::kMillisecond);

void TypedReferenceToPage(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    auto& messages = static_cast<ScriptedPlatform&>(Platform::instance()).messages;
    messages.clear();
    // The chapters and verses are read once per database, by the first reference typed.
    s.verseLayout();
    for (auto _ : state) {
        state.PauseTiming();
        s.CurrentRecordset()->moveFirst();
        auto* dialog = frmGoToReference::showDialog(w);
        dialog->txtReference->setText(QStringLiteral("jn 3.16"));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        // OK: the reference read and the page shown from John 3:16.
        dialog->cmdOk->click();

        state.PauseTiming();
        delete dialog;
        state.ResumeTiming();
    }
    if (!messages.isEmpty() || w.windowTitle() != QStringLiteral("Lectoria [John 3:16] "))
        state.SkipWithError("the reference did not show John 3:16");
    s.CurrentRecordset()->moveFirst();
    w.UpDateBibleText();
    state.SetLabel("typed reference \"jn 3.16\" read and the page shown");
}
BENCHMARK(TypedReferenceToPage)->Unit(benchmark::kMillisecond);

void VerseLayoutOfKjv(benchmark::State& state)
{
    bench::loadedMainWindow();
    Database& db = *bench::session().VerseDatabase();
    for (auto _ : state)
        benchmark::DoNotOptimize(VerseLayout::read(db));
    state.SetLabel("chapters and verses of the KJV read for typed references (once per database)");
}
BENCHMARK(VerseLayoutOfKjv)->Unit(benchmark::kMillisecond);

} // namespace

// Back to the place before the last jump, page shown, and Forward again: each one move.
void BackToThePreviousPlace(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    ReaderSession& s = bench::session();
    s.goToId(26138); // John 3:16
    s.goToId(28146); // Romans 8:28: John 3:16 is the place before
    bool back = true;
    for (auto _ : state) {
        if (back)
            w.places().goBack();
        else
            w.places().goForward();
        back = !back;
    }
    if (!w.places().history().canGoBack() && !w.places().history().canGoForward())
        state.SkipWithError("the history lost its places");
    state.SetLabel("Back (or Forward) to the other place, page shown");
}
BENCHMARK(BackToThePreviousPlace)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
