// The search engine over a 50 MB document: counting a frequent word, replacing
// all of it, and stepping Find Next from the top to its last hit, with and
// without match case. Counting and Replace all must stay well under a second
// or two; a Find Next step must not copy or fold the text.

#include "bench_text.h"
#include "search/search_engine.h"

#include <benchmark/benchmark.h>

namespace {

const QString &document()
{
    static const QString text = makeDocument(50 * 1024 * 1024, 11);
    return text;
}

const QString kWord = QStringLiteral("Lorem");

void BM_Count(benchmark::State &state)
{
    const bool matchCase = state.range(0) != 0;
    const QString &text = document();
    const QString pattern = matchCase ? kWord.toLower() : kWord;
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = CountOccurrences(text, pattern, matchCase);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

void BM_ReplaceAll(benchmark::State &state)
{
    const bool matchCase = state.range(0) != 0;
    const QString pattern = matchCase ? kWord.toLower() : kWord;
    qsizetype hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QString text = document();
        text.detach();
        state.ResumeTiming();
        hits = ReplaceAllOccurrences(text, pattern, QStringLiteral("dolorem"), matchCase);
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["hits"] = double(hits);
}

void BM_FindNextToLastHit(benchmark::State &state)
{
    const bool matchCase = state.range(0) != 0;
    const QString &text = document();
    const QString pattern = matchCase ? kWord.toLower() : kWord;
    SearchOptions options;
    options.matchCase = matchCase;
    options.loop = false;
    qsizetype steps = 0;
    for (auto _ : state) {
        SearchSession session;
        SearchSelection selection;
        steps = 0;
        while (session.run(text, pattern, selection, options))
            ++steps;
        benchmark::DoNotOptimize(selection.start);
    }
    state.counters["hits"] = double(steps);
}

} // namespace

BENCHMARK(BM_Count)->ArgName("matchCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->ArgName("matchCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextToLastHit)->ArgName("matchCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
