// The lobby over a real network session and TCP connection to a scripted lobby server: the
// lobby entered, a game created, published, joined by a second player, chatted in and started,
// and the ways the connection ends (the player's disconnect, the server's drop, a drop with a
// time-out reason, the drop after an account was made). The session's events reach the screen
// manager as the application forwards them; the main menu's part (switching to the lobby once
// connected) is played by the forwarder.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/log.h"
#include "net/session/session_app.h"
#include "net/transport/client_tcp.h"
#include "support/lobby_fixture.h"
#include "support/lobby_peer.h"

namespace lobbytest {
namespace {

using qvtest::LobbyPeer;

class LobbySessionTest : public LobbyTest, public WFSessionApp {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        session.createClient();
        session.setApp(this);
    }
    void TearDown() override {
        session.setApp(nullptr);
        LobbyTest::TearDown();
    }

    // WFSessionApp, as the application forwards.
    void onConnectStarted(const std::u16string&) override {}
    void onConnectProgress(const std::u16string&) override {}
    void onConnected() override { manager->showInternetMenu(true); }
    void onConnectionFailed(int32_t code) override { manager->onConnectFailed(code); }
    void onDisconnected(int32_t code) override { manager->onDisconnected(code); }
    void filterChatText(std::u16string& text) override { host.filterChatText(text); }
    void onChatLine(int32_t index, int32_t channel) override {
        manager->onChatLine(index, channel);
    }
    bool onGameRemoved(CMNGameRemovedMsg* m) override { return manager->onGameRemoved(m); }
    bool onGameAnnounced(CMNGameAnnouncedMsg* m) override { return manager->onGameAnnounced(m); }
    bool onGameJoinedBroadcast(CMNGameJoinedMsg* m) override {
        return manager->onGameJoinedBroadcast(m);
    }
    void onNetGameStarting() override { manager->onNetGameStarting(); }
    void onActiveGameInfo(CMNGameStartedMsg* m) override { manager->onActiveGameInfo(m); }
    bool onLobbyList(CMNLoginReplyMsg*) override { return true; }
    bool onLobbyState(CMNLobbyContentsMsg* m) override { return manager->onLobbyState(m); }
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* m) override {
        return manager->onPlayerEnteredLobby(m);
    }
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* m) override {
        return manager->onPlayerLeftLobby(m);
    }
    void onAccountCreationResult(int32_t) override {}
    bool onGamePlayerStateChanged(CMNPlayerStateMsg* m) override {
        return manager->onGamePlayerStateChanged(m);
    }
    void onAccountCreationDone() override { manager->onDisconnectNotice(); }
    void onStartGameResult() override { manager->onStartGameResult(); }
    void onJoinGameResult() override { manager->onJoinGameResult(); }
    void onPasswordReminderResult(int32_t) override {}
    void onPlayerWantsRestart(int32_t) override {}
    void onPlayerRestartLoading(int32_t) override {}
    void onPlayerRestartReady(int32_t) override {}
    void showGameScreen() override { manager->showGameScreen(true); }
    void setDisconnectReason(int32_t reason) override { manager->setDisconnectReason(reason); }

    // Connected to the lobby server and shown its contents.
    void enterLobby() {
        buildManager();
        log->clear();
        ASSERT_TRUE(session.initClient());
        ASSERT_TRUE(session.connectToServer(4, u"127.0.0.1", server.port()));
        ASSERT_TRUE(server.peer().accept());
        for (int i = 0; i < 1000 && session.sessionState() != kSessionLoggingIn; ++i) {
            session.pumpClient();
        }
        ASSERT_TRUE(server.answerLogin());
        ASSERT_TRUE(until([&] { return lobby->openGamesList->count() == 1; }));
        ASSERT_TRUE(until([&] { return manager->currentScreen() == lobby; }));
    }
    // One frame of the program: the server answers, the session reads and dispatches, the
    // screens update. Repeated until the condition holds; false when it never did.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            server.serve(0);
            auto* tcp = static_cast<WFClientTCP2*>(session.client());
            if (tcp->socketHandle() >= 0) {
                qvtest::waitReadable(tcp->socketHandle(), 5);
            }
            session.pumpClient();
            session.processIncomingMessages();
            frame();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void endsOnMenu(const std::string& menuCall, int32_t reason) {
        ASSERT_TRUE(until([&] { return manager->currentScreen() == menu; }));
        EXPECT_TRUE(saw(menuCall));
        EXPECT_EQ(manager->disconnectReason(), reason);
        EXPECT_EQ(session.sessionState(), 0);
    }
    bool saw(const std::string& call) {
        return std::find(log->begin(), log->end(), call) != log->end();
    }

    LobbyPeer server;
};

TEST_F(LobbySessionTest, CreatePublishJoinChatAndStart) {
    enterLobby();
    EXPECT_EQ(rows(lobby->openGamesList),
              (std::vector<std::string>{"50 Freecell by cy  (1 of 2 players)"}));
    EXPECT_EQ(rows(lobby->lobbyPlayersList), (std::vector<std::string>{"1 ann", "3 cy"}));

    lobby->createButton->fireCallback();
    dialog->publishButton->fireCallback();
    ASSERT_TRUE(until([&] { return dialog->step == 3 && dialog->playerList->count() == 1; }));
    EXPECT_FALSE(lobby->statusBox->visible);
    EXPECT_EQ(lobby->ownGame->gameId, LobbyPeer::kFirstGameId);
    EXPECT_EQ(game.getGameId(), LobbyPeer::kFirstGameId);
    EXPECT_FALSE(dialog->startButton->enabled);

    ASSERT_TRUE(server.secondPlayerEnters());
    ASSERT_TRUE(server.secondPlayerJoins());
    ASSERT_TRUE(server.secondPlayerChats(u"hello ann", 1));
    ASSERT_TRUE(until([&] {
        return dialog->startButton->enabled &&
               dialog->chatLog->text.find(u"bob:  hello ann") != std::u16string::npos;
    }));
    EXPECT_EQ(rosterIds(), (std::vector<int32_t>{1, 2}));

    lobby->chatEntry->setText(u"hi all", true);
    lobby->sendChat();
    ASSERT_TRUE(until([&] { return session.lobbyChat().size() == 1; }));  // the echo
    EXPECT_EQ(text(lobby->chatLog), "ann:  hi all");

    dialog->startButton->fireCallback();
    ASSERT_TRUE(until([&] {
        return lobby->openGamesList->count() == 1 && lobby->gamePlayersList->count() == 2;
    }));
    EXPECT_EQ(server.startValue(), LobbyPeer::kFirstGameId);
    EXPECT_EQ(keys(lobby->lobbyPlayersList), (std::vector<int32_t>{3}));
}

// The server answers a publish with a game the lobby lists already: the status box goes, the
// player is told, no game becomes the player's, and the dialog can publish again.
TEST_F(LobbySessionTest, APublishAnsweredWithAListedGameIsRefused) {
    enterLobby();
    server.announceNextPublishAs = 50;  // cy's open game
    lobby->createButton->fireCallback();
    dialog->publishButton->fireCallback();
    ASSERT_TRUE(lobby->statusBox->visible);
    ASSERT_TRUE(until([&] { return !lobby->statusBox->visible; }));
    MessageDlg* box = lastBox(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(qv::utf16ToUtf8(box->title), "Unknown Error");
    EXPECT_EQ(box->kind, MessageDlg::kExclamation);
    EXPECT_EQ(host.modalTop(), box);
    EXPECT_EQ(dialog->step, 1);
    EXPECT_EQ(lobby->ownGame, nullptr);
    EXPECT_EQ(game.getGameId(), -1);
    EXPECT_EQ(rows(lobby->openGamesList),
              (std::vector<std::string>{"50 Freecell by cy  (1 of 2 players)"}));

    box->okButton->fireCallback();
    frame();
    EXPECT_EQ(host.modalTop(), dialog);
    dialog->publishButton->fireCallback();
    ASSERT_TRUE(until([&] { return dialog->step == 3; }));
    EXPECT_EQ(lobby->ownGame->gameId, LobbyPeer::kFirstGameId);
}

// A server that announces games for 255 players (and for none) and then floods them with the
// joins of players whose names fill a frame, the local player among them: every game stops at
// four members, and so do the player's roster and the details dialog's list, so that what the
// flood costs is bounded by the lobby's caps whatever the number of joins.
TEST_F(LobbySessionTest, AJoinFloodSeatsNoMoreThanFourPlayersAtAGame) {
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    enterLobby();
    // Each message is read as soon as it is sent, so the server never waits on a full socket.
    const auto sent = [&](const CMNNetMsg& message) {
        if (!server.send(message)) {
            return false;
        }
        server.serve(0);
        session.pumpClient();
        session.processIncomingMessages();
        return true;
    };
    const std::vector<std::pair<int32_t, int32_t>> limits{
        {200, 255}, {201, 255}, {202, 0}, {203, 9}};
    for (const auto& [id, limit] : limits) {
        CMNGameAnnouncedMsg announced;
        announced.gameId = id;
        announced.creatorId = 3;
        announced.settings.maxPlayers = static_cast<uint8_t>(limit);
        ASSERT_TRUE(sent(announced));
    }
    constexpr int32_t kPlayers = 64;
    constexpr int32_t kFirstId = 1000;
    for (int32_t n = 0; n < kPlayers; ++n) {
        CMNPlayerEnteredLobbyMsg entered;
        entered.player.playerId = kFirstId + n;
        entered.player.name = std::u16string(4994, u'a' + static_cast<char16_t>(n % 26));
        ASSERT_TRUE(sent(entered));
    }
    CMNGameJoinedMsg joined;
    joined.first = 200;
    joined.second = LobbyPeer::kOwnId;
    ASSERT_TRUE(sent(joined));
    for (int32_t n = 0; n < kPlayers; ++n) {
        for (const auto& [id, limit] : limits) {
            joined.first = id;
            joined.second = kFirstId + n;
            ASSERT_TRUE(sent(joined));
        }
    }
    CMNChatMsg last;
    last.playerId = 3;
    last.text = u"that was all";
    ASSERT_TRUE(sent(last));
    ASSERT_TRUE(
        until([&] { return text(lobby->chatLog).find("that was all") != std::string::npos; }));

    for (const auto& [id, limit] : limits) {
        const CMNLobbyGame* game = lobby->lobbyState->openGames.find(id);
        ASSERT_NE(game, nullptr) << id;
        EXPECT_EQ(game->settings.maxPlayers, 4) << id;
        EXPECT_EQ(game->members.size(), 4u) << id;
        EXPECT_EQ(qv::utf16ToUtf8(lobby->openGamesList->getItemText(id)),
                  "Klondike by cy  (4 of 4 players)");
    }
    EXPECT_EQ(lobby->ownGame, lobby->lobbyState->openGames.find(200));
    EXPECT_EQ(rosterIds(), (std::vector<int32_t>{1, kFirstId, kFirstId + 1, kFirstId + 2}));
    EXPECT_TRUE(dialog->visible);
    EXPECT_EQ(keys(dialog->playerList), rosterIds());
    const std::string all = qvtest::readFile(home.file("Log1.txt"));
    for (const auto& [id, limit] : limits) {
        const std::string line = "WFScreenInternetMenu::onGameAnnounced--> game [" +
                                 std::to_string(id) + "] came with a limit of " +
                                 std::to_string(limit) + " players; read as 4";
        const size_t at = all.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_EQ(all.find(line, at + 1), std::string::npos) << line;  // once a game
    }
}

TEST_F(LobbySessionTest, SecondPlayerLeavingDisablesStartAgain) {
    enterLobby();
    lobby->createButton->fireCallback();
    dialog->publishButton->fireCallback();
    ASSERT_TRUE(server.secondPlayerEnters());
    ASSERT_TRUE(until([&] { return dialog->step == 3; }));
    ASSERT_TRUE(server.secondPlayerJoins());
    ASSERT_TRUE(until([&] { return dialog->startButton->enabled; }));
    ASSERT_TRUE(server.secondPlayerLeaves());
    ASSERT_TRUE(until([&] { return !dialog->startButton->enabled; }));
    EXPECT_EQ(rosterIds(), (std::vector<int32_t>{1}));

    dialog->cancelButton->fireCallback();
    ASSERT_TRUE(until([&] { return !server.leaveFlags().empty(); }));
    EXPECT_EQ(server.leaveFlags(), (std::vector<int32_t>{2}));
    EXPECT_EQ(game.getGameId(), -1);
}

// Each way out of the lobby ends on the main menu; only a loss the player did not ask for
// leaves the menu a code to report (2 after an account was made), and a reason sent before the
// drop is kept for it.
TEST_F(LobbySessionTest, ThePlayerDisconnects) {
    enterLobby();
    lobby->disconnect();
    endsOnMenu("menu onDisconnected 3", 0);
    EXPECT_FALSE(saw("menu setPendingDisconnect 0"));
}

TEST_F(LobbySessionTest, TheServerDropsTheLink) {
    enterLobby();
    server.peer().closeConnection();
    endsOnMenu("menu setPendingDisconnect 0", 0);
}

TEST_F(LobbySessionTest, TheServerTimesTheSessionOut) {
    enterLobby();
    ASSERT_TRUE(server.dropWithReason(1));
    endsOnMenu("menu setPendingDisconnect 0", 1);
}

TEST_F(LobbySessionTest, TheLinkDropsAfterAnAccountWasMade) {
    enterLobby();
    ASSERT_TRUE(server.sendAccountCreationDone());
    server.peer().closeConnection();
    endsOnMenu("menu setPendingDisconnect 2", 0);
}

}  // namespace
}  // namespace lobbytest
