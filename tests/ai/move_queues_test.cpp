// Planned-move queues, reported moves and the drop of planned moves on shared-pile changes.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <thread>

#include "ai/ai_move.h"
#include "ai/move_queues.h"
#include "model/game_types.h"

namespace {

// Three fixed moves used across the tests; kMoveC runs from stock to waste with a count of 3,
// which StockMoves expects to count as a stock move, while kMoveA and kMoveB do not.
constexpr AIMove kMoveA{aiMakePileByte(ePileColumn, 0), aiMakePileByte(ePileColumn, 1), 1};
constexpr AIMove kMoveB{aiMakePileByte(ePileWaste, 0), aiMakePileByte(ePileFoundation, 2), 1};
constexpr AIMove kMoveC{aiMakePileByte(ePileStock, 0), aiMakePileByte(ePileWaste, 0), 3};

TEST(AIMoveQueues, EmptyQueueAndNoMoveRecords) {
    AIMoveQueues queues;
    EXPECT_EQ(queues.getNextMove(1), AIMove::nothingPlanned());
    queues.pushNoMove(1, true);  // aborted: nothing queued
    EXPECT_EQ(queues.queuedMoveCount(1), 0u);
    // A non-aborted "no move" push queues a single noMoveFound record; getNextMove hands it out
    // once, and the queue is then empty again, so the next call gives nothingPlanned.
    queues.pushNoMove(1, false);
    const AIMove none = queues.getNextMove(1);
    EXPECT_EQ(none, AIMove::noMoveFound());
    EXPECT_TRUE(none.isNoMoveFound());
    EXPECT_TRUE(queues.getNextMove(1).isNothingPlanned());
    // Player indices beyond the four queues are refused.
    EXPECT_EQ(queues.getNextMove(4), AIMove::nothingPlanned());
    // Player 7 is out of range too; the test only requires that this push returns without touching
    // any queue.
    queues.pushNoMove(7, false);
}

TEST(AIMoveQueues, PathIsPlayedFromItsFirstMove) {
    AIMoveQueues queues;
    // The path is stored deepest move first, so the queue hands it out from the back: kMoveA, then
    // kMoveB, then kMoveC.
    AIMoveList path{kMoveC, kMoveB, kMoveA};  // deepest move first
    queues.pushMoves(path, 2);
    // pushMoves takes the moves out of the caller's list and leaves it empty, so the caller cannot
    // play them a second time.
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(queues.getNextMove(2), kMoveA);
    EXPECT_EQ(queues.getNextMove(2), kMoveB);
    EXPECT_EQ(queues.getNextMove(2), kMoveC);
    EXPECT_TRUE(queues.getNextMove(2).isNothingPlanned());
}

TEST(AIMoveQueues, StockMoves) {
    EXPECT_TRUE(kMoveC.isStockMove());
    // A waste-to-stock move also counts as a stock move, so both directions between stock and
    // waste qualify.
    EXPECT_TRUE(
        (AIMove{aiMakePileByte(ePileWaste, 0), aiMakePileByte(ePileStock, 0), 1}).isStockMove());
    EXPECT_FALSE(kMoveA.isStockMove());
    EXPECT_FALSE(kMoveB.isStockMove());
    // Neither sentinel move counts as a stock move, whatever pile bytes it holds.
    EXPECT_FALSE(AIMove::nothingPlanned().isStockMove());
    EXPECT_FALSE(AIMove::noMoveFound().isStockMove());
}

// Every player of a four-player game has one planned move; a report then drops the plans of
// the players whose view of a shared pile it changed.
TEST(AIMoveQueues, SharedPileChangesDropPlannedMoves) {
    // newTopCard selects the three-argument report (a card newly on top of a pile) instead of a
    // full move, and left holds the queuedMoveCount expected for each of the four players
    // afterwards.
    struct Case {
        const char* name;
        uint8_t playerCount;
        bool newTopCard;
        int32_t player, sourceType, sourceIndex, targetType, targetIndex;
        std::array<size_t, 4> left;  // planned moves left per player
    };
    const Case cases[] = {
        {"column to foundation by player 2",
         4,
         false,
         2,
         ePileColumn,
         3,
         ePileFoundation,
         9,
         {0, 0, 1, 0}},
        {"foundation to column by player 1",
         4,
         false,
         1,
         ePileFoundation,
         0,
         ePileColumn,
         4,
         {0, 1, 0, 0}},
        {"frog column to middle pile by player 3",
         4,
         false,
         3,
         ePileFrogColumn,
         1,
         ePileFrogMiddle,
         2,
         {0, 0, 0, 1}},
        {"between a player's own columns",
         4,
         false,
         0,
         ePileColumn,
         1,
         ePileColumn,
         2,
         {1, 1, 1, 1}},
        {"a stock click", 4, false, 1, ePileStock, 0, ePileWaste, 0, {1, 1, 1, 1}},
        {"waste to free cell", 4, false, 2, ePileWaste, 0, ePileFreeCell, 1, {1, 1, 1, 1}},
        {"only the game's players lose plans",
         2,
         false,
         0,
         ePileWaste,
         0,
         ePileFoundation,
         1,
         {1, 0, 1, 1}},
        {"new top card on a foundation drops every plan",
         4,
         true,
         0,
         ePileFoundation,
         5,
         0,
         0,
         {0, 0, 0, 0}},
        {"new top card on a middle pile", 4, true, 0, ePileFrogMiddle, 1, 0, 0, {0, 0, 0, 0}},
        {"new top card on a discard drops nothing",
         4,
         true,
         0,
         ePileDiscard,
         0,
         0,
         0,
         {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        AIMoveQueues queues;
        queues.startGame(c.playerCount, eGameRuvodAdad);
        // All four players get a plan, even when the game has fewer, so the test can show that
        // players outside the game keep theirs.
        for (uint8_t p = 0; p < 4; ++p) {
            AIMoveList plan{kMoveA};
            queues.pushMoves(plan, p);
        }
        // In the move cases the mover keeps its plan and only the other in-game players lose
        // theirs. In the two-player case, player 0 moves, player 1 loses its plan, and players 2
        // and 3 keep theirs.
        if (c.newTopCard) {
            queues.onMakeMove(c.sourceType, c.sourceIndex, aiMakeCard(7, 3, true));
        } else {
            queues.onMakeMove(c.player, c.sourceType, c.sourceIndex, c.targetType, c.targetIndex,
                              2);
        }
        for (uint8_t p = 0; p < 4; ++p) {
            EXPECT_EQ(queues.queuedMoveCount(p), c.left[p]) << c.name << ", player " << int(p);
        }
        // Every report is queued once as pending and sets the work event, even when it dropped no
        // plan, as with a stock click.
        EXPECT_EQ(queues.pendingMoveCount(), 1u) << c.name;
        EXPECT_TRUE(queues.workEvent().isSet()) << c.name;
    }
}

TEST(AIMoveQueues, ReportsAreQueuedInBothForms) {
    AIMoveQueues queues;
    queues.startGame(4, eGameKlondike);
    queues.onMakeMove(2, ePileColumn, 3, ePileFoundation, 9, 1);
    queues.onMakeMove(ePileFoundation, 9, aiMakeCard(4, 2, true));
    // Column 3 is expected as 0x32 and foundation 9 as 0x93: the index sits in the high four bits
    // and the type in the low, so index 16 cannot be encoded.
    queues.onMakeMove(0, ePileColumn, 16, ePileColumn, 0, 1);  // index beyond four bits: dropped
    std::deque<AIPendingMove> taken;
    // takePendingMoves moves every queued report into the deque, in arrival order, and leaves the
    // pending count at zero.
    queues.takePendingMoves(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], (AIPendingMove{0x32, 0x93, 1, 2}));
    EXPECT_FALSE(taken[0].isNewTopCard());
    // A new-top-card report stores the markers 254 and 255 in the first and last fields, which
    // isNewTopCard reads; pile() and card() read the middle two.
    EXPECT_EQ(taken[1], (AIPendingMove{254, 0x93, 0x45, 255}));
    EXPECT_TRUE(taken[1].isNewTopCard());
    EXPECT_EQ(taken[1].pile(), 0x93);
    EXPECT_EQ(taken[1].card(), 0x45);
    EXPECT_EQ(queues.pendingMoveCount(), 0u);
}

TEST(AIMoveQueues, ReportsOutsideAGameAreIgnoredAndWakeNothing) {
    AIMoveQueues queues;
    // Before startGame, neither report form is queued and neither wakes the worker.
    queues.onMakeMove(1, ePileColumn, 0, ePileFoundation, 0, 1);
    queues.onMakeMove(ePileFoundation, 0, aiMakeCard(1, 1, true));
    EXPECT_EQ(queues.pendingMoveCount(), 0u);
    EXPECT_EQ(queues.pendingWork(), 0);
    EXPECT_FALSE(queues.workEvent().isSet());

    queues.startGame(2, eGameKlondike);
    AIMoveList plan{kMoveA};
    queues.pushMoves(plan, 1);
    // A stop clears the queued plans, and reports made after it are ignored until the next
    // startGame.
    queues.beginStop();
    queues.finishStop();
    EXPECT_EQ(queues.queuedMoveCount(1), 0u);
    queues.onMakeMove(0, ePileColumn, 0, ePileFoundation, 0, 1);
    EXPECT_EQ(queues.pendingMoveCount(), 0u);
    EXPECT_FALSE(queues.workEvent().isSet());
}

TEST(AIMoveQueues, WorkRequestsAndBatches) {
    AIMoveQueues queues;
    queues.startGame(3, eGameKlondike);
    // signalWork sets the event and counts one unit of work; requestMovesForPlayer adds a second,
    // giving 2.
    queues.signalWork();
    EXPECT_TRUE(queues.workEvent().isSet());
    queues.requestMovesForPlayer(1);
    EXPECT_EQ(queues.pendingWork(), 2);

    AIMoveList plan{kMoveA};
    queues.pushMoves(plan, 0);
    std::array<bool, 4> need{};
    // collectWork resets the count and flags each in-game player whose queue is empty: player 0
    // holds a plan, players 1 and 2 are empty, and player 3 is outside the three-player game.
    queues.collectWork(need);
    EXPECT_EQ(queues.pendingWork(), 0);
    EXPECT_EQ(need, (std::array<bool, 4>{false, true, true, false}));
    // A request during the batch keeps the event set for another batch.
    queues.signalWork();
    // finishBatch returns false while a request arrived after the last collect; only a batch with
    // no such request returns true and clears the event.
    EXPECT_FALSE(queues.finishBatch());
    EXPECT_TRUE(queues.workEvent().isSet());
    queues.collectWork(need);
    EXPECT_TRUE(queues.finishBatch());
    EXPECT_FALSE(queues.workEvent().isSet());

    // While stopping, requests are counted but wake nothing.
    queues.beginStop();
    EXPECT_TRUE(queues.isStopping());
    queues.signalWork();
    EXPECT_FALSE(queues.workEvent().isSet());
    queues.finishStop();
    // startGame clears the stopping flag and the work count left over from the stop.
    queues.startGame(3, eGameKlondike);
    EXPECT_FALSE(queues.isStopping());
    EXPECT_EQ(queues.pendingWork(), 0);
}

// The solver thread queues paths while the main thread takes moves and reports: no move is
// lost or duplicated.
TEST(AIMoveQueues, SolverAndMainThreadsShareTheQueues) {
    AIMoveQueues queues;
    queues.startGame(2, eGameKlondike);
    constexpr int kPaths = 2000;
    // Player 1's paths have counts cycling 1 to 200, so the 2000 paths sum to 10 × 20100 = 201000.
    // A lost or duplicated move would change that sum.
    std::thread solver([&] {
        for (int i = 0; i < kPaths; ++i) {
            AIMoveList path{AIMove{0, 0, static_cast<uint8_t>(1 + i % 200)}};
            queues.pushMoves(path, 1);
            std::deque<AIPendingMove> taken;
            queues.takePendingMoves(taken);
        }
    });
    int received = 0;
    int sum = 0;
    while (received < kPaths) {
        const AIMove move = queues.getNextMove(1);
        if (move.isNothingPlanned()) {
            // Player 0 moving between its own columns drops no plan, so these reports race with
            // the pushes without removing player 1's moves.
            queues.onMakeMove(0, ePileColumn, 0, ePileColumn, 1, 1);
            std::this_thread::yield();
            continue;
        }
        ++received;
        sum += move.count;
    }
    solver.join();
    int expected = 0;
    for (int i = 0; i < kPaths; ++i) {
        expected += 1 + i % 200;
    }
    EXPECT_EQ(sum, expected);
    EXPECT_TRUE(queues.getNextMove(1).isNothingPlanned());
}

}  // namespace
