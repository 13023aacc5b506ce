// A move the server accepted is played on the client as the server played it: the cards
// from the message's index up, judged by the target's rule as it lies here, less the limits
// that count the rest of the mover's table. Freecell shows why those are the server's: how
// long a run may be depends on the player's free cells, and an own move the client took back
// may be accepted by a server on whose table a free cell was still empty, while here a later
// own move has filled it. And the index, not the card, is what the server moved: another seat
// may have taken the card of an own move off a shared pile and laid an equal one there.
// Refused whole, with no card moved: a move whose cards are not at its index, or that its
// target does not take; a move that touches a seat's own pile for another seat (the shared
// piles are every seat's); an echo of an own move never sent, or of one already confirmed.
// Other moves that fit the client's table are played as they come: the client cannot tell
// them from a correct server's. An own move taken back and kept for the server's answer keeps
// its record and its piles closed until that answer, wherever the answer waits.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "support/net_game_fixture.h"
#include "support/random_moves.h"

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
    // Seat 1's immediate move from one of its columns to another, the rank of its card.
    struct Seat1Move {
        size_t from;
        size_t to;
        int32_t rank;
    };
    // Serves the server's answers on `road`: each with `seconds` of frames after it; all in
    // one receive before seat 1's immediate move `next`, then `seconds` of frames; or all in
    // one receive with the game's result, no frame between them.
    void serveOnRoad(Road road, std::initializer_list<CMNNetMsg*> answers, Seat1Move next,
                     double seconds) {
        switch (road) {
            case Road::EchoByEcho:
                for (CMNNetMsg* m : answers) {
                    serve(*m);
                    runFor(seconds);
                }
                break;
            case Road::BeforeAnImmediateMove: {
                auto immediate = immediateMoveOfSeat1(next.from, next.to, next.rank);
                ASSERT_NE(immediate, nullptr);
                for (CMNNetMsg* m : answers) {
                    ASSERT_TRUE(peer.send(*m));
                }
                ASSERT_TRUE(peer.send(*immediate));
                peer.deliver(session);
                runFor(seconds);
                break;
            }
            case Road::WithTheResult:
                for (CMNNetMsg* m : answers) {
                    ASSERT_TRUE(peer.send(*m));
                }
                sendServerResult(eEndShotClock);
                deliverWithoutFrames(static_cast<int>(answers.size()) + 1,
                                     [this] { return game->resultMessage != nullptr; });
                ASSERT_NE(game->resultMessage, nullptr);
                EXPECT_EQ(game->getGameState(), eGameStateOver);
                break;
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
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {echoRun.get(), echoCell.get()}, {4, 5, 3}, 0.7));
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
    int32_t seats = 2;
};

class NetFaultyServerTest : public NetAcceptedTest,
                            public testing::WithParamInterface<std::tuple<FaultyCase, Delivery>> {
public:
    void SetUp() override {
        startNetGame(11, std::get<0>(GetParam()).type, std::get<0>(GetParam()).seats);
    }

    using NetAcceptedTest::acceptOnServer;
    using NetAcceptedTest::buildFoundation;
    using NetAcceptedTest::localMove;
    using NetAcceptedTest::moveTopOnBoth;
    using NetAcceptedTest::remoteMove;
    using NetAcceptedTest::runFor;
    using NetAcceptedTest::seat;
    using NetAcceptedTest::serve;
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
    ASSERT_NO_FATAL_FAILURE(serveBy(delivery, *m, 0.7));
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
    // Another seat's cards onto or off the player's own piles: each fits by the card rules,
    // so only whose pile it is refuses it (the controls below play the same moves on the
    // mover's own piles and the shared ones).
    {"AnotherSeatsCardOntoTheOwnColumn", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.stage(t.column(1, 0), 8, kDiamonds);
         t.stage(t.column(0, 0), 9, kSpades);
         return t.topOf(t.column(1, 0), t.column(0, 0));
     }},
    {"AnotherSeatsWasteOntoTheOwnStock", eGameKlondike,
     [](NetFaultyServerTest& t) {
         CMNPlayer* other = t.seat(1);
         for (int i = 0; i < 3; ++i) {
             t.moveTopOnBoth(other->stock.get(), other->waste.get());
         }
         return t.remoteMove(other, other->waste.get(), 0, t.seat(0)->stock.get());
     }},
    {"AnotherSeatsCardIntoTheOwnFreeCell", eGameFreecell,
     [](NetFaultyServerTest& t) {
         return t.topOf(t.column(1, 0), t.seat(0)->freeCells.at(0).get());
     }},
    {"AnotherSeatTakesTheOwnColumnsAce", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.stage(t.column(0, 0), 1, kSpades);
         return t.topOf(t.column(0, 0), t.foundation(0));
     }},
    {"AnotherSeatsCardOntoAThirdSeatsColumn", eGameKlondike,
     [](NetFaultyServerTest& t) {
         t.stage(t.column(1, 0), 8, kDiamonds);
         t.stage(t.column(2, 0), 9, kSpades);
         return t.topOf(t.column(1, 0), t.column(2, 0));
     },
     3},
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
    {"ARepeatedEchoOfAnOwnMove", eGameKlondike,
     [](NetFaultyServerTest& t) -> std::unique_ptr<CMNMoveMsg> {
         // K: the 5 of hearts from column a onto the 6 of clubs; L: the 4 of spades onto the 5
         // of diamonds K uncovered on a. Both echoed; K's echo again would move the 4 of spades,
         // which fits on K's 5 of hearts.
         CMNPile* a = t.column(0, 2);
         CMNPile* b = t.column(0, 3);
         CMNPile* c = t.column(0, 4);
         t.stageTop(a, 1, 5, kDiamonds);
         t.stage(a, 5, kHearts);
         t.stage(b, 6, kClubs);
         t.stage(c, 4, kSpades);
         std::unique_ptr<CMNMoveMsg> echoK;
         for (auto [from, to] : {std::pair{a, b}, std::pair{c, a}}) {
             auto sent = t.localMove(from, from->getNumCards() - 1, to);
             auto echo = sent != nullptr ? t.acceptOnServer(*sent) : nullptr;
             if (echo == nullptr) {
                 return nullptr;
             }
             t.serve(*echo);
             t.runFor(0.7);
             if (echoK == nullptr) {
                 echoK = std::move(echo);
             }
         }
         return echoK;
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

INSTANTIATE_TEST_SUITE_P(Cases, NetFaultyServerTest,
                         testing::Combine(testing::ValuesIn(kFaultyCases),
                                          testing::Values(Delivery::Queued, Delivery::Immediate,
                                                          Delivery::WithTheResult)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    deliveryName(std::get<1>(info.param));
                         });

// The controls of the seats' piles: moves a correct server sends, each played as the server
// played it on every road: a seat's cards on its own piles, onto and off the shared
// foundations and middle piles, and the dealer's feed without a player.
class NetSeatPilesTest;
struct SeatPilesCase {
    const char* name;
    int32_t type;
    // Stages both tables, makes the move on the server's table and returns its message.
    std::function<std::unique_ptr<CMNMoveMsg>(NetSeatPilesTest&)> make;
};

class NetSeatPilesTest : public NetAcceptedTest,
                         public testing::WithParamInterface<std::tuple<SeatPilesCase, Delivery>> {
public:
    void SetUp() override { startNetGame(11, std::get<0>(GetParam()).type, 2); }

    using NetAcceptedTest::buildFoundation;
    using NetAcceptedTest::runFor;
    using NetAcceptedTest::seat;
    using NetAcceptedTest::serve;

    // On the server's table.
    CMNPile* pile(const CMNPile* onClient) { return server.findPileById(onClient->id); }
    CMNPile* column(int32_t seatIndex, size_t i) { return seat(seatIndex)->columns.at(i).get(); }
    CMNPile* foundation(size_t i) { return game->foundations.at(i).get(); }
    CMNPile* middle(size_t i) { return game->middlePiles.at(i).get(); }
    // Gives the top card of the pile a rank and suit, face up, on both tables.
    void stage(CMNPile* pile, int32_t rank, int32_t suit) {
        stageTop(pile, 0, rank, suit);
        for (CMNGameInstance* table : bothTables()) {
            table->findPileById(pile->id)->topCard()->setFaceUp(true);
        }
    }
    // Seat 1 moves the top card of `from` onto `to` on the server's table.
    std::unique_ptr<CMNMoveMsg> seat1Top(CMNPile* from, CMNPile* to) {
        CMNPile* source = pile(from);
        return peerMove(server.getPlayerById(seat(1)->id), source, source->getNumCards() - 1,
                        pile(to));
    }
    // The dealer turns the frog pile's top card up onto the middle pile on the server's table.
    std::unique_ptr<CMNMoveMsg> dealerFeeds(CMNPile* middle) {
        auto m = dealerFeed(server, pile(middle));
        if (m == nullptr) {
            ADD_FAILURE() << "the peer's model refused the feed";
        }
        return m;
    }
};

TEST_P(NetSeatPilesTest, IsPlayedAsTheServerPlayedIt) {
    const SeatPilesCase& c = std::get<0>(GetParam());
    const Delivery delivery = std::get<1>(GetParam());
    std::unique_ptr<CMNMoveMsg> m = c.make(*this);
    ASSERT_NE(m, nullptr);
    CMNPile* target = game->findPileById(m->targetPileId);
    ASSERT_NE(target, nullptr);
    const int32_t before = target->getNumCards();
    ASSERT_NO_FATAL_FAILURE(serveBy(delivery, *m, 1.0));
    EXPECT_EQ(target->getNumCards(), before + m->stackSize);
    expectServersTable(delivery != Delivery::WithTheResult);
}

const SeatPilesCase kSeatPilesCases[] = {
    {"ASeatsCardOntoItsOwnColumn", eGameKlondike,
     [](NetSeatPilesTest& t) {
         t.stage(t.column(1, 0), 8, kDiamonds);
         t.stage(t.column(1, 1), 9, kSpades);
         return t.seat1Top(t.column(1, 0), t.column(1, 1));
     }},
    {"ASeatsCardIntoItsOwnFreeCell", eGameFreecell,
     [](NetSeatPilesTest& t) {
         return t.seat1Top(t.column(1, 0), t.seat(1)->freeCells.at(0).get());
     }},
    {"ASeatsAceOntoASharedFoundation", eGameKlondike,
     [](NetSeatPilesTest& t) {
         t.stage(t.column(1, 0), 1, kSpades);
         return t.seat1Top(t.column(1, 0), t.foundation(0));
     }},
    {"ASeatTakesAFoundationCardOntoItsColumn", eGameKlondike,
     [](NetSeatPilesTest& t) {
         t.buildFoundation(t.foundation(0), 5, kHearts);
         t.stage(t.column(1, 0), 6, kClubs);
         return t.seat1Top(t.foundation(0), t.column(1, 0));
     }},
    {"ASeatsCardOntoASharedMiddlePile", eGameRuvodAdad,
     [](NetSeatPilesTest& t) -> std::unique_ptr<CMNMoveMsg> {
         // The dealer's card first, then the seat's card on it.
         auto feed = t.dealerFeeds(t.middle(0));
         if (feed == nullptr) {
             return nullptr;
         }
         t.serve(*feed);
         t.runFor(1.0);
         t.stage(t.middle(0), 7, kHearts);
         t.stage(t.column(1, 0), 8, kClubs);
         return t.seat1Top(t.column(1, 0), t.middle(0));
     }},
    {"TheDealersCardOntoAMiddlePile", eGameRuvodAdad,
     [](NetSeatPilesTest& t) { return t.dealerFeeds(t.middle(1)); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, NetSeatPilesTest,
                         testing::Combine(testing::ValuesIn(kSeatPilesCases),
                                          testing::Values(Delivery::Queued, Delivery::Immediate,
                                                          Delivery::WithTheResult)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    deliveryName(std::get<1>(info.param));
                         });

// Own moves taken back and kept for the server's answer (Klondike, two seats): the player takes
// the 5 of hearts off a shared foundation onto its column, and seat 1 takes the same card off
// first, so that the client takes the move back and keeps it.
class NetKeptMoveTest : public NetAcceptedTest, public testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        startNetGame(7, eGameKlondike, 2);
        if (HasFatalFailure()) {
            return;
        }
        stage();
    }
    void stage() {
        other = server.getPlayerById(seat(1)->id);
        foundation = game->foundations.at(0).get();
        buildFoundation(foundation, 5, kHearts);
        mine = local->columns.at(0).get();
        stageTop(mine, 0, 6, kSpades);
        stageTop(theirs(0), 0, 6, kClubs);
        expectSameTable(*game, server);
    }
    CMNPile* theirs(size_t i) { return seat(1)->columns.at(i).get(); }
    // Seat 1 moves the cards from `index` up (the top card when -1) on the server's table.
    std::unique_ptr<CMNMoveMsg> seat1Move(CMNPile* from, CMNPile* to, int32_t index = -1) {
        CMNPile* source = server.findPileById(from->id);
        return peerMove(other, source, index < 0 ? source->getNumCards() - 1 : index,
                        server.findPileById(to->id));
    }
    // The player's move K, taken back for seat 1's move that takes its card first.
    std::unique_ptr<CMNMoveMsg> keptMove() {
        auto k = localMove(foundation, 4, mine);
        if (k == nullptr) {
            return nullptr;
        }
        auto first = seat1Move(foundation, theirs(0));
        if (first == nullptr) {
            return nullptr;
        }
        serve(*first);
        runFor(1.0);
        EXPECT_NE(game->findPendingMove(k->sequenceNumber), nullptr) << "K went back, kept";
        return k;
    }
    void expectKeptClosed(const CMNMoveMsg& k) {
        EXPECT_NE(game->findPendingMove(k.sequenceNumber), nullptr) << "K's record is gone";
        EXPECT_TRUE(stack(foundation)->netLocked) << "K's foundation opened";
        EXPECT_TRUE(stack(mine)->netLocked) << "K's column opened";
    }
    // No kept move was finished as one the server never answered (the fixture's log).
    void expectNoneFinishedUnanswered() {
        const std::string log = readFile(home.file("Log1.txt"));
        EXPECT_EQ(log.find("got no answer before"), std::string::npos) << log;
    }

    CMNPlayer* other = nullptr;  // seat 1 on the server's table
    CMNPile* foundation = nullptr;
    CMNPile* mine = nullptr;
};

// An echo of an own move never sent answers nothing: the kept move stays kept, its piles
// closed, until its own answer.
TEST_P(NetKeptMoveTest, ANeverSentEchoLeavesAKeptMoveAsItIs) {
    const Road road = GetParam();
    auto k = keptMove();
    ASSERT_NE(k, nullptr);
    expectKeptClosed(*k);
    // It would fit: only that it was never sent refuses it.
    CMNPile* from = local->columns.at(4).get();
    CMNPile* to = local->columns.at(5).get();
    stageTop(from, 0, 5, kHearts);
    stageTop(to, 0, 6, kSpades);
    auto never = remoteMove(local, from, from->getNumCards() - 1, to);
    never->value = k->sequenceNumber + 1000;
    // With the result, the server never answers K: it stays kept through the end.
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {never.get()}, {2, 3, 9}, 0.7));
    expectKeptClosed(*k);
    if (road == Road::WithTheResult) {
        expectSameTable(*game, server);
        expectCardsKept();
        return;
    }
    refuse(k->sequenceNumber, other->id);
    runFor(0.7);
    expectServersTable();
}

// A refusal of no own move sent (a number above every move sent, or the number of an own stock
// click, which the server echoes and never refuses) answers nothing either: the kept move
// stays kept, its piles closed, until its own answer.
TEST_P(NetKeptMoveTest, ARefusalOfNoMoveSentLeavesAKeptMoveAsItIs) {
    const Road road = GetParam();
    auto k = keptMove();
    ASSERT_NE(k, nullptr);
    game->dealFromStock(local, false);
    runFor(0.5);
    auto click = readSent<CMNStockClickMsg>(kMsgStockClick);
    ASSERT_NE(click, nullptr);
    ASSERT_GT(click->sequenceNumber, k->sequenceNumber);
    CMNMoveRejectedMsg above;
    above.first = click->sequenceNumber + 1000;
    CMNMoveRejectedMsg ofTheClick;
    ofTheClick.first = click->sequenceNumber;
    // With the result, the server never answers K nor the click: both go back at the end.
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {&above, &ofTheClick}, {2, 3, 9}, 0.7));
    expectKeptClosed(*k);
    if (road == Road::WithTheResult) {
        expectSameTable(*game, server);
        expectCardsKept();
        return;
    }
    refuse(k->sequenceNumber, other->id);
    server.dealFromStock(server.getPlayerById(ownId), true);
    CMNStockClickMsg echo;
    echo.value = ownId;
    serve(echo);
    runFor(0.7);
    expectServersTable();
}

// Both own moves K and S are taken back and kept, each for a seat that took its card off a
// foundation first and then laid an equal one there, and the server accepts both. K's echo
// comes behind seat 1's card onto K's foundation, which waits for that seat's earlier move to
// land; S's echo comes after it in the same walk of the queue and plays. K's answer waits in
// that walk: K stays kept, its piles closed, until it plays (a pile opened early takes the
// player's next card, which K's own answer would then take back).
TEST_P(NetKeptMoveTest, AKeptMoveWhoseAnswerWaitsInTheWalkStaysKept) {
    const Road road = GetParam();
    CMNPile* foundation2 = game->foundations.at(1).get();
    buildFoundation(foundation2, 3, kClubs);
    CMNPile* mine2 = local->columns.at(1).get();
    stageTop(mine2, 0, 4, kDiamonds);
    stageTop(theirs(2), 0, 4, kHearts);
    stageTop(theirs(3), 0, 3, kClubs);
    // Seat 1's column 1: the 5 of hearts face down under a 9 of spades that goes on a 10.
    stageTop(theirs(1), 1, 5, kHearts);
    stageTop(theirs(1), 0, 9, kSpades);
    stageTop(theirs(5), 0, 10, kHearts);
    CMNPile* spare = local->columns.at(4).get();
    stageTop(spare, 0, 5, kDiamonds);
    const int32_t equalCard = theirs(1)->getCardAt(0)->getId();

    auto k = localMove(foundation, 4, mine);
    ASSERT_NE(k, nullptr);
    auto s = localMove(foundation2, 2, mine2);
    ASSERT_NE(s, nullptr);
    for (auto [from, to] : {std::pair{foundation2, theirs(2)}, std::pair{theirs(3), foundation2},
                            std::pair{foundation, theirs(0)}}) {
        auto m = seat1Move(from, to);
        ASSERT_NE(m, nullptr);
        serve(*m);
        runFor(1.0);
    }
    ASSERT_EQ(game->takenBackMoves().size(), 2u) << "K and S went back, kept";
    auto uncover = seat1Move(theirs(1), theirs(5));
    ASSERT_NE(uncover, nullptr);
    auto layEqual = seat1Move(theirs(1), foundation, 0);
    ASSERT_NE(layEqual, nullptr);
    auto echoK = acceptOnServer(*k);
    ASSERT_NE(echoK, nullptr);
    auto echoS = acceptOnServer(*s);
    ASSERT_NE(echoS, nullptr);
    for (CMNMoveMsg* m : {uncover.get(), layEqual.get(), echoK.get(), echoS.get()}) {
        ASSERT_TRUE(peer.send(*m));
    }
    switch (road) {
        case Road::EchoByEcho: {
            peer.deliver(session);
            frame();  // one walk: seat 1's card flies, its next and K's echo wait, S's echo plays
            ASSERT_EQ(game->findPendingMove(s->sequenceNumber), nullptr) << "S's echo played";
            expectKeptClosed(*k);
            // The player drops a card on K's column as soon as it opens.
            std::unique_ptr<CMNMoveMsg> dropped;
            if (!stack(mine)->netLocked) {
                dropped = localMove(spare, spare->getNumCards() - 1, mine);
            }
            runFor(1.5);
            EXPECT_TRUE(game->takenBackMoves().empty()) << "an own move went back for K's echo";
            if (dropped != nullptr) {
                refuse(dropped->sequenceNumber, -1);  // K's card lies there on the server
                runFor(1.0);
            }
            break;
        }
        case Road::BeforeAnImmediateMove: {
            auto next = immediateMoveOfSeat1(6, 4, 7);
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(peer.send(*next));
            peer.deliver(session);
            runFor(1.5);
            break;
        }
        case Road::WithTheResult:
            sendServerResult(eEndShotClock);
            deliverWithoutFrames(5, [this] { return game->resultMessage != nullptr; });
            ASSERT_NE(game->resultMessage, nullptr);
            break;
    }
    ASSERT_FALSE(mine->isEmpty());
    EXPECT_EQ(mine->topCard()->getId(), equalCard);
    expectNoneFinishedUnanswered();
    expectServersTable(road != Road::WithTheResult);
}

// The control: an echo of a kept move that a later answer finished (the server answered the
// later move first) is no repeat and still plays, as the server played it.
TEST_P(NetKeptMoveTest, AnEchoOfAKeptMoveFinishedUnansweredStillPlays) {
    const Road road = GetParam();
    auto k = keptMove();
    ASSERT_NE(k, nullptr);
    stageTop(theirs(1), 0, 5, kHearts);
    const int32_t equalCard = theirs(1)->topCard()->getId();
    auto layEqual = seat1Move(theirs(1), foundation);
    ASSERT_NE(layEqual, nullptr);
    serve(*layEqual);
    runFor(1.0);
    CMNPile* from = local->columns.at(4).get();
    CMNPile* to = local->columns.at(5).get();
    stageTop(from, 0, 5, kDiamonds);
    stageTop(to, 0, 6, kSpades);
    auto later = localMove(from, from->getNumCards() - 1, to);
    ASSERT_NE(later, nullptr);
    auto echoK = acceptOnServer(*k);
    ASSERT_NE(echoK, nullptr);
    auto echoLater = acceptOnServer(*later);
    ASSERT_NE(echoLater, nullptr);
    serve(*echoLater);
    runFor(0.7);
    ASSERT_EQ(game->findPendingMove(k->sequenceNumber), nullptr) << "K finished unanswered";
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {echoK.get()}, {2, 3, 9}, 1.0));
    ASSERT_FALSE(mine->isEmpty());
    EXPECT_EQ(mine->topCard()->getId(), equalCard);
    expectServersTable(road != Road::WithTheResult);
}

INSTANTIATE_TEST_SUITE_P(Roads, NetKeptMoveTest,
                         testing::Values(Road::EchoByEcho, Road::BeforeAnImmediateMove,
                                         Road::WithTheResult),
                         [](const auto& info) { return roadName(info.param); });

// Own stock clicks across a table the server sends anew (here a new deal, staged as above).
class NetClickAcrossSetUpTest : public NetKeptMoveTest {
protected:
    void newTable() {
        server.clear();
        ASSERT_TRUE(server.setupLocalGame(eGameKlondike, 2, 2));
        server.setGameState(eGameStateCountDown);
        server.setGameState(eGameStatePlay);
        ASSERT_EQ(server.getPlayer(0)->id, ownId);
        ASSERT_NO_FATAL_FAILURE(resendSetup());
        stage();
    }
    std::unique_ptr<CMNStockClickMsg> ownClick() {
        game->dealFromStock(local, false);
        runFor(0.5);
        return readSent<CMNStockClickMsg>(kMsgStockClick);
    }
    // The server deals a click of the player's and echoes it.
    void echoClick() {
        server.dealFromStock(server.getPlayerById(ownId), true);
        CMNStockClickMsg echo;
        echo.value = ownId;
        serve(echo);
    }
};

// A click sent before the server sent its table anew is echoed after that table and ahead of
// everything sent since (the server answers in order): it is dealt here from its echo, and it
// answers none of the moves sent on the new table, so K stays kept until its own answer.
TEST_F(NetClickAcrossSetUpTest, AnEarlierTablesClickAnswersNoMoveSentSince) {
    ASSERT_NE(ownClick(), nullptr);
    ASSERT_NO_FATAL_FAILURE(newTable());
    auto k = keptMove();
    ASSERT_NE(k, nullptr);
    ASSERT_NE(ownClick(), nullptr);
    echoClick();
    runFor(0.7);
    expectKeptClosed(*k);
    expectNoneFinishedUnanswered();
    refuse(k->sequenceNumber, other->id);
    echoClick();
    runFor(0.7);
    expectServersTable();
}

// A click whose echo waits (here for the game to be in play) when the server sends its table
// anew is in that table: the next click's echo is that click's, and it deals nothing more.
TEST_F(NetClickAcrossSetUpTest, AClickEchoWaitingAtANewTableAwaitsNothingMore) {
    ASSERT_NE(ownClick(), nullptr);
    game->setGameState(eGameStateCountDown);
    echoClick();
    ASSERT_EQ(game->netQueue().size(), 1u) << "the echo did not wait";
    ASSERT_NO_FATAL_FAILURE(newTable());
    ASSERT_NE(ownClick(), nullptr);
    echoClick();
    runFor(0.7);
    expectServersTable();
}

}  // namespace
}  // namespace qvtest
