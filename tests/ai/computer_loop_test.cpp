// Computer players that never loop: seeded whole games, planned one batch at a time on the
// test's thread on the virtual clock, in which no seat's plan is wiped by the report of its own
// move (a card taken off a foundation uncovers a new top card), so no seat re-plans its way to
// taking that card straight back; the local seat's hints are asked once each, never again
// while nothing on the table changed; and the game ends on its own clock long before the
// frame cap.
#include <gtest/gtest.h>

#include <array>

#include "ai/ai_trace.h"
#include "ai/headless_table.h"
#include "ai/solver_manager.h"
#include "computer_game_harness.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace {

// Passes every move on to the solver and watches the mover's planned moves across the report
// of its own move: a plan that was there before and is gone after has been wiped by it.
class OwnPlanWatch : public CMNMoveListener {
public:
    explicit OwnPlanWatch(AISolverManager& manager) : manager_(manager) {}

    void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t cardCount,
                       bool stockClick) override {
        if (player == nullptr) {
            manager_.moveReporter().onMoveApplied(player, from, to, cardCount, stockClick);
            return;
        }
        const auto seat = static_cast<uint8_t>(player->index);
        const size_t before = manager_.host().queues.queuedMoveCount(seat);
        manager_.moveReporter().onMoveApplied(player, from, to, cardCount, stockClick);
        if (before > 0 && manager_.host().queues.queuedMoveCount(seat) == 0) {
            ++ownWipes[seat];
        }
    }

    std::array<int, 4> ownWipes{};

private:
    AISolverManager& manager_;
};

struct LoopCase {
    const char* name;
    int type;
    int difficulty;
    int seats;
    bool localSeatPlays;  // off: seat 0 never moves, the others play alone
    uint32_t seed;
};

class ComputerLoopTest : public ::testing::TestWithParam<LoopCase> {
protected:
    void SetUp() override { gAIHotPathSamples = false; }
    void TearDown() override { gAIHotPathSamples = true; }

    qvtest::TempHome home_;
};

TEST_P(ComputerLoopTest, NoSeatsOwnMoveWipesItsPlanAndTheGameEnds) {
    const LoopCase& c = GetParam();
    qv::wfSrand(c.seed);
    gCurrentTime = 1000.0;
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(c.type, c.difficulty, c.seats));
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    OwnPlanWatch watch(manager);
    game.setMoveListener(&watch);
    game.setComputerMoveSource(&manager);
    {
        AIHeadlessTable table(game, manager, aitest::kFrameSeconds, aitest::kMaxBatchesPerFrame);
        table.setLocalSeatPlays(c.localSeatPlays);
        table.start();
        const int frames = table.runToEnd(aitest::kMaxFrames);
        manager.stopGame();
        EXPECT_LT(frames, aitest::kMaxFrames) << "the game looped until the frame cap";
        // A hint is asked once and answered; the next is asked only after the table changed.
        EXPECT_LE(table.hintsAsked(), table.movesApplied() + 1);
        if (c.localSeatPlays) {
            EXPECT_GT(table.hintsAsked(), 0);
        }
    }
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
    EXPECT_EQ(game.getGameState(), eGameStateOver);
    for (const auto& player : game.players) {
        EXPECT_EQ(watch.ownWipes[static_cast<size_t>(player->index)], 0)
            << "player " << player->index << "'s own move wiped its plan";
        // A seat that loops on a foundation loses points on every cycle. A player who went out
        // takes the pot and leaves every other seat with none.
        const bool zeroedByGoingOut = game.endReason == eEndWentOut && !player->hasGoneOut();
        if ((player->index > 0 || c.localSeatPlays) && !zeroedByGoingOut) {
            EXPECT_GT(player->points, 0) << "player " << player->index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeded, ComputerLoopTest,
    ::testing::Values(
        LoopCase{"FreecellHardSeatOneAlone", eGameFreecell, eDifficultyHard, 2, false, 42},
        LoopCase{"FreecellHardOneSeat", eGameFreecell, eDifficultyHard, 1, true, 42},
        LoopCase{"KlondikeNormalFourSeats", eGameKlondike, eDifficultyNormal, 4, true, 3}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
