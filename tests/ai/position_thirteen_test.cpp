// The 13 Do Daz Uzavud position: the two estimates and the seat that picks the second, the
// move generator's order and counts, the solved test and a hand-made plan.
#include <gtest/gtest.h>

#include "ai/card_byte.h"
#include "ai/game_snap_shot_thirteen.h"
#include "position_fixture.h"

namespace {

using postest::down;
using postest::up;
using ThirteenTable = postest::PositionTable<AIGameSnapShot13InMiddle>;
using Recorder = postest::MoveRecorder<AIGameSnapShot13InMiddle>;
using Interned = postest::InternedPosition<AIGameSnapShot13InMiddle>;

struct Layout {
    std::vector<postest::CardSpec> thirteen;
    std::vector<postest::CardSpec> stock;
    std::vector<postest::CardSpec> waste;
    std::vector<std::vector<postest::CardSpec>> columns;
    std::vector<std::vector<postest::CardSpec>> foundations;  // the game's, in order
};

void layOut(ThirteenTable& table, int i, const Layout& layout) {
    table.clearLayout(i);
    CMNPlayer& p = table.player(i);
    table.fill(*p.thirteenPile, layout.thirteen);
    table.fill(*p.stock, layout.stock);
    table.fill(*p.waste, layout.waste);
    for (size_t c = 0; c < layout.columns.size(); ++c) {
        table.fill(*p.getColumn(static_cast<int>(c)), layout.columns[c]);
    }
    for (size_t f = 0; f < layout.foundations.size(); ++f) {
        table.fill(*table.game.foundations[f], layout.foundations[f]);
    }
    table.rebuild();
}

TEST(ThirteenPositionTest, DealEstimatesAndTheSeatThatPicksTheSecond) {
    ThirteenTable table(3);
    const auto& position = table.solver->basePosition(0);
    // Thirteen 13, stock 39, empty columns and foundations.
    EXPECT_EQ(position.calculateCostToEnd1(), 40 * (91 + 39));
    EXPECT_EQ(position.calculateCostToEnd2(), 40 * (65 + 78 + 0));
    for (uint8_t seat : {0, 1, 3}) {
        table.host.searchSeat = seat;
        EXPECT_EQ(position.calculateCostToEnd(AINode{}), 5200) << int(seat);
    }
    table.host.searchSeat = 2;
    EXPECT_EQ(position.calculateCostToEnd(AINode{}), 5720);

    // A search sets the seat of the player it is for.
    ASSERT_EQ(table.player(2).seat, 2);
    table.plan(2);
    EXPECT_EQ(table.host.searchSeat.load(), 2);
    table.plan(1);
    EXPECT_EQ(table.host.searchSeat.load(), 1);
}

TEST(ThirteenPositionTest, EstimateTable) {
    const std::vector<postest::CardSpec> two = {up(3, 1), up(5, 1)};
    struct Case {
        const char* name;
        int players;
        Layout layout;
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        // Closed foundation: 56 and 98, as a king. Four empty columns keep X = -6L = 0.
        {"closed foundation", 1, {two, {}, {}, {}, {{down(1, 2)}}}, 40 * (14 - 56), 40 * (10 - 98)},
        {"king", 1, {two, {}, {}, {}, {{up(13, 2)}}}, 40 * (14 - 56), 40 * (10 - 98)},
        {"ace foundation and stock",
         1,
         {two, {down(4, 1)}, {up(9, 3)}, {}, {{up(1, 3)}}},
         40 * (14 + 2 - 8),
         40 * (10 + 4 - 14)},
        // No empty column, no joinable pair: an ace on a column can go to each of the eight
        // empty foundations of two players, so X = -6L.
        {"ace column",
         2,
         {two, {}, {}, {{up(1, 1)}, {up(9, 3)}, {up(9, 4)}, {up(5, 3)}}, {}},
         40 * (14 - 4),
         40 * (10 - 24)},
        {"no move left",
         2,
         {two, {}, {}, {{up(7, 1)}, {up(9, 3)}, {up(9, 4)}, {up(5, 3)}}, {}},
         40 * (14 - 4),
         40 * (10 - 8)},
        // An 8 can go whole onto a 9 of the other colour class: M = 1.
        {"joinable pair",
         1,
         {two, {}, {}, {{up(8, 1)}, {up(9, 3)}, {up(9, 4), up(8, 2)}, {up(5, 3)}}, {}},
         40 * (14 - 5),
         40 * (10 + 1 - 30)},
        // With one card left in the thirteen pile X is -2L whatever is open.
        {"thirteen of one", 1, {{up(3, 1)}, {}, {}, {{up(9, 3)}}, {}}, 40 * (7 - 1), 40 * (5 - 2)},
    };
    for (const Case& c : cases) {
        ThirteenTable table(c.players);
        layOut(table, 0, c.layout);
        const auto& position = table.solver->basePosition(0);
        EXPECT_EQ(position.calculateCostToEnd1(), c.first) << c.name;
        EXPECT_EQ(position.calculateCostToEnd2(), c.second) << c.name;
    }
}

TEST(ThirteenPositionTest, GeneratorOrderAndEveryCountIntoAnEmptyColumn) {
    ThirteenTable table(1);
    layOut(table, 0, {{up(12, 3), up(1, 2)}, {}, {}, {{up(9, 3), up(8, 1), up(7, 4)}}, {}});
    Interned root(*table.solver, 0);
    Recorder recorder(*table.solver);
    EXPECT_FALSE(root.position.evaluateChildren(recorder, &root.node));

    const auto& columns = root.position.columnGroup();
    AISnapShotPile* thirteen = root.position.thirteenPile();
    AISnapShotPile* full = root.at(columns, 0);
    AISnapShotPile* empty = root.at(columns, 1);
    // The ace goes to one of the four empty foundations; the empty columns take the ace and
    // every number of the column's cards; no stock click with stock and waste empty.
    ASSERT_EQ(recorder.offers.size(), 5u);
    EXPECT_EQ(recorder.offers[0].source, thirteen);
    EXPECT_EQ(recorder.offers[0].target, root.at(root.position.foundationGroup(), 0));
    EXPECT_EQ(recorder.offers[1].source, thirteen);
    EXPECT_EQ(recorder.offers[1].target, empty);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(recorder.offers[i].source, full);
        EXPECT_EQ(recorder.offers[i].target, empty);
        EXPECT_EQ(recorder.offers[i].count, 5 - i);  // 3, 2, 1
    }
    for (const auto& offer : recorder.offers) {
        EXPECT_EQ(offer.cost, 1);
        EXPECT_EQ(offer.counter, -1);
    }

    // A move out of the thirteen pile is examined for a solved child.
    Recorder solved(*table.solver);
    solved.solvedAt = 1;
    EXPECT_TRUE(root.position.evaluateChildren(solved, &root.node));
    EXPECT_EQ(solved.offers.size(), 2u);
}

TEST(ThirteenPositionTest, StockClickTurnsTheWasteBackAndFoundationMovesCostTwo) {
    ThirteenTable table(1);
    layOut(table, 0,
           {{up(6, 3), up(5, 3)}, {}, {up(11, 1)}, {{up(13, 3)}}, {{up(1, 1)}, {up(12, 2)}}});
    Interned root(*table.solver, 0);
    Recorder recorder(*table.solver);
    root.position.evaluateChildren(recorder, &root.node);
    ASSERT_FALSE(recorder.offers.empty());
    const auto& click = recorder.offers.back();
    EXPECT_EQ(click.source, root.position.stock());
    EXPECT_EQ(click.target, root.position.waste());
    EXPECT_EQ(click.count, 3);
    bool fromFoundation = false;
    for (const auto& offer : recorder.offers) {
        if (offer.source->type == ePileFoundation) {
            fromFoundation = true;  // the queen onto the king
            EXPECT_EQ(offer.cost, 2);
        }
    }
    EXPECT_TRUE(fromFoundation);
}

TEST(ThirteenPositionTest, SolvedWhenTheThirteenPileIsEmpty) {
    ThirteenTable table(1);
    layOut(table, 0, {{}, {down(4, 1)}, {up(9, 3)}, {{up(9, 3)}}, {}});
    EXPECT_TRUE(table.solver->basePosition(0).isSolved());
    layOut(table, 0, {{up(2, 1)}, {}, {}, {}, {}});
    EXPECT_FALSE(table.solver->basePosition(0).isSolved());
}

TEST(ThirteenPositionTest, HandMadeLayoutGivesThePlanThatEmptiesTheThirteenPile) {
    ThirteenTable table(2);
    layOut(table, 1, {{up(2, 1), up(1, 1)}, {down(9, 2), down(4, 4)}, {}, {{up(13, 3)}}, {}});
    const std::vector<AIMove> plan = table.plan(1);
    const std::vector<AIMove> expected = {{0x06, 0x03, 1}, {0x06, 0x03, 1}};
    EXPECT_EQ(plan, expected);
    for (const AIMove& move : plan) {
        EXPECT_TRUE(table.play(1, move));
        table.solver->applyPendingMoves();
    }
    postest::expectInStepWithGame(table, "after the plan");
    EXPECT_TRUE(table.player(1).hasGoneOut());
}

}  // namespace
