// The series' next game set up while the game before is still ending: the player clicks the
// stock and the server's game ends before it reads the click; the server sends another seat's
// immediate move, its result and the next game's set-up, all in one receive or the set-up a
// frame later, while the move is still in the air and holds the end back. The ended game's
// result reaches the players before its table goes, the click never answered goes with it, and
// the next game's clicks deal once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/net_game_fixture.h"

namespace qvtest::held_end {
namespace {

constexpr int32_t kHearts = 1;
constexpr int32_t kSpades = 3;

// How the server's last messages of the game come: another seat's immediate move, the result
// and the next set-up in one receive; the set-up a frame later, the move still in the air; and
// the controls: the move queued (no immediate move), or the set-up once the move has landed.
enum class Road { SetUpWithTheResult, SetUpAFrameLater, NoImmediateMove, MoveLandsFirst };

struct HeldEndCase {
    int32_t type;
    Road road;
    bool sameGame;  // the set-up is of the ended game's id (the series' next game)
};

std::string heldEndCaseName(const testing::TestParamInfo<HeldEndCase>& info) {
    static const char* const kRoads[] = {"SetUpWithTheResult", "SetUpAFrameLater",
                                         "NoImmediateMove", "MoveLandsFirst"};
    return variantName(info.param.type) + kRoads[static_cast<int>(info.param.road)] +
           (info.param.sameGame ? "" : "OfAnotherGame");
}

class NetSetUpWhileTheEndIsHeldTest : public NetGameTest,
                                      public testing::WithParamInterface<HeldEndCase> {
protected:
    void SetUp() override {
        startNetGame(29, GetParam().type, 2);
        if (HasFatalFailure()) {
            return;
        }
        server.setGameId(kGame);
        resendSetup();
    }
    void TearDown() override {
        host.onMusicStopped = nullptr;
        NetGameTest::TearDown();
    }

    // Seat 1's move, played on the server's table, which flies on the player's table and
    // scores: in Klondike a card from its first column onto its second, in 13 Do Daz Uzavud
    // the thirteen pile's king onto its empty first column, in Golf a card from its first golf
    // column onto its discard.
    std::unique_ptr<CMNMoveMsg> otherSeatsMove() {
        CMNPlayer* p = seat(1);
        CMNPile* from = nullptr;
        CMNPile* target = nullptr;
        switch (GetParam().type) {
            case eGameGolf:
                from = p->columns.at(0).get();
                target = p->waste.get();
                stageTop(target, 0, 5, kHearts);
                stageTop(from, 0, 6, kSpades);
                break;
            case eGameThirteen:
                from = p->thirteenPile.get();
                target = p->columns.at(0).get();
                EXPECT_TRUE(target->isEmpty());
                stageTop(from, 0, 13, kSpades);
                break;
            default:
                from = p->columns.at(0).get();
                target = p->columns.at(1).get();
                stageTop(target, 0, 6, kHearts);
                stageTop(from, 0, 5, kSpades);
                break;
        }
        CMNPile* source = server.findPileById(from->id);
        auto m = peerMove(server.getPlayerById(p->id), source, source->getNumCards() - 1,
                          server.findPileById(target->id));
        if (m != nullptr) {
            m->value = 777;
            EXPECT_NE(m->movePoints, 0) << "the move scores nothing: its landing would not show";
        }
        return m;
    }
    // The server's next game `id` (a new deal of the same variant) is sent as its set-up; the
    // client reads it with what came before.
    void sendNextGame(int32_t id) {
        ASSERT_NO_FATAL_FAILURE(serverDealsNextGame(GetParam().type, id));
        CMNGameSetupMsg setup;
        server.writeSnapshot(setup.snapshot, false);
        ASSERT_TRUE(peer.send(setup));
        peer.deliver(session);
    }
    // The client loads the next game's table and plays on it.
    void loadNextGame() {
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
        local = seat(0);
        ASSERT_EQ(local->id, ownId);
        cardsOnTable = countCards();
        expectSameTable(*game, server);
    }

    static constexpr int32_t kGame = 51;
};

TEST_P(NetSetUpWhileTheEndIsHeldTest, TheResultReachesThePlayersAndTheNextGameDealsOnce) {
    const HeldEndCase c = GetParam();
    ASSERT_NE(ownClick(), nullptr);  // the server's game ends before it reads this click
    auto move = otherSeatsMove();
    ASSERT_NE(move, nullptr);
    move->immediate = c.road != Road::NoImmediateMove;
    // The points the result gives every seat, and what the players show when the table goes.
    std::map<int32_t, int32_t> resultPoints;
    for (const auto& p : server.players) {
        resultPoints[p->id] = p->points;
    }
    std::map<int32_t, int32_t> pointsAtTheClear;
    bool overAtTheClear = false;
    host.onMusicStopped = [&] {
        overAtTheClear = game->getGameState() == eGameStateOver;
        pointsAtTheClear.clear();
        for (const auto& p : game->players) {
            pointsAtTheClear[p->id] = p->points;
        }
    };
    const size_t musicBefore = host.music.size();
    const int32_t nextGame = c.sameGame ? kGame : kGame + 1;
    ASSERT_TRUE(peer.send(*move));
    sendServerResult(eEndShotClock);
    switch (c.road) {
        case Road::SetUpWithTheResult:
        case Road::NoImmediateMove:
            ASSERT_NO_FATAL_FAILURE(sendNextGame(nextGame));
            break;
        case Road::SetUpAFrameLater:
            peer.deliver(session);
            ASSERT_NE(game->resultMessage, nullptr);
            frame();
            ASSERT_TRUE(game->isImmediateHeld()) << "the move landed within the frame";
            ASSERT_NO_FATAL_FAILURE(sendNextGame(nextGame));
            break;
        case Road::MoveLandsFirst:
            peer.deliver(session);
            for (int f = 0; f < 100 && game->getGameState() != eGameStateOver; ++f) {
                frame();
            }
            ASSERT_EQ(game->getGameState(), eGameStateOver);
            ASSERT_NO_FATAL_FAILURE(sendNextGame(nextGame));
            break;
    }
    ASSERT_NO_FATAL_FAILURE(loadNextGame());
    host.onMusicStopped = nullptr;
    EXPECT_TRUE(overAtTheClear) << "the ended game's table went before its end";
    EXPECT_EQ(pointsAtTheClear, resultPoints) << "the result never reached the players";
    EXPECT_GT(host.music.size(), musicBefore) << "no end music";
    // The next game's click is dealt once: its echo answers it, not the click the result
    // left unanswered.
    ASSERT_NE(ownClick(), nullptr);
    echoClick();
    expectServersTable();
    EXPECT_TRUE(game->ownStockClicks().empty());
    ASSERT_NE(ownClick(), nullptr);
    echoClick();
    expectServersTable();
    // A click the server never reads goes back with this game's result too.
    ASSERT_NE(ownClick(), nullptr);
    ASSERT_NO_FATAL_FAILURE(resultNow());
    expectSameTable(*game, server);
    expectCardsKept();
    expectNoPileLocked();
}

std::vector<HeldEndCase> heldEndCases() {
    std::vector<HeldEndCase> cases;
    for (int32_t type : {eGameKlondike, eGameThirteen, eGameGolf}) {
        for (Road road : {Road::SetUpWithTheResult, Road::SetUpAFrameLater, Road::NoImmediateMove,
                          Road::MoveLandsFirst}) {
            cases.push_back({type, road, true});
        }
        cases.push_back({type, Road::SetUpWithTheResult, false});
        cases.push_back({type, Road::SetUpAFrameLater, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, NetSetUpWhileTheEndIsHeldTest, testing::ValuesIn(heldEndCases()),
                         heldEndCaseName);

}  // namespace
}  // namespace qvtest::held_end
