// How well the computer players play, and what a game of theirs costs: a fixed set of seeded
// games for every variant, difficulty and seat count, played to their end on the virtual clock
// with the solver manager planning on the benchmark's thread (sleeps off), the local seat
// playing the hints it asks for. Reported per set: the share of games cleared (a player went
// out), the mean final points of a seat, the moves per seat that took the cards of the seat's
// previous move straight back, and the processor time per game. A game that reaches the frame
// cap has looped; the benchmark then fails.
#include <benchmark/benchmark.h>

#include <ctime>

#include "ai/ai_trace.h"
#include "ai/headless_table.h"
#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "net/game_messages.h"
#include "platform/random.h"

namespace {

constexpr double kFrameSeconds = 0.25;
constexpr int kMaxFrames = 40000;  // 10000 s of game time; every shot clock ends a game sooner
constexpr int kMaxBatchesPerFrame = 20;
constexpr uint32_t kGamesPerSet = 8;

struct PlayedGame {
    bool cleared = false;
    bool looped = false;
    double pointsSum = 0.0;
    int straightBack = 0;
    int seats = 0;
};

PlayedGame playSeededGame(int type, int difficulty, int seats, uint32_t seed) {
    PlayedGame out;
    qv::wfSrand(seed);
    gCurrentTime = 1000.0;
    CMNBasicGameInstance game;
    if (!game.setupLocalGame(type, difficulty, seats)) {
        out.looped = true;
        return out;
    }
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    {
        AIHeadlessTable table(game, manager, kFrameSeconds, kMaxBatchesPerFrame);
        table.start();
        table.runToEnd(kMaxFrames);
        manager.stopGame();
        out.looped = game.getGameState() == eGameStatePlay;
        for (int seat = 0; seat < seats; ++seat) {
            out.straightBack += table.straightBackMoves(seat);
        }
    }
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
    out.cleared = game.endReason == eEndWentOut;
    out.seats = seats;
    if (game.resultMessage != nullptr) {
        for (const auto& result : game.resultMessage->playerResults) {
            out.pointsSum += result->points;
        }
    }
    return out;
}

// Arguments: variant, difficulty, seats. One iteration plays the whole set.
void BM_ComputerPlay(benchmark::State& state) {
    gAIHotPathSamples = false;
    const int type = static_cast<int>(state.range(0));
    const int difficulty = static_cast<int>(state.range(1));
    const int seats = static_cast<int>(state.range(2));
    int cleared = 0;
    int looped = 0;
    double points = 0.0;
    int straightBack = 0;
    double cpuSeconds = 0.0;
    int games = 0;
    for (auto _ : state) {
        for (uint32_t g = 0; g < kGamesPerSet; ++g) {
            const std::clock_t begin = std::clock();
            const PlayedGame game =
                playSeededGame(type, difficulty, seats, 100u * static_cast<uint32_t>(seats) + g);
            cpuSeconds += static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
            cleared += game.cleared ? 1 : 0;
            looped += game.looped ? 1 : 0;
            points += game.pointsSum;
            straightBack += game.straightBack;
            ++games;
        }
    }
    gAIHotPathSamples = true;
    const double seatGames = static_cast<double>(games) * seats;
    state.counters["cleared"] = static_cast<double>(cleared) / games;
    state.counters["points/seat"] = points / seatGames;
    state.counters["back/seat"] = straightBack / seatGames;
    state.counters["cpu_ms/game"] = 1000.0 * cpuSeconds / games;
    state.counters["looped"] = looped;
    if (looped > 0) {
        state.SkipWithError("a game reached the frame cap");
    }
}

void computerPlayArgs(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"variant", "difficulty", "seats"});
    for (int type = eGameKlondike; type <= eGameRuvodAdad; ++type) {
        for (int difficulty = eDifficultyEasy; difficulty <= eDifficultyHard; ++difficulty) {
            for (int seats = 1; seats <= 4; ++seats) {
                bench->Args({type, difficulty, seats});
            }
        }
    }
}
BENCHMARK(BM_ComputerPlay)->Apply(computerPlayArgs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
