// InputRouter: the application's side of the control toolkit's input. It decides which control
// of the tree receives each mouse event (capture holder, modal top, root), sends enter and leave
// as the mouse crosses controls, recognises double clicks, keeps the focus inside the modal top
// and drops its references to controls that leave the tree or are destroyed. The application
// object and the toolkit's test host both derive from it and supply only the platform side.
#pragma once

#include <cstdint>

#include "ui/control.h"
#include "ui/control_host.h"

class InputRouter : public ControlHost {
public:
    ~InputRouter() override;

    // The root of the control tree; it gets this router as its host. Null detaches, and the
    // router then holds no reference into the old tree.
    void attachRoot(WFControl* root);
    WFControl* root() const { return root_; }

    // Mouse and key entry points; the position is read from getCursorPosition.
    void routeMouseMove();
    void routeLeftButtonDown();
    void routeLeftButtonUp();
    void routeRightButtonDown();
    void routeRightButtonUp();
    void routeMiddleButtonDown();
    void routeMiddleButtonUp();
    void routeMouseWheel(int32_t& amount);
    // To the focused control; dropped without one.
    void routeKey(int32_t code, bool isChar);
    void routeActivate();
    void routeDeactivate();

    // ControlHost: routing state.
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
    WFControl* focusControl() const override { return focus_; }
    WFControl* captureControl() const override { return capture_; }
    WFControl* modalTop() const override { return modal_; }
    WFControl* hoverControl() const override { return hover_; }
    WFControl* mouseTarget() const override { return mouseTarget_; }
    WFControl* pressedControl() const override { return pressed_; }

protected:
    // The platform under the routing.
    // The system's millisecond clock and double-click time.
    virtual uint32_t clockMilliseconds() = 0;
    virtual uint32_t doubleClickInterval() = 0;
    virtual void captureSystemMouse() {}
    virtual void releaseSystemMouse() {}
    // While the application loads, a move only places the software cursor.
    virtual bool routingSuspended() { return false; }
    virtual void placeSoftwareCursor(const WFPoint&) {}

private:
    // The capture holder, else the hit in the modal top (missedModal when it misses), else the
    // hit at the root.
    WFControl* target(WFPoint* point, bool& missedModal);
    // The hit of a move: the modal top or the root; the capture is not consulted.
    WFControl* hitForMove(WFPoint* point);
    static bool inside(WFControl* reference, WFControl* control);
    // Drops every control reference (the root detached).
    void forgetAll();

    WFControl* root_ = nullptr;
    WFControl* hover_ = nullptr;
    WFControl* mouseTarget_ = nullptr;
    WFControl* pressed_ = nullptr;
    WFControl* capture_ = nullptr;
    WFControl* focus_ = nullptr;
    WFControl* modal_ = nullptr;
    WFPoint lastMousePosition_;
    uint32_t lastPressTime_ = 0;
    WFPoint lastPressPoint_;
    // How far (pixels, each way) the second press of a double click may stray from the first.
    static constexpr int32_t kDoubleClickSlop = 4;
};
