// A ControlHost for tests that routes input by the application's own rules (InputRouter:
// capture, hover, double clicks on a settable millisecond clock, the focus kept in the modal
// top, the modal stack, references dropped when controls leave). Mouse position, keys and the
// clipboard are settable; cursor switches and sounds are logged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/input_router.h"

class FakeControlHost : public InputRouter {
public:
    // attachRoot (inherited): the tree's root (the screen manager) gets this host. The caller
    // owns it.

    // Input drivers, by the application's target rule.
    void moveMouse(int32_t x, int32_t y);
    void pressLeft(int32_t x, int32_t y);
    void releaseLeft(int32_t x, int32_t y);
    void pressRight(int32_t x, int32_t y);
    void wheel(int32_t amount) { routeMouseWheel(amount); }
    // Keys go to the focused control; without one they are dropped.
    void key(int32_t code, bool isChar) { routeKey(code, isChar); }

    // ControlHost: the platform side.
    void getCursorPosition(WFPoint& point) override { point = cursor; }
    void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) override;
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

protected:
    uint32_t clockMilliseconds() override { return nowMilliseconds; }
    uint32_t doubleClickInterval() override { return doubleClickMilliseconds; }
};
