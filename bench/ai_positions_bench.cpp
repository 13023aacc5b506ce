// Search speed of every variant's position: node expansions per second of the best-first
// search over a freshly dealt two-player game, pacing off (no sleeps) and hot-path profiler
// samples off. Each iteration is one whole hint search for player 0 (twice a computer player's
// budget), so the figure covers move generation, the rule book, interning and the estimates.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "ai/ai_trace.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace {

constexpr uint32_t kSeed = 12345;
constexpr int kPlayers = 2;

template <typename Position>
void BM_SearchExpansions(benchmark::State& state) {
    gAIHotPathSamples = false;
    gCurrentTime = 100.0;
    qv::wfSrand(kSeed);
    CMNBasicGameInstance game;
    if (!game.setupLocalGame(Position::kGameType, eDifficultyNormal, kPlayers)) {
        state.SkipWithError("the game could not be set up");
        return;
    }
    game.setGameState(eGameStatePlay);
    AISolverHost host;  // no sleep function: pacing off
    host.startGame(game);
    auto solver = std::make_unique<AISolver<Position>>(host);
    solver->initForGame(game);
    solver->buildSnapShots(game);
    host.requestLocalPlayerMoves(true);

    uint64_t expansions = 0;
    for (auto _ : state) {
        solver->getNextMovesForPlayer(0);
        expansions += solver->lastSearchExpansions();
        state.PauseTiming();
        host.queues.clearPlayerMoves(0);
        state.ResumeTiming();
    }
    state.counters["expansions/s"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/search"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kAvgIterations);
    host.requestLocalPlayerMoves(false);
    solver->reset();
    host.stopGame();
    gAIHotPathSamples = true;
}

BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotKlondike)->Name("Search/Klondike");
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotGolf)->Name("Search/Golf");
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotSpeedFrog)->Name("Search/RuvodAdad");
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShot13InMiddle)->Name("Search/Thirteen");
BENCHMARK_TEMPLATE(BM_SearchExpansions, AIGameSnapShotFreecell)->Name("Search/Freecell");

}  // namespace
