// Strong's numbers on the whole KJV: the first search of a session (it reads the numbers of all
// words), the searches after it, and the words of one verse.
#include "BenchSupport.h"
#include "store/Database.h"
#include "store/StrongsWords.h"

#include <benchmark/benchmark.h>

namespace {

// The first search after the open, G26 (love): reads the index, then searches.
void FirstSearchAfterOpen(benchmark::State& state)
{
    const QString path = bench::kjvCopyFolder() + QStringLiteral("bible.mdb");
    for (auto _ : state) {
        state.PauseTiming();
        auto db = Database::open(path);
        auto words = std::make_unique<strongs::Words>(*db);
        state.ResumeTiming();
        benchmark::DoNotOptimize(words->versesWith(u"G26"));
        state.PauseTiming();
        words.reset();
        db.reset();
        state.ResumeTiming();
    }
    state.SetLabel("the first search of the session, G26");
}
BENCHMARK(FirstSearchAfterOpen)->Unit(benchmark::kMillisecond);

// A search after the first, by the number given as typed: G26 (love, 116 verses), H430 (God,
// 2,350 verses), G2532 (and, the most common number).
void SearchAfterFirst(benchmark::State& state, const char16_t* number)
{
    auto db = Database::open(bench::kjvCopyFolder() + QStringLiteral("bible.mdb"));
    strongs::Words words(*db);
    words.versesWith(u"H1");
    for (auto _ : state) {
        benchmark::DoNotOptimize(words.versesWith(number));
    }
    state.SetLabel(QStringLiteral("search after the first, %1 (%2 verses)")
                       .arg(QStringView(number))
                       .arg(words.versesWith(number).size())
                       .toStdString());
}
BENCHMARK_CAPTURE(SearchAfterFirst, G26, u"G26")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchAfterFirst, H0430, u"H0430")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchAfterFirst, G2532, u"G2532")->Unit(benchmark::kMicrosecond);

// The words of John 3:16 (ID 26138) with their numbers, read from the file.
void WordsOfOneVerse(benchmark::State& state)
{
    auto db = Database::open(bench::kjvCopyFolder() + QStringLiteral("bible.mdb"));
    strongs::Words words(*db);
    for (auto _ : state) {
        benchmark::DoNotOptimize(words.ofVerse(26138));
    }
    state.SetLabel("the words of one verse, John 3:16");
}
BENCHMARK(WordsOfOneVerse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
