// The framework on a real window and device under Xvfb: screenshots, and the message
// procedure's routing of keys, buttons and desktop notices.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "app/d3d_application.h"
#include "app/device_list.h"
#include "foundation/config.h"
#include "platform/gfx/device.h"
#include "platform/image/image.h"
#include "platform/settings_file.h"
#include "platform/window/window.h"
#include "support/temp_home.h"

using qv::WindowMessage;
using qv::WindowMessageType;

namespace {

// F5 is taken as F1 plus 4, which relies on the function key codes being consecutive.
constexpr uint32_t kF5 = qv::vk::kF1 + 4;

// Render clears to clearColor so that screenshots have a known colour, InitDeviceObjects returns
// initResult so a failed load can be staged, and every button or wheel callback adds to the one
// buttons counter.
class TestApp : public CD3DApplication {
public:
    uint32_t clearColor = 0xff336699;
    int32_t initResult = 0;
    int restores = 0;
    std::vector<std::pair<uint32_t, bool>> keys;
    int buttons = 0;

    void pause() override {}
    void resume() override {}
    void requestQuit() override { sendClose(); }
    bool usesDirectInputMouse() override { return false; }

    void setLoading(bool value) { loading = value; }
    void setFocus(bool value) { hasFocus = value; }
    // The load runs on another thread, so tests spin here, yielding, until isLoading turns false.
    void waitForLoad() {
        while (isLoading()) {
            std::this_thread::yield();
        }
    }

protected:
    int32_t InitDeviceObjects() override { return initResult; }
    int32_t RestoreDeviceObjects() override {
        ++restores;
        return 0;
    }
    int32_t Render() override {
        device()->clear(qv::gfx::clearflag::kTarget, clearColor, 1.0f, 0);
        return 0;
    }
    void onLeftButtonDown() override { ++buttons; }
    void onLeftButtonUp() override { ++buttons; }
    void onRightButtonDown() override { ++buttons; }
    void onRightButtonUp() override { ++buttons; }
    void onMiddleButtonDown() override { ++buttons; }
    void onMiddleButtonUp() override { ++buttons; }
    void onMouseWheel(int32_t) override { ++buttons; }
    void onCaptureChanged() override {}
    void onKey(uint32_t code, bool isChar) override { keys.emplace_back(code, isChar); }
    void onMouseMove() override {}
};

class FrameworkGl : public ::testing::Test {
protected:
    void SetUp() override {
        // Video stays up for the whole program: taking it down unloads the display driver,
        // whose leftovers the leak checker could then not tell from ours.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp);
        setenv("QUILVARINE_HEADLESS", "1", 1);  // an error box must never wait for a person
        // Settings live in the temporary home and are loaded before Create, so each test starts
        // from that home's settings and the window sizes stored there.
        gConfig.setSettingsPath(home.file("settings"));
        gConfig.load();
        app = std::make_unique<TestApp>();
        ASSERT_EQ(app->Create(), 0);
        // Waiting here means every test begins with the load finished.
        app->waitForLoad();
    }
    void TearDown() override {
        if (app) {
            // The close runs before the application is destroyed, so the device is released
            // through the normal close path.
            app->sendClose();
            app.reset();
        }
    }

    WindowMessage message(WindowMessageType type, uint32_t code = 0) {
        WindowMessage m;
        m.type = type;
        m.code = code;
        return m;
    }

    qvtest::TempHome home;
    std::unique_ptr<TestApp> app;
};

}  // namespace

// A driver out of memory (QUILVARINE_FAKE_GL_OOM stands in for a tight address space) fails
// the frame with the reason, every frame after it too, and the close can follow.
TEST_F(FrameworkGl, ADriverOutOfMemoryEndsTheFramesWithItsReason) {
    app->sendClose();
    app.reset();
    // The variable is removed again before any frame is drawn, so it takes effect during Create;
    // the first frame still succeeds and every frame after it reports kOutOfVideoMemory.
    setenv("QUILVARINE_FAKE_GL_OOM", "2", 1);
    app = std::make_unique<TestApp>();
    const int32_t created = app->Create();
    unsetenv("QUILVARINE_FAKE_GL_OOM");
    ASSERT_EQ(created, 0);
    app->waitForLoad();
    EXPECT_EQ(app->Render3DEnvironment(), 0);
    EXPECT_EQ(app->Render3DEnvironment(), appcode::kOutOfVideoMemory);
    EXPECT_EQ(app->Render3DEnvironment(), appcode::kOutOfVideoMemory);
    // The device's own present keeps reporting kOutOfMemory as well.
    EXPECT_EQ(app->device()->present(), qv::gfx::kOutOfMemory);
}

TEST_F(FrameworkGl, TwoScreenshotsLeaveTheSecondFrameInOneFile) {
    const std::string path = home.file("QVScreenShot01.bmp");
    ASSERT_EQ(app->Render3DEnvironment(), 0);
    ASSERT_TRUE(app->saveScreenshot(path));
    app->clearColor = 0xffcc8811;
    ASSERT_EQ(app->Render3DEnvironment(), 0);
    // The second save to the same path replaces the first file, so the file must hold the second
    // frame.
    ASSERT_TRUE(app->saveScreenshot(path));

    std::vector<uint32_t> frame;
    qv::gfx::SurfaceDesc desc;
    ASSERT_TRUE(app->device()->readBackBuffer(frame, desc));
    qv::Image saved;
    std::string error;
    ASSERT_TRUE(qv::loadImageFile(path, saved, error)) << error;
    ASSERT_EQ(saved.width, desc.width);
    ASSERT_EQ(saved.height, desc.height);
    for (size_t i = 0; i < frame.size(); ++i) {
        // Only the low 24 bits are compared, so the alpha byte of the saved image plays no part;
        // the first pixel must be the second clear colour.
        ASSERT_EQ(saved.pixels[i] & 0xffffff, frame[i] & 0xffffff) << i;
    }
    EXPECT_EQ(saved.pixels[0] & 0xffffff, 0xcc8811u);
}

TEST_F(FrameworkGl, KeysArriveAsKeyDownsOnlyForNavigationAndFunctionKeys) {
    // 'A' and Escape as key downs never reach onKey while F5 does, and a Char message arrives with
    // isChar set; during a load both F5 and 'b' are dropped.
    app->MsgProc(message(WindowMessageType::KeyDown, 'A'));
    app->MsgProc(message(WindowMessageType::KeyDown, kF5));
    app->MsgProc(message(WindowMessageType::KeyDown, qv::vk::kEscape));
    app->MsgProc(message(WindowMessageType::Char, 'a'));
    app->setLoading(true);
    app->MsgProc(message(WindowMessageType::KeyDown, kF5));
    app->MsgProc(message(WindowMessageType::Char, 'b'));
    app->setLoading(false);
    const std::vector<std::pair<uint32_t, bool>> expected = {{kF5, false}, {'a', true}};
    EXPECT_EQ(app->keys, expected);
}

TEST_F(FrameworkGl, ButtonsNeedFocusAndNoLoad) {
    // Without focus a button is ignored, and with focus it is still ignored during a load; only
    // the two messages sent after the load count.
    app->setFocus(false);
    app->MsgProc(message(WindowMessageType::LeftButtonDown));
    EXPECT_EQ(app->buttons, 0);
    app->setFocus(true);
    app->setLoading(true);
    app->MsgProc(message(WindowMessageType::RightButtonUp));
    EXPECT_EQ(app->buttons, 0);
    app->setLoading(false);
    app->MsgProc(message(WindowMessageType::RightButtonUp));
    app->MsgProc(message(WindowMessageType::MouseWheel));
    EXPECT_EQ(app->buttons, 2);
}

TEST_F(FrameworkGl, DesktopNoticesAnswerAsTheGameExpects) {
    struct Case {
        WindowMessageType type;
        uint32_t code;
        int64_t answer;
    };
    const Case cases[] = {
        {WindowMessageType::SysCommand, 0xF000, 1},
        {WindowMessageType::SysCommand, 0xF010, 1},
        {WindowMessageType::SysCommand, 0xF100, 1},
        {WindowMessageType::SysCommand, 0xF170, 0},
        {WindowMessageType::SysCommand, 0xF020, 0},
        {WindowMessageType::PowerBroadcast, 0, 1},
        {WindowMessageType::PowerBroadcast, 7, 1},
        {WindowMessageType::PowerBroadcast, 4, 0},
        {WindowMessageType::NonClientLeftDoubleClick, 0, 1},
    };
    for (const Case& c : cases) {
        // Each notice answers 1 or 0 exactly as listed, and a double click on the window frame
        // answers 1.
        EXPECT_EQ(app->MsgProc(message(c.type, c.code)), c.answer)
            << static_cast<int>(c.type) << " " << c.code;
    }
}

TEST_F(FrameworkGl, ClosingReleasesTheDeviceAndAFrameAfterwardsDrawsNothing) {
    // After the close the device is gone and the application inactive, yet a frame still returns 0
    // without drawing.
    app->sendClose();
    EXPECT_EQ(app->device(), nullptr);
    EXPECT_FALSE(app->isActive());
    EXPECT_EQ(app->Render3DEnvironment(), 0);
}

TEST_F(FrameworkGl, TogglesToFullScreenWithA1024x768BackBufferAndBack) {
    ASSERT_TRUE(app->isWindowed());
    ASSERT_EQ(app->ToggleFullscreen(), 0);
    EXPECT_FALSE(app->isWindowed());
    EXPECT_EQ(app->backBuffer().width, 1024u);
    EXPECT_EQ(app->backBuffer().height, 768u);
    EXPECT_EQ(app->Render3DEnvironment(), 0);
    ASSERT_EQ(app->UserSelectNewDevice(), 0);  // F8 without a dialog: back to the window
    EXPECT_TRUE(app->isWindowed());
    EXPECT_TRUE(app->isReady());
    // The window's own size change follows as a size message, which the loop applies.
    EXPECT_EQ(app->restores, 3);
}

TEST_F(FrameworkGl, F8FromAFullScreenStartReturnsToTheSavedWindowAndRemembersIt) {
    // The first start stored its window; the next one opens in full screen.
    const int32_t savedWidth = gConfig.getInt(u"cfgRestoreWindowWidth", 0);
    const int32_t savedHeight = gConfig.getInt(u"cfgRestoreWindowHeight", 0);
    ASSERT_LT(savedWidth, 1280);
    app->sendClose();
    app.reset();
    const std::string settings = home.file("settings");
    // saveValue writes just this key to the settings file, so the next Create starts in full
    // screen.
    gConfig.setValue(u"cfgIsFullscreen", u"1");
    ASSERT_EQ(gConfig.saveValue(u"cfgIsFullscreen"), 0);
    app = std::make_unique<TestApp>();
    ASSERT_EQ(app->Create(), 0);
    app->waitForLoad();
    ASSERT_FALSE(app->isWindowed());

    ASSERT_EQ(app->UserSelectNewDevice(), 0);
    EXPECT_TRUE(app->isWindowed());
    // The restored window's size message, as the loop hands it on, sizes the drawing to it.
    WindowMessage size = message(WindowMessageType::Size);
    size.sizeKind = qv::SizeKind::Restored;
    app->MsgProc(size);
    EXPECT_EQ(app->window()->clientRect().width(), savedWidth);
    EXPECT_EQ(app->window()->clientRect().height(), savedHeight);
    EXPECT_EQ(app->backBuffer().width, static_cast<uint32_t>(savedWidth));
    EXPECT_EQ(app->backBuffer().height, static_cast<uint32_t>(savedHeight));
    // Leaving full screen stores "0" in memory and in the file; the default "X" tells a missing
    // key apart from a stored value.
    EXPECT_EQ(gConfig.getString(u"cfgIsFullscreen", u"X"), u"0");
    qv::SettingsFile::Values values;
    ASSERT_TRUE(qv::SettingsFile(settings).read(values).ok());
    EXPECT_EQ(values[u"cfgIsFullscreen"], u"0");
}

TEST_F(FrameworkGl, AFailedLoadReleasesTheDeviceOnTheWindowThread) {
    app->sendClose();
    app.reset();
    app = std::make_unique<TestApp>();
    // A failing InitDeviceObjects ends the load, yet Create still returns 0.
    app->initResult = static_cast<int32_t>(0x8007000Eu);
    ASSERT_EQ(app->Create(), 0);
    app->waitForLoad();
    EXPECT_NE(app->device(), nullptr);  // the loading thread leaves the device alone
    EXPECT_FALSE(app->isActive());
    // The failure is reported once: the first poll on the window thread releases the device, and a
    // second poll returns false.
    EXPECT_TRUE(app->pollLoadFailure());
    EXPECT_EQ(app->device(), nullptr);
    EXPECT_FALSE(app->pollLoadFailure());
    EXPECT_EQ(app->Render3DEnvironment(), 0);
}

TEST_F(FrameworkGl, ACloseDuringASlowLoadWaitsForItsEndBeforeTheDeviceGoes) {
    app->sendClose();
    app.reset();
    // Create returns while the slowed load is still running, so the close must wait for it.
    setenv("QUILVARINE_SLOW_LOAD", "60000", 1);
    app = std::make_unique<TestApp>();
    ASSERT_EQ(app->Create(), 0);
    EXPECT_TRUE(app->isLoading());
    EXPECT_EQ(app->Render3DEnvironment(), 0);  // the loading screen's frame
    app->sendClose();                          // returns once the load has stopped
    EXPECT_FALSE(app->isLoading());
    EXPECT_EQ(app->device(), nullptr);
    // The load's RestoreDeviceObjects ran before the device was released.
    EXPECT_EQ(app->restores, 1);  // the load's own steps ran to their end first
    unsetenv("QUILVARINE_SLOW_LOAD");
}

TEST_F(FrameworkGl, TheSavedWindowSizesAreTheWindowsOwn) {
    // A first start asks for 640 x 480 and gets the minimum size, which it stores at once.
    EXPECT_EQ(gConfig.getInt(u"cfgRestoreWindowWidth", 0), 935);
    EXPECT_EQ(gConfig.getInt(u"cfgRestoreWindowHeight", 0), 690);
    // The creation size goes straight into the settings file, which must exist for it.
    const std::string settings = qv::SettingsFile::defaultPath();
    // Writing a value first makes sure the settings file exists, since the creation size goes
    // straight into it.
    ASSERT_TRUE(qv::SettingsFile(settings).writeValue(u"playername", u"Ann"));
    app->window()->resizeClient(1111, 811);
    // Saving the placement copies the client size into both restore keys in memory and into
    // cfgWindowWidth and cfgWindowHeight in the file.
    app->saveWindowPlacement();
    EXPECT_EQ(gConfig.getInt(u"cfgRestoreWindowWidth", 0), 1111);
    EXPECT_EQ(gConfig.getInt(u"cfgRestoreWindowHeight", 0), 811);
    qv::SettingsFile::Values values;
    ASSERT_TRUE(qv::SettingsFile(settings).read(values).ok());
    EXPECT_EQ(values[u"cfgWindowWidth"], u"1111");
    EXPECT_EQ(values[u"cfgWindowHeight"], u"811");
}
