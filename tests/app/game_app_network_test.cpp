// The application object's network side without a window: the requests fill the session and
// pick the connect mode, a failed connection is retried or reported, the session's events
// reach the screen manager (and are dropped before it exists), chat is filtered and rate
// limited, and a whole log-in runs against a local scripted server through the worker thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/game_app.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "net/transport/client_tcp.h"
#include "net/wire/serializer.h"
#include "support/fake_screen_manager.h"
#include "support/temp_home.h"
#include "support/test_peer.h"

namespace {

using Calls = std::vector<std::string>;

class NetGameApp : public GameApp {
public:
    uint32_t clockMilliseconds() override { return 1000; }
    uint32_t doubleClickInterval() override { return 500; }
    using GameApp::cardBackTexture;
    using GameApp::OneTimeSceneInit;
    using GameApp::takeWorkerResults;
};

// A log-in reply that counts its deletions.
class CountedReply : public CMNLoginReplyMsg {
public:
    explicit CountedReply(int* deleted) : deleted_(deleted) {}
    ~CountedReply() override { ++*deleted_; }

private:
    int* deleted_;
};

class GameAppNetworkTest : public ::testing::Test {
protected:
    GameAppNetworkTest() {
        qvtest::writeFile(home.file("settings"), "");
        gConfig.setSettingsPath(home.file("settings"));
        gConfig.load();
        gCurrentTime = 50.0;
    }
    ~GameAppNetworkTest() override { gConfig.setSettingsPath({}); }

    // With a control tree whose root is a fake screen manager, as Create builds it.
    std::unique_ptr<NetGameApp> makeApp(bool withTree = true) {
        auto app = std::make_unique<NetGameApp>();
        if (withTree) {
            app->setScreenManagerFactory([this] {
                auto made = std::make_unique<FakeScreenManager>();
                manager = made.get();
                return made;
            });
            app->OneTimeSceneInit();
            manager->calls.clear();
        }
        return app;
    }

    // The message goes through the session's queue and dispatcher, as one from the wire.
    static void deliver(GameApp& app, std::unique_ptr<CMNNetMsg> message) {
        app.session()->pushIncomingMessage(std::move(message));
        app.session()->processIncomingMessages();
    }

    qvtest::TempHome home;
    FakeScreenManager* manager = nullptr;
};

template <typename M>
std::unique_ptr<CMNNetMsg> make(std::function<void(M&)> fill = nullptr) {
    auto message = std::make_unique<M>();
    if (fill) {
        fill(*message);
    }
    return message;
}

TEST_F(GameAppNetworkTest, RequestsFillTheSessionAndChooseTheConnectMode) {
    auto app = makeApp();
    // No thread: the wake-ups must not start a look-up here.
    app->masterServerWorker().stop(std::chrono::milliseconds(7000));
    CLINetSession& session = *app->session();

    app->login(u"ann", u"pw1");
    EXPECT_EQ(app->getConnectMode(), CMNLoginMsg::kModeLogin);
    EXPECT_EQ(session.userName, u"ann");
    EXPECT_EQ(session.password, u"pw1");
    EXPECT_EQ(session.furtherText, u"ann");
    EXPECT_EQ(session.email, u"");

    app->createAccount(u"bea", u"pw2", u"bea@example.org");
    EXPECT_EQ(app->getConnectMode(), CMNLoginMsg::kModeCreateAccount);
    EXPECT_EQ(session.userName, u"bea");
    EXPECT_EQ(session.password, u"pw2");
    EXPECT_EQ(session.furtherText, u"bea");
    EXPECT_EQ(session.email, u"bea@example.org");

    app->requestPasswordReminder(u"cy@example.org");
    EXPECT_EQ(app->getConnectMode(), CMNLoginMsg::kModePasswordReminder);
    EXPECT_EQ(session.userName, u"");
    EXPECT_EQ(session.password, u"");
    EXPECT_EQ(session.furtherText, u"");
    EXPECT_EQ(session.email, u"cy@example.org");

    // A cancelled request connects nothing, to the master server or to a lobby.
    manager->cancelled = true;
    app->masterServerWorker().setAddress(u"127.0.0.1");
    app->connectToMasterServer();
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_FALSE(app->enterLobby(u"127.0.0.1", qvtest::refusedPort()));
    EXPECT_EQ(session.sessionState(), kSessionIdle);
}

TEST_F(GameAppNetworkTest, ConnectionFailuresAreRetriedOnceOrReported) {
    struct Case {
        const char* name;
        int32_t serverIndex;  // before the failure
        bool fixed;           // the stored address never expires
        bool answered;        // the server answered the request before it failed
        int32_t code;
        std::string reported;  // the screen manager's call, or none
        int32_t indexAfter;
        bool forgotten;  // the stored address was forgotten
        bool retried;    // the worker was woken for the second server
    };
    const Case cases[] = {
        {"no response from 1", 1, false, false, 1, "", 2, true, true},
        {"timed out on 2", 2, false, false, 2, "connectFailed 2", 1, true, false},
        {"no response from 2", 2, false, false, 1, "connectFailed 1", 1, true, false},
        {"cancelled", 1, false, false, 3, "connectFailed 3", 1, true, false},
        {"rejected", 1, false, false, 4, "connectFailed 4", 1, true, false},
        {"no address", 1, false, false, 14, "connectFailed 14", 1, true, false},
        {"after an answer", 1, false, true, 1, "connectFailed 1", 1, false, false},
        {"fixed address", 1, true, false, 2, "", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gConfig.setValue(u"masServerIP", u"10.0.0.1");
        gConfig.setValue(u"masServerIP2", u"10.0.0.2");
        gConfig.setValue(u"timeMSIPLastUpdated", c.fixed ? u"-1" : u"0");
        auto app = makeApp();
        MasterServerWorker& worker = app->masterServerWorker();
        worker.stop(std::chrono::milliseconds(7000));
        worker.setServerIndex(c.serverIndex);
        if (c.fixed) {
            worker.findAddress();  // reads the stored address and its time stamp
            ASSERT_TRUE(worker.takeAddressReady());
        }
        worker.setAddress(c.serverIndex == 1 ? u"10.0.0.1" : u"10.0.0.2");
        manager->answered = c.answered;

        app->onConnectionFailed(c.code);
        EXPECT_EQ(manager->calls, c.reported.empty() ? Calls{} : Calls{c.reported});
        EXPECT_EQ(worker.serverIndex(), c.indexAfter);
        EXPECT_EQ(gConfig.getString(u"masServerIP", u"?"), c.forgotten ? u"X" : u"10.0.0.1");
        if (c.retried) {
            EXPECT_EQ(worker.failedAddress(), u"10.0.0.1");
            EXPECT_EQ(worker.address(), u"X");
            // The woken search, run here, hands out the second server.
            worker.findAddress();
            EXPECT_EQ(worker.takeAddressReady(), c.fixed);
        } else if (c.code == 1 || c.code == 2) {
            // Both servers failed: the next request starts afresh with the first.
            EXPECT_EQ(worker.address(), c.answered ? u"10.0.0.1" : u"X");
            EXPECT_EQ(worker.failedAddress(), u"X");
        } else {
            // Nothing to retry: the address in hand is announced again at the next request.
            EXPECT_EQ(worker.address(), u"10.0.0.1");
        }
    }
}

TEST_F(GameAppNetworkTest, SessionEventsReachTheScreenManager) {
    auto app = makeApp();
    struct Case {
        std::function<std::unique_ptr<CMNNetMsg>()> message;
        std::string call;
    };
    const Case cases[] = {
        {[] { return make<CMNGameRemovedMsg>(); }, "gameRemoved"},
        {[] { return make<CMNGameAnnouncedMsg>(); }, "gameAnnounced"},
        {[] { return make<CMNGameJoinedMsg>(); }, "gameJoined"},
        {[] { return make<CMNGameStartedMsg>(); }, "activeGame"},
        {[] { return make<CMNLobbyContentsMsg>(); }, "lobbyState"},
        {[] {
             return make<CMNPlayerEnteredLobbyMsg>(
                 [](CMNPlayerEnteredLobbyMsg& m) { m.player.playerId = 5; });
         },
         "playerEntered"},
        {[] { return make<CMNPlayerLeftLobbyMsg>(); }, "playerLeft"},
        {[] { return make<CMNPlayerStateMsg>(); }, "playerState"},
        {[] {
             return make<CMNCreateAccountResultMsg>(
                 [](CMNCreateAccountResultMsg& m) { m.code = 5; });
         },
         "accountResult 5"},
        {[] { return make<CMNAccountCreationDoneMsg>(); }, "disconnectNotice"},
        {[] { return make<CMNStartGameFailedMsg>(); }, "startGameResult"},
        {[] { return make<CMNJoinGameFailedMsg>(); }, "joinGameResult"},
        {[] {
             return make<CMNPasswordReminderResultMsg>(
                 [](CMNPasswordReminderResultMsg& m) { m.code = 2; });
         },
         "reminderResult 2"},
        {[] { return make<CMNDisconnectReasonMsg>([](CMNDisconnectReasonMsg& m) { m.code = 1; }); },
         "disconnectReason 1"},
        {[] { return make<CMNJoinedGameMsg>(); }, "showGameScreen 1"},
    };
    for (const Case& c : cases) {
        manager->calls.clear();
        deliver(*app, c.message());
        EXPECT_EQ(manager->calls, Calls{c.call});
    }

    // A screen that takes a message over keeps it: the session does not delete it.
    manager->calls.clear();
    manager->messageAnswer = false;
    deliver(*app, make<CMNLobbyContentsMsg>());
    ASSERT_EQ(manager->calls, Calls{"lobbyState"});
    delete static_cast<const CMNLobbyContentsMsg*>(manager->lastMessage);
    manager->messageAnswer = true;

    // Chat lines are filtered before they are stored and announced.
    manager->calls.clear();
    deliver(*app, make<CMNChatMsg>([](CMNChatMsg& m) {
        m.channel = CMNChatMsg::kChannelGame;
        m.text = u"What CRAP";
    }));
    EXPECT_EQ(manager->calls, Calls{"chatLine 0 1"});
    ASSERT_EQ(app->session()->gameChat().size(), 1u);
    EXPECT_EQ(app->session()->gameChat().back().text, u"What ****");

    // The session's own connection events and the client game's notices.
    manager->calls.clear();
    app->onConnectProgress(u"10.0.0.1");
    app->onConnected();
    app->onDisconnected(0);
    app->onNetGameStarting();
    app->onGameLoadStarted();
    app->onGameLoadFinished();
    app->setUndoEnabled(true);
    EXPECT_TRUE(app->setRedoEnabled(true));
    app->setHintEnabled(false);
    app->setGamePaused(true);
    app->setChatButtonState(true);
    app->setTutorialButtonState(false);
    app->showHintButton(true);
    app->showUndoButton(false);
    app->setGameScreenRestartFlag(true);
    app->hideThinkingPrompt();
    app->onHintSearchFinished(true);
    app->showLessonButtonPrompt(3.0);
    app->hideLessonPrompt();
    app->setLessonPanelAtTop(true);
    app->showHighScoreEntry();
    app->hideHighScoreEntry();
    app->placeOptionsCharacter();
    EXPECT_EQ(manager->calls, (Calls{"connectProgress 10.0.0.1",
                                     "connected",
                                     "disconnected 0",
                                     "netGameStarting",
                                     "loadStarted",
                                     "loadFinished",
                                     "undoEnabled 1",
                                     "redoEnabled 1",
                                     "hintEnabled 0",
                                     "gamePaused 1",
                                     "chatButton 1",
                                     "tutorialButton 0",
                                     "showHint 1",
                                     "showUndo 0",
                                     "restartFlag 1",
                                     "hideThinking",
                                     "hintSearchFinished 1",
                                     "lessonPrompt 3",
                                     "hideLessonPrompt",
                                     "lessonPanelLeft 1",
                                     "showHighScoreEntry",
                                     "hideHighScoreEntry",
                                     "placeOptionsCharacter"}));
}

TEST_F(GameAppNetworkTest, TheLastLobbyListIsKeptAndTheOneBeforeDeleted) {
    int deleted = 0;
    {
        auto app = makeApp();
        auto* first = new CountedReply(&deleted);
        deliver(*app, std::unique_ptr<CMNNetMsg>(first));
        EXPECT_EQ(app->lobbyList(), first);
        EXPECT_EQ(manager->lastMessage, first);
        EXPECT_EQ(deleted, 0);

        auto* second = new CountedReply(&deleted);
        deliver(*app, std::unique_ptr<CMNNetMsg>(second));
        EXPECT_EQ(app->lobbyList(), second);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(manager->calls, (Calls{"lobbyList", "lobbyList"}));
    }
    EXPECT_EQ(deleted, 2);  // the application deletes the one it kept
}

TEST_F(GameAppNetworkTest, EventsBeforeTheControlTreeExistsAreDropped) {
    int deleted = 0;
    auto app = makeApp(false);
    ASSERT_EQ(app->getScreenManager(), nullptr);
    // Every message is deleted by the session, except the kept lobby list.
    deliver(*app, make<CMNLobbyContentsMsg>());
    deliver(*app, make<CMNGameAnnouncedMsg>());
    deliver(*app, make<CMNGameStartedMsg>());
    deliver(*app, make<CMNDisconnectReasonMsg>());
    deliver(*app, make<CMNJoinedGameMsg>());
    auto* reply = new CountedReply(&deleted);
    deliver(*app, std::unique_ptr<CMNNetMsg>(reply));
    EXPECT_EQ(app->lobbyList(), reply);
    app->onConnected();
    app->onConnectionFailed(3);
    app->setUndoEnabled(true);
    app->setLessonPanelAtTop(false);
    app->onGameLoadFinished();
    app->placeOptionsCharacter();
    EXPECT_TRUE(app->isNetRequestCancelled());
    EXPECT_FALSE(app->hasServerAnswered());
    EXPECT_FALSE(app->enterLobby(u"127.0.0.1", qvtest::refusedPort()));
}

TEST_F(GameAppNetworkTest, ForwardersRefuseOtherThreadsButTheHostNameNoticeWaitsForTheFrame) {
    auto app = makeApp();
    app->masterServerWorker().stop(std::chrono::milliseconds(7000));
    std::thread other([&app] {
        app->onConnected();
        app->setUndoEnabled(true);
        app->onConnectStarted(u"master1.quilvarine.example");
    });
    other.join();
    EXPECT_TRUE(manager->calls.empty());
    app->takeWorkerResults();
    EXPECT_EQ(manager->calls, Calls{"connectStarted master1.quilvarine.example"});
    app->takeWorkerResults();  // delivered once
    EXPECT_EQ(manager->calls.size(), 1u);
}

TEST_F(GameAppNetworkTest, ChatIsMaskedAndLimitedOnTheProgramClock) {
    auto app = makeApp();
    std::u16string line = u"Eat Shit, CRAP";
    app->filterChatText(line);
    EXPECT_EQ(line, u"********, ****");

    const double times[] = {100.0, 101.0, 102.0, 103.0};
    for (double t : times) {
        gCurrentTime = t;
        EXPECT_TRUE(app->allowChatMessage());
    }
    gCurrentTime = 109.0;
    EXPECT_FALSE(app->allowChatMessage());
    gCurrentTime = 110.0;
    EXPECT_TRUE(app->allowChatMessage());
}

TEST_F(GameAppNetworkTest, SmallServicesCardBackUpdatePageAndMaximum) {
    auto app = makeApp();
    app->setCardBackTexture(u"cardBack03.png");
    EXPECT_EQ(app->getCardBackTexture(), u"cardBack03.png");
    EXPECT_EQ(gConfig.getString(u"cbtexture", u""), u"cardBack03.png");
    EXPECT_EQ(app->getMaxPlayerValue(), 0);  // no players yet

    struct Case {
        const char16_t* setting;
        std::u16string address;
    };
    const Case cases[] = {
        {nullptr, u"https://www.quilvarine.example/update?v=1.42"},
        {u"https://updates.example.org/q?lang=en", u"https://updates.example.org/q?lang=en&v=1.42"},
    };
    for (const Case& c : cases) {
        if (c.setting) {
            gConfig.setValue(u"updatePageAddress", c.setting);
        }
        EXPECT_EQ(GameApp::updatePageAddress(), c.address);
    }
    // Headless, the page is only logged; the program then quits.
    const bool wasHeadless = std::getenv("QUILVARINE_HEADLESS") != nullptr;
    setenv("QUILVARINE_HEADLESS", "1", 1);
    app->openUpdatePage();
    EXPECT_FALSE(app->isActive());
    if (!wasHeadless) {
        unsetenv("QUILVARINE_HEADLESS");
    }
}

// The whole road of a log-in: the request wakes the real worker thread, which hands out the
// fixed address from the settings; the frame update connects to the local master server, the
// session logs in with the request's fields, the server's answer and lobby list reach the
// screen manager, and entering a lobby then connects to the lobby server with mode 4.
TEST_F(GameAppNetworkTest, LogsInThroughTheWorkerThreadAndEntersALobby) {
    qvtest::ScriptedPeer master;
    qvtest::ScriptedPeer lobby;
    gConfig.setValue(u"masServerIP", u"127.0.0.1");
    gConfig.setValue(u"timeMSIPLastUpdated", u"-1");
    auto app = makeApp();
    manager->cancelled = false;
    app->setMasterServerPort(master.port());
    CLINetSession& session = *app->session();
    auto frame = [&app, &session] {
        app->takeWorkerResults();
        session.pumpClient();
        session.processIncomingMessages();
    };
    // Frames until the condition holds; bounded so that a broken hand-over fails the test.
    auto frameUntil = [&frame](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            frame();
            std::this_thread::yield();
        }
        return done();
    };
    auto readLogin = [](qvtest::ScriptedPeer& peer, CMNLoginMsg& login) {
        const qvtest::Bytes bytes = peer.readFrame().value_or(qvtest::Bytes{});
        WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
        return login.read(in);
    };

    app->login(u"ann", u"s3cret");
    ASSERT_TRUE(frameUntil([&session] { return session.sessionState() != kSessionIdle; }));
    ASSERT_TRUE(master.accept());
    ASSERT_TRUE(frameUntil([&session] { return session.sessionState() == kSessionLoggingIn; }));
    CMNLoginMsg login;
    ASSERT_TRUE(readLogin(master, login));
    EXPECT_EQ(login.connectMode, CMNLoginMsg::kModeLogin);
    EXPECT_EQ(login.userName, u"ann");
    EXPECT_EQ(login.password, u"s3cret");
    EXPECT_EQ(login.furtherText, u"ann");

    auto* tcp = static_cast<WFClientTCP2*>(session.client());
    ASSERT_TRUE(
        master.sendFrame(qvtest::cat({qvtest::Bytes{31}, qvtest::le32(0), qvtest::Bytes{0}})));
    ASSERT_TRUE(qvtest::waitReadable(tcp->socketHandle()));
    frame();
    EXPECT_TRUE(app->isSessionLoggedIn());
    ASSERT_TRUE(master.sendFrame(
        qvtest::cat({qvtest::Bytes{28}, qvtest::le32(1), qvtest::le32(0),  // no news
                     qvtest::le32(1), qvtest::le32(3), qvtest::wide(u"127.0.0.1"),
                     qvtest::le32(lobby.port()), qvtest::wide(u"Lobby A"), qvtest::le32(0),
                     // no keep-alive, no time-out, factor 3
                     qvtest::le32(0), qvtest::le32(0), qvtest::le32(3)})));
    ASSERT_TRUE(qvtest::waitReadable(tcp->socketHandle()));
    frame();
    EXPECT_EQ(manager->calls, (Calls{"connectProgress 127.0.0.1", "connected", "lobbyList"}));
    ASSERT_NE(app->lobbyList(), nullptr);
    const CMNLobbyServer* server = app->lobbyList()->findLobbyServer(3);
    ASSERT_NE(server, nullptr);

    ASSERT_TRUE(app->enterLobby(server->address, server->port));
    ASSERT_TRUE(lobby.accept());
    ASSERT_TRUE(frameUntil([&session] { return session.sessionState() == kSessionLoggingIn; }));
    CMNLoginMsg enter;
    ASSERT_TRUE(readLogin(lobby, enter));
    EXPECT_EQ(enter.connectMode, CMNLoginMsg::kModeEnterLobby);
    EXPECT_EQ(enter.userName, u"ann");
}

}  // namespace
