// The Klondike position: building from the game in canonical order, the estimate, the solved
// test, replacing piles among equal ones, and the pools a two-player game starts with.
#include <gtest/gtest.h>

#include "ai/card_byte.h"
#include "klondike_fixture.h"

namespace {

using aitest::down;
using aitest::KlondikeTable;
using aitest::up;

constexpr int kRed = 1;    // suits 1 and 2 form one colour class
constexpr int kBlack = 3;  // 3 and 4 the other

TEST(KlondikePositionTest, EstimateCountsStockBuriedRunsAndFoundations) {
    KlondikeTable table(1);
    table.clearLayout(0);
    CMNPlayer& p = table.player(0);
    // Ten face-down stock cards, the 10 in the estimate below.
    std::vector<aitest::CardSpec> stock;
    for (int i = 0; i < 10; ++i) {
        stock.push_back(down(2 + i, kRed));
    }
    table.fill(*p.stock, stock);
    table.fill(*p.waste, {up(5, 2), up(6, 4)});
    table.fill(*p.getColumn(0), {down(3, 3), down(4, 3), up(13, 1), up(12, 3)});
    table.fill(*p.getColumn(1), {up(9, 2)});
    table.fill(*table.game.foundations[0], {up(1, 4)});
    table.fill(*table.game.foundations[2], {down(1, 2)});  // closed
    table.rebuild();
    const auto& position = table.solver->basePosition(0);
    // Inside the brackets 10 + 2 + 3 - 2 - 84 is -71, and 40 × -71 is -2840, the literal the next
    // line pins down.
    EXPECT_EQ(position.calculateCostToEnd(AINode{}), 40 * (10 + 2 + 3 * (2 - 1) - 2 - (6 + 78)));
    EXPECT_EQ(position.calculateCostToEnd(AINode{}), -2840);
    EXPECT_FALSE(position.isSolved());
}

TEST(KlondikePositionTest, FaceDownTopBuriesTheWholeColumn) {
    KlondikeTable table(1);
    table.clearLayout(0);
    table.fill(*table.player(0).getColumn(3), {up(5, kRed), down(7, kBlack)});
    table.rebuild();
    // Both cards of the column count: 40 × 3 × 2 is 240, though the lower card is face up.
    EXPECT_EQ(table.solver->basePosition(0).calculateCostToEnd(AINode{}), 40 * 3 * 2);
}

TEST(KlondikePositionTest, SolvedWhenStockWasteAndColumnsAreEmpty) {
    KlondikeTable table(1);
    table.clearLayout(0);
    // A king on a foundation with nothing in stock, waste or columns counts as solved; one waste
    // card undoes it.
    table.fill(*table.game.foundations[1], {up(13, kRed)});
    table.rebuild();
    EXPECT_TRUE(table.solver->basePosition(0).isSolved());
    table.fill(*table.player(0).waste, {up(4, kRed)});
    table.rebuild();
    EXPECT_FALSE(table.solver->basePosition(0).isSolved());
}

TEST(KlondikePositionTest, BuildSortsGroupsAndKeysMapToGameIndexes) {
    KlondikeTable table(1);
    table.clearLayout(0);
    CMNPlayer& p = table.player(0);
    table.fill(*p.getColumn(0), {up(12, kRed)});
    table.fill(*p.getColumn(2), {up(13, kBlack)});
    table.rebuild();
    const auto& position = table.solver->basePosition(0);
    const auto& columns = position.columnGroup();
    const AIOrderKey& key = *table.solver->baseOrderTuple(0).keys[columns.key];
    // Sorted position to game index: the king's column 2 comes first, the queen's column 0 second,
    // and the empty columns follow in game order.
    const uint8_t expectedKey[] = {2, 0, 1, 3, 4, 5, 6};
    for (uint8_t i = 0; i < columns.count; ++i) {
        EXPECT_EQ(key.at(i), expectedKey[i]) << int(i);
    }
    EXPECT_EQ(position.groupPiles(columns)[0]->top(), aiMakeCard(13, kBlack, true));
    EXPECT_EQ(position.groupPiles(columns)[1]->top(), aiMakeCard(12, kRed, true));
    EXPECT_TRUE(position.groupPiles(columns)[2]->empty());
    // The pile of a game index, wherever it stands.
    EXPECT_EQ(position.getPile(ePileColumn, 2, table.solver->baseOrderTuple(0)),
              position.groupPiles(columns)[0]);
    // getPile finds a column by game index through the tuple's key, and a pile type the layout
    // lacks gives nullptr.
    EXPECT_EQ(position.getPile(ePileFreeCell, 0, table.solver->baseOrderTuple(0)), nullptr);
}

// Three equal empty columns interned into one object let replacePile be tested on a pile held in
// several slots.
TEST(KlondikePositionTest, ReplacePileSkipsTheGivenGameIndexAmongEqualPiles) {
    KlondikeTable table(1);
    table.clearLayout(0);
    CMNPlayer& p = table.player(0);
    for (int c = 0; c < 4; ++c) {
        table.fill(*p.getColumn(c), {up(13 - c, c % 2 == 0 ? kRed : kBlack)});
    }
    table.rebuild();  // columns 4, 5 and 6 are empty
    aitest::KlondikeSolver& solver = *table.solver;
    AISolverStore& store = solver.store();
    AIGameSnapShotKlondike position(solver.layout());
    AIOrderTuple* tuple = nullptr;
    // The order tuple and the piles are interned from the solver's base position into this fresh
    // position, using the solver's store.
    position.internOrder(tuple, solver.baseOrderTuple(0), store);
    position.internPiles(solver.basePosition(0), store);

    const auto& columns = position.columnGroup();
    AISnapShotPile* empty = position.groupPiles(columns)[4];
    ASSERT_EQ(position.groupPiles(columns)[5], empty);  // interned: one object
    ASSERT_EQ(position.groupPiles(columns)[6], empty);
    AISnapShotPile* replacement = store.takePile(ePileColumn);
    // The shared empty pile sits at slots 4, 5 and 6; with game index 4 skipped, slot 5 is
    // replaced and 5 is returned, while slot 4 keeps the old pile.
    EXPECT_EQ(position.replacePile(empty, replacement, *tuple, 4), 5);
    EXPECT_EQ(position.groupPiles(columns)[4], empty);
    EXPECT_EQ(position.groupPiles(columns)[5], replacement);

    AISnapShotPile* stranger = store.takePile(ePileColumn);
    // A pile the position doesn't hold changes nothing and returns 0; the stock, held once, is
    // replaced though that call also returns 0.
    EXPECT_EQ(position.replacePile(stranger, replacement, *tuple, 255), 0);
    EXPECT_EQ(position.replacePile(position.stock(), stranger, *tuple, 255), 0);
    EXPECT_EQ(position.stock(), stranger);
    // Both piles taken from the store go back to it at the end.
    store.releasePile(replacement);
    store.releasePile(stranger);
}

TEST(KlondikePositionTest, TwoPlayerGameStartsWithItsPools) {
    KlondikeTable table(2);
    AISolverStore& store = table.solver->store();
    // Each pool starts with 200 objects; four of each lone pile, four sets of seven columns and of
    // eight foundations, and four keys of each length are already in use.
    EXPECT_EQ(store.pilePools.pool(ePileStock).idleCount(), 200u - 4);
    EXPECT_EQ(store.pilePools.pool(ePileWaste).idleCount(), 200u - 4);
    EXPECT_EQ(store.pilePools.pool(ePileColumn).idleCount(), 200u - 4 * 7);
    EXPECT_EQ(store.pilePools.pool(ePileFoundation).idleCount(), 200u - 4 * 8);
    EXPECT_EQ(store.orderKeyPools.pool(7).idleCount(), 200u - 4);
    EXPECT_EQ(store.orderKeyPools.pool(8).idleCount(), 200u - 4);
    EXPECT_EQ(store.counterTable.bucketCount(), 2u);
    EXPECT_EQ(table.solver->nodePool().objectsCreated(), 200);
    EXPECT_EQ(table.solver->snapShotPool().idleCount(), 100u);
}

TEST(KlondikePositionTest, ResetFreesEverythingOnce) {
    KlondikeTable table(2);
    table.plan(1);  // the pile table keeps the search's piles until the reset
    table.solver->reset();
    // An objectsCreated of 0, not a full idle count, shows that reset destroys the pooled objects
    // rather than returning them.
    EXPECT_FALSE(table.solver->initialized());
    EXPECT_EQ(table.solver->nodePool().objectsCreated(), 0);
    EXPECT_EQ(table.solver->snapShotPool().objectsCreated(), 0);
    AISolverStore& store = table.solver->store();
    for (int type = 0; type < kPileTypeCount; ++type) {
        EXPECT_EQ(store.pilePools.pool(type).objectsCreated(), 0) << type;
    }
    EXPECT_EQ(store.orderTuplePool.objectsCreated(), 0);
    EXPECT_EQ(store.counterPool.objectsCreated(), 0);
    table.solver->reset();  // a second reset does nothing; destruction does not reset again
    table.solver.reset();
}

TEST(KlondikePositionTest, SharedFoundationsAreCopiedNotShared) {
    KlondikeTable table(2);
    table.clearLayout(1);
    table.fill(*table.player(1).getColumn(0), {up(1, kRed)});
    table.rebuild();
    // Player 1 plays a move from its column, and applyPendingMoves brings the solver's positions
    // up to date before they are compared.
    ASSERT_TRUE(table.play(1, {0x02, 0x03, 1}));
    table.solver->applyPendingMoves();
    const auto& mine = table.solver->basePosition(0);
    const auto& theirs = table.solver->basePosition(1);
    const auto& f = mine.foundationGroup();
    // Each foundation pile is equal in content across the two players' positions yet a separate
    // object, and the foundation keys are equal too.
    for (uint8_t i = 0; i < f.count; ++i) {
        EXPECT_TRUE(mine.groupPiles(f)[i]->equals(*theirs.groupPiles(f)[i]));
        EXPECT_NE(mine.groupPiles(f)[i], theirs.groupPiles(f)[i]);
    }
    EXPECT_TRUE(table.solver->baseOrderTuple(0).keys[f.key]->equals(
        *table.solver->baseOrderTuple(1).keys[f.key]));
    aitest::expectInStepWithGame(table, "after the ace");
}

}  // namespace
