// Ruvod Adad's chain on the client is every seat's chain as the server counts it, once its
// answers are in: the local chain names the bonus and the squares the next own middle-pile move
// shows until its echo. The server counts each seat's moves and stock clicks in its own order;
// the client counts them in that order too, whatever order own take-backs and flights land in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "support/net_game_fixture.h"
#include "support/random_moves.h"

namespace qvtest {
namespace {

class NetChainTest : public NetGameTest {
protected:
    static constexpr int32_t kHearts = 1;
    static constexpr int32_t kDiamonds = 2;
    static constexpr int32_t kSpades = 3;
    static constexpr int32_t kClubs = 4;

    void SetUp() override { startNetGame(17, eGameRuvodAdad, 2); }

    CMNPile* column(int32_t seatIndex, size_t i) { return seat(seatIndex)->columns.at(i).get(); }
    CMNPile* middle(size_t i) { return game->middlePiles.at(i).get(); }
    CMNPile* onServer(const CMNPile* pile) { return server.findPileById(pile->id); }
    CMNPlayer* onServer(const CMNPlayer* p) { return server.getPlayerById(p->id); }
    void stageTop(CMNPile* pile, int32_t rank, int32_t suit) {
        NetGameTest::stageTop(pile, 0, rank, suit);
        for (CMNGameInstance* table : bothTables()) {
            table->findPileById(pile->id)->topCard()->setFaceUp(true);
        }
    }
    // The dealer turns a card up onto the middle pile on the server's table.
    std::unique_ptr<CMNMoveMsg> dealerFeeds(CMNPile* pile) {
        return dealerFeed(server, onServer(pile));
    }
    // The dealer's first card on each of the first `count` middle piles, landed here.
    void feedMiddlePiles(size_t count) {
        ASSERT_GE(game->middlePiles.size(), count);
        for (size_t i = 0; i < count; ++i) {
            auto feed = dealerFeeds(middle(i));
            ASSERT_NE(feed, nullptr);
            serve(*feed);
            runFor(1.0);
        }
    }
    // The player's move of the top card of `from` onto `to`, sent.
    std::unique_ptr<CMNMoveMsg> playTop(CMNPile* from, CMNPile* to) {
        auto sent = localMove(from, from->getNumCards() - 1, to);
        runFor(0.5);
        return sent;
    }
    // The seat's move of the top card of `from` onto `to` on the server's table.
    std::unique_ptr<CMNMoveMsg> seatPlaysTop(CMNPlayer* p, CMNPile* from, CMNPile* to) {
        CMNPile* source = onServer(from);
        return peerMove(onServer(p), source, source->getNumCards() - 1, onServer(to));
    }
    void expectServersChains() {
        EXPECT_TRUE(game->sentMoves().empty());
        EXPECT_TRUE(game->netQueue().empty());
        EXPECT_TRUE(game->flights().empty());
        expectSameTable(*game, server);
        expectSameScores();  // points, progress and chains
        expectCardsKept();
    }
};

// The player plays P onto middle pile X (answered), then E onto Y and M onto X again. The
// server refuses E and plays M on its chain pile X, which the player still owns: the count
// rises to 1. Here M was counted after E, which broke the chain; once E goes, M counts again
// on the chain the server had. Either E's refusal comes first, or another seat's immediate move
// takes E and M back together before the answers; M's echo comes last, by each road.
class NetOwnChainTest : public NetChainTest,
                        public testing::WithParamInterface<std::tuple<bool, Delivery>> {};

TEST_P(NetOwnChainTest, AMoveTakenBackUnderALaterOneLeavesTheServersChain) {
    const auto [settledFirst, delivery] = GetParam();
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(3));
    CMNPile* x = middle(0);
    CMNPile* y = middle(1);
    stageTop(x, 7, kHearts);
    stageTop(column(0, 0), 8, kSpades);
    stageTop(y, 4, kClubs);
    stageTop(column(0, 1), 5, kDiamonds);
    stageTop(column(0, 2), 9, kHearts);
    auto p = playTop(column(0, 0), x);
    ASSERT_NE(p, nullptr);
    auto echoP = acceptOnServer(*p);
    ASSERT_NE(echoP, nullptr);
    serve(*echoP);
    runFor(0.5);
    auto e = playTop(column(0, 1), y);
    auto m = playTop(column(0, 2), x);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(local->chainCount, 0);  // E broke the chain here
    if (settledFirst) {
        auto feed = dealerFeeds(middle(2));
        ASSERT_NE(feed, nullptr);
        feed->immediate = true;
        serve(*feed);
        runFor(0.5);
        ASSERT_EQ(game->takenBackMoves().size(), 2u);
    }
    refuse(e->sequenceNumber, seat(1)->id);
    runFor(0.5);
    auto echoM = acceptOnServer(*m);
    ASSERT_NE(echoM, nullptr);
    ASSERT_EQ(onServer(local)->chainCount, 1);
    ASSERT_NO_FATAL_FAILURE(serveBy(delivery, *echoM, 1.0));
    EXPECT_EQ(local->getChainPileId(), x->id);
    EXPECT_EQ(local->chainCount, 1);
    expectServersChains();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetOwnChainTest,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Delivery::Queued, Delivery::Immediate,
                                                          Delivery::WithTheResult)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "SettledFirst_"
                                                                        : "RefusedFirst_") +
                                    deliveryName(std::get<1>(info.param));
                         });

// The player plays P onto X (answered) and E onto Y; another seat's immediate move takes E
// back. The player then plays M onto X: its chain pile, owned, so the count rises to 1 here.
// The server played E before M, from Y: its count stays 0. E's echo, which plays E again here,
// waits in the queue while M's, in the same receive, confirms M at once; the chain counts E
// before M all the same. M's echo comes by each road, right behind E's.
class NetOwnEchoOrderTest : public NetChainTest, public testing::WithParamInterface<Delivery> {};

TEST_P(NetOwnEchoOrderTest, AnOwnEchoConfirmedBeforeAnEarlierOneCountsAfterIt) {
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(3));
    CMNPile* x = middle(0);
    CMNPile* y = middle(1);
    stageTop(x, 7, kHearts);
    stageTop(column(0, 0), 8, kSpades);
    stageTop(y, 4, kClubs);
    stageTop(column(0, 1), 5, kDiamonds);
    stageTop(column(0, 2), 9, kHearts);
    auto p = playTop(column(0, 0), x);
    ASSERT_NE(p, nullptr);
    auto echoP = acceptOnServer(*p);
    ASSERT_NE(echoP, nullptr);
    serve(*echoP);
    runFor(0.5);
    auto e = playTop(column(0, 1), y);
    ASSERT_NE(e, nullptr);
    auto feed = dealerFeeds(middle(2));
    ASSERT_NE(feed, nullptr);
    feed->immediate = true;
    serve(*feed);
    runFor(0.5);
    ASSERT_EQ(game->takenBackMoves().size(), 1u);
    auto m = playTop(column(0, 2), x);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(local->chainCount, 1);
    auto echoE = acceptOnServer(*e);
    auto echoM = acceptOnServer(*m);
    ASSERT_NE(echoE, nullptr);
    ASSERT_NE(echoM, nullptr);
    ASSERT_EQ(onServer(local)->chainCount, 0);
    ASSERT_TRUE(peer.send(*echoE));
    ASSERT_NO_FATAL_FAILURE(serveBy(GetParam(), *echoM, 1.0));
    EXPECT_EQ(local->getChainPileId(), x->id);
    EXPECT_EQ(local->chainCount, 0);
    expectServersChains();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetOwnEchoOrderTest,
                         testing::Values(Delivery::Queued, Delivery::Immediate,
                                         Delivery::WithTheResult),
                         [](const auto& info) { return deliveryName(info.param); });

// The player's chain is X after P (answered). The player moves a whole frog column onto an
// empty one (E), and seat 1 lays a card on X. The server does not play E: its chain
// for the player is still X, with the count it had. Seat 1's card on X breaks the chain only
// for the player's next middle-pile move, through X's owner. Seat 1's move comes by each road;
// E's refusal follows it, or the result comes with it and E is never answered. (As an
// immediate move it takes E back before it lands: that road is the control.)
class NetChainPileTakenTest : public NetChainTest, public testing::WithParamInterface<Delivery> {};

TEST_P(NetChainPileTakenTest, AnOwnMoveTakenBackAfterAnotherSeatsCardOnTheChainPile) {
    const Delivery delivery = GetParam();
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(1));
    CMNPile* x = middle(0);
    stageTop(x, 7, kHearts);
    stageTop(column(0, 0), 8, kSpades);
    stageTop(column(1, 0), 9, kDiamonds);
    auto p = playTop(column(0, 0), x);
    ASSERT_NE(p, nullptr);
    auto echoP = acceptOnServer(*p);
    ASSERT_NE(echoP, nullptr);
    serve(*echoP);
    runFor(0.5);
    ASSERT_EQ(local->getChainPileId(), x->id);
    const int32_t count = local->chainCount;
    while (!column(0, 2)->isEmpty()) {
        moveTopOnBoth(column(0, 2), game->frogPile.get());
    }
    auto e = localMove(column(0, 1), 0, column(0, 2));
    ASSERT_NE(e, nullptr);
    runFor(0.5);
    auto theirs = seatPlaysTop(seat(1), column(1, 0), x);
    ASSERT_NE(theirs, nullptr);
    ASSERT_NO_FATAL_FAILURE(serveBy(delivery, *theirs, 1.0));
    if (delivery != Delivery::WithTheResult) {
        refuse(e->sequenceNumber, -1);
        runFor(0.5);
    }
    EXPECT_EQ(local->getChainPileId(), x->id);
    EXPECT_EQ(local->chainCount, count);
    expectServersChains();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetChainPileTakenTest,
                         testing::Values(Delivery::Queued, Delivery::Immediate,
                                         Delivery::WithTheResult),
                         [](const auto& info) { return deliveryName(info.param); });

// Seat 1's chain is X after its move onto X. It clicks its stock (its chain pile becomes its
// discard) and lays another card on X: the server counts the card from the discard, so the
// chain stays at 0 on X. Here the click's cards fly longer than the card does and land after
// it; the chain is counted as they came. Then a dealer's feed comes by each road.
class NetSeatChainTest : public NetChainTest, public testing::WithParamInterface<Delivery> {};

TEST_P(NetSeatChainTest, AClickAndAMoveCountInTheServersOrderWhateverLandsFirst) {
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(2));
    CMNPile* x = middle(0);
    CLIPlayer* theirs = seat(1);
    stageTop(x, 7, kHearts);
    stageTop(column(1, 0), 8, kSpades);
    stageTop(column(1, 1), 9, kDiamonds);
    auto first = seatPlaysTop(theirs, column(1, 0), x);
    ASSERT_NE(first, nullptr);
    serve(*first);
    runFor(0.5);
    ASSERT_EQ(theirs->getChainPileId(), x->id);
    ASSERT_FALSE(theirs->stock->isEmpty());
    server.dealFromStock(onServer(theirs), true);
    CMNStockClickMsg click;
    click.value = theirs->id;
    auto second = seatPlaysTop(theirs, column(1, 1), x);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(onServer(theirs)->getChainPileId(), x->id);
    ASSERT_EQ(onServer(theirs)->chainCount, 0);
    ASSERT_TRUE(peer.send(click));
    ASSERT_TRUE(peer.send(*second));
    deliverWithoutFrames(2, [&] { return game->netQueue().size() == 2; });
    frame();
    frame();
    ASSERT_FALSE(game->flights().empty()) << "the click's cards have landed already";
    auto feed = dealerFeeds(middle(1));
    ASSERT_NE(feed, nullptr);
    ASSERT_NO_FATAL_FAILURE(serveBy(GetParam(), *feed, 1.0));
    EXPECT_EQ(theirs->getChainPileId(), x->id);
    EXPECT_EQ(theirs->chainCount, 0);
    expectServersChains();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetSeatChainTest,
                         testing::Values(Delivery::Queued, Delivery::Immediate,
                                         Delivery::WithTheResult),
                         [](const auto& info) { return deliveryName(info.param); });

// Seat 1 clicks its stock until it is empty, then once more: its stock takes no recycle of the
// discard, so the last click deals nothing on the server and leaves its chain pile the
// discard. Here it counts nothing either.
TEST_F(NetChainTest, AnotherSeatsClickOnAnEmptyStockCountsNothing) {
    CLIPlayer* theirs = seat(1);
    ASSERT_FALSE(theirs->stock->isEmpty());
    const int32_t clicks = theirs->stock->getNumCards() + 1;
    for (int32_t i = 0; i < clicks; ++i) {
        server.dealFromStock(onServer(theirs), true);
        CMNStockClickMsg click;
        click.value = theirs->id;
        serve(click);
        runFor(1.0);
    }
    ASSERT_TRUE(theirs->stock->isEmpty());
    ASSERT_EQ(onServer(theirs)->getChainPileId(), theirs->waste->id);
    expectServersChains();
}

}  // namespace
}  // namespace qvtest
