// Every seat's points and progress on the client are the server's once its answers are in: the
// HUD's score table shows them all. The server sends each mover's totals after every move; an
// own move's echo carries the player's, on top of which the client keeps what it counts of the
// own moves still unanswered. Stock clicks carry no figures: both tables count them by the same
// rules (a Golf draw scores 500).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "scene/bonus_ball.h"
#include "support/net_game_fixture.h"
#include "support/random_moves.h"

namespace qvtest {
namespace {

constexpr int32_t kHearts = 1;
constexpr int32_t kSpades = 3;
constexpr int32_t kAce = 1;

// How the server's last messages reach the client: each on its own with frames after it; all
// in one receive, no frame between them; all in one receive before another seat's immediate
// move.
enum class Road { OneByOne, OneReceive, BeforeAnImmediateMove };

std::string roadName(const testing::TestParamInfo<Road>& info) {
    switch (info.param) {
        case Road::OneByOne:
            return "OneByOne";
        case Road::OneReceive:
            return "OneReceive";
        case Road::BeforeAnImmediateMove:
            return "BeforeAnImmediateMove";
    }
    return "Unknown";
}

// A bonus ball hit counts on the client alone: no message carries it. It stays on top of the
// server's totals until the echo of an own move sent after it, whose total the client sent
// with the hit in it: from then on a server that takes the totals sent has it, and one that
// counts by its own table never will.
enum class ServerKind { CountsItsOwn, TakesTheSentTotal };

std::string serverKindName(ServerKind kind) {
    return kind == ServerKind::CountsItsOwn ? "CountsItsOwn" : "TakesTheSentTotal";
}

class NetScoresTest : public NetGameTest {
protected:
    CMNPile* column(int32_t seatIndex, size_t i) { return seat(seatIndex)->columns.at(i).get(); }
    CMNPlayer* onServer(const CMNPlayer* p) { return server.getPlayerById(p->id); }
    CMNPile* onServer(const CMNPile* pile) { return server.findPileById(pile->id); }
    void stageTop(CMNPile* pile, int32_t rank, int32_t suit) {
        if (keepDecksWhole) {
            stageCardSwapped(pile->id, pile->getNumCards() - 1, rank, suit);
        } else {
            stageCard(pile->id, pile->getNumCards() - 1, rank, suit);
        }
        for (CMNGameInstance* table : bothTables()) {
            table->findPileById(pile->id)->topCard()->setFaceUp(true);
        }
    }
    // The top card of `from` goes onto `to` on both tables, face up, scoring nothing.
    void moveTopOnBoth(CMNPile* from, CMNPile* to) {
        for (CMNGameInstance* table : bothTables()) {
            CMNPile* source = table->findPileById(from->id);
            std::unique_ptr<CMNPile> card = source->takeCards(source->getNumCards() - 1);
            card->bottomCard()->setFaceUp(true);
            table->findPileById(to->id)->moveAllFrom(*card);
            table->deletePile(std::move(card));
        }
        stack(from)->layoutCards(false);
        stack(to)->layoutCards(false);
    }
    // The player hits a ball of a new wave, the first of its count: the hit's points.
    int32_t hitABall() {
        local->bonusCount = 0;
        game->spawnBonusBalls(1);
        for (CLIObject3D* o : game->renderList()) {
            if (auto* ball = dynamic_cast<CLIBonusBall*>(o); ball != nullptr && !ball->dead) {
                ball->onLeftButtonDown({}, {}, {});
                return bonusBallPoints(0, false);
            }
        }
        ADD_FAILURE() << "no ball to hit";
        return 0;
    }
    // The server's echo of the own move: its totals by its own table, or the ones sent.
    std::unique_ptr<CMNMoveMsg> echoBy(ServerKind kind, const CMNMoveMsg& sent) {
        auto m = acceptOnServer(sent);
        if (m != nullptr && kind == ServerKind::TakesTheSentTotal) {
            m->moverPoints = sent.moverPoints;
            m->moverProgress = sent.moverProgress;
            onServer(local)->setPoints(sent.moverPoints);
            onServer(local)->setProgress(sent.moverProgress);
        }
        return m;
    }
    // Staging swaps faces, for a test whose tables are sent whole afterwards.
    bool keepDecksWhole = false;
    // The player's points on both tables.
    void givePoints(CMNPlayer* p, int32_t points) {
        p->setPoints(points);
        onServer(p)->setPoints(points);
    }
    // Seat 1 moves the top card of one of its columns to another on the server's table, sent
    // as an immediate move.
    std::unique_ptr<CMNMoveMsg> immediateMoveOfSeat1(size_t from, size_t to) {
        stageTop(column(1, from), 7, kSpades);
        stageTop(column(1, to), 8, kHearts);
        CMNPile* source = onServer(column(1, from));
        auto m =
            peerMove(onServer(seat(1)), source, source->getNumCards() - 1, onServer(column(1, to)));
        if (m != nullptr) {
            m->immediate = true;
        }
        return m;
    }
    // Serves the messages on the road, then frames until their cards have landed; `immediate` comes
    // last on the road before an immediate move.
    void serveOnRoad(Road road, const std::vector<CMNNetMsg*>& messages,
                     CMNNetMsg* immediate = nullptr) {
        if (road == Road::OneByOne) {
            for (CMNNetMsg* m : messages) {
                serve(*m);
                runFor(1.0);
            }
            return;
        }
        for (CMNNetMsg* m : messages) {
            ASSERT_TRUE(peer.send(*m));
        }
        if (road == Road::BeforeAnImmediateMove) {
            ASSERT_NE(immediate, nullptr);
            ASSERT_TRUE(peer.send(*immediate));
        }
        peer.deliver(session);
        runFor(3.0);  // the cards of each message fly in turn
    }
    // Every answer in: the tables agree, and every seat's points and progress.
    void expectServersScores() {
        EXPECT_TRUE(game->sentMoves().empty());
        EXPECT_TRUE(game->takenBackMoves().empty());
        EXPECT_TRUE(game->netQueue().empty());
        EXPECT_TRUE(game->flights().empty());
        expectSameTable(*game, server);
        expectSameScores();
        expectCardsKept();
    }
};

// Golf: seat 1 draws three cards (500 each on the server's table), then plays a golf column's
// card onto its discard (on the road before an immediate move, that play is the immediate
// move). Its total on the client is the server's.
class NetGolfScoresTest : public NetScoresTest, public testing::WithParamInterface<Road> {
protected:
    void SetUp() override { startNetGame(11, eGameGolf, 2); }
};

TEST_P(NetGolfScoresTest, AnotherSeatsDrawsAndColumnPlayCountAsOnTheServer) {
    CMNPlayer* theirs = onServer(seat(1));
    // The third card drawn is a 5 of hearts; a 6 of spades tops the first golf column.
    CMNPile* stock = seat(1)->stock.get();
    ASSERT_GE(stock->getNumCards(), 3);
    stageCard(stock->id, stock->getNumCards() - 3, 5, kHearts);
    stageTop(column(1, 0), 6, kSpades);
    std::vector<std::unique_ptr<CMNNetMsg>> clicks;
    for (int i = 0; i < 3; ++i) {
        server.dealFromStock(theirs, true);
        auto click = std::make_unique<CMNStockClickMsg>();
        click->value = theirs->id;
        clicks.push_back(std::move(click));
    }
    const int32_t drawn = theirs->points;
    ASSERT_GE(drawn, 1500);  // 500 a card, a king 2000
    CMNPile* discard = seat(1)->waste.get();
    ASSERT_EQ(discard->type, ePileDiscard);
    CMNPile* from = onServer(column(1, 0));
    auto play = peerMove(theirs, from, from->getNumCards() - 1, onServer(discard));
    ASSERT_NE(play, nullptr);
    ASSERT_GT(theirs->points, drawn);
    std::vector<CMNNetMsg*> messages = {clicks[0].get(), clicks[1].get(), clicks[2].get()};
    if (GetParam() == Road::BeforeAnImmediateMove) {
        play->immediate = true;
        ASSERT_NO_FATAL_FAILURE(serveOnRoad(GetParam(), messages, play.get()));
    } else {
        messages.push_back(play.get());
        ASSERT_NO_FATAL_FAILURE(serveOnRoad(GetParam(), messages));
    }
    EXPECT_EQ(seat(1)->points, theirs->points);
    expectServersScores();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetGolfScoresTest,
                         testing::Values(Road::OneByOne, Road::OneReceive,
                                         Road::BeforeAnImmediateMove),
                         roadName);

// The player's own draw scores 500 at once, as it will on the server's table, and the echo of
// the click leaves it so.
class NetGolfOwnDrawTest : public NetScoresTest {
protected:
    void SetUp() override { startNetGame(11, eGameGolf, 2); }
};

TEST_F(NetGolfOwnDrawTest, AnOwnDrawScoresAsOnTheServer) {
    const int32_t before = local->points;
    game->dealFromStock(local, false);
    runFor(1.0);
    auto sent = readSent<CMNStockClickMsg>(kMsgStockClick);
    ASSERT_NE(sent, nullptr);
    CMNPlayer* me = onServer(local);
    server.dealFromStock(me, true);
    ASSERT_EQ(me->points, before + 500);
    EXPECT_EQ(local->points, me->points) << "the draw before its echo";
    CMNStockClickMsg echo;
    echo.value = me->id;
    serve(echo);
    runFor(1.0);
    EXPECT_TRUE(game->ownStockClicks().empty());
    expectServersScores();
}

// Klondike: the player makes K, then L (an ace onto an empty foundation, 500); the server
// refuses K (another seat came first) and accepts L. The refusal takes K's points back, and
// after L's echo the player's total is the server's: K's points go once.
struct RefusedFirst {
    const char* name;
    bool takeOff;  // K takes a foundation's card onto a column (-700), else a column move (20)
    int32_t start;
    int32_t server;  // the server's total after L
};

class NetRefusedThenAcceptedTest
    : public NetScoresTest,
      public testing::WithParamInterface<std::tuple<RefusedFirst, Road>> {
protected:
    void SetUp() override { startNetGame(7, eGameKlondike, 2); }
};

TEST_P(NetRefusedThenAcceptedTest, TheTotalAfterTheEchoIsTheServers) {
    const RefusedFirst& c = std::get<0>(GetParam());
    const Road road = std::get<1>(GetParam());
    givePoints(local, c.start);
    CMNPile* to = column(0, 3);
    stageTop(to, 6, kSpades);
    CMNPile* from = column(0, 2);
    if (c.takeOff) {
        from = game->foundations.at(1).get();
        for (int32_t rank = 1; rank <= 5; ++rank) {
            moveTopOnBoth(local->stock.get(), from);
            stageTop(from, rank, kHearts);
        }
    } else {
        stageTop(from, 5, kHearts);
    }
    CMNPile* ace = column(0, 4);
    stageTop(ace, kAce, kSpades);
    expectSameTable(*game, server);

    auto k = localMove(from, from->getNumCards() - 1, to);
    ASSERT_NE(k, nullptr);
    runFor(1.0);
    ASSERT_EQ(k->movePoints, c.takeOff ? -700 : 20);
    auto l = localMove(ace, ace->getNumCards() - 1, game->foundations.at(0).get());
    ASSERT_NE(l, nullptr);
    runFor(1.0);
    ASSERT_EQ(local->points, c.start + k->movePoints + 500);

    CMNPlayer* me = onServer(local);
    CMNPile* aceThere = onServer(ace);
    auto played = peerMove(me, aceThere, aceThere->getNumCards() - 1,
                           onServer(game->foundations.at(0).get()));
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(me->points, c.server);
    auto echoL = copyMove(*l);
    echoL->value = l->sequenceNumber;
    echoL->movePoints = played->movePoints;
    echoL->moverPoints = me->points;
    echoL->moverProgress = me->progress;
    echoL->duration = 30;
    CMNMoveRejectedMsg refusal;
    refusal.first = k->sequenceNumber;
    refusal.second = seat(1)->id;
    std::unique_ptr<CMNMoveMsg> immediate;
    if (road == Road::BeforeAnImmediateMove) {
        immediate = immediateMoveOfSeat1(5, 6);
        ASSERT_NE(immediate, nullptr);
    }
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {&refusal, echoL.get()}, immediate.get()));
    EXPECT_EQ(local->points, c.server);
    expectServersScores();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NetRefusedThenAcceptedTest,
    testing::Combine(testing::Values(RefusedFirst{"AColumnMove", false, 0, 500},
                                     RefusedFirst{"AFoundationTakeOff", true, 500, 1000}),
                     testing::Values(Road::OneByOne, Road::OneReceive,
                                     Road::BeforeAnImmediateMove)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               roadName(testing::TestParamInfo<Road>(std::get<1>(info.param), info.index));
    });

// Ruvod Adad: the player plays three frog-column cards onto three middle piles (500 and one
// square each); the server refuses the first two (other seats came first) and accepts the
// third. The player's points and progress after its echo are the server's: 500 and one square
// (the refused moves' figures go once; progress taken below nought would read as the last
// square).
class RuvodAdadScoresTest : public NetScoresTest {
protected:
    void SetUp() override { startNetGame(13, eGameRuvodAdad, 2); }
    // The dealer turns a card up onto the middle pile on the server's table.
    std::unique_ptr<CMNMoveMsg> dealerFeeds(size_t middle) {
        return dealerFeed(server, onServer(game->middlePiles.at(middle).get()));
    }
    // The dealer's first card on each of the first `count` middle piles, landed here.
    void feedMiddlePiles(size_t count) {
        ASSERT_GE(game->middlePiles.size(), count);
        for (size_t i = 0; i < count; ++i) {
            auto feed = dealerFeeds(i);
            ASSERT_NE(feed, nullptr);
            serve(*feed);
            runFor(1.0);
        }
    }
    // The player's first `count` frog columns each lay an 8 of spades on a 7 of hearts on the
    // middle pile of the same number, sent.
    void playOntoMiddlePiles(size_t count, std::vector<std::unique_ptr<CMNMoveMsg>>& sent) {
        ASSERT_GE(local->columns.size(), count);
        for (size_t i = 0; i < count; ++i) {
            CMNPile* middle = game->middlePiles.at(i).get();
            CMNPile* from = column(0, i);
            stageTop(middle, 7, kHearts);
            stageTop(from, 8, kSpades);
            sent.push_back(localMove(from, from->getNumCards() - 1, middle));
            ASSERT_NE(sent.back(), nullptr);
            runFor(1.0);
        }
    }
};

// A networked game is the server's to end: a hit that takes the frog to the last square leaves
// the game in play until the server's result comes.
TEST_F(RuvodAdadScoresTest, AHitOnTheLastSquareLeavesTheEndToTheServer) {
    onServer(local)->setProgress(CMNPlayer::kMaxProgress - 1);
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    hitABall();
    EXPECT_EQ(local->progress, CMNPlayer::kMaxProgress);
    runFor(0.5);
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
    sendServerResult(eEndWentOut);
    peer.deliver(session);
    runFor(0.5);
    EXPECT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
    EXPECT_EQ(local->progress, CMNPlayer::kMaxProgress - 1);
}

class NetRuvodAdadScoresTest : public RuvodAdadScoresTest,
                               public testing::WithParamInterface<Road> {};

TEST_P(NetRuvodAdadScoresTest, TwoRefusedAndOneAcceptedLeaveTheServersProgress) {
    const Road road = GetParam();
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(4));
    std::vector<std::unique_ptr<CMNMoveMsg>> sent;
    ASSERT_NO_FATAL_FAILURE(playOntoMiddlePiles(3, sent));
    for (const auto& m : sent) {
        ASSERT_EQ(m->chainFactor, 1);
    }
    ASSERT_EQ(local->progress, 3);
    CMNPlayer* me = onServer(local);
    CMNPile* from = onServer(column(0, 2));
    auto played =
        peerMove(me, from, from->getNumCards() - 1, onServer(game->middlePiles.at(2).get()));
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(me->progress, 1);
    auto echo = copyMove(*sent[2]);
    echo->value = sent[2]->sequenceNumber;
    echo->movePoints = played->movePoints;
    echo->chainFactor = played->chainFactor;
    echo->moverPoints = me->points;
    echo->moverProgress = me->progress;
    echo->duration = 30;
    CMNMoveRejectedMsg first;
    first.first = sent[0]->sequenceNumber;
    first.second = seat(1)->id;
    CMNMoveRejectedMsg second;
    second.first = sent[1]->sequenceNumber;
    second.second = seat(1)->id;
    std::unique_ptr<CMNMoveMsg> immediate;
    if (road == Road::BeforeAnImmediateMove) {
        immediate = dealerFeeds(3);
        ASSERT_NE(immediate, nullptr);
        immediate->immediate = true;
    }
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {&first, &second, echo.get()}, immediate.get()));
    EXPECT_EQ(local->progress, 1);
    EXPECT_EQ(local->points, me->points);
    expectServersScores();
}

// The player stands on the square before the last: P takes it to the last square, and Q, sent
// before P's echo, would go past it, so the table shows the last square for both. The server
// plays P and refuses Q: the player stays on the last square, as on the server.
TEST_P(NetRuvodAdadScoresTest, AMoveTakenBackPastTheLastSquareLeavesTheServersProgress) {
    const Road road = GetParam();
    constexpr int32_t kLastSquare = CMNPlayer::kMaxProgress;
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(3));
    CMNPlayer* me = onServer(local);
    local->setProgress(kLastSquare - 1, 1);
    me->setProgress(kLastSquare - 1);
    std::vector<std::unique_ptr<CMNMoveMsg>> sent;
    ASSERT_NO_FATAL_FAILURE(playOntoMiddlePiles(2, sent));
    ASSERT_EQ(local->progress, kLastSquare);
    auto echoP = acceptOnServer(*sent[0]);
    ASSERT_NE(echoP, nullptr);
    ASSERT_EQ(me->progress, kLastSquare);
    CMNMoveRejectedMsg refuseQ;
    refuseQ.first = sent[1]->sequenceNumber;
    refuseQ.second = seat(1)->id;
    std::unique_ptr<CMNMoveMsg> immediate;
    if (road == Road::BeforeAnImmediateMove) {
        immediate = dealerFeeds(2);
        ASSERT_NE(immediate, nullptr);
        immediate->immediate = true;
    }
    ASSERT_NO_FATAL_FAILURE(serveOnRoad(road, {echoP.get(), &refuseQ}, immediate.get()));
    EXPECT_EQ(local->progress, kLastSquare);
    expectServersScores();
}

INSTANTIATE_TEST_SUITE_P(Roads, NetRuvodAdadScoresTest,
                         testing::Values(Road::OneByOne, Road::OneReceive,
                                         Road::BeforeAnImmediateMove),
                         roadName);

// How the server's table comes again in the middle of a game: sent anew, or after the link was
// lost and the player joined the same game again.
enum class TableAgain { SentAnew, LinkLostAndRejoined };

class NetProgressAfterATableTest : public RuvodAdadScoresTest {
protected:
    void SetUp() override {
        keepDecksWhole = true;
        RuvodAdadScoresTest::SetUp();
        if (!HasFatalFailure()) {
            server.setGameId(kGame);
            resendSetup();
        }
    }
    void tableAgain(TableAgain how) {
        if (how == TableAgain::LinkLostAndRejoined) {
            game->clear();  // the game screen goes with the link, the table as it is
        }
        resendSetup();
    }
    static constexpr int32_t kGame = 57;
};

// The player stands one square before the last and plays onto middle pile 0, which the server
// echoes: the chain pile is that pile, and the server's progress the square before the last.
// The table comes again; the player plays onto the chain pile once more (factor 2: past the last
// square, which the table shows), and the server refuses it. The frog stands where the server's
// does, whether the refusal's cards fly home or go back at once before another seat's
// immediate move.
class NetRefusalAfterATableTest : public NetProgressAfterATableTest,
                                  public testing::WithParamInterface<std::tuple<TableAgain, bool>> {
};

TEST_P(NetRefusalAfterATableTest, LeavesTheServersProgress) {
    const auto [how, atOnce] = GetParam();
    constexpr int32_t kBeforeLast = CMNPlayer::kMaxProgress - 1;
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(1));
    CMNPlayer* me = onServer(local);
    local->setProgress(kBeforeLast - 1, 1);
    me->setProgress(kBeforeLast - 1);
    std::vector<std::unique_ptr<CMNMoveMsg>> sent;
    ASSERT_NO_FATAL_FAILURE(playOntoMiddlePiles(1, sent));
    ASSERT_EQ(sent[0]->chainFactor, 1);
    auto echo = acceptOnServer(*sent[0]);
    ASSERT_NE(echo, nullptr);
    serve(*echo);
    runFor(1.0);
    ASSERT_EQ(me->progress, kBeforeLast);
    ASSERT_EQ(local->progress, kBeforeLast);
    ASSERT_NO_FATAL_FAILURE(tableAgain(how));
    ASSERT_EQ(local->progress, kBeforeLast);
    // The middle pile's top is the player's 8 of spades.
    CMNPile* middle = game->middlePiles.at(0).get();
    CMNPile* from = column(0, 1);
    stageTop(from, 9, kHearts);
    auto m = localMove(from, from->getNumCards() - 1, middle);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->chainFactor, 2);
    runFor(1.0);
    ASSERT_EQ(local->progress, CMNPlayer::kMaxProgress);
    CMNMoveRejectedMsg refusal;
    refusal.first = m->sequenceNumber;
    refusal.second = seat(1)->id;
    if (atOnce) {
        // Read with another seat's immediate move: the table settles at once.
        auto immediate = dealerFeeds(1);
        ASSERT_NE(immediate, nullptr);
        immediate->immediate = true;
        ASSERT_TRUE(peer.send(refusal));
        ASSERT_TRUE(peer.send(*immediate));
        peer.deliver(session);
    } else {
        serve(refusal);
    }
    runFor(2.0);
    EXPECT_EQ(local->progress, kBeforeLast);
    expectServersScores();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NetRefusalAfterATableTest,
    testing::Combine(testing::Values(TableAgain::SentAnew, TableAgain::LinkLostAndRejoined),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<TableAgain, bool>>& info) {
        return std::string(std::get<0>(info.param) == TableAgain::SentAnew ? "SentAnew"
                                                                           : "LinkLost") +
               (std::get<1>(info.param) ? "BeforeAnImmediateMove" : "OnItsOwn");
    });

// Golf: the player plays a golf column's 6 of spades onto the discard's 5 of hearts (M), hits a
// ball while M awaits its echo, and then plays a 7 of hearts onto the 6 (N).
class NetBonusHitTest : public NetScoresTest, public testing::WithParamInterface<ServerKind> {
protected:
    void SetUp() override { startNetGame(13, eGameGolf, 2); }
    std::unique_ptr<CMNMoveMsg> echoOf(const CMNMoveMsg& sent) { return echoBy(GetParam(), sent); }
};

TEST_P(NetBonusHitTest, AHitOutlivesTheEchoOfAMoveSentBeforeIt) {
    CMNPile* discard = local->waste.get();
    CMNPile* first = column(0, 0);
    CMNPile* second = column(0, 1);
    stageTop(discard, 5, kHearts);
    stageTop(first, 6, kSpades);
    stageTop(second, 7, kHearts);
    givePoints(local, 199);
    auto m = localMove(first, first->getNumCards() - 1, discard);
    ASSERT_NE(m, nullptr);
    const int32_t sent = local->points;
    ASSERT_EQ(m->moverPoints, sent);
    const int32_t hit = hitABall();
    ASSERT_EQ(local->points, sent + hit);
    auto echoM = echoOf(*m);
    ASSERT_NE(echoM, nullptr);
    serve(*echoM);
    runFor(1.0);
    EXPECT_EQ(local->points, echoM->moverPoints + hit) << "the hit went at the echo of M";
    auto n = localMove(second, second->getNumCards() - 1, discard);
    ASSERT_NE(n, nullptr);
    auto echoN = echoOf(*n);
    ASSERT_NE(echoN, nullptr);
    if (GetParam() == ServerKind::TakesTheSentTotal) {
        EXPECT_EQ(echoN->moverPoints, n->moverPoints);
    }
    serve(*echoN);
    runFor(1.0);
    // N's total had the hit in it: counted once, by the server's figure alone.
    EXPECT_EQ(local->points, echoN->moverPoints);
    expectServersScores();
}

// The hit stays on top through the same game's table sent anew, which holds the server's
// totals without it, until the echo of a move sent after it; a refusal of a move sent after it
// takes the move's points and leaves the hit.
TEST_P(NetBonusHitTest, AHitOutlivesTheSameGamesTableSentAnew) {
    givePoints(local, 199);
    const int32_t hit = hitABall();
    ASSERT_EQ(local->points, 199 + hit);
    const int32_t progress = local->progress;
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    EXPECT_EQ(local->points, 199 + hit) << "the table sent anew took the hit";
    EXPECT_EQ(local->progress, progress);
    CMNPile* discard = local->waste.get();
    CMNPile* first = column(0, 0);
    CMNPile* second = column(0, 1);
    stageTop(discard, 5, kHearts);
    stageTop(first, 6, kSpades);
    auto refused = localMove(first, first->getNumCards() - 1, discard);
    ASSERT_NE(refused, nullptr);
    refuse(refused->sequenceNumber, seat(1)->id);
    runFor(1.0);
    EXPECT_EQ(local->points, 199 + hit) << "the refusal took the hit";
    stageTop(second, 6, kSpades);
    auto n = localMove(second, second->getNumCards() - 1, discard);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->moverPoints, local->points);
    auto echoN = echoOf(*n);
    ASSERT_NE(echoN, nullptr);
    serve(*echoN);
    runFor(1.0);
    EXPECT_EQ(local->points, echoN->moverPoints);
    expectServersScores();
}

// A refusal of a move sent after the hit takes the move's points back and leaves the hit; the
// echo of a later move ends it as above.
TEST_P(NetBonusHitTest, AHitOutlivesARefusalUntilALaterEcho) {
    CMNPile* discard = local->waste.get();
    CMNPile* first = column(0, 0);
    CMNPile* second = column(0, 1);
    stageTop(discard, 5, kHearts);
    stageTop(first, 6, kSpades);
    stageTop(second, 6, kHearts);
    givePoints(local, 199);
    const int32_t hit = hitABall();
    auto refused = localMove(first, first->getNumCards() - 1, discard);
    ASSERT_NE(refused, nullptr);
    refuse(refused->sequenceNumber, seat(1)->id);
    runFor(1.0);
    EXPECT_EQ(local->points, 199 + hit);
    auto n = localMove(second, second->getNumCards() - 1, discard);
    ASSERT_NE(n, nullptr);
    auto echoN = echoOf(*n);
    ASSERT_NE(echoN, nullptr);
    serve(*echoN);
    runFor(1.0);
    EXPECT_EQ(local->points, echoN->moverPoints);
    expectServersScores();
}

// Another game's set-up, or the link lost, ends the hits kept on top.
TEST_P(NetBonusHitTest, AnotherGamesSetUpEndsTheHits) {
    server.setGameId(61);
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    hitABall();
    ASSERT_NE(game->bonusHitsOnTop().first, 0);
    server.setGameId(62);
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
    expectSameScores();
    // The link lost, then the same game joined again.
    hitABall();
    ASSERT_NE(game->bonusHitsOnTop().first, 0);
    game->clear();
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
    expectSameScores();
}

INSTANTIATE_TEST_SUITE_P(Servers, NetBonusHitTest,
                         testing::Values(ServerKind::CountsItsOwn, ServerKind::TakesTheSentTotal),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return serverKindName(info.param);
                         });

// How the server's next word comes after its feed and M's echo: the same game's table in the
// same receive, or 0.2 s later while the echo still waits in the queue; the table after frames
// that applied the echo (a control); the result in place of the table (a control).
enum class AfterTheEcho { TableInTheSameReceive, TableAMomentLater, TableAfterFrames, Result };

std::string afterTheEchoName(AfterTheEcho after) {
    switch (after) {
        case AfterTheEcho::TableInTheSameReceive:
            return "TableInTheSameReceive";
        case AfterTheEcho::TableAMomentLater:
            return "TableAMomentLater";
        case AfterTheEcho::TableAfterFrames:
            return "TableAfterFrames";
        case AfterTheEcho::Result:
            return "Result";
    }
    return "Unknown";
}

// Ruvod Adad, 1000 points: the player hits a ball, then lays an 8 of spades on middle pile 0
// (M), whose total carries the hit. The server feeds that pile a 9 the 8 still fits on, plays
// M and echoes it, then sends the same game's table anew. The client reads the feed and the
// echo with no frame between: the echo waits in the queue behind the feed. The table holds the
// totals of M's echo or later ones, which cover the hit (or never will have it): the player
// shows the server's points and progress with no hit on top, and the next move's total is the
// server's and that move's.
class NetHitCoveredByAQueuedEchoTest
    : public NetProgressAfterATableTest,
      public testing::WithParamInterface<std::tuple<ServerKind, AfterTheEcho>> {};

TEST_P(NetHitCoveredByAQueuedEchoTest, LeavesNoHitOnTopOfTheServersTotals) {
    const auto [kind, after] = GetParam();
    ASSERT_NO_FATAL_FAILURE(feedMiddlePiles(1));
    givePoints(local, 1000);
    const int32_t hit = hitABall();
    ASSERT_EQ(local->points, 1000 + hit);
    std::vector<std::unique_ptr<CMNMoveMsg>> sent;
    ASSERT_NO_FATAL_FAILURE(playOntoMiddlePiles(1, sent));
    const CMNMoveMsg& m = *sent[0];
    ASSERT_GT(m.movePoints, 0);
    ASSERT_EQ(m.moverPoints, 1000 + hit + m.movePoints);
    stageTop(game->frogPile.get(), 9, kHearts);
    auto feed = dealerFeeds(0);
    ASSERT_NE(feed, nullptr);
    auto echoM = echoBy(kind, m);
    ASSERT_NE(echoM, nullptr) << "the server's model refused M after the feed";
    ASSERT_TRUE(peer.send(*feed));
    ASSERT_TRUE(peer.send(*echoM));
    CMNPlayer* me = onServer(local);
    if (after == AfterTheEcho::Result) {
        sendServerResult(eEndShotClock);
        peer.deliver(session);
        runFor(3.0);
        ASSERT_EQ(game->getGameState(), eGameStateOver);
        EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
        EXPECT_EQ(local->points, me->points);
        EXPECT_EQ(local->progress, me->progress);
        return;
    }
    if (after != AfterTheEcho::TableInTheSameReceive) {
        peer.deliver(session);
        runFor(after == AfterTheEcho::TableAMomentLater ? 0.2 : 3.0);
        const bool echoWaits =
            std::any_of(game->netQueue().begin(), game->netQueue().end(), [&](const auto& q) {
                return q->type == kMsgMove &&
                       static_cast<const CMNMoveMsg&>(*q).value == m.sequenceNumber;
            });
        ASSERT_EQ(echoWaits, after == AfterTheEcho::TableAMomentLater);
    }
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
    EXPECT_EQ(local->points, me->points) << "the hit counted on top of the table's totals";
    EXPECT_EQ(local->progress, me->progress);
    // The next move carries the server's total and its own points alone.
    CMNPile* middle = game->middlePiles.at(0).get();
    CMNPile* from = column(0, 1);
    stageTop(from, 9, kHearts);
    auto n = localMove(from, from->getNumCards() - 1, middle);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->moverPoints, me->points + n->movePoints);
    runFor(1.0);
    auto echoN = echoBy(kind, *n);
    ASSERT_NE(echoN, nullptr);
    serve(*echoN);
    runFor(1.0);
    EXPECT_EQ(local->points, me->points);
    EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
    expectServersScores();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NetHitCoveredByAQueuedEchoTest,
    testing::Combine(testing::Values(ServerKind::CountsItsOwn, ServerKind::TakesTheSentTotal),
                     testing::Values(AfterTheEcho::TableInTheSameReceive,
                                     AfterTheEcho::TableAMomentLater,
                                     AfterTheEcho::TableAfterFrames, AfterTheEcho::Result)),
    [](const testing::TestParamInfo<std::tuple<ServerKind, AfterTheEcho>>& info) {
        return serverKindName(std::get<0>(info.param)) + afterTheEchoName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The result is the server's last word: a hit still on top (no own move sent after it was
// echoed) goes, from the points and from the progress, in every variant; through the
// count-off too.
class NetHitAtTheResultTest : public NetScoresTest, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override { startNetGame(17, GetParam(), 2); }
};

TEST_P(NetHitAtTheResultTest, LeavesTheServersPointsAndProgress) {
    CMNPlayer* me = server.getPlayerById(ownId);
    me->setPoints(199);
    me->setProgress(10);
    ASSERT_NO_FATAL_FAILURE(resendSetup());
    const int32_t hit = hitABall();
    ASSERT_EQ(local->points, 199 + hit);
    ASSERT_EQ(local->progress, 11);
    sendServerResult(eEndShotClock);
    peer.deliver(session);
    runFor(0.2);
    ASSERT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_EQ(game->bonusHitsOnTop(), std::make_pair(0, 0));
    EXPECT_EQ(local->points, 199);
    EXPECT_EQ(local->progress, 10);
    expectSameScores();
    runFor(3.0);  // the count-off
    EXPECT_EQ(local->progress, 10);
}

INSTANTIATE_TEST_SUITE_P(Variants, NetHitAtTheResultTest,
                         testing::Values(eGameKlondike, eGameFreecell, eGameThirteen, eGameGolf,
                                         eGameRuvodAdad),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return variantName(info.param);
                         });

}  // namespace
}  // namespace qvtest
