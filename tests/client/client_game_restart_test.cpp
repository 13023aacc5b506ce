// Restarts of the client game (single-player replays and the networked way back to the lobby
// with the new-game request on the wire), the roster's restart flags, the lessons' card
// helpers, a player leaving the table, and the frogs' hops with the music they raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ai/solver_manager.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "net/session/net_session.h"
#include "net_session/session_fakes.h"
#include "platform/random.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/frog.h"
#include "scene/particle_manager.h"
#include "scene/skinned_mesh_model.h"
#include "support/client_game_fixture.h"
#include "support/fake_client_host.h"
#include "support/recording_table.h"
#include "support/test_peer.h"

namespace {

constexpr int kLoadTimeoutMs = 20000;
constexpr uint8_t kNewGameRequest = 21;
constexpr uint8_t kLoginReply = 31;

// Fixture for restart and frog tests; SetUpGame(11) prepares the game, solver, camera and fake
// host that every test here reads through the members game, solver, camera and host.
class RestartTest : public qvtest::ClientGameFixture<> {
protected:
    void SetUp() override { SetUpGame(11); }
    // The models go before the device does.
    void TearDown() override {
        // The game is destroyed first so that none of its objects still holds a model when the
        // solver stops and the model factory is cleared and the models dropped; the base TearDown
        // runs last.
        game.reset();
        solver.stopGame();
        gResourceManager.setModelFactory(nullptr);
        gResourceManager.dropModels();
        RecordingTableTest::TearDown();
    }
    // Frogs and characters with their animated models.
    void withModels() {
        // Installs the skinned-model factory in the global resource manager, so tests that need
        // frogs with animated models must call this before start; TearDown removes it again.
        gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
    }
    // Starts a table with the given seats, variant and difficulty, then waits for the background
    // load through settle.
    void start(int32_t players, int32_t type, int32_t difficulty = eDifficultyNormal) {
        game->newGame(players, type, difficulty, 0, false);
        settle();
    }
    // ASSERT inside a helper only leaves this function, so a load that misses kLoadTimeoutMs still
    // fails the test but the caller keeps running. The one update afterwards lets the game take
    // the finished load before the test inspects it.
    void settle() {
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
    }
    // Moves the global clock forward by step and updates the game after each step. With the
    // defaults, advance(2.0) runs about forty updates; because t accumulates floating steps, the
    // count can come out one higher.
    void advance(double seconds, double step = 0.05) {
        for (double t = 0; t < seconds; t += step) {
            gCurrentTime = gCurrentTime.load() + step;
            game->update();
        }
    }
    CLIPlayer* player(int32_t i) { return static_cast<CLIPlayer*>(game->getPlayer(i)); }
    // Linear search of the current render list, used to check that an object was taken off the
    // table.
    bool listed(CLIObject3D* object) {
        const auto& list = game->renderList();
        return std::find(list.begin(), list.end(), object) != list.end();
    }
};

// A replay from restartGame(true) must rebuild the same three seats in the same order and keep the
// variant. After the single restart, seriesGameCount reads 1.
TEST_F(RestartTest, ASinglePlayerReplayKeepsTheSeats) {
    start(3, eGameGolf);
    struct Seat {
        int32_t id;
        std::u16string name;
        int32_t character;
    };
    std::vector<Seat> before;
    for (int32_t i = 0; i < 3; ++i) {
        before.push_back({player(i)->id, player(i)->name, player(i)->character});
    }
    game->restartGame(true);
    settle();
    ASSERT_EQ(game->getPlayerCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(player(i)->id, before[size_t(i)].id);
        EXPECT_EQ(player(i)->name, before[size_t(i)].name);
        EXPECT_EQ(player(i)->character, before[size_t(i)].character);
    }
    EXPECT_EQ(game->seriesGameCount, 1);
    EXPECT_EQ(game->options.type, eGameGolf);
}

// Exercises the networked restart, which needs a real session logged in against a scripted peer
// before restartGame(false) takes the lobby path.
TEST_F(RestartTest, ANetworkRestartRebuildsTheRosterAndAsksTheServer) {
    start(3, eGameKlondike);
    // A logged-in session over a scripted server.
    qvtest::ScriptedPeer peer;
    qvtest::FakeApp app;
    qvtest::FakeGame sessionGame;
    CLINetSession session;
    session.setApp(&app);
    session.setGame(&sessionGame);
    session.createClient();
    session.userName = u"ann";
    session.password = u"s3cret-pw";
    ASSERT_TRUE(session.initClient());
    ASSERT_TRUE(session.connectToServer(4, u"127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.accept());
    // Pumping is bounded at 1000 rounds so that a session that never reaches kSessionLoggingIn
    // fails the asserts below instead of looping forever.
    for (int i = 0; i < 1000 && session.sessionState() != kSessionLoggingIn; ++i) {
        session.pumpClient();
    }
    ASSERT_TRUE(peer.readFrame().has_value());
    // The scripted reply is one kLoginReply byte, a little-endian 32-bit zero and a single zero
    // byte. The loop below must carry the session to kSessionLoggedIn on it.
    ASSERT_TRUE(peer.sendFrame(
        qvtest::cat({qvtest::Bytes{kLoginReply}, qvtest::le32(0), qvtest::Bytes{0}})));
    for (int i = 0; i < 1000 && session.sessionState() != kSessionLoggedIn; ++i) {
        session.pumpClient();
        session.processIncomingMessages();
    }
    ASSERT_EQ(session.sessionState(), kSessionLoggedIn);
    // Attaching the session and marking the host logged in is what makes the restart below go over
    // the network instead of replaying locally.
    game->setNetSession(&session);
    host.loggedIn = true;

    // The second player already asked for the next game.
    game->rebuildRoster();
    const int32_t second = player(1)->id;
    game->setRosterFlagA(second);
    game->setRosterFlagC(second);
    // An id that belongs to no player is ignored, so only the second seat carries restart flags.
    game->setRosterFlagB(12345);  // nobody: nothing
    std::vector<std::pair<int32_t, std::u16string>> seats;
    for (int32_t i = 0; i < 3; ++i) {
        seats.emplace_back(player(i)->id, player(i)->name);
    }
    // Nonzero values are set here so the restart can be seen resetting both the camera view and
    // the presentation step to 0.
    camera.currentView = 3;
    game->presentationStep = 5;

    // A network restart empties the table, resets the state to none and builds the lobby roster
    // from the seats in order. Seat 0 is the only non-computer member, and the flags set on the
    // second player appear as wantsRestart and restartReady, with restartLoading at 0 for
    // everyone.
    game->restartGame(false);
    EXPECT_EQ(game->getPlayerCount(), 0);
    EXPECT_EQ(game->getGameState(), eGameStateNone);
    EXPECT_EQ(game->presentationStep, 0);
    EXPECT_EQ(camera.currentView, 0);
    const auto& roster = game->lobbyGame().members;
    ASSERT_EQ(roster.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(roster[i]->playerId, seats[i].first);
        EXPECT_EQ(roster[i]->name, seats[i].second);
        EXPECT_EQ(roster[i]->computer, i == 0 ? 0 : 1);
        const bool asked = seats[i].first == second;
        EXPECT_EQ(roster[i]->wantsRestart, asked ? 1 : 0);
        EXPECT_EQ(roster[i]->restartLoading, 0);
        EXPECT_EQ(roster[i]->restartReady, asked ? 1 : 0);
    }
    // The next frame on the wire must begin with kNewGameRequest.
    const auto sent = peer.readFrame();
    ASSERT_TRUE(sent.has_value());
    ASSERT_FALSE(sent->empty());
    EXPECT_EQ((*sent)[0], kNewGameRequest);

    // Before the next table the roster takes the players' states.
    game->gameState = 1;
    host.sounds.clear();
    game->onPlayerStateChanged(second, 5);
    EXPECT_EQ(game->lobbyGame().findMember(second)->state, 5);
    EXPECT_TRUE(host.sounds.empty());

    // Logging out and destroying the client here keeps the session, whose lifetime ends with this
    // test, from outliving the game's use of it.
    game->clearRoster();
    EXPECT_TRUE(game->lobbyGame().members.empty());
    host.loggedIn = false;
    session.destroyClient();
}

TEST_F(RestartTest, TutorialModePausesAndResumes) {
    start(1, eGameKlondike);
    game->enterTutorialMode();
    EXPECT_TRUE(game->tutorialMode);
    EXPECT_TRUE(game->paused);
    game->leaveTutorialMode();
    EXPECT_FALSE(game->tutorialMode);
    EXPECT_FALSE(game->paused);
}

// Puts rank 12 of suit 2 on top of column 3. The card that held those values before, if it is a
// different card, takes the old top card's rank and suit, so the deck remains a full set of 52
// distinct values.
TEST_F(RestartTest, SwapCardValuesPlacesTheChosenCard) {
    start(1, eGameKlondike);
    CMNPile* column = player(0)->getColumn(3);
    const int32_t top = column->getNumCards() - 1;
    CMNCard* placed = column->topCard();
    const int32_t oldRank = placed->rank;
    const int32_t oldSuit = placed->suit;
    CMNCard* found = game->findCard(12, 2, 0);
    ASSERT_NE(found, nullptr);
    game->swapCardValues(12, 2, ePileColumn, 3, top, 0);
    EXPECT_EQ(placed->rank, 12);
    EXPECT_EQ(placed->suit, 2);
    if (found != placed) {
        EXPECT_EQ(found->rank, oldRank);
        EXPECT_EQ(found->suit, oldSuit);
    }
    // Every value is still there once.
    std::set<std::pair<int32_t, int32_t>> values;
    for (const CMNPile* pile : player(0)->allPiles()) {
        for (const CMNCard* c : pile->cards) {
            EXPECT_TRUE(values.insert({c->rank, c->suit}).second);
        }
    }
    EXPECT_EQ(values.size(), 52u);
}

// With two players there are 8 foundations. Each must end holding 13 face-down cards from rank 13
// at the bottom to 1 on top, in suit i % 4 + 1 (foundation 5 gets suit 2). Each foundation is
// hidden and not shown after moves, and both decks are empty. Foundation 0 is prefilled to check
// that the fill still leaves it in that order.
TEST_F(RestartTest, FillFoundationsInOrderClosesEveryFoundation) {
    start(2, eGameKlondike);
    // One foundation already full and closed.
    CMNPile* first = game->foundations[0].get();
    for (int32_t rank = 13; rank >= 1; --rank) {
        // The rank loop only counts the thirteen cards; they come from the deck while it has cards
        // and from the stock after that.
        CMNCard* card = player(0)->deck->isEmpty() ? nullptr : player(0)->deck->popCard();
        if (card == nullptr) {
            CMNPile* stock = player(0)->stock.get();
            card = stock->popCard();
        }
        card->faceUp = false;
        first->pushCard(card);
    }
    game->fillFoundationsInOrder();
    ASSERT_EQ(game->foundations.size(), 8u);
    for (size_t i = 0; i < game->foundations.size(); ++i) {
        CMNPile* f = game->foundations[i].get();
        ASSERT_EQ(f->getNumCards(), 13) << "foundation " << i;
        for (int32_t c = 0; c < 13; ++c) {
            const CMNCard* card = f->getCardAt(c);
            EXPECT_EQ(card->rank, 13 - c);
            EXPECT_EQ(card->suit, int32_t(i % 4) + 1);
            EXPECT_FALSE(card->faceUp);
        }
        auto* s = static_cast<CLICardStack*>(f);
        EXPECT_FALSE(s->isVisible());
        EXPECT_FALSE(s->visibleAfterMove);
    }
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(player(i)->deck->isEmpty());
    }
}

// Column 6 is emptied down to two cards and the rest held aside, so the fill runs out partway
// through. Foundation 2 still completes, while foundation 3 stops at 11 cards with an ace on top.
// Moving the held cards back restores the column for teardown.
TEST_F(RestartTest, FillFoundationsInOrderStopsWhenTheDecksRunOut) {
    start(1, eGameKlondike);
    CMNPile* column = player(0)->getColumn(6);
    std::unique_ptr<CMNPile> held = column->takeCards(column->getNumCards() - 2);
    game->fillFoundationsInOrder();
    EXPECT_EQ(game->foundations[2]->getNumCards(), 13);
    EXPECT_EQ(game->foundations[3]->getNumCards(), 11);
    EXPECT_EQ(game->foundations[3]->topCard()->rank, 1);
    column->moveAllFrom(*held);
}

// Removing a player takes its piles and avatar off the render list at once. The pile objects
// return to the card pool after a short update. The pool grows by each pile's cards plus one
// placeholder per pile, while the total of card objects stays the same, so nothing is created or
// destroyed. After clear, every object is back in the pool.
TEST_F(RestartTest, ARemovedPlayerLeavesTheTableOnceAndItsCardsGoBackToThePool) {
    start(3, eGameKlondike);
    const int32_t cardObjects = game->cardPool().cardObjects();
    CLIPlayer* leaving = player(2);
    std::vector<CLIObject3D*> gone;
    for (CMNPile* pile : leaving->allPiles()) {
        gone.push_back(static_cast<CLICardStack*>(pile));
    }
    gone.push_back(leaving->getAvatar());
    int32_t cards = 0;
    for (CMNPile* pile : leaving->allPiles()) {
        cards += pile->getNumCards() + 1;  // its cards and its placeholder
    }
    const int32_t free = game->cardPool().size();
    game->removePlayer(leaving->id);
    EXPECT_EQ(game->getPlayerCount(), 2);
    for (CLIObject3D* object : gone) {
        EXPECT_FALSE(listed(object));
    }
    advance(0.1);
    EXPECT_EQ(game->cardPool().size(), free + cards);
    EXPECT_EQ(game->cardPool().cardObjects(), cardObjects);
    game->clear();
    EXPECT_EQ(game->cardPool().size(), game->cardPool().cardObjects());
}

// setProgress clamps above: 50 is stored as 45. A negative value leaves the last value, still 45,
// and 20 is stored as given. Outside Ruvod Adad the music stays at level 1 and no player has a
// frog.
TEST_F(RestartTest, ProgressClampsAndHopsOnlyInRuvodAdad) {
    struct Case {
        int32_t value;
        int32_t stored;
    };
    start(2, eGameKlondike);
    for (const Case& c : {Case{50, 45}, Case{-1, 45}, Case{20, 20}}) {
        player(1)->setProgress(c.value, 0);
        EXPECT_EQ(player(1)->progress, c.stored);
    }
    EXPECT_EQ(game->getMusicLevel(), 1) << "no music outside Ruvod Adad";
    EXPECT_EQ(player(1)->getFrog(), nullptr);
}

// Each frog gets 2 s to finish its hop before the next one starts, so they land one by one and
// stack in arrival order at levels 0 to 3. The stack raises the music to level 2, with a single
// music event recorded.
TEST_F(RestartTest, FrogsStackOnOnePointAndALeaverDropsOnlyThoseAbove) {
    withModels();
    start(4, eGameRuvodAdad);
    host.music.clear();
    // All four hop to 12, one after the other.
    for (int32_t i = 0; i < 4; ++i) {
        player(i)->setProgress(12, 0);
        advance(2.0);
    }
    std::vector<int32_t> levels;
    for (int32_t i = 0; i < 4; ++i) {
        CLIFrog* frog = player(i)->getFrog();
        ASSERT_NE(frog, nullptr);
        EXPECT_EQ(frog->state, 0);
        EXPECT_EQ(frog->trackPosition, 12);
        levels.push_back(frog->stackIndex);
    }
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(game->getMusicLevel(), 2);
    EXPECT_EQ(host.music, (std::vector<int32_t>{102}));

    // The second frog leaves: the two above drop one level, the one below stays.
    player(1)->setProgress(15, 0);
    advance(3.0);
    EXPECT_EQ(player(0)->getFrog()->stackIndex, 0);
    EXPECT_EQ(player(2)->getFrog()->stackIndex, 1);
    EXPECT_EQ(player(3)->getFrog()->stackIndex, 2);
    EXPECT_EQ(player(1)->getFrog()->trackPosition, 15);
    EXPECT_EQ(player(1)->getFrog()->stackIndex, 0);
}

// The countdown is run out first so the hop happens in play. The 30 s jump of the clock while the
// menu is open must not count toward the hop: one 0.05 s step after the menu closes, the frog is
// still in the air, and it lands on 5 within the next 3 s.
TEST_F(RestartTest, AMenuPauseShiftsAHop) {
    withModels();
    start(2, eGameRuvodAdad);
    game->setGameState(eGameStateCountDown);
    advance(CMNGameInstance::kCountDownSeconds + 0.5);
    CLIFrog* frog = player(1)->getFrog();
    ASSERT_NE(frog, nullptr);
    player(1)->setProgress(5, 0);
    advance(0.1);
    ASSERT_NE(frog->state, 0);
    game->openGameMenu();
    EXPECT_TRUE(frog->paused);
    gCurrentTime = gCurrentTime.load() + 30.0;
    game->closeGameMenu();
    EXPECT_FALSE(frog->paused);
    advance(0.05);
    EXPECT_NE(frog->state, 0) << "the 30 s in the menu are not part of the hop";
    advance(3.0);
    EXPECT_EQ(frog->state, 0);
    EXPECT_EQ(frog->trackPosition, 5);
}

}  // namespace
