// Whole games of Golf, Ruvod Adad, 13 Do Daz Uzavud and Freecell played by the search alone,
// each player replanned before every move, with the solver's base positions compared with a
// fresh build from the table after every move (Ruvod Adad's frog pile feeding the middle piles
// when play stalls): every planned move accepted by the model, every card still on the table.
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

TYPED_TEST(PositionGameTest, PositionsStayInStepWithTheTableMoveByMove) {
    constexpr int kMoveCap = 1000;  // far above the longest game seen
    for (int players : {2, 3}) {
        for (int difficulty : {eDifficultyEasy, eDifficultyNormal, eDifficultyHard}) {
            SCOPED_TRACE(testing::Message() << players << " players, difficulty " << difficulty);
            const postest::GameRun run = postest::playWholeGame<TypeParam>(
                players, difficulty, static_cast<uint32_t>(7 + players * 3 + difficulty), kMoveCap,
                true);
            ASSERT_FALSE(::testing::Test::HasFailure());
            EXPECT_GT(run.moves, players * 10);
            EXPECT_NE(run.endReason, 0);
        }
    }
}

}  // namespace
