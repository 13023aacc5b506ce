// Whole games of Golf, Ruvod Adad, 13 Do Daz Uzavud and Freecell played by the search alone:
// one to four players at every difficulty on fixed seeds, every planned move accepted by the
// model, every card still on the table at the end.
#include <gtest/gtest.h>

#include "ai/ai_trace.h"
#include "ai/game_snap_shot_freecell.h"
#include "ai/game_snap_shot_golf.h"
#include "ai/game_snap_shot_ruvod.h"
#include "ai/game_snap_shot_thirteen.h"
#include "position_fixture.h"

namespace {

template <typename Position>
class PositionGameTest : public ::testing::Test {
protected:
    // The profiler's samples would only slow the searches down here.
    void SetUp() override { gAIHotPathSamples = false; }
    void TearDown() override { gAIHotPathSamples = true; }
};

using Positions = ::testing::Types<AIGameSnapShotGolf, AIGameSnapShotSpeedFrog,
                                   AIGameSnapShot13InMiddle, AIGameSnapShotFreecell>;
TYPED_TEST_SUITE(PositionGameTest, Positions);

TYPED_TEST(PositionGameTest, EveryPlayerCountAndDifficultyPlaysToTheEnd) {
    constexpr int kMoveCap = 1000;  // far above the longest game seen
    for (int players = 1; players <= 4; ++players) {
        for (int difficulty : {eDifficultyEasy, eDifficultyNormal, eDifficultyHard}) {
            // The solver's positions are compared with the table after every move in the
            // two-player games.
            const postest::GameRun run = postest::playWholeGame<TypeParam>(
                players, difficulty, static_cast<uint32_t>(7 + players * 3 + difficulty), kMoveCap,
                players == 2);
            ASSERT_FALSE(::testing::Test::HasFailure())
                << players << " players, difficulty " << difficulty;
            EXPECT_GT(run.moves, players * 10) << players << " players, difficulty " << difficulty;
            EXPECT_NE(run.endReason, 0) << players << " players, difficulty " << difficulty;
        }
    }
}

}  // namespace
