// The application object keeps the toolkit's host contract, and its own routing rules the
// contract does not reach: removed controls, the wheel inside a modal control, keys.
#include <gtest/gtest.h>

#include <optional>

#include "app/game_app.h"
#include "support/control_host_contract.h"

namespace {

// The application object with the platform's clock, cursor, keys and clipboard scripted.
class ScriptedGameApp : public GameApp {
public:
    void getCursorPosition(WFPoint& point) override { point = cursor; }
    bool isShiftDown() const override { return shift; }
    bool isControlDown() const override { return control; }
    void copyToClipboard(const std::u16string& text) override { clipboard = text; }
    bool pasteFromClipboard(std::u16string& text) override {
        if (!clipboard) {
            return false;
        }
        text = *clipboard;
        return true;
    }
    uint32_t backBufferWidth() const override { return 1024; }
    uint32_t backBufferHeight() const override { return 768; }

    uint32_t clockMilliseconds() override { return now; }
    uint32_t doubleClickInterval() override { return 500; }

    using GameApp::onKey;
    using GameApp::onLeftButtonDown;
    using GameApp::onLeftButtonUp;
    using GameApp::onMouseMove;
    using GameApp::onMouseWheel;

    WFPoint cursor;
    bool shift = false;
    bool control = false;
    std::optional<std::u16string> clipboard;
    uint32_t now = 1000;
};

struct GameAppHarness {
    ScriptedGameApp app;

    ControlHost& host() { return app; }
    void attachRoot(WFControl* root) { app.attachRoot(root); }
    void moveMouse(int32_t x, int32_t y) {
        app.cursor = WFPoint{x, y};
        app.onMouseMove();
    }
    void pressLeft(int32_t x, int32_t y) {
        app.cursor = WFPoint{x, y};
        app.onLeftButtonDown();
    }
    void releaseLeft(int32_t x, int32_t y) {
        app.cursor = WFPoint{x, y};
        app.onLeftButtonUp();
    }
    void wheel(int32_t amount) { app.onMouseWheel(amount); }
    void key(int32_t code, bool isChar) { app.onKey(static_cast<uint32_t>(code), isChar); }
    void setKeys(bool shift, bool control) {
        app.shift = shift;
        app.control = control;
    }
    void advanceMilliseconds(uint32_t ms) { app.now += ms; }
    uint32_t doubleClickMilliseconds() const { return 500; }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(GameApp, ControlHostContract, GameAppHarness);

namespace {

class GameAppRouting : public ControlHostContract<GameAppHarness> {};

TEST_F(GameAppRouting, TheWheelStaysInsideTheModalControl) {
    dialog->doModal();
    harness.moveMouse(520, 520);  // over ok, inside the dialog
    journal.clear();
    harness.wheel(120);
    harness.app.cursor = WFPoint{120, 120};
    harness.app.onLeftButtonDown();  // outside: the dialog alone hears of it
    EXPECT_EQ(journal, (SpyControl::Journal{"ok:wheel", "dialog:outside"}));
}

TEST_F(GameAppRouting, ARemovedControlLeavesNoReferenceBehind) {
    // Hover, mouse target, pressed, capture, focus and the modal top all inside the dialog.
    dialog->doModal();
    harness.moveMouse(520, 520);
    harness.pressLeft(520, 520);
    host().setCapture(ok);
    std::unique_ptr<WFControl> removed(root->removeChild(dialog));
    for (WFControl* reference :
         {host().hoverControl(), host().mouseTarget(), host().pressedControl(),
          host().captureControl(), host().focusControl(), host().modalTop()}) {
        EXPECT_EQ(reference, nullptr);
    }
}

TEST_F(GameAppRouting, KeysGoToTheFocusedControlAndAreDroppedWithoutOne) {
    button->handledKeys = {'a'};
    harness.key(122, false);  // F11 with nothing focused: no screenshot asked for
    harness.key('a', true);
    EXPECT_TRUE(journal.empty());
    host().setFocus(button, false, false);
    journal.clear();
    harness.key('a', true);
    EXPECT_EQ(journal, (SpyControl::Journal{"button:key97"}));
}

TEST_F(GameAppRouting, F1TogglesTheStatisticsOverlayOnlyWithAFocusedControl) {
    harness.key(112, false);
    EXPECT_FALSE(harness.app.statsOverlayShown());
    host().setFocus(button, false, false);
    harness.key(112, false);
    EXPECT_TRUE(harness.app.statsOverlayShown());
    harness.key(112, false);
    EXPECT_FALSE(harness.app.statsOverlayShown());
}

}  // namespace
