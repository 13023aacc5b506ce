// Search speed of every variant's position: node expansions per second of the best-first
// search over freshly dealt two-player games, pacing off (no sleeps), with the hot-path
// profiler samples off (argument 0) and on (argument 1). Each iteration is one whole hint
// search for player 0 (twice a computer player's budget) on each of a fixed set of deals, so
// the figure covers move generation, the rule book, interning and the estimates, and does not
// depend on the number of iterations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/ai_trace.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "foundation/app_clock.h"
#include "foundation/trace.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace {

constexpr uint32_t kSeeds[] = {12345, 2, 31, 404};
constexpr int kPlayers = 2;

// One dealt game with its solver, ready for hint searches.
template <typename Position>
struct Deal {
    CMNBasicGameInstance game;
    AISolverHost host;  // no sleep function: pacing off
    std::unique_ptr<AISolver<Position>> solver;

    bool setUp(uint32_t seed) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        if (!game.setupLocalGame(Position::kGameType, eDifficultyNormal, kPlayers)) {
            return false;
        }
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        solver = std::make_unique<AISolver<Position>>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
        host.requestLocalPlayerMoves(true);
        return true;
    }
    ~Deal() {
        if (solver) {
            host.requestLocalPlayerMoves(false);
            solver->reset();
            host.stopGame();
        }
    }
};

template <typename Position>
void BM_SearchExpansions(benchmark::State& state) {
    const bool samples = state.range(0) != 0;
    gTrace.init();
    gAIHotPathSamples = samples;
    std::vector<std::unique_ptr<Deal<Position>>> deals;
    for (uint32_t seed : kSeeds) {
        deals.push_back(std::make_unique<Deal<Position>>());
        if (!deals.back()->setUp(seed)) {
            state.SkipWithError("the game could not be set up");
            return;
        }
    }

    uint64_t expansions = 0;
    for (auto _ : state) {
        for (auto& deal : deals) {
            deal->solver->getNextMovesForPlayer(0);
            expansions += deal->solver->lastSearchExpansions();
            deal->host.queues.clearPlayerMoves(0);
        }
    }
    state.counters["expansions/s"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/deal"] = benchmark::Counter(
        static_cast<double>(expansions) / static_cast<double>(std::size(kSeeds)),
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
