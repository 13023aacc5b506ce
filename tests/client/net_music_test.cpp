// The music of a networked table read while it is played: the same game's table sent anew plays
// on at its level, and a game joined in play plays the groove of the level its table has
// reached; beside them, a new game's groove that starts with play and the end's music. Over a
// real client session talking to the loopback peer, on the settable clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "support/net_game_fixture.h"

namespace qvtest {
namespace {

constexpr int32_t kHeartsSuit = 1;
constexpr int32_t kSpadesSuit = 3;
constexpr int32_t kClubsSuit = 4;
// The test host's groove of a level.
constexpr int32_t groove(int32_t level) {
    return 100 + level;
}

class NetMusicTest : public NetGameTest {
public:
    // Lays the ace to `count` of `suit` on the server's foundation, each card taken off `from`
    // and given its value by the card that had it, so that the decks stay whole.
    void layOnServerFoundation(CMNPile* foundation, int32_t count, int32_t suit, CMNPile* from) {
        for (int32_t rank = 1; rank <= count; ++rank) {
            std::unique_ptr<CMNPile> taken = from->takeCards(from->getNumCards() - 1);
            ASSERT_NE(taken, nullptr);
            CMNCard* card = taken->bottomCard();
            giveCardValue(server, card, rank, suit);
            card->setFaceUp(true);
            foundation->moveAllFrom(*taken);
            server.deletePile(std::move(taken));
        }
    }
    // Moves the top `count` cards of one of the server's piles onto another, face up.
    void moveOnServer(CMNPile* from, CMNPile* to, int32_t count) {
        std::unique_ptr<CMNPile> taken = from->takeCards(from->getNumCards() - count);
        ASSERT_NE(taken, nullptr);
        for (CMNCard* card : taken->cards) {
            card->setFaceUp(true);
        }
        to->moveAllFrom(*taken);
        server.deletePile(std::move(taken));
    }
};

class NetSameGameMusicTest : public NetMusicTest, public testing::WithParamInterface<int32_t> {};

// The server sends the table of the game played here anew: nothing stops the music, the level
// stays (though the table's own cards would give level 1) and its groove plays on.
TEST_P(NetSameGameMusicTest, TheTableSentAnewPlaysOnAtItsLevel) {
    ASSERT_NO_FATAL_FAILURE(startNetGame(13, GetParam(), 2));
    ASSERT_EQ(host.playing, groove(1));
    game->raiseMusicLevel(CLIGameInstance::kProgressMusicSteps[0]);
    ASSERT_EQ(host.playing, groove(2));
    const int stops = host.musicStops;

    ASSERT_NO_FATAL_FAILURE(resendSetup());
    runFor(1.0);
    EXPECT_EQ(host.musicStops, stops) << "the music stopped";
    EXPECT_EQ(game->getMusicLevel(), 2);
    EXPECT_EQ(host.playing, groove(2));
}

INSTANTIATE_TEST_SUITE_P(Variants, NetSameGameMusicTest,
                         testing::Values(eGameKlondike, eGameRuvodAdad),
                         [](const auto& info) { return variantName(info.param); });

struct JoinCase {
    const char* name;
    int32_t type;
    // What the game has reached on the server's table when the client joins it.
    std::function<void(NetMusicTest&, CMNBasicGameInstance&)> stage;
    int32_t level;
};

enum class Join { Rejoined, AnotherGame };

class NetJoinMusicTest : public NetMusicTest,
                         public testing::WithParamInterface<std::tuple<JoinCase, Join>> {};

// The table of a game joined while it runs: the clear silences the table left, and once the
// new one is laid out the groove of the level its table has reached plays. Rejoined: the
// player left the game (the game screen clears the table) and comes back to the same game.
// Another game: the set-up of another game comes to a table in play.
TEST_P(NetJoinMusicTest, PlaysTheGrooveOfTheLevelItsTableHasReached) {
    const auto& [c, join] = GetParam();
    ASSERT_NO_FATAL_FAILURE(startNetGame(17, c.type, 2));
    ASSERT_EQ(host.playing, groove(1)) << "a fresh deal joined in play";
    ASSERT_NO_FATAL_FAILURE(c.stage(*this, server));
    if (join == Join::Rejoined) {
        game->clear();
        EXPECT_EQ(host.playing, -1);
    } else {
        server.setGameId(server.getGameId() + 1);
    }

    ASSERT_NO_FATAL_FAILURE(loadServerTable());
    EXPECT_EQ(game->getTableMusicLevel(), c.level);
    EXPECT_EQ(game->getMusicLevel(), c.level);
    EXPECT_EQ(host.playing, groove(c.level)) << "the groove of the table's level";
    runFor(1.0);
    EXPECT_EQ(host.playing, groove(c.level));
}

const JoinCase kJoinCases[] = {
    // 31 cards on the foundations of two seats: the leader has laid 16 at least.
    {"Klondike", eGameKlondike,
     [](NetMusicTest& t, CMNBasicGameInstance& s) {
         CMNPile* first = s.getPlayer(0)->stock.get();
         CMNPile* second = s.getPlayer(1)->stock.get();
         t.layOnServerFoundation(s.foundations.at(0).get(), 13, kHeartsSuit, first);
         t.layOnServerFoundation(s.foundations.at(1).get(), 13, kSpadesSuit, second);
         t.layOnServerFoundation(s.foundations.at(2).get(), 5, kClubsSuit, first);
     },
     2},
    // A thirteen pile down to 7 cards.
    {"Thirteen", eGameThirteen,
     [](NetMusicTest& t, CMNBasicGameInstance& s) {
         CMNPlayer* p = s.getPlayer(1);
         t.moveOnServer(p->thirteenPile.get(), p->columns.at(0).get(), 6);
     },
     2},
    // A discard of 16 cards.
    {"Golf", eGameGolf,
     [](NetMusicTest& t, CMNBasicGameInstance& s) {
         CMNPlayer* p = s.getPlayer(1);
         t.moveOnServer(p->stock.get(), p->waste.get(), 15);
     },
     2},
    // The other seat leads on square 26.
    {"Ruvod", eGameRuvodAdad,
     [](NetMusicTest&, CMNBasicGameInstance& s) {
         s.getPlayer(0)->progress = 4;
         s.getPlayer(1)->progress = 26;
     },
     3},
};

INSTANTIATE_TEST_SUITE_P(Variants, NetJoinMusicTest,
                         testing::Combine(testing::ValuesIn(kJoinCases),
                                          testing::Values(Join::Rejoined, Join::AnotherGame)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Join::Rejoined ? "Rejoined"
                                                                               : "AnotherGame");
                         });

// Controls: a new game's set-up in the count-down starts no groove until play, then the
// groove of level 1; the game's result plays the end's music, and no groove after it.
TEST_F(NetMusicTest, ANewGamesGrooveStartsWithPlayAndTheEndPlaysItsMusic) {
    ASSERT_NO_FATAL_FAILURE(startNetGame(19, eGameRuvodAdad, 2));
    game->raiseMusicLevel(CLIGameInstance::kProgressMusicSteps[0]);
    server.clear();
    ASSERT_TRUE(server.setupLocalGame(eGameRuvodAdad, 2, 2));
    server.setGameState(eGameStateCountDown);
    server.setGameId(server.getGameId() + 1);
    ASSERT_NO_FATAL_FAILURE(sendServerTable());
    ASSERT_EQ(game->getGameState(), eGameStateCountDown);
    EXPECT_EQ(game->getMusicLevel(), 1);
    EXPECT_EQ(host.playing, -1);
    runFor(CMNGameInstance::kCountDownSeconds + 0.5);
    ASSERT_EQ(game->getGameState(), eGameStatePlay);
    EXPECT_EQ(host.playing, groove(1));

    sendServerResult(eEndShotClock);
    peer.deliver(session);
    runFor(1.0);
    ASSERT_EQ(game->getGameState(), eGameStateOver);
    EXPECT_TRUE(host.playing == 4 || host.playing == 8) << "the end's music: " << host.playing;
}

}  // namespace
}  // namespace qvtest
