// Computer players that do not take their moves back: seeded four-seat games of Klondike and
// Freecell, played through the headless table on the virtual clock, in which no seat plays the
// exact reverse of its own last move (the same cards back to the pile they came from) unless
// its search found nothing else. A few seeds run here; QV_REVERSAL_SEEDS=N plays N seeds of
// each variant and difficulty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_trace.h"
#include "ai/game_planner.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_klondike.h"
#include "ai/headless_table.h"
#include "ai/solver.h"
#include "ai/solver_manager.h"
#include "computer_game_harness.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace {

// The variant's solver behind the planner interface, kept where the test can ask it how often
// a seat's search found nothing but the reverse of the seat's last move.
template <typename Position>
class WatchedPlanner final : public AIGamePlanner {
public:
    WatchedPlanner(AISolverHost& host, const CMNGameInstance& game, const AISolver<Position>*& out)
        : solver_(host) {
        solver_.initForGame(game);
        out = &solver_;
    }
    void buildSnapShots(const CMNGameInstance& game) override { solver_.buildSnapShots(game); }
    void applyPendingMoves() override { solver_.applyPendingMoves(); }
    void getNextMovesForPlayer(uint8_t player) override { solver_.getNextMovesForPlayer(player); }
    void reset() override { solver_.reset(); }

private:
    AISolver<Position> solver_;
};

struct SeatReversals {
    int straightBack = 0;      // moves that took the seat's last move back
    uint32_t reverseOnly = 0;  // searches that found nothing else
};

// Plays the seeded four-seat game to its end and returns each seat's count.
template <typename Position>
std::vector<SeatReversals> playSeeded(int type, int difficulty, uint32_t seed) {
    qv::wfSrand(seed);
    gCurrentTime = 1000.0;
    CMNBasicGameInstance game;
    EXPECT_TRUE(game.setupLocalGame(type, difficulty, 4));
    const AISolver<Position>* solver = nullptr;
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    manager.setPlannerFactory([&solver](AISolverHost& host, const CMNGameInstance& g) {
        return std::make_unique<WatchedPlanner<Position>>(host, g, solver);
    });
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    std::vector<SeatReversals> seats(4);
    {
        AIHeadlessTable table(game, manager, aitest::kFrameSeconds, aitest::kMaxBatchesPerFrame);
        table.start();
        EXPECT_NE(solver, nullptr);
        table.runToEnd(aitest::kMaxFrames);
        EXPECT_EQ(game.getGameState(), eGameStateOver);
        for (uint8_t s = 0; s < 4; ++s) {
            seats[s].straightBack = table.straightBackMoves(s);
            seats[s].reverseOnly = solver != nullptr ? solver->reverseOnlySearches(s) : 0;
        }
        manager.stopGame();
    }
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
    return seats;
}

class ComputerReversal : public ::testing::Test {
protected:
    void SetUp() override { gAIHotPathSamples = false; }
    void TearDown() override { gAIHotPathSamples = true; }

    // Every seat of the seeded game: each move it took back was the only one its search found.
    template <typename Position>
    void expectNoNeedlessReversal(int type, int difficulty, uint32_t seed) {
        SCOPED_TRACE(testing::Message()
                     << "type " << type << " difficulty " << difficulty << " seed " << seed);
        const std::vector<SeatReversals> seats = playSeeded<Position>(type, difficulty, seed);
        for (size_t s = 0; s < seats.size(); ++s) {
            EXPECT_LE(static_cast<uint32_t>(seats[s].straightBack), seats[s].reverseOnly)
                << "seat " << s << " took back its last move " << seats[s].straightBack << " times";
        }
    }

    qvtest::TempHome home_;
};

uint32_t extraSeeds() {
    const char* value = std::getenv("QV_REVERSAL_SEEDS");
    return value != nullptr ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : 0;
}

TEST_F(ComputerReversal, NoSeatTakesBackItsLastMoveWhileItHasAnotherMove) {
    // Freecell, hard, seed 8 had seat 1 move one card between the same two columns twelve
    // times; Klondike, normal, seed 3 had seat 3 take a card straight back once.
    expectNoNeedlessReversal<AIGameSnapShotFreecell>(eGameFreecell, eDifficultyHard, 8);
    expectNoNeedlessReversal<AIGameSnapShotKlondike>(eGameKlondike, eDifficultyNormal, 3);
    expectNoNeedlessReversal<AIGameSnapShotFreecell>(eGameFreecell, eDifficultyNormal, 2);
}

TEST_F(ComputerReversal, ManySeedsWhenAsked) {
    const uint32_t seeds = extraSeeds();
    if (seeds == 0) {
        GTEST_SKIP() << "set QV_REVERSAL_SEEDS to play more seeds";
    }
    for (uint32_t seed = 100; seed < 100 + seeds; ++seed) {
        for (int difficulty = eDifficultyEasy; difficulty <= eDifficultyHard; ++difficulty) {
            expectNoNeedlessReversal<AIGameSnapShotKlondike>(eGameKlondike, difficulty, seed);
            expectNoNeedlessReversal<AIGameSnapShotFreecell>(eGameFreecell, difficulty, seed);
        }
    }
}

}  // namespace
