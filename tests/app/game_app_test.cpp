// The application object without a window: what it builds, how it wires the screen manager in
// and forwards to it, and how it handles a failed master-server connection.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/game_app.h"
#include "foundation/config.h"
#include "model/game_types.h"
#include "platform/event.h"
#include "resources/resource_manager.h"
#include "support/fake_screen_manager.h"
#include "support/temp_home.h"
#include "ui/ui_fader.h"

namespace {

class BareGameApp : public GameApp {
public:
    uint32_t clockMilliseconds() override { return 1000; }
    uint32_t doubleClickInterval() override { return 500; }
    using GameApp::cardBackTexture;
    using GameApp::chatWordList;
    using GameApp::DeleteDeviceObjects;
    using GameApp::FinalCleanup;
    using GameApp::InvalidateDeviceObjects;
    using GameApp::largeFont;
    using GameApp::minStencilBits;
    using GameApp::OneTimeSceneInit;
    using GameApp::onKey;
    using GameApp::smallBoldFont;
};

class GameAppTest : public ::testing::Test {
protected:
    GameAppTest() {
        qvtest::writeFile(home.file("settings"), "");
        gConfig.setSettingsPath(home.file("settings"));
        gConfig.load();
    }
    ~GameAppTest() override { gConfig.setSettingsPath({}); }

    // An application whose tree root is a fake screen manager, built as Create builds it.
    std::unique_ptr<BareGameApp> makeApp() {
        auto app = std::make_unique<BareGameApp>();
        app->setScreenManagerFactory([this] {
            auto made = std::make_unique<FakeScreenManager>();
            manager = made.get();
            return made;
        });
        app->OneTimeSceneInit();
        return app;
    }

    qvtest::TempHome home;
    FakeScreenManager* manager = nullptr;
};

TEST_F(GameAppTest, ConstructionReadsTheCardBackAndTheStencilSetting) {
    struct Case {
        const char16_t* cardBack;
        const char16_t* stencil;
        std::u16string wantCardBack;
        uint32_t wantStencilBits;
    };
    const Case cases[] = {
        {nullptr, nullptr, u"cardBack06.png", 0},
        {u"", u"0", u"cardBack06.png", 0},
        {u"cardBack02.png", u"1", u"cardBack02.png", 1},
        // A back that is not among the textures would leave every back blank.
        {u"cardBack99.png", nullptr, u"cardBack06.png", 1},
        {u"../data/cardBack02.png", nullptr, u"cardBack06.png", 1},
        {u".", nullptr, u"cardBack06.png", 1},
    };
    gResourceManager.setTexturesFolder(u"" QV_DATA_FOLDER "/");
    for (const Case& c : cases) {
        if (c.cardBack) {
            gConfig.setValue(u"cbtexture", c.cardBack);
        }
        if (c.stencil) {
            gConfig.setValue(u"cfgUseStencilShadow", c.stencil);
        }
        BareGameApp app;
        EXPECT_EQ(app.cardBackTexture, c.wantCardBack);
        EXPECT_EQ(app.minStencilBits, c.wantStencilBits);
        EXPECT_EQ(app.chatWordList.size(), 38u);
        EXPECT_NE(app.session(), nullptr);
        EXPECT_TRUE(app.getMusicVariant() == 0 || app.getMusicVariant() == 1);
    }
}

TEST_F(GameAppTest, TheMusicVariantChoosesTheGroovesAndATogglePlaysTheOtherSet) {
    BareGameApp app;
    auto grooves = [&app] {
        std::vector<int32_t> ids;
        for (int32_t phase = 1; phase <= 4; ++phase) {
            ids.push_back(app.getGrooveId(phase));
        }
        return ids;
    };
    const std::vector<int32_t> first{1, 2, 3, 24}, second{25, 26, 27, 28};
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(grooves(), app.getMusicVariant() == 0 ? first : second);
        app.toggleMusicVariant();
    }
}

TEST_F(GameAppTest, TheScreenManagerIsTheWiredRootOfTheTree) {
    auto app = makeApp();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(app->getScreenManager(), manager);
    EXPECT_EQ(manager->app, app.get());
    EXPECT_EQ(manager->control->app, app.get());
    EXPECT_EQ(manager->camera, &app->camera);
    EXPECT_EQ(manager->smallBoldFont, app->smallBoldFont.get());
    EXPECT_EQ(manager->control->largeFont, app->largeFont.get());
    EXPECT_NE(manager->smallBoldFont, nullptr);
    EXPECT_EQ(manager->particles, &app->particles);
    EXPECT_EQ(manager->session, app->session());
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"oneTimeInit"}));
    app->pause();
    app->resume();
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"oneTimeInit", "pause", "resume"}));
}

TEST_F(GameAppTest, FunctionKeysReachTheScreenManagerOnlyWithAFocusedControl) {
    auto app = makeApp();
    manager->calls.clear();
    app->onKey(112, false);  // F1
    app->onKey(114, false);  // F3
    EXPECT_TRUE(manager->calls.empty());
    EXPECT_EQ(manager->fader().state, UIFader::kIdle);

    app->setFocus(manager->control, false, false);
    app->onKey(112, false);
    app->onKey(114, false);
    EXPECT_TRUE(app->statsOverlayShown());
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"stats"}));
    EXPECT_EQ(manager->fader().state, UIFader::kFadingInWhite);
    EXPECT_FLOAT_EQ(manager->fader().duration, 5.0f);
    // The focused control saw both keys first.
    EXPECT_EQ(*manager->control->log, (std::vector<std::string>{"key 112", "key 114"}));
}

TEST_F(GameAppTest, AFailedConnectionTriesTheSecondServerOnceThenReports) {
    auto app = makeApp();
    MasterServerWorker& worker = app->masterServerWorker();
    // No thread: the wake-up for the second server must not start a real look-up here.
    worker.stop(std::chrono::milliseconds(7000));
    worker.setAddress(u"10.0.0.1");
    gConfig.setValue(u"masServerIP", u"10.0.0.1");

    app->onConnectionFailed(1);  // no response from the first server: no message yet
    EXPECT_EQ(worker.serverIndex(), 2);
    EXPECT_EQ(worker.failedAddress(), u"10.0.0.1");
    EXPECT_EQ(worker.address(), u"X");
    EXPECT_EQ(gConfig.getString(u"masServerIP", u"?"), u"X");
    EXPECT_EQ(gConfig.getString(u"timeMSIPLastUpdated", u"?"), u"0");
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"oneTimeInit"}));

    worker.setAddress(u"10.0.0.2");
    app->onConnectionFailed(2);  // the second timed out too: reported, back to the first
    EXPECT_EQ(manager->calls.back(), "connectFailed 2");
    EXPECT_EQ(worker.serverIndex(), 1);
    EXPECT_EQ(worker.address(), u"X");
    EXPECT_EQ(worker.failedAddress(), u"X");

    manager->answered = true;  // after the server answered, nothing is retried or forgotten
    gConfig.setValue(u"masServerIP", u"10.0.0.3");
    app->onConnectionFailed(1);
    EXPECT_EQ(manager->calls.back(), "connectFailed 1");
    EXPECT_EQ(worker.serverIndex(), 1);
    EXPECT_EQ(gConfig.getString(u"masServerIP", u"?"), u"10.0.0.3");
}

TEST_F(GameAppTest, FinalCleanupTakesDownFontsTreeWorkerAndSession) {
    auto app = makeApp();
    ASSERT_EQ(app->FinalCleanup(), 0);
    EXPECT_EQ(app->smallBoldFont, nullptr);
    EXPECT_EQ(app->largeFont, nullptr);
    EXPECT_EQ(app->getScreenManager(), nullptr);
    EXPECT_EQ(app->root(), nullptr);
    EXPECT_EQ(app->session(), nullptr);
    // The worker has stopped: a request now wakes nobody, and nothing looks at the session.
    app->requestMasterServerIP();
    EXPECT_FALSE(app->masterServerWorker().takeAddressReady());
}

constexpr int kLayoutWaitMs = 20000;

class GameAppHeldLayoutTest : public GameAppTest {
protected:
    // The application with the program's own test switch: every table layout is held until
    // somebody needs it over. `entered` is set once a layout is held.
    std::unique_ptr<BareGameApp> makeHeldApp() {
        setenv("QUILVARINE_HOLD_LAYOUT", "60000", 1);
        auto app = makeApp();
        unsetenv("QUILVARINE_HOLD_LAYOUT");
        CLIGameInstance& game = *app->clientGame;
        game.layoutStartHook = [this, hold = game.layoutStartHook] {
            entered.set();
            hold();
        };
        return app;
    }
    // Starts a game and returns once its layout is held.
    void startHeldGame(BareGameApp& app, int32_t players, int32_t type) {
        app.clientGame->newGame(players, type, 2, 0, false);
        ASSERT_TRUE(entered.wait(std::chrono::milliseconds(kLayoutWaitMs)));
        ASSERT_FALSE(app.clientGame->isBoardLoaded());
    }

    qv::ManualResetEvent entered;
};

TEST_F(GameAppHeldLayoutTest, ADeviceResetDuringAHeldLayoutWaitsForTheLayout) {
    auto app = makeHeldApp();
    startHeldGame(*app, 2, eGameFreecell);
    // A reset or a lost device drops the device objects first: the table's are written by the
    // layout, which has to be over by then.
    app->InvalidateDeviceObjects();
    EXPECT_TRUE(app->clientGame->isBoardLoaded());
    EXPECT_FALSE(app->clientGame->renderList().empty());
    app->DeleteDeviceObjects();
    // The load thread goes on for later layouts.
    app->clientGame->clear();
    entered.reset();
    startHeldGame(*app, 2, eGameFreecell);
}

TEST_F(GameAppHeldLayoutTest, ACloseDuringAHeldLayoutStopsTheTableBeforeTheDeviceGoes) {
    auto app = makeHeldApp();
    startHeldGame(*app, 4, eGameRuvodAdad);
    app->Cleanup3DEnvironment();
    // The layout finished and the table was emptied, the load thread has ended, and nothing is
    // left of the session.
    EXPECT_TRUE(app->clientGame->isBoardLoaded());
    EXPECT_EQ(app->clientGame->getPlayerCount(), 0);
    EXPECT_TRUE(app->clientGame->renderList().empty());
    EXPECT_EQ(app->getScreenManager(), nullptr);
    EXPECT_EQ(app->session(), nullptr);
    // Whatever asks for a layout now waits for nothing: a new request is never laid out.
    entered.reset();
    app->clientGame->requestLoad();
    EXPECT_TRUE(app->clientGame->waitForLoad(0));
    EXPECT_FALSE(entered.isSet());
}

TEST_F(GameAppHeldLayoutTest, TheDisconnectRowWaitsForAHeldLayoutBeforeClearingTheTable) {
    auto app = makeHeldApp();
    startHeldGame(*app, 2, eGameKlondike);
    app->clearClientGame();
    // Cleared after the layout, not under it: nothing the layout placed is left behind.
    EXPECT_TRUE(app->clientGame->isBoardLoaded());
    EXPECT_EQ(app->clientGame->getPlayerCount(), 0);
    EXPECT_TRUE(app->clientGame->renderList().empty());
}

}  // namespace
