// Ruvod Adad moves that touch piles the solver's position does not hold: the player's stock
// clicks and plays from the discard onto a middle pile. The position keeps its middle piles in
// step through the new top card reported after such a play and never touches a missing pile.
#include <gtest/gtest.h>

#include "ai/card_byte.h"
#include "ai/game_snap_shot_ruvod.h"
#include "position_fixture.h"

namespace {

using postest::down;
using postest::up;
using FrogTable = postest::PositionTable<AIGameSnapShotSpeedFrog>;

uint8_t run(uint8_t length, uint8_t slot) {
    return static_cast<uint8_t>(length * 4 + slot);
}

TEST(RuvodReportsTest, StockClicksAndDiscardPlaysKeepTheMiddlePilesInStep) {
    FrogTable table(2);
    table.clearLayout(1);
    const postest::CardSpec middles[] = {up(5, 1), up(10, 3), up(13, 2), up(1, 4)};
    for (size_t m = 0; m < std::size(middles); ++m) {
        table.fill(*table.game.middlePiles[m], {middles[m]});
    }
    CMNPlayer& p = table.player(1);
    table.fill(*p.getColumn(0), {up(7, 1)});
    table.fill(*p.getColumn(1), {up(9, 3)});
    table.fill(*p.stock, {down(4, 2), down(6, 4)});
    table.fill(*p.waste, {up(2, 3)});
    p.chainCount = 0;
    table.rebuild();

    // Player 1 plays a column card onto pile 1, then deals a 6 and plays it onto pile 0.
    ASSERT_TRUE(table.play(1, {0x1a, 0x1b, 1}));
    table.game.clickStock(&p);
    ASSERT_EQ(p.waste->topCard()->rank, 6);
    ASSERT_TRUE(table.play(1, {0x07, 0x0b, 1}));
    table.solver->applyPendingMoves();
    postest::expectInStepWithGame(table, "after the discard play");
    const auto& mine = table.solver->basePosition(0);
    EXPECT_EQ(mine.getPile(ePileFrogMiddle, 0, table.solver->baseOrderTuple(0))->top(),
              aiMakeCard(6, 4, true));
    // The discard play broke player 1's run: a new run on pile 0 starts from nothing.
    EXPECT_EQ(table.solver->seatCounter(1).run(), 0);
    EXPECT_EQ(AIGameSnapShotSpeedFrog::runAfterPlay(table.solver->seatCounter(1).value, 0),
              run(1, 0));

    // Turning the discard back into the stock touches no pile of the position.
    table.game.clickStock(&p);
    table.game.clickStock(&p);
    table.solver->applyPendingMoves();
    postest::expectInStepWithGame(table, "after the stock clicks");
}

}  // namespace
