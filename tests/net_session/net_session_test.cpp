// The client network session's dispatcher and send operations against the scripted peer:
// lobby, creating, joining and starting games, moves confirmed and refused, stock clicks,
// the set-up, results, restarts and chat.
#include <gtest/gtest.h>

#include "foundation/config.h"
#include "net/golden_frames.h"
#include "net/lobby_messages.h"
#include "net_session/session_fixture.h"

namespace qvtest {
namespace {

using Events = std::vector<std::string>;

// A lobby player entry is a 32-bit id, the counted wide name and then three zero bytes.
Bytes lobbyPlayer(int32_t id, const std::u16string& name) {
    return cat({le32(id), wide(name), Bytes{0, 0, 0}});
}

// A move from the server: confirmed number, player, source, target, target card, start
// index, move points, chain factor, mover's points, progress, size, duration, late moves,
// immediate flag.
Bytes moveMessage(int32_t sequence, int32_t confirmed, int32_t player, uint8_t immediate) {
    // Source 21 and target 34 are the pile ids that reappear in the queueNetMoveId events; the
    // last four single bytes are size 2, duration 1, late moves 0 and the immediate flag.
    return cat({header(6, sequence), le32(confirmed), le32(player), le32(21), le32(34), le32(88),
                Bytes{4}, le32(10), le32(0), le32(150), le32(0), Bytes{2, 1, 0, immediate}});
}

// The hand-written frame of that type from the message tests' golden frames.
Bytes golden(uint8_t type) {
    // Returns the first frame of the asked type. When none matches, ADD_FAILURE records a
    // non-fatal failure and the empty result makes the caller's checks fail too.
    for (const nettest::GoldenFrame& g : nettest::goldenFrames()) {
        if (g.type == type) {
            return g.bytes.v;
        }
    }
    ADD_FAILURE() << "no golden frame of type " << int(type);
    return {};
}

class NetSessionTest : public SessionTest {
protected:
    // gConfig is global, so without this the character a test sets would reach later tests.
    void TearDown() override { gConfig.setValue(u"localCharacter", u"0"); }
};

TEST_F(NetSessionTest, LobbyContentsAndPlayersComingAndGoing) {
    logIn();
    // Lobby state carries own id 12, a count of two players, then two zero fields.
    serve(cat({header(34, 2), le32(12), le32(2), lobbyPlayer(12, u"ann"), lobbyPlayer(13, u"bob"),
               le32(0), le32(0)}));
    EXPECT_EQ(session.ownPlayerId(), 12);
    serve(cat({header(35, 3), lobbyPlayer(12, u"ann")}));  // this client itself: no change
    serve(cat({header(35, 4), lobbyPlayer(14, u"cy")}));
    serve(cat({header(36, 5), le32(13)}));
    // ann (12) entering again adds no event, so four messages give three events: lobby state, cy
    // entering and bob (13) leaving.
    EXPECT_EQ(app.events, (Events{"onLobbyState", "onPlayerEnteredLobby", "onPlayerLeftLobby"}));
}

TEST_F(NetSessionTest, CreateJoinAndStartAGame) {
    logIn();
    gConfig.setValue(u"localCharacter", u"2");
    CMNPublishGameMsg publish;
    publish.settings.gameType = 1;
    publish.settings.maxPlayers = 4;
    publish.settings.difficulty = 2;
    publish.settings.matchLength = 1;
    ASSERT_TRUE(session.sendPublishGame(publish));
    // Every send takes the next outgoing sequence number, starting at 1 and separate from the
    // server's numbers; the configured character 2 goes out as the trailing byte 3.
    EXPECT_EQ(sent(), cat({header(12, 1), Bytes{1, 0, 4, 0, 2, 1, 3}}));

    serve(cat({header(13, 6), le32(40), le32(12), Bytes{1, 0, 4, 0, 2, 1}}));
    serve(cat({header(16, 7), le32(40), le32(14)}));

    gConfig.setValue(u"localCharacter", u"7");
    ASSERT_TRUE(session.sendJoinGame(40));
    // Character 7 goes out as 0 in the same slot.
    EXPECT_EQ(sent(), cat({header(15, 2), le32(40), Bytes{0}}));
    gConfig.setValue(u"localCharacter", u"2");
    ASSERT_TRUE(session.sendJoinGame(40));
    EXPECT_EQ(sent(), cat({header(15, 3), le32(40), Bytes{3}}));

    // Joined: the lobby game becomes a plain copy, whatever the game held before.
    game.lobby.settings.maxPlayers = 4;
    auto stale = std::make_unique<CMNLobbyPlayer>();
    stale->playerId = 99;
    game.lobby.addMember(std::move(stale));
    // The joined message moves own id from 12 to 14 and leaves only ann and cy as members,
    // dropping the planted 99.
    serve(cat({header(60, 8), le32(40), Bytes{1, 0, 4, 0, 2, 1}, le32(2), lobbyPlayer(12, u"ann"),
               lobbyPlayer(14, u"cy"), le32(12), le32(14)}));
    EXPECT_EQ(session.ownPlayerId(), 14);
    EXPECT_EQ(game.lobby.gameId, 40);
    ASSERT_EQ(game.lobby.members.size(), 2u);
    EXPECT_EQ(game.lobby.findMember(99), nullptr);

    ASSERT_TRUE(session.sendStartGame(40));
    EXPECT_EQ(sent(), cat({header(14, 4), le32(40)}));
    serve(cat({header(49, 9)}));
    serve(cat({header(50, 10)}));
    serve(cat({header(19, 11), le32(40)}));
    serve(cat({header(45, 12), le32(40), le32(14), Bytes{3}}));
    serve(cat({header(9, 13), le32(41)}));
    // There is one event per served message, in order: announced (13), joined broadcast (16),
    // joined (60) showing the game screen, then 49, 50, 19, 45 and 9.
    EXPECT_EQ(app.events, (Events{"onGameAnnounced", "onGameJoinedBroadcast", "showGameScreen",
                                  "onStartGameResult", "onJoinGameResult", "onActiveGameInfo",
                                  "onGamePlayerStateChanged", "onGameRemoved"}));
}

TEST_F(NetSessionTest, OwnMoveIsPendingUntilConfirmedOrRefused) {
    logIn();
    serve(cat({header(4, 1), le32(12)}));
    const uint8_t bytes[3] = {1, 2, 3};
    // The last argument, 5, is stored on the pending entry; the move goes out under sequence 1,
    // which is also its key in the pending map.
    ASSERT_TRUE(session.sendMove(12, 21, 4, 34, 88, 150, 0, 10, 0, 2, bytes, nullptr, nullptr, 5));
    // The first field is left for the server's echo.
    EXPECT_EQ(sent(), cat({header(6, 1), le32(-1), le32(12), le32(21), le32(34), le32(88), Bytes{4},
                           le32(10), le32(0), le32(150), le32(0), Bytes{2, 0, 0, 0}}));
    ASSERT_NE(game.findPendingMove(1), nullptr);
    EXPECT_EQ(game.pending[1]->value, 5);
    EXPECT_EQ(game.pending[1]->bytes[2], 3);

    // The confirmation is stamped with gCurrentTime when it is handled, as receiveTime shows
    // below.
    gCurrentTime = 51.0;
    serve(moveMessage(500, 1, 12, 0));  // confirmed: queued on its piles
    ASSERT_EQ(game.queued.size(), 1u);
    EXPECT_EQ(static_cast<CMNMoveMsg*>(game.queued[0].get())->receiveTime, 51.0);

    ASSERT_TRUE(session.sendMove(12, 21, 4, 34, 88, 150, 0, 10, 0, 2, bytes, nullptr, nullptr, 6));
    serve(cat({header(10, 501), le32(2), le32(12)}));  // refused
    serve(moveMessage(502, 77, 12, 0));                // own move with nothing pending
    // Confirmation 1 matches pending sequence 1 and is queued as type 6. The refusal (type 10)
    // names sequence 2 and yields onMoveResult. Confirmation 77 matches nothing, so that move is
    // applied directly.
    EXPECT_EQ(game.events, (Events{"addPendingMove 1", "queueNetMessage 6", "addPendingMove 2",
                                   "onMoveResult", "applyNetMove"}));
}

TEST_F(NetSessionTest, OtherPlayersMovesAreQueuedOrAppliedAtOnce) {
    logIn();
    serve(cat({header(4, 1), le32(12)}));
    serve(moveMessage(600, 0, 13, 0));
    serve(moveMessage(601, 0, 13, 1));
    // Immediate flag 0 queues the whole message; flag 1 records move id 601 on source pile 21 and
    // target pile 34 before applying the move at once.
    EXPECT_EQ(game.events, (Events{"queueNetMessage 6", "queueNetMoveId 21 601",
                                   "queueNetMoveId 34 601", "applyNetMoveNow"}));
}

TEST_F(NetSessionTest, MoveThatWasNotSentLeavesNothingPending) {
    const uint8_t bytes[3] = {0, 0, 0};
    // Without logIn the send fails, and a failed send must register nothing as pending.
    EXPECT_FALSE(session.sendMove(12, 21, 4, 34, 88, 0, 0, 0, 0, 1, bytes, nullptr, nullptr, 0));
    EXPECT_TRUE(game.pending.empty());
    EXPECT_TRUE(game.events.empty());
}

TEST_F(NetSessionTest, OwnStockClickIsAppliedAndOthersAreQueued) {
    logIn();
    serve(cat({header(4, 1), le32(12)}));
    ASSERT_TRUE(session.sendStockClick(12));
    EXPECT_EQ(sent(), cat({header(7, 1), le32(12)}));
    serve(cat({header(7, 700), le32(12)}));
    serve(cat({header(7, 701), le32(13)}));
    game.applyAnswer = false;  // not yet applicable: the game keeps it
    serve(cat({header(7, 702), le32(12)}));
    // Own click 12 is applied and the click by 13 is queued; when apply returns false, the game
    // keeps the message itself.
    EXPECT_EQ(game.events,
              (Events{"applyNetStockClick", "queueNetMessage 7", "applyNetStockClick"}));
    EXPECT_EQ(game.kept.size(), 1u);
}

TEST_F(NetSessionTest, GameSetUpAnswersLoadsAndHoldsLaterMessages) {
    logIn();
    serve(golden(kMsgGameSetup));
    // The set-up is answered at once with a bare type 56 header under outgoing sequence 1.
    EXPECT_EQ(sent(), header(56, 1));
    EXPECT_EQ(game.events, (Events{"readSnapshot", "requestLoad", "setLocalPlayerState 0",
                                   "setSendLoadedWhenIdle"}));
    EXPECT_EQ(app.events, (Events{"onNetGameStarting"}));

    // Loading: the next message waits for the table.
    serve(cat({header(52, 2), le32(13)}));
    // Type 52 was held, so there is no new application event yet. The processIncomingMessages call
    // after the game reports idle releases it.
    EXPECT_EQ(app.events.size(), 1u);
    game.idle = true;
    session.processIncomingMessages();
    EXPECT_EQ(app.events.back(), "onPlayerWantsRestart 13");
    ASSERT_TRUE(session.sendGameLoaded());
    EXPECT_EQ(sent(), header(18, 2));
}

// Game state 2 differs only in that no setSendLoadedWhenIdle request is made.
TEST_F(NetSessionTest, SetUpInGameStateTwoAsksForNoLoadedMessage) {
    logIn();
    game.gameState = 2;
    serve(golden(kMsgGameSetup));
    EXPECT_EQ(sent(), header(56, 1));
    EXPECT_EQ(game.events, (Events{"readSnapshot", "requestLoad", "setLocalPlayerState 0"}));
    EXPECT_FALSE(game.sendLoaded);
    EXPECT_EQ(app.events, (Events{"onNetGameStarting"}));
}

TEST_F(NetSessionTest, SetUpThatCannotBeAppliedStartsNothing) {
    logIn();
    game.snapshotGood = false;
    serve(golden(kMsgGameSetup));
    // A snapshot that fails to read stops the handling: there is no load request and no
    // application event.
    EXPECT_EQ(game.events, (Events{"readSnapshot"}));
    EXPECT_TRUE(app.events.empty());
}

TEST_F(NetSessionTest, ResultIsKeptByTheGameAndRestartsReachTheApplication) {
    logIn();
    serve(golden(kMsgGameResult));
    EXPECT_EQ(game.events, (Events{"onGameResult"}));
    EXPECT_EQ(game.kept.size(), 1u);

    serve(cat({header(52, 2), le32(13)}));
    serve(cat({header(57, 3), le32(13)}));
    serve(cat({header(55, 4), le32(13)}));
    // Types 52, 57 and 55 each reach the application with player id 13.
    EXPECT_EQ(app.events, (Events{"onPlayerWantsRestart 13", "onPlayerRestartLoading 13",
                                  "onPlayerRestartReady 13"}));
    ASSERT_TRUE(session.sendNewGameRequest());
    ASSERT_TRUE(session.sendEndGameRequest());
    ASSERT_TRUE(session.sendLeaveGame(1));
    EXPECT_EQ(sent(), header(21, 1));
    EXPECT_EQ(sent(), header(44, 2));
    // The sends go out in call order as types 21, 44 and 8, and the leave request carries the byte
    // 1.
    EXPECT_EQ(sent(), cat({header(8, 3), Bytes{1}}));
}

TEST_F(NetSessionTest, AccountAndReminderResultsReachTheApplication) {
    connectAndReadLogin(3);
    serve(cat({header(37, 1), Bytes{5}}));
    serve(cat({header(48, 2)}));
    serve(cat({header(51, 3), Bytes{2}}));
    // Types 37 and 51 pass their one-byte result to the application; type 48 has no body.
    EXPECT_EQ(app.events, (Events{"onConnectProgress", "onAccountCreationResult 5",
                                  "onAccountCreationDone", "onPasswordReminderResult 2"}));
}

TEST_F(NetSessionTest, ChatLinesAreFilteredKeptPerChannelAndBounded) {
    logIn();
    gCurrentTime = 60.0;
    serve(cat({header(1, 1), le32(13), wide(u"hi!"), Bytes{0}}));
    serve(cat({header(1, 2), le32(13), wide(u"gg"), Bytes{1}}));
    serve(cat({header(1, 3), le32(13), wide(u"psst"), Bytes{2}, le32(12)}));  // not shown
    // Channel byte 0 goes to the lobby list and 1 to the game list; each event carries the line's
    // index in its list and then the channel.
    EXPECT_EQ(app.events, (Events{"onChatLine 0 0", "onChatLine 0 1"}));
    ASSERT_EQ(session.lobbyChat().size(), 1u);
    // The stored text is filtered: "hi!" is kept as "hi*".
    EXPECT_EQ(session.lobbyChat()[0].text, u"hi*");
    EXPECT_EQ(session.lobbyChat()[0].senderId, 13);
    EXPECT_EQ(session.lobbyChat()[0].receiveTime, 60.0);
    EXPECT_EQ(session.gameChat()[0].text, u"gg");

    for (size_t i = 0; i < CLINetSession::kMaxChatLines + 5; ++i) {
        auto chat = std::make_unique<CMNChatMsg>();
        chat->text = u"line " + qv::utf8ToUtf16(std::to_string(i));
        session.pushIncomingMessage(std::move(chat));
        session.processIncomingMessages();
    }
    EXPECT_EQ(session.lobbyChat().size(), CLINetSession::kMaxChatLines);
    EXPECT_EQ(session.lobbyChat().back().text, u"line 204");
    EXPECT_EQ(app.events.back(), "onChatLine 199 0");
    session.clearLobbyChat();
    EXPECT_TRUE(session.lobbyChat().empty());

    ASSERT_TRUE(session.sendGameChat(u"ok"));
    // The sender field goes out as 0 and the game channel as 1.
    EXPECT_EQ(sent(), cat({header(1, 1), le32(0), wide(u"ok"), Bytes{1}}));
}

TEST_F(NetSessionTest, ChatIsRefusedUntilLoggedIn) {
    connectAndReadLogin();
    // Chat sends are refused in the logging-in state.
    ASSERT_EQ(session.sessionState(), kSessionLoggingIn);
    EXPECT_FALSE(session.sendLobbyChat(u"hello"));
    EXPECT_FALSE(session.sendGameChat(u"hello"));
}

TEST_F(NetSessionTest, MessagesWithoutAHandlerChangeNothing) {
    logIn();
    serve(header(61, 1));
    serve(header(58, 2));
    serve(cat({header(62, 3), le32(1), le32(2), le32(3), le32(4), le32(5), le32(6)}));
    serve(cat({header(27, 4), le32(3), wide(u"127.0.0.1"), le32(25942), wide(u"L"), le32(0)}));
    // Types 61, 58, 62 and 27 are read and dropped: they raise no events and the session stays
    // logged in.
    EXPECT_TRUE(app.events.empty());
    EXPECT_TRUE(game.events.empty());
    EXPECT_EQ(session.sessionState(), kSessionLoggedIn);
}

}  // namespace
}  // namespace qvtest
