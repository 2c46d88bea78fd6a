// My Notes on the whole KJV: the window opened over 2,000 notes, and a filter keystroke over a
// note on every one of the 31,102 verses.
#include "BenchSupport.h"
#include "app/ReaderSession.h"
#include "reader/frmMain.h"
#include "search/frmMyNotes.h"
#include "store/Database.h"
#include "store/VerseFields.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// Writes a note on every `step`th verse (1: every verse) in one transaction, and none elsewhere.
void writeNotes(int step)
{
    ReaderSession& s = bench::session();
    const int highest = s.Books.highestId();
    std::vector<std::pair<qint64, jet::Value>> notes;
    for (int id = 2; id <= highest; ++id)
        notes.emplace_back(
            id, (id - 2) % step == 0
                    ? jet::Value::fromText(QStringLiteral("Study note %1: grace, faith and the promise ").arg(id))
                    : jet::Value::null());
    s.VerseDatabase()->writeCells(VerseTable, VerseField::Note, notes);
}

void MyNotesOpen2000Notes(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    writeNotes(bench::session().Books.highestId() / 2000);
    for (auto _ : state) {
        frmMyNotes* notes = showMyNotes(w);
        QApplication::processEvents();
        state.PauseTiming();
        delete notes;
        state.ResumeTiming();
    }
}
BENCHMARK(MyNotesOpen2000Notes)->Unit(benchmark::kMillisecond);

// One key more of a filter that no note holds, over 31,102 notes (the list made again in full each
// time: the key alternates between two texts, neither of which holds the other).
void MyNotesFilterKeystrokeAllVerses(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    writeNotes(1);
    frmMyNotes* notes = showMyNotes(w);
    notes->model()->reload();
    const QString texts[] = {QStringLiteral("xyzzy"), QStringLiteral("plugh")};
    int n = 0;
    for (auto _ : state) {
        notes->txtFilter->setText(texts[n++ % 2]);
        QApplication::processEvents();
    }
    delete notes;
}
BENCHMARK(MyNotesFilterKeystrokeAllVerses)->Unit(benchmark::kMillisecond);

// One key more of a filter that most notes hold ("promise" typed to its end, then cleared).
void MyNotesFilterKeystrokeMatching(benchmark::State& state)
{
    frmMain& w = bench::loadedMainWindow();
    writeNotes(1);
    frmMyNotes* notes = showMyNotes(w);
    notes->model()->reload();
    const QString word = QStringLiteral("promise");
    int n = 0;
    for (auto _ : state) {
        notes->txtFilter->setText(word.left(1 + n++ % word.size()));
        QApplication::processEvents();
    }
    delete notes;
}
BENCHMARK(MyNotesFilterKeystrokeMatching)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
