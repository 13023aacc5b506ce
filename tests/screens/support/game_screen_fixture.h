// The game screen inside the real screen manager, over the test host, the recording device
// and fonts, a settable clock and the real client game, whose notices reach the manager as the
// application passes them on. A stand-in main menu starts single-player games the way the real
// one does; the solver answers the local player's hint with a scripted plan.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_move.h"
#include "ai/game_planner.h"
#include "ai/solver_host.h"
#include "ai/solver_manager.h"
#include "client/client_game.h"
#include "client/hud_resources.h"
#include "client/support/fake_client_host.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "net/session/net_session.h"
#include "platform/random.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "screens/screen_game_impl.h"
#include "screens/screen_manager_impl.h"
#include "support/fake_screen_host.h"
#include "support/fake_screens.h"
#include "support/recording_device.h"
#include "support/recording_font.h"

namespace qvtest {

// The application's side of the client game: the game screen's notices go to the manager.
class ScreenClientHost : public FakeClientHost {
public:
    // Keeps the base host's handling first, then passes the notice on; before build() sets
    // manager, the notice stops at the base host.
    void onGameLoadStarted() override {
        FakeClientHost::onGameLoadStarted();
        if (manager != nullptr)
            manager->onGameLoadStarted();
    }
    void onGameLoadFinished() override {
        FakeClientHost::onGameLoadFinished();
        if (manager != nullptr)
            manager->onGameLoadFinished();
    }
    // Forwards only: this notice and the others below without a base call reach nothing until
    // build() sets manager.
    void setUndoEnabled(bool on) override {
        if (manager != nullptr)
            manager->setUndoEnabled(on);
    }
    void setHintEnabled(bool on) override {
        if (manager != nullptr)
            manager->setHintEnabled(on);
    }
    void hideThinkingPrompt() override {
        if (manager != nullptr)
            manager->hideThinkingPrompt();
    }
    void onHintSearchFinished(bool found) override {
        if (manager != nullptr)
            manager->onHintSearchFinished(found);
    }
    void showHighScoreEntry() override {
        FakeClientHost::showHighScoreEntry();
        if (manager != nullptr)
            manager->showHighScoreEntry();
    }
    void hideHighScoreEntry() override {
        if (manager != nullptr)
            manager->hideHighScoreEntry();
    }
    void setGameScreenRestartFlag(bool on) override {
        if (manager != nullptr)
            manager->setGameScreenRestartFlag(on);
    }
    void goBack() override {
        FakeClientHost::goBack();
        if (manager != nullptr)
            manager->goBack();
    }
    void setGamePaused(bool on) override {
        if (manager != nullptr)
            manager->setGamePaused(on);
    }
    void setChatButtonState(bool on) override {
        if (manager != nullptr)
            manager->setChatButtonState(on);
    }
    void setTutorialButtonState(bool on) override {
        if (manager != nullptr)
            manager->setTutorialButtonState(on);
    }
    void showHintButton(bool on) override {
        if (manager != nullptr)
            manager->showHintButton(on);
    }
    void showUndoButton(bool on) override {
        if (manager != nullptr)
            manager->showUndoButton(on);
    }
    // True only when a session was passed to build() and its state is kSessionLoggedIn; without a
    // session the game sees a logged-out player.
    bool isSessionLoggedIn() override {
        return session != nullptr && session->sessionState() == kSessionLoggedIn;
    }
    // Answers -1 when no session was given, otherwise the session's own id.
    int32_t getOwnPlayerId() override { return session != nullptr ? session->ownPlayerId() : -1; }

    // Set by build(); until then every forwarded notice is dropped.
    WFScreenManagerImpl* manager = nullptr;
    CLINetSession* session = nullptr;
};

// Answers the local player's hint with the test's plan (none: no move) and leaves every other
// search unanswered.
class ScriptedHintPlanner : public AIGamePlanner {
public:
    // The plan is held by reference to the fixture's vector, so a test can fill or change plan
    // after the planner is made and the next hint request uses the new moves.
    ScriptedHintPlanner(AISolverHost& host, const std::vector<AIMove>& plan)
        : host_(host), plan_(plan) {}
    void buildSnapShots(const CMNGameInstance&) override {}
    // Drains the pending moves into a local queue and drops them, so the host's queue does not
    // grow between searches.
    void applyPendingMoves() override {
        std::deque<AIPendingMove> moves;
        host_.queues.takePendingMoves(moves);
    }
    // Three cases: any player other than 0, or player 0 without a local request, gets
    // pushNoMove(player, true); a local request with an empty plan gets pushNoMove(player, false);
    // otherwise the whole plan is pushed as one move list.
    void getNextMovesForPlayer(uint8_t player) override {
        if (player != 0 || !host_.isLocalPlayerRequested()) {
            host_.queues.pushNoMove(player, true);
            return;
        }
        if (plan_.empty()) {
            host_.queues.pushNoMove(player, false);
            return;
        }
        AIMoveList moves(plan_.begin(), plan_.end());
        host_.queues.pushMoves(moves, player);
    }
    void reset() override {}

private:
    AISolverHost& host_;
    const std::vector<AIMove>& plan_;
};

class GameScreenFixture : public RecordingDeviceTest {
protected:
    // The bound passed to every waitForLoad in this fixture.
    static constexpr int kLoadTimeoutMs = 20000;

    // The configuration, clock and seed (5) are set before the client game is built, and the
    // planner factory is installed before the game receives the solver, so every solver search
    // goes through ScriptedHintPlanner.
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        gResourceManager.setXFilesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        gConfig.setValue(u"localCharacter", u"0");
        gConfig.setValue(u"playername", u"");
        gCurrentTime = 100.0;
        qv::wfSrand(5);
        solver.setSleepFunction(nullptr);
        solver.setPlannerFactory([this](AISolverHost& host, const CMNGameInstance&) {
            return std::make_unique<ScriptedHintPlanner>(host, plan);
        });
        game = std::make_unique<CLIGameInstance>();
        game->setHost(&clientHost);
        game->setDevice(device.get());
        game->setCamera(&camera);
        game->setParticles(&particles);
        game->setSolver(&solver);
        // Screens asking the host for the client game get this instance.
        host.game = game.get();
        camera.initViews();
    }
    // Waits for any running table load before anything is destroyed; the manager's device objects
    // are released and the manager reset before the game, and the solver is stopped after the game
    // is gone.
    void TearDown() override {
        if (game) {
            game->waitForLoad(kLoadTimeoutMs);
        }
        if (manager) {
            manager->deleteDeviceObjectsTree();
            manager.reset();
        }
        game.reset();
        solver.stopGame();
        RecordingDeviceTest::TearDown();
    }

    // The manager with the stand-in main menu and the real game screen, on the main menu.
    void build(CLINetSession* session = nullptr) {
        // The factories capture this so the fixture learns the menu and game screens' addresses
        // when the manager creates them.
        ScreenFactories factories;
        factories.mainMenu = [this] {
            auto screen = std::make_unique<FakeMainMenu>(log);
            menuScreen = screen.get();
            return screen;
        };
        factories.game = [this] {
            auto made = std::make_unique<WFScreenGameImpl>();
            screen = made.get();
            return made;
        };
        manager = std::make_unique<WFScreenManagerImpl>(std::move(factories));
        // Wired right after the manager exists, so the game's notices reach it from here on.
        clientHost.manager = manager.get();
        clientHost.session = session;
        game->setNetSession(session);
        manager->setSession(session);
        manager->setParticleManager(&particles);
        // The rectangle is inclusive: a host 1024 wide gives a right edge of 1023.
        const WFRect bounds{0, 0, int32_t(host.width) - 1, int32_t(host.height) - 1};
        manager->rect = bounds;
        host.attachRoot(manager.get());
        manager->setDevice(device.get());
        manager->setCamera(&camera);
        manager->setSmallBoldFont(&smallBold);
        manager->setSmallFont(&small);
        manager->setMediumBoldFont(&mediumBold);
        manager->setLargeFont(&large);
        manager->oneTimeInitTree();
        manager->setBounds(bounds);
        manager->initDeviceObjectsTree();
        manager->restoreDeviceObjectsTree();
        // The loading text's font records what it draws.
        auto prompt = std::make_unique<RecordingFont>(9);
        promptFont = prompt.get();
        game->hud()->replaceFont(HudResources::kPromptFont, std::move(prompt));
        // A failed ASSERT here returns from build() only, not from the calling test.
        settleTransition();
        ASSERT_EQ(manager->currentScreen(), menuScreen);
    }
    // Advances the global clock by the same seconds the frame is given, so timers in the screens
    // and the clock agree.
    void frame(double seconds = 0.05) {
        gCurrentTime = gCurrentTime.load() + seconds;
        manager->frameMoveTree(static_cast<float>(seconds));
    }
    // Always runs one frame, then at most 100 more until the manager is idle; at 0.05 s a frame
    // that bounds it at 5.05 s of simulated time.
    void settleTransition() {
        frame();
        for (int i = 0; i < 100 && manager->transitionState() != WFScreenManagerImpl::kIdle; ++i) {
            frame();
        }
    }
    // A single-player game as the main menu starts one, on the game screen once its table is
    // laid out and its count-down has begun.
    void startGame(int32_t type = eGameKlondike, int32_t players = 1,
                   int32_t difficulty = eDifficultyEasy) {
        // Starts the game the way the main menu does, then switches screens; the load runs while
        // the transition settles.
        game->newGame(players, type, difficulty, 3, false);
        manager->showGameScreen(true);
        settleTransition();
        ASSERT_EQ(manager->currentScreen(), screen);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        // One frame after the load lets the screen take over the laid-out table, after which the
        // count-down must have begun.
        frame();
        ASSERT_EQ(game->getGameState(), eGameStateCountDown);
    }
    void startPlaying(int32_t type = eGameKlondike, int32_t players = 1,
                      int32_t difficulty = eDifficultyEasy) {
        startGame(type, players, difficulty);
        // At most 60 frames of 0.1 s, that is six simulated seconds, for the count-down to reach
        // play.
        for (int i = 0; i < 60 && game->getGameState() != eGameStatePlay; ++i) {
            frame(0.1);
        }
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
    }
    void runSolver() {
        // Stops at the first batch that reports nothing left, or after 10 batches.
        for (int i = 0; i < 10 && solver.runBatch(); ++i) {
        }
    }
    // Waits for a table load started by the game and lets the screen take it over.
    void settleLoad() {
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        frame();
    }
    // Counts how many times the sound id appears in the host's sound log.
    int soundCount(int32_t id) const {
        int n = 0;
        for (int32_t s : host.soundLog) {
            n += s == id;
        }
        return n;
    }

    // Members are destroyed in reverse order, so manager, declared last, goes before the game,
    // solver and fonts it uses.
    FakeScreenHost host;
    RecordingFont smallBold{6};
    RecordingFont small{5};
    RecordingFont mediumBold{7};
    RecordingFont large{30};
    RecordingFont* promptFont = nullptr;
    AISolverManager solver;
    CameraController camera;
    ParticleManager particles;
    ScreenClientHost clientHost;
    std::unique_ptr<CLIGameInstance> game;
    // Read by ScriptedHintPlanner through its reference; empty means the hint finds no move.
    std::vector<AIMove> plan;
    CallLog log = std::make_shared<std::vector<std::string>>();
    FakeMainMenu* menuScreen = nullptr;
    WFScreenGameImpl* screen = nullptr;
    std::unique_ptr<WFScreenManagerImpl> manager;
};

}  // namespace qvtest
