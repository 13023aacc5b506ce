// The Golf position: the move generator with its chain counters, the estimate, the solved test
// and a hand-made plan.
#include <gtest/gtest.h>

#include "ai/card_byte.h"
#include "ai/game_snap_shot_golf.h"
#include "position_fixture.h"

namespace {

using postest::up;
using GolfTable = postest::PositionTable<AIGameSnapShotGolf>;
using Recorder = postest::MoveRecorder<AIGameSnapShotGolf>;
using Interned = postest::InternedPosition<AIGameSnapShotGolf>;

constexpr int kSuit = 1;

// Player 0 of a one-player game with the given discard card, stock and columns; the rest of
// the columns empty.
void layOut(GolfTable& table, int discard, std::vector<postest::CardSpec> stock,
            const std::vector<std::vector<postest::CardSpec>>& columns, int chain = 0) {
    table.clearLayout(0);
    CMNPlayer& p = table.player(0);
    table.fill(*p.waste, {up(discard, 2)});
    table.fill(*p.stock, stock);
    for (size_t c = 0; c < columns.size(); ++c) {
        table.fill(*p.getColumn(static_cast<int>(c)), columns[c]);
    }
    p.chainCount = chain;
    table.rebuild();
}

TEST(GolfPositionTest, ColumnPlaysGrowTheChainAndTheStockRestartsIt) {
    GolfTable table(1);
    // Columns 1 and 3 are equal: their play is offered once. The 9 is two ranks away.
    layOut(table, 5, {up(11, 3), up(12, 3)},
           {{up(9, kSuit)}, {up(4, kSuit)}, {up(13, 4), up(6, kSuit)}, {up(4, kSuit)}}, 3);
    ASSERT_EQ(table.solver->seatCounter(0).value, 3);
    Interned root(*table.solver, 0, table.solver->seatCounter(0).value);
    Recorder recorder(*table.solver);
    EXPECT_FALSE(root.position.evaluateChildren(recorder, &root.node));

    const auto& columns = root.position.columnGroup();
    ASSERT_EQ(recorder.offers.size(), 3u);
    // Canonical order: the column on the king first, then the 9, then the two 4s.
    EXPECT_EQ(recorder.offers[0].source, root.at(columns, 0));
    EXPECT_EQ(recorder.offers[1].source, root.at(columns, 2));
    EXPECT_EQ(recorder.offers[2].source, root.position.stock());
    for (int i : {0, 1}) {
        EXPECT_EQ(recorder.offers[i].target, root.position.discard());
        EXPECT_EQ(recorder.offers[i].count, 1);
        EXPECT_EQ(recorder.offers[i].cost, 1);
        EXPECT_EQ(recorder.offers[i].counter, 4);
    }
    EXPECT_EQ(recorder.offers[2].count, 1);  // the options' draw count
    EXPECT_EQ(recorder.offers[2].counter, 0);
}

TEST(GolfPositionTest, SolvedColumnPlayEndsTheGeneratorAndEmptyStockOffersNothing) {
    GolfTable table(1);
    layOut(table, 5, {}, {{up(6, kSuit)}, {up(4, kSuit)}});
    Interned root(*table.solver, 0);
    Recorder solvedFirst(*table.solver);
    solvedFirst.solvedAt = 0;
    EXPECT_TRUE(root.position.evaluateChildren(solvedFirst, &root.node));
    EXPECT_EQ(solvedFirst.offers.size(), 1u);

    layOut(table, 5, {}, {{up(9, kSuit)}, {up(1, kSuit)}});
    Interned stuck(*table.solver, 0);
    Recorder none(*table.solver);
    EXPECT_FALSE(stuck.position.evaluateChildren(none, &stuck.node));
    EXPECT_TRUE(none.offers.empty());
}

TEST(GolfPositionTest, EstimateCreditsTheChainOnlyWhileItSpansThePath) {
    GolfTable table(1);
    std::vector<std::vector<postest::CardSpec>> columns(5);
    for (int i = 0; i < 20; ++i) {
        columns[i % 5].push_back(up(1 + i % 13, 1 + i % 4));
    }
    layOut(table, 5, {up(2, 2)}, columns);
    const auto& position = table.solver->basePosition(0);
    AIRunCounter counter;
    AINode node;
    node.counter = &counter;
    struct Case {
        uint8_t chain;
        int32_t g;
        int32_t expected;
    };
    const Case cases[] = {
        {3, 0, 40 * (20 - 3)},  // the root of a seat whose chain is 3: 680
        {4, 1, 40 * (20 - 4)},  // a column play from that root
        {1, 2, 40 * 20},        // a stock move, then one play: the chain is shorter than g
        {2, 2, 40 * (20 - 2)},
    };
    for (const Case& c : cases) {
        counter.value = c.chain;
        node.g = c.g;
        EXPECT_EQ(position.calculateCostToEnd(node), c.expected) << int(c.chain) << " " << c.g;
    }
    EXPECT_EQ(position.calculateCostToEnd(AINode{}), 40 * 20);  // no counter reads as 0
}

TEST(GolfPositionTest, SolvedWhenTheColumnsAreEmptyWhateverTheStockHolds) {
    GolfTable table(1);
    layOut(table, 5, {up(3, 1), up(9, 2)}, {});
    EXPECT_TRUE(table.solver->basePosition(0).isSolved());
    layOut(table, 5, {}, {{}, {}, {}, {}, {}, {}, {up(7, 3)}});
    EXPECT_FALSE(table.solver->basePosition(0).isSolved());
}

TEST(GolfPositionTest, HandMadeLayoutGivesThePlanThatClearsTheColumns) {
    GolfTable table(2);
    // From the 5: 6, 7, 8 clears both columns; the 4 is a dead end.
    table.clearLayout(1);
    CMNPlayer& p = table.player(1);
    table.fill(*p.waste, {up(5, 2)});
    table.fill(*p.getColumn(0), {up(8, kSuit)});
    table.fill(*p.getColumn(1), {up(7, kSuit), up(6, kSuit)});
    table.fill(*p.getColumn(2), {up(4, kSuit)});
    table.rebuild();
    const std::vector<AIMove> plan = table.plan(1);
    const std::vector<AIMove> expected = {{0x18, 0x07, 1}, {0x18, 0x07, 1}, {0x08, 0x07, 1}};
    EXPECT_EQ(plan, expected);
    for (const AIMove& move : plan) {
        EXPECT_TRUE(table.play(1, move));
    }
    table.solver->applyPendingMoves();
    postest::expectInStepWithGame(table, "after the plan");
}

}  // namespace
