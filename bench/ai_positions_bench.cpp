// Search speed of every variant's position: node expansions per second of the best-first
// search over freshly dealt two-player games, pacing off (no sleeps), with the hot-path
// profiler samples off (argument 0) and on (argument 1). Each iteration is one whole hint
// search for player 0 (twice a computer player's budget) on each of a fixed set of deals, so
// the figure covers move generation, the rule book, interning and the estimates, and does not
// depend on the number of iterations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>

#include "ai/ai_trace.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "foundation/trace.h"
#include "solver_bench_fixtures.h"

namespace {

template <typename Position>
void BM_SearchExpansions(benchmark::State& state) {
    const bool samples = state.range(0) != 0;
    gTrace.init();
    gAIHotPathSamples = samples;
    qvbench::Deals<Position> deals;
    if (!qvbench::dealSearchGames(deals)) {
        state.SkipWithError("the game could not be set up");
        return;
    }

    uint64_t expansions = 0;
    for (auto _ : state) {
        expansions += qvbench::searchEveryDeal(deals);
    }
    state.counters["expansions/s"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/deal"] = benchmark::Counter(
        static_cast<double>(expansions) / static_cast<double>(std::size(qvbench::kSearchSeeds)),
        benchmark::Counter::kAvgIterations);
    deals.clear();
    gAIHotPathSamples = true;
    gTrace.clear();
}

BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotKlondike)
    ->Name("Search/Klondike")
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotGolf)
    ->Name("Search/Golf")
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotSpeedFrog)
    ->Name("Search/RuvodAdad")
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShot13InMiddle)
    ->Name("Search/Thirteen")
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotFreecell)
    ->Name("Search/Freecell")
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(1);

}  // namespace
