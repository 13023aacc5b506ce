// A move the server accepted is played on the client as the server played it, whatever this
// table's rules would say of it now. Freecell shows why: how long a run may be depends on the
// player's free cells, and an own move the client took back may be accepted by a server on
// whose table a free cell was still empty, while here a later own move has filled it.
#include <gtest/gtest.h>

#include "support/net_game_fixture.h"

namespace qvtest {
namespace {

constexpr int32_t kHearts = 1;
constexpr int32_t kDiamonds = 2;
constexpr int32_t kSpades = 3;
constexpr int32_t kClubs = 4;

// How the server's answers to the two own moves reach the client.
enum class Road { EchoByEcho, BeforeAnImmediateMove, WithTheResult };

class NetAcceptedRunTest : public NetGameTest, public testing::WithParamInterface<Road> {
protected:
    void SetUp() override { startNetGame(5, eGameFreecell, 3); }

    // Moves the top card of `from` into `to` on both tables, face up.
    void moveTopOnBoth(CMNPile* from, CMNPile* to) {
        for (CMNGameInstance* table : bothTables()) {
            CMNPile* source = table->findPileById(from->id);
            CMNPile* target = table->findPileById(to->id);
            std::unique_ptr<CMNPile> card = source->takeCards(source->getNumCards() - 1);
            card->bottomCard()->setFaceUp(true);
            target->moveAllFrom(*card);
            table->deletePile(std::move(card));
        }
        stack(from)->layoutCards(false);
        stack(to)->layoutCards(false);
    }
    void stageTop(CMNPile* pile, int32_t below, int32_t rank, int32_t suit) {
        stageCard(pile->id, pile->getNumCards() - 1 - below, rank, suit);
    }

    // The server applies the local player's move on its table and echoes it.
    std::unique_ptr<CMNMoveMsg> acceptOnServer(const CMNMoveMsg& sent) {
        CMNPlayer* me = server.getPlayerById(ownId);
        CMNPile* source = server.findPileById(sent.sourcePileId);
        CMNPile* target = server.findPileById(sent.targetPileId);
        if (peerMove(me, source, sent.stackStartIndex, target) == nullptr) {
            return nullptr;
        }
        auto m = copyMove(sent);
        m->value = sent.sequenceNumber;
        m->moverPoints = me->points;
        m->moverProgress = me->progress;
        return m;
    }
    // A move of seat 1 from one of its columns to another that the server applies first and
    // sends as an immediate move.
    std::unique_ptr<CMNMoveMsg> immediateMoveOfSeat1(size_t from, size_t to, int32_t rank) {
        CMNPlayer* p = seat(1);
        stageTop(p->columns.at(from).get(), 0, rank, kSpades);
        stageTop(p->columns.at(to).get(), 0, rank + 1, kHearts);
        CMNPlayer* theirs = server.getPlayerById(p->id);
        CMNPile* source = theirs->columns.at(from).get();
        auto m = peerMove(theirs, source, source->getNumCards() - 1, theirs->columns.at(to).get());
        if (m != nullptr) {
            m->value = 700 + rank;
            m->immediate = true;
        }
        return m;
    }
};

// The local player moves a run of two cards (A) while one free cell is empty; another seat's
// immediate move makes the client take A back; the player then fills the last free cell (B).
// The server, which had not read A yet, accepts A and then B: both must stand on the client.
TEST_P(NetAcceptedRunTest, AnAcceptedRunIsPlayedThoughTheFreeCellsFilledSince) {
    const Road road = GetParam();
    CMNPile* runFrom = local->columns.at(0).get();
    CMNPile* runTo = local->columns.at(1).get();
    CMNPile* single = local->columns.at(2).get();
    ASSERT_GE(local->columns.size(), 6u);
    ASSERT_GE(local->freeCells.size(), 2u);
    // Every free cell but the last holds a card from the columns at the end.
    for (size_t i = 0; i + 1 < local->freeCells.size(); ++i) {
        moveTopOnBoth(local->columns.at(local->columns.size() - 1 - i).get(),
                      local->freeCells.at(i).get());
    }
    stageTop(runFrom, 1, 8, kHearts);
    stageTop(runFrom, 0, 7, kSpades);
    stageTop(runTo, 0, 9, kClubs);
    stageTop(single, 0, 13, kDiamonds);
    expectSameTable(*game, server);
    CMNPile* lastCell = local->freeCells.back().get();

    auto runMove = localMove(runFrom, runFrom->getNumCards() - 2, runTo);
    ASSERT_NE(runMove, nullptr);
    ASSERT_EQ(runMove->stackSize, 2);
    auto first = immediateMoveOfSeat1(2, 3, 5);
    ASSERT_NE(first, nullptr);
    serve(*first);
    runFor(0.7);
    ASSERT_EQ(game->takenBackMoves().size(), 1u) << "the run went back, kept for the answer";
    ASSERT_EQ(runTo->topCard()->rank, 9);
    auto cellMove = localMove(single, single->getNumCards() - 1, lastCell);
    ASSERT_NE(cellMove, nullptr);
    runFor(0.7);
    ASSERT_EQ(lastCell->getNumCards(), 1);

    auto echoRun = acceptOnServer(*runMove);
    ASSERT_NE(echoRun, nullptr) << "the server's table had a free cell for the run";
    auto echoCell = acceptOnServer(*cellMove);
    ASSERT_NE(echoCell, nullptr);
    switch (road) {
        case Road::EchoByEcho:
            serve(*echoRun);
            runFor(0.7);
            serve(*echoCell);
            runFor(0.7);
            break;
        case Road::BeforeAnImmediateMove: {
            auto next = immediateMoveOfSeat1(4, 5, 3);
            ASSERT_NE(next, nullptr);
            for (CMNMoveMsg* m : {echoRun.get(), echoCell.get(), next.get()}) {
                ASSERT_TRUE(peer.send(*m));
            }
            peer.deliver(session);  // all three in one receive: no frame between them
            runFor(0.7);
            break;
        }
        case Road::WithTheResult:
            ASSERT_TRUE(peer.send(*echoRun));
            ASSERT_TRUE(peer.send(*echoCell));
            sendServerResult(eEndShotClock);
            deliverWithoutFrames(3, [this] { return game->resultMessage != nullptr; });
            ASSERT_NE(game->resultMessage, nullptr);
            EXPECT_EQ(game->getGameState(), eGameStateOver);
            break;
    }
    EXPECT_TRUE(game->sentMoves().empty());
    EXPECT_TRUE(game->takenBackMoves().empty());
    EXPECT_TRUE(game->netQueue().empty());
    EXPECT_EQ(runTo->topCard()->rank, 7);
    EXPECT_EQ(lastCell->getNumCards(), 1);
    expectSameTable(*game, server);
    expectCardsKept();
    if (road != Road::WithTheResult) {
        expectNoPileLocked();
    }
}

std::string roadName(const testing::TestParamInfo<Road>& info) {
    switch (info.param) {
        case Road::EchoByEcho:
            return "EchoByEcho";
        case Road::BeforeAnImmediateMove:
            return "BeforeAnImmediateMove";
        case Road::WithTheResult:
            return "WithTheResult";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Roads, NetAcceptedRunTest,
                         testing::Values(Road::EchoByEcho, Road::BeforeAnImmediateMove,
                                         Road::WithTheResult),
                         roadName);

}  // namespace
}  // namespace qvtest
