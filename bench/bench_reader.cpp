// The reading window on the whole KJV: the page view, navigation, notes and layout.
#include "BenchSupport.h"
#include "app/AppState.h"
#include "app/ReaderSession.h"
#include "reader/Controls.h"
#include "reader/frmMain.h"

#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

// Times five actions of the main reading window with Google Benchmark, each on the window and
// session that the bench support hands out. Two of them enter a seven-word query first and leave
// it after the timed loop, so that the highlights and the query do not carry over into the shared
// session. The note benchmark also compares the stored text with what was typed.
const char* const kWords[7] = {"lord", "god", "love", "the", "and", "faith", "light"};

void enterSevenWordQuery(frmMain& w)
{
    ReaderSession& s = bench::session();
    // All seven words go into the highlight slots, but the query below names only five: "the" and
    // "and" are highlighted without being search terms.
    for (int i = 0; i < 7; ++i)
        s.HighlightWords[i] = QString::fromLatin1(kWords[i]);
    s.showRows(QStringLiteral(
        "SELECT * FROM tblMain WHERE body like \"*lord*\" OR body like \"*god*\" OR body like \"*love*\" "
        "OR body like \"*faith*\" OR body like \"*light*\""));
    s.QueryActive = true;
    w.UpDateBibleText();
}

void leaveQuery(frmMain& w)
{
    w.UnQuery();
    bench::session().HighlightWords.fill(QString());
}

void UpDateBibleTextSixteenVersesSevenWords(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    // 15 goes with the 16-verse page of the label; the setting is shared beyond this function, so
    // it is set to 5 after the loop.
    appState().VersesPerPage = 15;
    enterSevenWordQuery(w);
    for (auto _ : state)
        w.UpDateBibleText();
    leaveQuery(w);
    appState().VersesPerPage = 5;
    state.SetLabel("UpDateBibleText, 16-verse page, query mode, seven words");
}
BENCHMARK(UpDateBibleTextSixteenVersesSevenWords)->Unit(benchmark::kMillisecond);

void WriteNote(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    w.txtNote->setPlainText(QStringLiteral("A study note on this verse"));
    w.txtNote->moveCursor(QTextCursor::End);
    // Alternating X and Backspace keeps the note at most one character longer than at the start,
    // however many passes run.
    bool typed = false;
    for (auto _ : state) {
        // Each key changes the note, so each key release is a real write (synchronous=FULL).
        QTest::keyClick(w.txtNote, typed ? Qt::Key_Backspace : Qt::Key_X);
        typed = !typed;
    }
    // The stored note carries one trailing space: after an odd number of keys it ends in "x ",
    // after an even number in " ".
    const QString expected =
        QStringLiteral("A study note on this verse") + (typed ? QStringLiteral("x ") : QStringLiteral(" "));
    if (bench::session().CurrentRecordset()->field(5).text != expected)
        state.SkipWithError("the note was not written");
    state.SetLabel("one WriteNote: key release to durable row");
}
BENCHMARK(WriteNote)->Unit(benchmark::kMillisecond);

void ScrollChange(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    // A scroll bar signals nothing when its value stays the same, so the target flips between 1000
    // and 20000 from pass to pass.
    int value = 1000;
    for (auto _ : state) {
        w.scrMain->setValue(value);
        value = value == 1000 ? 20000 : 1000;
    }
    state.SetLabel("scroll change from the user to the page shown");
}
BENCHMARK(ScrollChange)->Unit(benchmark::kMillisecond);

void SpinForwardInQuery(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    enterSevenWordQuery(w);
    for (auto _ : state)
        w.SpinQuery->downArrow->click();
    leaveQuery(w);
    state.SetLabel("spin step forward in query mode with seven highlighted words");
}
BENCHMARK(SpinForwardInQuery)->Unit(benchmark::kMillisecond);

void MainFormResize(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    for (auto _ : state)
        w.MainFormResize();
    state.SetLabel("MainFormResize");
}
BENCHMARK(MainFormResize)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
