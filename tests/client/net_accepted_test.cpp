// A move the server accepted is played on the client as the server played it: the cards
// from the message's index up, judged by the target's rule as it lies here, less the limits
// that count the rest of the mover's table. Freecell shows why those are the server's: how
// long a run may be depends on the player's free cells, and an own move the client took back
// may be accepted by a server on whose table a free cell was still empty, while here a later
// own move has filled it. And the index, not the card, is what the server moved: another seat
// may have taken the card of an own move off a shared pile and laid an equal one there. A move
// no correct server sends is refused whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/net_game_fixture.h"

namespace qvtest {
namespace {

constexpr int32_t kHearts = 1;
constexpr int32_t kDiamonds = 2;
constexpr int32_t kSpades = 3;
constexpr int32_t kClubs = 4;

// How the server's answers to the two own moves reach the client.
enum class Road { EchoByEcho, BeforeAnImmediateMove, WithTheResult };

std::string roadName(Road road) {
    switch (road) {
        case Road::EchoByEcho:
            return "EchoByEcho";
        case Road::BeforeAnImmediateMove:
            return "BeforeAnImmediateMove";
        case Road::WithTheResult:
            return "WithTheResult";
    }
    return "Unknown";
}

class NetAcceptedTest : public NetGameTest {
protected:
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
    // Lays the top `count` cards of the local player's stock (or last column) on `pile` on
    // both tables, face up: the ace to `count` of `suit`.
    void buildFoundation(CMNPile* pile, int32_t count, int32_t suit) {
        CMNPile* from = local->stock && local->stock->getNumCards() >= count
                            ? local->stock.get()
                            : local->columns.back().get();
        for (int32_t rank = 1; rank <= count; ++rank) {
            moveTopOnBoth(from, pile);
            stageTop(pile, 0, rank, suit);
        }
        if (from->type == ePileColumn) {
            for (CMNGameInstance* table : bothTables()) {
                table->findPileById(from->id)->setTopCardFaceUp(true);
            }
        }
    }
    // Every message answered, every card once on the table, each pile as the server has it.
    void expectServersTable(bool unlocked = true) {
        EXPECT_TRUE(game->sentMoves().empty());
        EXPECT_TRUE(game->takenBackMoves().empty());
        EXPECT_TRUE(game->netQueue().empty());
        expectSameTable(*game, server);
        expectCardsKept();
        if (unlocked) {
            expectNoPileLocked();
        }
    }
};

class NetAcceptedRunTest : public NetAcceptedTest, public testing::WithParamInterface<Road> {
protected:
    void SetUp() override { startNetGame(5, eGameFreecell, 3); }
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
    EXPECT_EQ(runTo->topCard()->rank, 7);
    EXPECT_EQ(lastCell->getNumCards(), 1);
    expectServersTable(road != Road::WithTheResult);
}

INSTANTIATE_TEST_SUITE_P(Roads, NetAcceptedRunTest,
                         testing::Values(Road::EchoByEcho, Road::BeforeAnImmediateMove,
                                         Road::WithTheResult),
                         [](const auto& info) { return roadName(info.param); });

// An own move K takes the 5 of hearts (x, the player's card) off a shared foundation. Before
// the server reads K, seat 1 takes x onto its own column and lays its own 5 of hearts (w)
// there; the client takes K back for the first, and keeps it for the server's answer. The
// server then reads K: at its index lies w, one card as K says, and it fits: accepted. The
// client must move w, as the server did.
struct ReplayCase {
    const char* name;
    int32_t type;
    bool intoFreeCell;  // K goes into the player's free cell, else onto a column's black 6
};
enum class ReplayRoad { EchoByEcho, TakeAwayImmediate, WithTheResult };

class NetReplayedOwnMoveTest
    : public NetAcceptedTest,
      public testing::WithParamInterface<std::tuple<ReplayCase, ReplayRoad>> {
protected:
    void SetUp() override {
        startNetGame(7, std::get<0>(GetParam()).type, 2);
        if (HasFatalFailure()) {
            return;
        }
        foundation = game->foundations.at(0).get();
        buildFoundation(foundation, 5, kHearts);
        if (std::get<0>(GetParam()).intoFreeCell) {
            mine = local->freeCells.at(0).get();
        } else {
            mine = local->columns.at(0).get();
            stageTop(mine, 0, 6, kSpades);
        }
        other = server.getPlayerById(seat(1)->id);
        stageTop(seat(1)->columns.at(0).get(), 0, 6, kClubs);
        stageTop(seat(1)->columns.at(1).get(), 0, 5, kHearts);
        expectSameTable(*game, server);
    }
    // Seat 1's move on the server's table, sent as the server's message.
    std::unique_ptr<CMNMoveMsg> seat1Move(CMNPile* from, CMNPile* to, int32_t value) {
        CMNPile* source = server.findPileById(from->id);
        auto m = peerMove(other, source, source->getNumCards() - 1, server.findPileById(to->id));
        if (m != nullptr) {
            m->value = value;
        }
        return m;
    }

    CMNPile* foundation = nullptr;
    CMNPile* mine = nullptr;
    CMNPlayer* other = nullptr;  // seat 1 on the server's table
};

TEST_P(NetReplayedOwnMoveTest, TheCardAtTheIndexMovesThoughAnotherTookTheOwnCard) {
    const ReplayRoad road = std::get<1>(GetParam());
    const int32_t ownCard = foundation->topCard()->getId();
    auto own = localMove(foundation, 4, mine);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(mine->topCard()->getId(), ownCard);

    auto takeAway = seat1Move(foundation, seat(1)->columns.at(0).get(), 801);
    ASSERT_NE(takeAway, nullptr);
    takeAway->immediate = road == ReplayRoad::TakeAwayImmediate;
    serve(*takeAway);
    runFor(0.7);
    ASSERT_EQ(game->takenBackMoves().size(), 1u) << "the own move went back, kept";
    auto layDown = seat1Move(seat(1)->columns.at(1).get(), foundation, 802);
    ASSERT_NE(layDown, nullptr);
    const int32_t theirCard = server.findPileById(foundation->id)->topCard()->getId();
    serve(*layDown);
    runFor(0.7);
    ASSERT_EQ(foundation->topCard()->getId(), theirCard);

    auto echo = acceptOnServer(*own);
    ASSERT_NE(echo, nullptr) << "the server's model takes the card at the index";
    if (road == ReplayRoad::WithTheResult) {
        ASSERT_TRUE(peer.send(*echo));
        sendServerResult(eEndShotClock);
        deliverWithoutFrames(2, [this] { return game->resultMessage != nullptr; });
        ASSERT_NE(game->resultMessage, nullptr);
    } else {
        serve(*echo);
        runFor(0.7);
    }
    EXPECT_EQ(mine->topCard()->getId(), theirCard);
    expectServersTable(road != ReplayRoad::WithTheResult);
}

// The control: nothing takes the place of the own card, so the server refuses the own move.
TEST_P(NetReplayedOwnMoveTest, RefusedWhenNothingTakesThePlaceOfTheOwnCard) {
    const ReplayRoad road = std::get<1>(GetParam());
    auto own = localMove(foundation, 4, mine);
    ASSERT_NE(own, nullptr);
    auto takeAway = seat1Move(foundation, seat(1)->columns.at(0).get(), 801);
    ASSERT_NE(takeAway, nullptr);
    takeAway->immediate = road == ReplayRoad::TakeAwayImmediate;
    serve(*takeAway);
    runFor(0.7);
    CMNMoveRejectedMsg refusal;
    refusal.first = own->sequenceNumber;
    refusal.second = other->id;
    if (road == ReplayRoad::WithTheResult) {
        ASSERT_TRUE(peer.send(refusal));
        sendServerResult(eEndShotClock);
        deliverWithoutFrames(2, [this] { return game->resultMessage != nullptr; });
        ASSERT_NE(game->resultMessage, nullptr);
    } else {
        serve(refusal);
        runFor(0.7);
    }
    EXPECT_EQ(foundation->getNumCards(), 4);
    expectServersTable(road != ReplayRoad::WithTheResult);
}

std::string replayName(const testing::TestParamInfo<std::tuple<ReplayCase, ReplayRoad>>& info) {
    const char* road = "EchoByEcho";
    if (std::get<1>(info.param) == ReplayRoad::TakeAwayImmediate) {
        road = "TakeAwayImmediate";
    } else if (std::get<1>(info.param) == ReplayRoad::WithTheResult) {
        road = "WithTheResult";
    }
    return std::string(std::get<0>(info.param).name) + "_" + road;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NetReplayedOwnMoveTest,
    testing::Combine(testing::Values(ReplayCase{"KlondikeOntoAColumn", eGameKlondike, false},
                                     ReplayCase{"FreecellIntoAFreeCell", eGameFreecell, true}),
                     testing::Values(ReplayRoad::EchoByEcho, ReplayRoad::TakeAwayImmediate,
                                     ReplayRoad::WithTheResult)),
    replayName);

// Moves no correct server sends: each is dropped whole on every road, and no card moves.
class NetFaultyServerTest;
struct FaultyCase {
    const char* name;
    int32_t type;
    // Stages both tables and returns the server's message.
    std::function<std::unique_ptr<CMNMoveMsg>(NetFaultyServerTest&)> make;
};

// How the faulty message comes: queued as any move, as an immediate move, or with the result.
enum class Delivery { Queued, Immediate, WithTheResult };

class NetFaultyServerTest : public NetAcceptedTest,
                            public testing::WithParamInterface<std::tuple<FaultyCase, Delivery>> {
public:
    void SetUp() override { startNetGame(11, std::get<0>(GetParam()).type, 2); }

    using NetAcceptedTest::buildFoundation;
    using NetAcceptedTest::remoteMove;
    using NetAcceptedTest::seat;
    using NetAcceptedTest::stageTop;

    CMNPile* column(int32_t seatIndex, size_t i) { return seat(seatIndex)->columns.at(i).get(); }
    std::unique_ptr<CMNMoveMsg> topOf(CMNPile* from, CMNPile* to) {
        return remoteMove(seat(1), from, from->getNumCards() - 1, to);
    }
    void stage(CMNPile* pile, int32_t rank, int32_t suit) { stageTop(pile, 0, rank, suit); }
    CMNPile* foundation(size_t i) { return game->foundations.at(i).get(); }
    void closeOnBoth(CMNPile* pile) {
        for (CMNGameInstance* table : bothTables()) {
            table->findPileById(pile->id)->reverse(true);
        }
        stack(pile)->layoutCards(false);
    }
};

TEST_P(NetFaultyServerTest, IsDroppedAndNoCardMoves) {
    const FaultyCase& c = std::get<0>(GetParam());
    const Delivery delivery = std::get<1>(GetParam());
    std::unique_ptr<CMNMoveMsg> m = c.make(*this);
    ASSERT_NE(m, nullptr);
    expectSameTable(*game, server);
    switch (delivery) {
        case Delivery::Queued:
            serve(*m);
            runFor(0.7);
            break;
        case Delivery::Immediate:
            m->immediate = true;
            serve(*m);
            runFor(0.7);
            break;
        case Delivery::WithTheResult:
            ASSERT_TRUE(peer.send(*m));
            sendServerResult(eEndShotClock);
            deliverWithoutFrames(2, [this] { return game->resultMessage != nullptr; });
            ASSERT_NE(game->resultMessage, nullptr);
            break;
    }
    expectServersTable(delivery != Delivery::WithTheResult);
}

const FaultyCase kFaultyCases[] = {
    {"AFourteenthCardOntoAClosedFoundation", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.buildFoundation(t.foundation(0), 13, kHearts);
         t.closeOnBoth(t.foundation(0));
         t.stage(t.column(1, 0), 1, kSpades);
         return t.topOf(t.column(1, 0), t.foundation(0));
     }},
    {"AColumnWithFaceDownCardsOntoAnEmptyFoundation", eGameKlondike,
     [](NetFaultyServerTest& t) {
         return t.remoteMove(t.seat(1), t.column(1, 6), 0, t.foundation(1));
     }},
    {"AFiveOfClubsOntoANineOfHearts", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.stage(t.column(1, 0), 5, kClubs);
         t.stage(t.column(1, 1), 9, kHearts);
         return t.topOf(t.column(1, 0), t.column(1, 1));
     }},
    {"AnotherSeatsCardOntoTheOwnColumn", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.stage(t.column(1, 0), 2, kDiamonds);
         t.stage(t.column(0, 0), 9, kSpades);
         return t.topOf(t.column(1, 0), t.column(0, 0));
     }},
    {"AnotherSeatsCardOntoTheOwnStock", eGameKlondike,
     [](NetFaultyServerTest& t) { return t.topOf(t.column(1, 0), t.seat(0)->stock.get()); }},
    {"TwoCardsIntoOneFreeCell", eGameFreecell,
     [](NetFaultyServerTest& t) {
         CMNPile* from = t.column(1, 0);
         t.stageTop(from, 1, 8, kHearts);
         t.stage(from, 7, kSpades);
         return t.remoteMove(t.seat(1), from, from->getNumCards() - 2,
                             t.seat(1)->freeCells.at(0).get());
     }},
    {"AnEchoOfAnOwnMoveNeverSent", eGameKlondike,
     [](NetFaultyServerTest& t) {
         // It would fit: only that it was never sent refuses it.
         t.stage(t.column(0, 0), 5, kHearts);
         t.stage(t.column(0, 1), 6, kSpades);
         auto m = t.remoteMove(t.seat(0), t.column(0, 0), t.column(0, 0)->getNumCards() - 1,
                               t.column(0, 1));
         m->value = 4000;
         return m;
     }},
    {"ACardCountThatMatchesNothing", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.stage(t.column(1, 0), 5, kHearts);
         t.stage(t.column(1, 1), 6, kSpades);
         auto m = t.topOf(t.column(1, 0), t.column(1, 1));
         m->stackSize = 200;
         return m;
     }},
};

std::string deliveryName(Delivery delivery) {
    switch (delivery) {
        case Delivery::Queued:
            return "Queued";
        case Delivery::Immediate:
            return "Immediate";
        case Delivery::WithTheResult:
            return "WithTheResult";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Cases, NetFaultyServerTest,
                         testing::Combine(testing::ValuesIn(kFaultyCases),
                                          testing::Values(Delivery::Queued, Delivery::Immediate,
                                                          Delivery::WithTheResult)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    deliveryName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace qvtest
