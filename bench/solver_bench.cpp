// Speed and memory of the solver's best-first search on Klondike, with the pacing sleeps and
// the hot-path profiler samples off: node expansions per second of a computer player's search,
// memory per search node, and the time of a whole hint search on a mid-game position.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "ai/ai_trace.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/move_reporter.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

// Live heap bytes of the whole program, for the memory benchmark. Counting costs one relaxed
// atomic add per allocation, which no other benchmark here allocates in its timed loop.
namespace {
std::atomic<int64_t> gLiveBytes{0};
}  // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        std::abort();  // out of memory in a benchmark: nothing to recover
    }
    gLiveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        gLiveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)),
                             std::memory_order_relaxed);
        std::free(p);
    }
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}

namespace {

using KlondikeSolver = AISolver<AIGameSnapShotKlondike>;

class SamplesOff {
public:
    SamplesOff() : saved_(gAIHotPathSamples.load()) { gAIHotPathSamples = false; }
    ~SamplesOff() { gAIHotPathSamples = saved_; }

private:
    bool saved_;
};

// A dealt Klondike game with its solver, pacing off.
struct Table {
    CMNBasicGameInstance game;
    AISolverHost host;  // no sleep function: no pacing
    AIMoveReporter reporter{host.queues};
    std::unique_ptr<KlondikeSolver> solver;

    Table(int players, uint32_t seed) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        game.setupLocalGame(eGameKlondike, eDifficultyNormal, players);
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        newSolver();
        game.setMoveListener(&reporter);
    }
    ~Table() { game.setMoveListener(nullptr); }

    void newSolver() {
        solver.reset();
        solver = std::make_unique<KlondikeSolver>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
    }

    void drain(uint8_t player) {
        while (!host.queues.getNextMove(player).isNothingPlanned()) {
        }
    }

    void hint() {
        host.requestLocalPlayerMoves(true);
        solver->getNextMovesForPlayer(0);
        host.requestLocalPlayerMoves(false);
    }

    // Plays the local player's hints for a number of rounds, so the layout is mid-game.
    void advance(int rounds) {
        for (int r = 0; r < rounds; ++r) {
            solver->applyPendingMoves();
            hint();
            for (AIMove m = host.queues.getNextMove(0); !m.isNothingPlanned();
                 m = host.queues.getNextMove(0)) {
                if (m.isNoMoveFound()) {
                    continue;
                }
                CMNPlayer* p = game.getPlayer(0);
                if (m.isStockMove()) {
                    game.clickStock(p);
                    continue;
                }
                int32_t points = 0, chain = 0;
                std::u16string text;
                game.moveTopCards(
                    p, game.getPile(aiPileByteType(m.source), aiPileByteIndex(m.source), p),
                    game.getPile(aiPileByteType(m.target), aiPileByteIndex(m.target), p), m.count,
                    -1.0, points, chain, text, false, true);
            }
            solver->applyPendingMoves();
        }
    }
};

// A computer player's search (player 1 of two: 100 expansions per pass) repeated on the
// same dealt position; reports expansions per second.
void BM_ComputerSearchExpansions(benchmark::State& state) {
    SamplesOff off;
    Table table(2, static_cast<uint32_t>(state.range(0)));
    uint64_t expansions = 0;
    for (auto _ : state) {
        table.solver->getNextMovesForPlayer(1);
        expansions += table.solver->lastSearchExpansions();
        table.drain(1);
    }
    state.counters["expansions/s"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    state.counters["expansions/search"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputerSearchExpansions)->Arg(1)->Arg(7);

// Heap bytes a fresh solver's hint search adds (nodes, positions, new piles, keys, tuples,
// table entries, queue slots; the pools keep them for the game), per node the search held.
// The position spends the whole hint budget, so the search outgrows the pools' first batches
// many times over and the bytes are what the nodes need.
void BM_MemoryPerNode(benchmark::State& state) {
    SamplesOff off;
    Table table(1, 4);
    table.advance(2);
    double bytes = 0;
    double nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.newSolver();
        const int64_t before = gLiveBytes.load();
        state.ResumeTiming();
        table.hint();
        state.PauseTiming();
        bytes += static_cast<double>(gLiveBytes.load() - before);
        nodes += table.solver->lastSearchNodes();
        table.drain(0);
        state.ResumeTiming();
    }
    state.counters["nodes/search"] = benchmark::Counter(nodes, benchmark::Counter::kAvgIterations);
    state.counters["bytes/node"] = nodes > 0 ? bytes / nodes : 0.0;
}
BENCHMARK(BM_MemoryPerNode)->Iterations(5)->Unit(benchmark::kMillisecond);

// A whole hint search (twice a computer's budget) on a mid-game position of a one-player game.
void BM_HintSearchMidGame(benchmark::State& state) {
    SamplesOff off;
    Table table(1, static_cast<uint32_t>(state.range(0)));
    table.advance(static_cast<int>(state.range(1)));
    uint64_t expansions = 0;
    for (auto _ : state) {
        table.hint();
        expansions += table.solver->lastSearchExpansions();
        table.drain(0);
    }
    state.counters["expansions/search"] =
        benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kAvgIterations);
}
// Seed 4 spends the whole budget (20 passes of 200 expansions) without beating its root; seeds
// 2 and 8 stop after their second or third pass.
BENCHMARK(BM_HintSearchMidGame)
    ->Args({2, 2})
    ->Args({4, 2})
    ->Args({8, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
