// The Ruvod Adad position: the move generator with its run counters, the estimate, the solved
// test and a hand-made plan.
#include <gtest/gtest.h>

#include "ai/card_byte.h"
#include "ai/game_snap_shot_ruvod.h"
#include "position_fixture.h"

namespace {

using postest::down;
using postest::up;
using FrogTable = postest::PositionTable<AIGameSnapShotSpeedFrog>;
using Recorder = postest::MoveRecorder<AIGameSnapShotSpeedFrog>;
using Interned = postest::InternedPosition<AIGameSnapShotSpeedFrog>;

uint8_t run(uint8_t length, uint8_t slot) {
    return static_cast<uint8_t>(length * 4 + slot);
}

// Player i's frog columns and the four middle piles as given; every other pile empty.
void layOut(FrogTable& table, int i, const std::vector<postest::CardSpec>& middles,
            const std::vector<std::vector<postest::CardSpec>>& columns) {
    table.clearLayout(i);
    for (size_t m = 0; m < middles.size(); ++m) {
        table.fill(*table.game.middlePiles[m], {middles[m]});
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        table.fill(*table.player(i).getColumn(static_cast<int>(c)), columns[c]);
    }
    table.rebuild();
}

TEST(RuvodPositionTest, PlaysOntoEachDistinctMiddlePileWithTheirRuns) {
    FrogTable table(1);
    // Middle piles 0 and 1 show the same card: one interned pile, offered once.
    layOut(table, 0, {up(5, 1), up(5, 1), up(13, 3), up(1, 2)},
           {{up(4, 1)}, {up(12, 3)}, {up(2, 4)}, {up(6, 2)}, {up(13, 1)}});
    Interned root(*table.solver, 0, run(2, 0));
    Recorder recorder(*table.solver);
    EXPECT_FALSE(root.position.evaluateChildren(recorder, &root.node));

    // Canonical middle order: the king (game pile 2), the two 5s (0, 1), the ace (3). The
    // columns: king, queen, 6, 4, 2. The lone king has nowhere to go.
    const auto& middles = root.position.middleGroup();
    const auto& columns = root.position.columnGroup();
    struct Expected {
        uint8_t middle;
        uint8_t column;
        uint8_t counter;
    };
    const Expected expected[] = {
        {0, 1, run(1, 2)},  // a queen onto the king starts a run on pile 2
        {1, 2, run(3, 0)},  // the 6 onto a 5 of pile 0 continues the run there
        {1, 3, run(3, 0)},
        {3, 4, run(1, 3)},
    };
    ASSERT_EQ(recorder.offers.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(recorder.offers[i].target, root.at(middles, expected[i].middle)) << i;
        EXPECT_EQ(recorder.offers[i].source, root.at(columns, expected[i].column)) << i;
        EXPECT_EQ(recorder.offers[i].count, 1);
        EXPECT_EQ(recorder.offers[i].cost, 1);
        EXPECT_EQ(recorder.offers[i].counter, expected[i].counter) << i;
    }

    Recorder solvedFirst(*table.solver);
    solvedFirst.solvedAt = 1;
    EXPECT_TRUE(root.position.evaluateChildren(solvedFirst, &root.node));
    EXPECT_EQ(solvedFirst.offers.size(), 2u);
}

TEST(RuvodPositionTest, RunGrowsOnItsPileUpTo63AndRestartsElsewhere) {
    struct Case {
        uint8_t before;
        uint8_t pile;
        uint8_t after;
    };
    const Case cases[] = {
        {run(63, 2), 2, run(63, 2)}, {run(3, 2), 2, run(4, 2)}, {run(3, 2), 1, run(1, 1)},
        {run(0, 0), 0, run(1, 0)},   {run(5, 1), 7, run(1, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AIGameSnapShotSpeedFrog::runAfterPlay(c.before, c.pile), c.after)
            << int(c.before) << " on " << int(c.pile);
    }
}

TEST(RuvodPositionTest, EstimateCreditsTheRunWhileItSpansThePath) {
    FrogTable table(1);
    std::vector<std::vector<postest::CardSpec>> columns(6);
    for (int i = 0; i < 30; ++i) {
        columns[i % 6].push_back(up(1 + i % 13, 1 + i % 4));
    }
    layOut(table, 0, {up(5, 1), up(6, 1), up(7, 1), up(8, 1)}, columns);
    const auto& position = table.solver->basePosition(0);
    AIRunCounter counter;
    AINode node;
    node.counter = &counter;
    struct Case {
        uint8_t counter;
        int32_t g;
        int32_t expected;
    };
    const Case cases[] = {
        {12, 0, 1080},            // run 3 at the root
        {run(1, 2), 1, 40 * 29},  // one play from a fresh run
        {run(1, 2), 2, 40 * 30},  // the run is shorter than the path
        {run(4, 0), 3, 40 * 26},
    };
    for (const Case& c : cases) {
        counter.value = c.counter;
        node.g = c.g;
        EXPECT_EQ(position.calculateCostToEnd(node), c.expected) << int(c.counter) << " " << c.g;
    }
}

TEST(RuvodPositionTest, SolvedWhenTheFrogColumnsAreEmpty) {
    FrogTable table(1);
    layOut(table, 0, {up(5, 1), up(6, 1), up(7, 1), up(8, 1)}, {});
    EXPECT_TRUE(table.solver->basePosition(0).isSolved());
    layOut(table, 0, {up(5, 1), up(6, 1), up(7, 1), up(8, 1)}, {{}, {}, {down(3, 3)}});
    EXPECT_FALSE(table.solver->basePosition(0).isSolved());
}

TEST(RuvodPositionTest, HandMadeLayoutGivesTheRunThatClearsTheColumns) {
    FrogTable table(2);
    layOut(table, 1, {up(5, 1), up(10, 3), up(13, 2), up(1, 4)},
           {{up(7, 1), up(6, 2)}, {up(8, 3)}});
    const std::vector<AIMove> plan = table.plan(1);
    const std::vector<AIMove> expected = {{0x0a, 0x0b, 1}, {0x0a, 0x0b, 1}, {0x1a, 0x0b, 1}};
    EXPECT_EQ(plan, expected);
    for (const AIMove& move : plan) {
        EXPECT_TRUE(table.play(1, move));
        table.solver->applyPendingMoves();
    }
    postest::expectInStepWithGame(table, "after the plan");
    // Three plays in a row on middle pile 0.
    EXPECT_EQ(table.solver->seatCounter(1).value, run(3, 0));
}

}  // namespace
