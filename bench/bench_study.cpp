// Works of study: importing Matthew Henry's Concise Commentary and Strong's Greek lexicon from
// their SWORD modules into study databases (each at most 3 s), and the readers' answers for a
// page of commentary and a Strong's number.
#include "StudyDatabaseWriter.h"
#include "StudyModule.h"
#include "store/CommentaryFile.h"
#include "store/LexiconFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& scratch()
{
    // Made on the first call and shared by every benchmark here; the folder and the databases in
    // it are deleted when the program exits.
    static QTemporaryDir dir;
    return dir;
}

// Reads the module and writes its database, as lectoria-import --sword does.
QString importModule(const QString& module, const QString& name)
{
    const QString out = scratch().filePath(name);
    // The library may call a benchmark function several times while it settles the number of
    // iterations, so a database from an earlier call can still be here; when there is none,
    // remove() just returns false.
    QFile::remove(out);
    writeStudyDatabase(out, readStudyModule(module));
    return out;
}

// The time covers reading the module and writing the database together.
void importAndWrite(benchmark::State& state, const QString& module, qsizetype expected)
{
    const QString out = scratch().filePath(QStringLiteral("import.sqlite"));
    qsizetype entries = 0;
    for (auto _ : state) {
        const StudyWork work = readStudyModule(module);
        writeStudyDatabase(out, work);
        entries = work.comments.size() + work.lexicon.size() + work.topics.size();
        state.PauseTiming();
        // Removed with the clock stopped, so that each iteration writes to a path where no file
        // exists, and the next benchmark to use this name finds none either.
        QFile::remove(out);
        state.ResumeTiming();
    }
    // Checks the count of the last iteration only, outside the timed loop.
    if (entries != expected)
        state.SkipWithError("the import did not give the entries of the module");
}

void ImportCommentary(benchmark::State& state)
{
    importAndWrite(state, QStringLiteral("MHCC"), 4047);
    state.SetLabel("Matthew Henry's Concise Commentary from its SWORD module to its database");
}
BENCHMARK(ImportCommentary)->Unit(benchmark::kMillisecond);

void ImportLexicon(benchmark::State& state)
{
    importAndWrite(state, QStringLiteral("StrongsGreek"), 5624);
    state.SetLabel("Strong's Greek lexicon from its SWORD module to its database");
}
BENCHMARK(ImportLexicon)->Unit(benchmark::kMillisecond);

void CommentaryPage(benchmark::State& state)
{
    // The import runs before the loop and is not timed.
    const CommentaryFile commentary(importModule(QStringLiteral("MHCC"), QStringLiteral("mhcc.sqlite")));
    QVector<StudyPlace> page;
    for (int verse = 1; verse <= 176; ++verse) {
        page.append({19, 119, verse});
    }
    for (auto _ : state) {
        // One iteration asks for all 176 places at once, so the time is that of a page, not of a
        // verse.
        benchmark::DoNotOptimize(commentary.entriesFor(page));
    }
    state.SetLabel("the entries for the 176 verses of Psalm 119");
}
BENCHMARK(CommentaryPage)->Unit(benchmark::kMicrosecond);

void StrongsLookup(benchmark::State& state)
{
    const LexiconFile lexicon(importModule(QStringLiteral("StrongsGreek"), QStringLiteral("greek.sqlite")));
    int key = 0;
    for (auto _ : state) {
        // % binds before +, so key 0 gives G1, 5623 gives G5624 and 5624 starts again at G1.
        // Building the key string is part of the time.
        benchmark::DoNotOptimize(lexicon.entry(QStringLiteral("G%1").arg(1 + key++ % 5624)));
    }
    state.SetLabel("one entry by its Strong's number");
}
BENCHMARK(StrongsLookup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
