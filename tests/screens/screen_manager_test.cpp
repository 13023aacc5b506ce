// The screen manager: switching with its fades while input is held, going back, the overlay,
// and every forwarding row decided by the effective screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/app_clock.h"
#include "model/game_instance.h"
#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "screens/screen_manager_impl.h"
#include "support/fake_screen_host.h"
#include "support/fake_screens.h"
#include "support/recording_device.h"
#include "support/recording_font.h"

namespace {

// A game instance that makes no cards and records each player state change as "id=state", so tests
// can see which changes the manager passes on.
class FakeGame : public CMNGameInstance {
public:
    void update() override {}
    CMNCard* createCard() override { return nullptr; }
    void releaseCard(CMNCard*) override {}
    void onPlayerStateChanged(int32_t playerId, int32_t state) override {
        changes.push_back(std::to_string(playerId) + "=" + std::to_string(state));
    }
    std::vector<std::string> changes;
};

// The manager is built per test by build(), so a test can choose empty screen slots; SetUp only
// starts the clock at 100 s and gives the host a game whose id is 7, the id game-started messages
// are compared against.
class ScreenManagerTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        gCurrentTime = 100.0;
        host.game = &game;
        game.setGameId(7);
    }
    void TearDown() override {
        // A test that fails before build() leaves no manager to tear down.
        if (manager) {
            manager->deleteDeviceObjectsTree();
            manager.reset();
        }
        RecordingDeviceTest::TearDown();
    }

    // The manager with all three screens, or with empty slots.
    void build(bool withScreens = true) {
        ScreenFactories factories;
        // With withScreens false the factories stay empty, leaving the manager only its start
        // screen.
        if (withScreens) {
            factories.mainMenu = [this] {
                auto screen = std::make_unique<FakeMainMenu>(log);
                menu = screen.get();
                return screen;
            };
            factories.internetMenu = [this] {
                auto screen = std::make_unique<FakeLobby>(log);
                lobby = screen.get();
                return screen;
            };
            factories.game = [this] {
                auto screen = std::make_unique<FakeGameScreen>(log);
                gameScreen = screen.get();
                return screen;
            };
        }
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        manager->rect = WFRect{0, 0, 1023, 767};
        host.attachRoot(manager.get());
        manager->setDevice(device.get());
        // Two separate fonts let the overlay test tell the bold font that draws the statistics
        // from the plain one shared by the other sizes.
        manager->setSmallBoldFont(&smallBold);
        manager->setSmallFont(&small);
        manager->setMediumBoldFont(&small);
        manager->setLargeFont(&small);
        manager->setSession(&session);
        manager->oneTimeInitTree();
        manager->setBounds(WFRect{0, 0, 1023, 767});
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
    }
    void frame(double seconds = 0.02) {
        gCurrentTime = gCurrentTime.load() + seconds;
        manager->frameMoveTree(static_cast<float>(seconds));
    }
    // Frames until no switch is under way, up to 100 frames of 20 ms; it does not fail if that
    // never happens, so callers check the outcome themselves.
    void settle() {
        for (int i = 0; i < 100 && manager->transitionState() != WFScreenManagerImpl::kIdle; ++i) {
            frame();
        }
    }
    // Loaded, on the main menu, nothing under way; the log emptied.
    void onMainMenu() {
        // The first frame requests the switch from the start screen to the main menu, and settle()
        // lets its fade from white end.
        build();
        frame();
        settle();
        ASSERT_EQ(manager->currentScreen(), menu);
        log->clear();
    }
    // The switch's own calls are cleared from the log so the test sees only what follows.
    void go(WFScreen* screen) {
        manager->showScreen(screen, true);
        settle();
        ASSERT_EQ(manager->currentScreen(), screen);
        log->clear();
    }
    bool saw(const std::string& call) {
        return std::find(log->begin(), log->end(), call) != log->end();
    }
    // The chat message goes through the session as if from the network; when the session does not
    // keep it, it is deleted here.
    void addChat(int32_t channel) {
        auto* message = new CMNChatMsg();
        message->channel = channel;
        message->text = u"hello";
        bool keep = false;
        session.onMessage(message, keep);
        if (!keep) {
            delete message;
        }
    }

    FakeScreenHost host;
    RecordingFont smallBold;
    RecordingFont small;
    CLINetSession session;
    FakeGame game;
    CallLog log = std::make_shared<std::vector<std::string>>();
    FakeMainMenu* menu = nullptr;
    FakeLobby* lobby = nullptr;
    FakeGameScreen* gameScreen = nullptr;
    std::unique_ptr<WFScreenManagerImpl> manager;
};

// Nothing moves before a frame; the first frame requests a switch to the menu and takes focus with
// input held as a unit, and the second switches without a fade-out.
TEST_F(ScreenManagerTest, StartScreenHandsOverOnFirstFrameAndFadesFromWhiteWhileInputIsHeld) {
    build();
    WFScreenStart* start = manager->startScreen();
    EXPECT_EQ(manager->currentScreen(), start);
    EXPECT_TRUE(start->visible);
    EXPECT_FALSE(menu->visible);
    EXPECT_FALSE(menu->enabled);
    EXPECT_EQ(host.focusControl(), start);
    EXPECT_EQ(start->nextLink, menu);

    frame();
    EXPECT_TRUE(host.screensReady);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kRequested);
    EXPECT_EQ(manager->transitionKind(), WFScreenManagerImpl::kFromWhite);
    EXPECT_EQ(manager->effectiveScreen(), menu);
    EXPECT_EQ(host.focusControl(), manager.get());
    EXPECT_TRUE(manager->hitAsUnit);

    frame();  // switched at once, no fade-out
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kFadingIn);
    EXPECT_EQ(manager->fader().state, UIFader::kFadingInWhite);
    EXPECT_TRUE(menu->visible);
    EXPECT_TRUE(menu->enabled);
    EXPECT_FALSE(start->visible);
    EXPECT_EQ(menu->backLink, start);
    EXPECT_EQ(host.focusControl(), menu);

    // This click comes while the fade-in runs, so the manager, hit as a unit, takes it and the
    // menu never logs "menu press".
    host.pressLeft(500, 400);
    host.releaseLeft(500, 400);
    // The fade is still running 0.4 s in and over by 0.62 s (0.4 + 0.2 + 0.02), after which a
    // press reaches the menu again.
    frame(0.4);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kFadingIn);
    frame(0.2);
    frame();
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
    EXPECT_FALSE(manager->hitAsUnit);
    EXPECT_FALSE(saw("menu press"));
    host.pressLeft(500, 400);
    EXPECT_TRUE(saw("menu press"));
}

// Main menu to lobby is immediate, lobby to game goes through black, and the kind is already set
// when the request returns.
TEST_F(ScreenManagerTest, SwitchKindsByScreensInvolved) {
    onMainMenu();
    // Main menu to lobby: made within one frame.
    manager->showInternetMenu(true);
    EXPECT_EQ(manager->transitionKind(), WFScreenManagerImpl::kImmediate);
    frame();
    EXPECT_EQ(manager->currentScreen(), lobby);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
    EXPECT_FALSE(manager->hitAsUnit);
    EXPECT_EQ(host.focusControl(), lobby);

    // Lobby to game: 0.1 s to black, the switch, 0.1 s back.
    manager->showGameScreen(true);
    EXPECT_EQ(manager->transitionKind(), WFScreenManagerImpl::kThroughBlack);
    EXPECT_EQ(manager->fader().state, UIFader::kFadingOut);
    frame(0.05);
    EXPECT_EQ(manager->currentScreen(), lobby);
    EXPECT_EQ(manager->effectiveScreen(), gameScreen);
    frame(0.06);  // the fade-out ends in this frame's fader step
    // By this frame the fade-out, 0.05 + 0.06 = 0.11 s against its 0.1 s, is over: the game screen
    // is current and the fade back in has begun with input still held.
    frame();
    EXPECT_EQ(manager->currentScreen(), gameScreen);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kFadingIn);
    EXPECT_EQ(manager->fader().state, UIFader::kFadingIn);
    EXPECT_TRUE(manager->hitAsUnit);
    // 0.11 s covers the 0.1 s fade-in; the frame after it finds the manager idle.
    frame(0.11);
    frame();
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
    EXPECT_FALSE(manager->hitAsUnit);
    // The forward switch sets the game screen's back link to the lobby it came from.
    EXPECT_EQ(gameScreen->backLink, lobby);
    EXPECT_FALSE(lobby->visible);
}

// Two requests before any frame: the second, menu to game, replaces the first and is the one that
// becomes effective.
TEST_F(ScreenManagerTest, NewRequestReplacesTheOneUnderWay) {
    onMainMenu();
    manager->showInternetMenu(true);
    manager->showGameScreen(true);
    EXPECT_EQ(manager->effectiveScreen(), gameScreen);
    EXPECT_EQ(manager->transitionKind(), WFScreenManagerImpl::kThroughBlack);
    frame(0.08);
    // Back to the lobby mid-fade: worked out anew, made at once.
    manager->showInternetMenu(true);
    // The kind is worked out from the current screen, still the menu 0.08 s into the fade-out, so
    // menu to lobby is immediate again.
    EXPECT_EQ(manager->transitionKind(), WFScreenManagerImpl::kImmediate);
    frame(0.08);
    frame();
    EXPECT_EQ(manager->currentScreen(), lobby);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
}

// goBack first calls onBeforeGoBack on the current screen, then switches to its back link; a
// switch made by going back leaves the target's own back link as it was.
TEST_F(ScreenManagerTest, GoBackReturnsToWhereTheGameWasStartedAndKeepsTheLink) {
    onMainMenu();
    go(lobby);
    go(gameScreen);
    manager->goBack();
    settle();
    EXPECT_EQ(log->front(), "game onBeforeGoBack");
    EXPECT_EQ(manager->currentScreen(), lobby);
    EXPECT_EQ(gameScreen->backLink, lobby);
    // The switch back set no back link: the lobby still returns to the main menu.
    EXPECT_EQ(lobby->backLink, menu);

    manager->goBack();
    settle();
    // Starting the game from the menu this time sets its back link to the menu, so the next goBack
    // lands there.
    go(gameScreen);
    EXPECT_EQ(gameScreen->backLink, menu);
    manager->goBack();
    settle();
    EXPECT_EQ(manager->currentScreen(), menu);
}

// With no back link goBack still calls onBeforeGoBack but starts no switch.
TEST_F(ScreenManagerTest, GoBackWithoutBackLinkStays) {
    onMainMenu();
    menu->backLink = nullptr;
    manager->goBack();
    EXPECT_EQ(*log, std::vector<std::string>{"menu onBeforeGoBack"});
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
    EXPECT_EQ(manager->currentScreen(), menu);
}

// Each lobby row runs twice: just after the lobby is requested, when it is forwarded and its false
// result returned, and with the main menu current, when nothing is logged.
TEST_F(ScreenManagerTest, LobbyRowsReachTheLobbyOnlyWhileItIsEffective) {
    onMainMenu();
    struct Row {
        const char* call;
        std::function<bool()> run;
    };
    CMNGameAnnouncedMsg announced;
    CMNGameJoinedMsg joined;
    CMNPlayerEnteredLobbyMsg entered;
    CMNPlayerLeftLobbyMsg left;
    CMNGameRemovedMsg removed;
    const std::vector<Row> rows = {
        {"onGameAnnounced", [&] { return manager->onGameAnnounced(&announced); }},
        {"onGameJoinedBroadcast", [&] { return manager->onGameJoinedBroadcast(&joined); }},
        {"onPlayerEnteredLobby", [&] { return manager->onPlayerEnteredLobby(&entered); }},
        {"onPlayerLeftLobby", [&] { return manager->onPlayerLeftLobby(&left); }},
        {"onGameRemoved", [&] { return manager->onGameRemoved(&removed); }},
        {"onStartGameResult",
         [&] {
             manager->onStartGameResult();
             return false;
         }},
        {"onJoinGameResult",
         [&] {
             manager->onJoinGameResult();
             return false;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        log->clear();
        manager->showInternetMenu(true);  // requested, not yet made: already effective
        EXPECT_FALSE(row.run());
        EXPECT_EQ(*log, std::vector<std::string>{std::string("lobby ") + row.call});
        settle();
        manager->showMainMenu(true);
        settle();
        log->clear();
        row.run();
        EXPECT_TRUE(log->empty());
    }
}

// Lobby state, unlike the other lobby rows, is also forwarded while the game screen is effective;
// on the main menu the row answers true.
TEST_F(ScreenManagerTest, LobbyStateAlsoReachesTheLobbyDuringAGame) {
    onMainMenu();
    CMNLobbyContentsMsg contents;
    EXPECT_TRUE(manager->onLobbyState(&contents));
    go(lobby);
    go(gameScreen);
    EXPECT_FALSE(manager->onLobbyState(&contents));
    EXPECT_EQ(*log, std::vector<std::string>{"lobby onLobbyState"});
}

// A game-started message is passed on only when its value matches the host game's id, 7 from
// SetUp; both messages answer true.
TEST_F(ScreenManagerTest, GameStartedAndPlayerStateOnTheGameScreen) {
    onMainMenu();
    go(gameScreen);
    CMNGameStartedMsg started;
    started.value = 8;  // another game
    EXPECT_TRUE(manager->onActiveGameInfo(&started));
    EXPECT_TRUE(log->empty());
    started.value = 7;
    EXPECT_TRUE(manager->onActiveGameInfo(&started));
    EXPECT_EQ(*log, std::vector<std::string>{"game startGame"});

    // A state change for the own player is not passed to the game; for another player it is passed
    // only once the game has that player.
    CMNPlayerStateMsg state;
    state.playerId = session.ownPlayerId();
    state.state = 3;
    EXPECT_TRUE(manager->onGamePlayerStateChanged(&state));
    EXPECT_TRUE(game.changes.empty());
    state.playerId = session.ownPlayerId() + 1;
    // A player the game lacks is dropped; one it has changes.
    manager->onGamePlayerStateChanged(&state);
    EXPECT_TRUE(game.changes.empty());
    ASSERT_TRUE(game.addPlayer(state.playerId, u"Tove", 0, false));
    manager->onGamePlayerStateChanged(&state);
    EXPECT_EQ(game.changes, std::vector<std::string>{std::to_string(state.playerId) + "=3"});
}

// On the game screen only (0, 1) is passed on; (0, 0), index 5, never stored, and -1 are dropped,
// and whatever the lobby logged is cleared by go().
TEST_F(ScreenManagerTest, ChatLinesGoByChannelAndStoredIndex) {
    onMainMenu();
    addChat(CMNChatMsg::kChannelLobby);
    addChat(CMNChatMsg::kChannelGame);
    manager->onChatLine(0, 0);  // main menu: dropped
    go(lobby);
    manager->onChatLine(0, 0);
    go(gameScreen);
    manager->onChatLine(0, 0);
    manager->onChatLine(0, 1);
    manager->onChatLine(5, 1);  // never stored
    manager->onChatLine(-1, 1);
    EXPECT_EQ(*log, std::vector<std::string>{"game onChatLine 0 1"});
}

// Connection and account rows go to the main menu only while it is effective; the lobby list and
// placing the options character go to it whatever screen is effective.
TEST_F(ScreenManagerTest, MainMenuRowsAndTheirAnswersElsewhere) {
    onMainMenu();
    manager->onConnectStarted(u"host");
    manager->onConnectProgress(u"1.2.3.4");
    manager->onConnected();
    manager->onConnectFailed(3);
    manager->onAccountCreationResult(4);
    manager->onPasswordReminderResult(5);
    manager->onLobbyList(nullptr);
    manager->placeOptionsCharacter();
    EXPECT_EQ(*log, (std::vector<std::string>{"menu onConnectStarted", "menu onConnectProgress",
                                              "menu onConnected", "menu onConnectFailed 3",
                                              "menu onAccountCreationResult 4",
                                              "menu onPasswordReminderResult 5", "menu onLobbyList",
                                              "menu placeOptionsCharacter"}));
    // On the menu a request is not cancelled and the server counts as answered; on the lobby both
    // answers flip.
    EXPECT_FALSE(manager->isNetRequestCancelled());
    EXPECT_TRUE(manager->hasServerAnswered());

    go(lobby);
    manager->onConnected();
    manager->onConnectFailed(3);
    manager->onLobbyList(nullptr);  // whatever screen is effective
    manager->placeOptionsCharacter();
    EXPECT_EQ(*log, (std::vector<std::string>{"menu onLobbyList", "menu placeOptionsCharacter"}));
    EXPECT_TRUE(manager->isNetRequestCancelled());
    EXPECT_FALSE(manager->hasServerAnswered());
}

// These rows reach the game screen even while the main menu is effective; the statistics toggle
// gives two entries, and the restart flag is read from the screen's field rather than the log.
TEST_F(ScreenManagerTest, ClientGameEventsReachTheGameScreenWhateverIsEffective) {
    onMainMenu();
    manager->setUndoEnabled(true);
    manager->setHintEnabled(false);
    manager->showUndoButton(true);
    manager->showHintButton(false);
    manager->setRedoEnabled(true);
    manager->setGamePaused(true);
    manager->setChatButtonState(true);
    manager->setTutorialButtonState(false);
    manager->hideThinkingPrompt();
    manager->onHintSearchFinished(true);
    manager->showLessonButtonPrompt(2.5);
    manager->hideLessonPrompt();
    manager->setLessonPanelLeft(true);
    manager->onGameLoadStarted();
    manager->onGameLoadFinished();
    manager->onStatsOverlayToggled();
    manager->setGameScreenRestartFlag(true);
    EXPECT_EQ(*log,
              (std::vector<std::string>{
                  "game setUndoEnabled 1", "game setHintEnabled 0", "game showUndoButton 1",
                  "game showHintButton 0", "game setGamePaused 1", "game setChatButtonState 1",
                  "game setTutorialButtonState 0", "game hideThinkingPrompt",
                  "game onHintSearchFinished 1", "game showLessonButtonPrompt",
                  "game hideLessonPrompt", "game setLessonPanelLeft 1", "game onGameLoadStarted",
                  "game onGameLoadFinished", "game layoutChatLines", "game refreshChatLines"}));
    EXPECT_TRUE(gameScreen->restartFlag);

    log->clear();
    manager->showHighScoreEntry();  // only while the game screen is effective
    go(gameScreen);
    manager->showHighScoreEntry();
    manager->hideHighScoreEntry();
    EXPECT_EQ(*log,
              (std::vector<std::string>{"game showHighScoreEntry", "game hideHighScoreEntry"}));
}

// The second call finds the game screen already effective; had it restarted the 0.1 s fade-out,
// 0.06 s later the lobby would still be current, so the switch by 0.13 s shows the first fade went
// on.
TEST_F(ScreenManagerTest, NetGameStartingShowsTheGameScreenOnce) {
    onMainMenu();
    go(lobby);
    manager->onNetGameStarting();
    EXPECT_EQ(manager->effectiveScreen(), gameScreen);
    frame(0.05);
    manager->onNetGameStarting();  // already effective: the fade-out is not restarted
    frame(0.06);
    frame();
    EXPECT_EQ(manager->currentScreen(), gameScreen);
}

// On the main menu a disconnect is passed straight on; from another screen the manager switches to
// the menu and hands it the reason as pending.
TEST_F(ScreenManagerTest, Disconnects) {
    onMainMenu();
    manager->onDisconnected(1);
    EXPECT_EQ(*log, std::vector<std::string>{"menu onDisconnected 1"});

    go(lobby);
    manager->onDisconnectNotice();
    manager->onDisconnected(1);  // the notice turns it into 2
    settle();
    EXPECT_EQ(*log, std::vector<std::string>{"menu setPendingDisconnect 2"});
    EXPECT_EQ(manager->currentScreen(), menu);
    // Leaving the lobby does not clear the client game; leaving the game screen below does, once.
    EXPECT_EQ(host.clientGameClears, 0);

    go(gameScreen);
    manager->onDisconnected(5);
    settle();
    EXPECT_EQ(*log, std::vector<std::string>{"menu setPendingDisconnect 5"});
    EXPECT_EQ(host.clientGameClears, 1);
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(menu->backLink, manager->startScreen());  // the disconnects set no back link

    // On the test's own thread the reason is set at once.
    manager->setDisconnectReason(9);
    EXPECT_EQ(manager->disconnectReason(), 9);
}

// With empty slots the manager stays on its start screen and idle; rows aimed at missing screens
// go nowhere and answer as off the menu: message dropped, request cancelled, server not answered.
TEST_F(ScreenManagerTest, EmptySlotsAreNeverEffective) {
    build(false);
    frame();
    frame();
    EXPECT_TRUE(host.screensReady);
    EXPECT_EQ(manager->currentScreen(), manager->startScreen());
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
    EXPECT_EQ(manager->gameScreen(), nullptr);
    CMNGameAnnouncedMsg announced;
    EXPECT_TRUE(manager->onGameAnnounced(&announced));
    EXPECT_TRUE(manager->isNetRequestCancelled());
    EXPECT_FALSE(manager->hasServerAnswered());
    // Neither a disconnect nor a switch to the missing game screen starts a transition.
    manager->onDisconnected(1);
    manager->showGameScreen(true);
    manager->setUndoEnabled(true);
    manager->onStatsOverlayToggled();
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
}

// Idle, the only overlay draw is the statistics in the bold font at (5, 5); during a switch more
// device calls are made for the fader, and the statistics are still drawn once.
TEST_F(ScreenManagerTest, OverlayFaderOnlyWhileSwitchingAndStatisticsOnTop) {
    onMainMenu();
    host.statsOverlay = true;
    smallBold.draws.clear();
    // takeCalls() empties the device's record so the count after it covers one render only.
    takeCalls();
    manager->renderTree();
    ASSERT_EQ(smallBold.draws.size(), 1u);
    const RecordingFont::Draw& draw = smallBold.draws[0];
    EXPECT_EQ(draw.text, host.statsText);
    EXPECT_EQ(draw.x, 5);
    EXPECT_EQ(draw.y, 5);
    EXPECT_EQ(draw.colour, 0xFFFFFF00u);
    EXPECT_TRUE(small.draws.empty());
    const size_t idleCalls = takeCalls().size();

    // During a switch the manager's fader is drawn too, under the statistics.
    manager->showGameScreen(true);
    frame(0.05);
    smallBold.draws.clear();
    takeCalls();
    manager->renderTree();
    EXPECT_GT(takeCalls().size(), idleCalls);
    EXPECT_EQ(smallBold.draws.size(), 1u);

    host.statsOverlay = false;
    smallBold.draws.clear();
    manager->renderTree();
    EXPECT_TRUE(smallBold.draws.empty());
}

// The fader can run a white fade of its own without a switch; it is drawn while it lasts and not
// once it ends.
TEST_F(ScreenManagerTest, TheFadersOwnWhiteFadeIsDrawnOutsideASwitchUntilItEnds) {
    onMainMenu();
    takeCalls();
    manager->renderTree();
    const size_t idleCalls = takeCalls().size();

    manager->fader().fadeInFromWhite(5.0f);  // what F3 starts
    frame(0.1);
    EXPECT_EQ(manager->transitionState(), WFScreenManagerImpl::kIdle);
    // 0.1 s into a 5 s fade the colour is still white with alpha at least 0xF0.
    EXPECT_EQ(manager->fader().colour() & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_GE(manager->fader().colour() >> 24, 0xF0u);
    takeCalls();
    manager->renderTree();
    EXPECT_GT(takeCalls().size(), idleCalls);

    frame(5.0);  // over: the fader holds a clear shade, which is not drawn
    EXPECT_FALSE(manager->fader().fading());
    takeCalls();
    manager->renderTree();
    EXPECT_EQ(takeCalls().size(), idleCalls);
}

}  // namespace
