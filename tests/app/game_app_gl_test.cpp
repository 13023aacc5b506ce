// The application object on a real window and device under Xvfb: the loading screen from its
// first frame to the loaded state (QV_LOADING_SHOT=<file.bmp> keeps a frame of the fill),
// screenshots by F11, and clicks through the real event path.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "app/input_handler.h"
#include "foundation/config.h"
#include "platform/folders.h"
#include "platform/gfx/device.h"
#include "platform/image/image.h"
#include "platform/window/window.h"
#include "resources/resource_manager.h"
#include "support/fake_screen_manager.h"
#include "support/temp_home.h"

namespace {

constexpr uint32_t kF11 = 122;

class TestGameApp : public GameApp {
public:
    using GameApp::onKey;
    // While held, the load waits (at most a minute) after its usual pause, however slow frames are.
    std::atomic<bool> holdLoad{false};

protected:
    void onLoadStep() override {
        GameApp::onLoadStep();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (holdLoad && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

class GameAppGl : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp);
        setenv("QUILVARINE_HEADLESS", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gConfig.setSettingsPath(home.file("settings"));
        gConfig.load();
        gResourceManager.setupDataPathsFor(std::string(QV_DATA_FOLDER) + "/../quilvarine");
        std::filesystem::create_directories(qv::dataFolder());
    }
    void TearDown() override {
        if (app) {
            app->holdLoad = false;
            app->sendClose();
            app.reset();
        }
        unsetenv("QUILVARINE_SLOW_LOAD");
        gLoadProgress = 0;
    }

    void create(bool holdLoad = false) {
        app = std::make_unique<TestGameApp>();
        app->holdLoad = holdLoad;
        app->setScreenManagerFactory([this] {
            auto made = std::make_unique<FakeScreenManager>();
            manager = made.get();
            return made;
        });
        ASSERT_EQ(app->Create(), 0);
        manager->control->setRect(100, 100, 199, 199);
    }

    // Frames until the load is over and the loading screen has ended; `each` sees every frame.
    template <typename Each>
    void runUntilLoaded(Each each) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while ((app->isLoading() || app->loadingScreenState() != LoadingScreen::kDone) &&
               std::chrono::steady_clock::now() < deadline) {
            ASSERT_GE(app->Render3DEnvironment(), 0);
            each();
        }
        ASSERT_FALSE(app->isLoading());
        ASSERT_EQ(app->loadingScreenState(), LoadingScreen::kDone);
    }
    void runUntilLoaded() {
        runUntilLoaded([] {});
    }

    uint32_t pixel(int32_t x, int32_t y) {
        std::vector<uint32_t> frame;
        qv::gfx::SurfaceDesc desc;
        EXPECT_TRUE(app->device()->readBackBuffer(frame, desc));
        return frame.at(static_cast<size_t>(y) * desc.width + static_cast<size_t>(x)) & 0xffffff;
    }

    qvtest::TempHome home;
    std::unique_ptr<TestGameApp> app;
    FakeScreenManager* manager = nullptr;
};

TEST_F(GameAppGl, TheLoadingBarShowsWhileLoadingAndIsGoneOnceLoaded) {
    create(true);  // the fill state lasts until the bar has been looked at
    // The loading thread's walks have not begun (the pause comes first): the bar shows this
    // count, about half of the full one.
    gLoadProgress = 700;
    const int32_t cx = static_cast<int32_t>(app->backBuffer().width) / 2;
    const int32_t cy = static_cast<int32_t>(app->backBuffer().height) / 2;
    const int32_t barY = cy + 70;
    std::vector<int32_t> states;
    bool barSeen = false;
    int32_t fillFrames = 0;
    runUntilLoaded([&] {
        const int32_t state = app->loadingScreenState();
        if (states.empty() || states.back() != state) {
            states.push_back(state);
        }
        // The frame that enters a state still shows the one before.
        if (state == LoadingScreen::kFill && ++fillFrames == 2) {
            barSeen = true;
            EXPECT_NE(pixel(cx + 60, barY), 0xffffffu);             // the bar
            EXPECT_NE(pixel(cx - 91, cy + 70), 0xffffffu);          // its frame
            EXPECT_EQ(pixel(cx - 150, barY), 0xffffffu);            // beside it, the clear colour
            EXPECT_NE(pixel(cx - 60, barY), pixel(cx + 60, barY));  // filled, then empty
            if (const char* path = std::getenv("QV_LOADING_SHOT")) {
                app->saveScreenshot(path);  // a 24-bit BMP
            }
            app->holdLoad = false;
        }
    });
    EXPECT_TRUE(barSeen);
    EXPECT_EQ(states.back(), LoadingScreen::kDone);
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));
    ASSERT_EQ(app->Render3DEnvironment(), 0);
    EXPECT_EQ(pixel(cx + 60, barY), 0xffffffu);  // the bar has closed
    const int32_t footerY = static_cast<int32_t>(app->backBuffer().height) - 18;
    EXPECT_NE(pixel(cx - 10, footerY), 0xffffffu);  // the footer's middle mark stays
}

TEST_F(GameAppGl, F11TwiceSavesOneScreenshotOfTheFrameAndNothingWithoutFocus) {
    create();
    runUntilLoaded();
    const std::string path = qv::dataFolder() + "/QVScreenShot01.bmp";
    app->onKey(kF11, false);
    ASSERT_EQ(app->Render3DEnvironment(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));  // no focused control: the key is dropped

    app->setFocus(manager->control, false, false);
    app->onKey(kF11, false);
    app->onKey(kF11, false);
    ASSERT_EQ(app->Render3DEnvironment(), 0);
    std::vector<uint32_t> frame;
    qv::gfx::SurfaceDesc desc;
    ASSERT_TRUE(app->device()->readBackBuffer(frame, desc));
    qv::Image saved;
    std::string error;
    ASSERT_TRUE(qv::loadImageFile(path, saved, error)) << error;
    ASSERT_EQ(saved.width, desc.width);
    ASSERT_EQ(saved.height, desc.height);
    for (size_t i = 0; i < frame.size(); ++i) {
        ASSERT_EQ(saved.pixels[i] & 0xffffff, frame[i] & 0xffffff) << i;
    }
    // One request per frame: the next frame saves nothing new.
    std::filesystem::remove(path);
    ASSERT_EQ(app->Render3DEnvironment(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(*manager->control->log, (std::vector<std::string>{"key 122", "key 122"}));
}

TEST_F(GameAppGl, ClicksThroughTheEventQueueReachTheControlUnderTheMouse) {
    create();
    runUntilLoaded();
    const uint32_t window = app->window()->id();
    std::vector<SDL_Event> events(5);
    events[0].type = SDL_WINDOWEVENT;
    events[0].window.windowID = window;
    events[0].window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    events[1].type = SDL_MOUSEMOTION;
    events[1].motion.windowID = window;
    events[1].motion.x = 150;
    events[1].motion.y = 160;
    for (int i : {2, 3}) {
        events[i].type = i == 2 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        events[i].button.windowID = window;
        events[i].button.button = SDL_BUTTON_LEFT;
        events[i].button.state = i == 2 ? SDL_PRESSED : SDL_RELEASED;
        events[i].button.clicks = 1;
        events[i].button.x = 150;
        events[i].button.y = 160;
    }
    events[4].type = SDL_QUIT;  // closes the window in order; the loop then ends
    for (SDL_Event& event : events) {
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The close deletes the tree; the log stays.
    const auto log = manager->control->log;
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(*log, (std::vector<std::string>{"down 150,160", "up 150,160"}));
}

}  // namespace

namespace {

TEST_F(GameAppGl, FullScreenCreatesTheRelativeMouseAndAWindowReleasesIt) {
    create();
    runUntilLoaded();
    ASSERT_EQ(app->ToggleFullscreen(), 0);
    EXPECT_TRUE(app->usesDirectInputMouse());
    EXPECT_TRUE(gInputHandler.isCreated());
    ASSERT_EQ(app->Render3DEnvironment(), 0);  // reads the (empty) motion, draws the cursor
    ASSERT_EQ(app->UserSelectNewDevice(), 0);
    EXPECT_FALSE(app->usesDirectInputMouse());
    EXPECT_FALSE(gInputHandler.isCreated());
}

}  // namespace
