// A ControlHost for tests that routes input the way the application does: capture, hover,
// double clicks on a settable millisecond clock, the focus kept in the modal top, the modal
// stack, and references dropped when controls leave. Mouse position, keys and the clipboard
// are settable; cursor switches and sounds are logged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/control_host.h"

class FakeControlHost : public ControlHost {
public:
    ~FakeControlHost() override;

    // The tree's root (the screen manager); it gets this host. The caller owns it.
    void attachRoot(WFControl* root);

    // Input drivers, by the application's target rule.
    void moveMouse(int32_t x, int32_t y);
    void pressLeft(int32_t x, int32_t y);
    void releaseLeft(int32_t x, int32_t y);
    void pressRight(int32_t x, int32_t y);
    void wheel(int32_t amount);
    // Keys go to the focused control; without one they are dropped.
    void key(int32_t code, bool isChar);

    // ControlHost.
    void getCursorPosition(WFPoint& point) override { point = cursor; }
    WFControl* setCapture(WFControl* control) override;
    void releaseCapture(WFControl* control) override;
    WFControl* setFocus(WFControl* control, bool searchForReceiver, bool fromLast) override;
    void clearFocus(WFControl* control) override;
    void pushModal(WFControl* control) override;
    WFControl* popModal() override;
    bool isUnderMouse(WFControl* control) override;
    void onControlRemoved(WFControl* control) override;
    void forgetControl(WFControl* control) override;
    void dropControl(WFControl* control) override;
    void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) override;
    WFControl* focusControl() const override { return focus_; }
    WFControl* captureControl() const override { return capture_; }
    WFControl* modalTop() const override { return modal_; }
    WFControl* hoverControl() const override { return hover_; }
    WFControl* mouseTarget() const override { return mouseTarget_; }
    WFControl* pressedControl() const override { return pressed_; }
    bool isShiftDown() const override { return shift; }
    bool isControlDown() const override { return control; }
    void copyToClipboard(const std::u16string& text) override { clipboard = text; }
    bool pasteFromClipboard(std::u16string& text) override;
    void useArrowCursor() override { cursorLog.push_back("arrow"); }
    void useTextCursor() override { cursorLog.push_back("text"); }
    void playSound(int32_t soundId) override { soundLog.push_back(soundId); }
    uint32_t backBufferWidth() const override { return width; }
    uint32_t backBufferHeight() const override { return height; }

    WFPoint cursor;
    bool shift = false;
    bool control = false;
    std::optional<std::u16string> clipboard;
    std::vector<std::string> cursorLog;
    std::vector<int32_t> soundLog;
    uint32_t width = 1024;
    uint32_t height = 768;
    uint32_t nowMilliseconds = 1000;  // the system millisecond clock, advanced by tests
    uint32_t doubleClickMilliseconds = 500;

private:
    // The target of a mouse event: the capture holder, else a hit in the modal top or root.
    WFControl* target(WFPoint* point, bool& missedModal);
    bool inside(WFControl* reference, WFControl* control) const;

    WFControl* root_ = nullptr;
    WFControl* hover_ = nullptr;
    WFControl* mouseTarget_ = nullptr;
    WFControl* pressed_ = nullptr;
    WFControl* capture_ = nullptr;
    WFControl* focus_ = nullptr;
    WFControl* modal_ = nullptr;
    WFPoint lastMouse_;
    uint32_t lastPressTime_ = 0;
};
