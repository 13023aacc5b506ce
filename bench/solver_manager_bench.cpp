// Speed of the computer opponents as a whole: whole Klondike games between computer players per
// second (virtual clock, sleeps off, planning one batch at a time on the benchmark's thread),
// the program's headless match of every variant with the hot-path profiler samples off and on,
// and the time from a hint request to the hint in the local player's queue, planned on the
// calling thread and on the solver thread. Elsewhere the hot-path samples are off.
#include <benchmark/benchmark.h>

#include <thread>

#include "ai/ai_trace.h"
#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "foundation/trace.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"
#include "solver_bench_fixtures.h"

namespace {

using qvbench::kFrameSeconds;
using qvbench::kMaxFrames;

// Sets up a dealt Klondike game in play with every player a computer player.
void dealComputerGame(CMNBasicGameInstance& game, AISolverManager& manager, int players,
                      int difficulty, uint32_t seed) {
    qv::wfSrand(seed);
    gCurrentTime = 1000.0;
    game.setupLocalGame(eGameKlondike, difficulty, players);
    for (const auto& p : game.players) {
        p->isComputer = true;
    }
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    game.setGameState(eGameStatePlay);
    manager.startGame(game);
}

// Plays to the end; the local player plays its hints. Returns the frames played.
int playToTheEnd(CMNBasicGameInstance& game, AISolverManager& manager) {
    const int players = game.getPlayerCount();
    int frame = 0;
    for (; frame < kMaxFrames && game.getGameState() == eGameStatePlay; ++frame) {
        if (manager.host().queues.queuedMoveCount(0) == 0 && !manager.isLocalPlayerRequested()) {
            manager.requestHint();
        }
        while (manager.runBatch()) {
        }
        gCurrentTime = gCurrentTime.load() + kFrameSeconds;
        for (int i = 0; i < players && game.getGameState() == eGameStatePlay; ++i) {
            CMNPlayer* p = game.getPlayer(i);
            p->thinkGate = false;
            p->update(kFrameSeconds);
        }
        game.update();
    }
    return frame;
}

// Whole games of `players` computer players at normal difficulty; each iteration plays the
// same fixed set of deals, so the figure does not depend on the number of iterations.
constexpr uint32_t kGameSeeds[] = {1, 2, 3};

void BM_ComputerKlondikeGame(benchmark::State& state) {
    gAIHotPathSamples = false;
    const int players = static_cast<int>(state.range(0));
    int64_t frames = 0;
    int64_t games = 0;
    for (auto _ : state) {
        for (uint32_t seed : kGameSeeds) {
            AISolverManager manager;
            manager.setSleepFunction(nullptr);
            CMNBasicGameInstance game;
            dealComputerGame(game, manager, players, eDifficultyNormal, seed);
            frames += playToTheEnd(game, manager);
            manager.stopGame();
            ++games;
        }
    }
    state.SetItemsProcessed(games);
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["frames/game"] = static_cast<double>(frames) / static_cast<double>(games);
    gAIHotPathSamples = true;
}
BENCHMARK(BM_ComputerKlondikeGame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The program's headless match: one seeded game of four computer players at normal difficulty
// per variant, played to its end on the virtual clock, with the hot-path samples off
// (argument 0) or on (argument 1), as the program plays it.
void BM_HeadlessMatch(benchmark::State& state) {
    const int32_t type = static_cast<int32_t>(state.range(0));
    const bool samples = state.range(1) != 0;
    gTrace.init();
    gAIHotPathSamples = samples;
    for (auto _ : state) {
        qvbench::playHeadlessMatch(type);
    }
    gAIHotPathSamples = true;
    gTrace.clear();
}
BENCHMARK(BM_HeadlessMatch)
    ->ArgNames({"variant", "samples"})
    ->ArgsProduct({{eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf, eGameRuvodAdad},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A hint for the local player of a fresh deal, planned on the calling thread.
void BM_HintAnswer(benchmark::State& state) {
    gAIHotPathSamples = false;
    const int players = static_cast<int>(state.range(0));
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    CMNBasicGameInstance game;
    dealComputerGame(game, manager, players, eDifficultyNormal, 7);
    while (manager.runBatch()) {  // the computer players' first plans
    }
    for (auto _ : state) {
        manager.requestHint();
        manager.runBatch();
        benchmark::DoNotOptimize(manager.host().queues.queuedMoveCount(0));
    }
    manager.stopGame();
    gAIHotPathSamples = true;
}
BENCHMARK(BM_HintAnswer)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same hint asked of the solver thread: the request, the thread waking and the search,
// until the hint is in the local player's queue.
void BM_HintAnswerOnSolverThread(benchmark::State& state) {
    gAIHotPathSamples = false;
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    manager.startThread();
    CMNBasicGameInstance game;
    dealComputerGame(game, manager, 2, eDifficultyNormal, 7);
    for (auto _ : state) {
        manager.requestHint();
        while (manager.host().queues.queuedMoveCount(0) == 0) {
            std::this_thread::yield();
        }
    }
    manager.shutdown();
    gAIHotPathSamples = true;
}
BENCHMARK(BM_HintAnswerOnSolverThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
