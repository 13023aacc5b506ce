// WFControl: the base of every control, dialog and screen. All controls form one tree (the
// screen manager at the root) whose rectangles share one space, back-buffer pixels from the top
// left. The tree draws, updates, hit-tests, walks the keyboard focus and runs the device life
// cycle; it reaches the application only through ControlHost.
//
// Threads: the window thread, except that the loading thread runs the init and restore walks
// while the window thread reads gLoadProgress for the loading bar.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/callback.h"
#include "ui/control_host.h"
#include "ui/ui_types.h"

class CD3DFont;
class CameraController;
namespace qv::gfx {
class Device;
}

// One per control visited by an init or restore walk; the loading bar reads it on another
// thread.
extern std::atomic<int32_t> gLoadProgress;

inline constexpr int32_t kTabKey = 9;

class WFControl {
public:
    WFControl();
    // Destroys the children, the last first. The host first drops every reference into this
    // subtree (without callbacks); the control is not detached from its parent.
    virtual ~WFControl();
    WFControl(const WFControl&) = delete;
    WFControl& operator=(const WFControl&) = delete;

    // Events. onMouseMove answers the control the mouse is over from now on.
    virtual WFControl* onMouseMove(WFPoint* point);
    virtual void onLeftButtonDown(WFPoint* point);
    virtual void onLeftButtonUp(WFPoint* point);
    virtual void onLeftDoubleClick();
    virtual void onRightButtonDown(WFPoint* point);
    virtual void onRightButtonUp(WFPoint* point);
    virtual void onMiddleButtonDown(WFPoint* point);
    virtual void onMiddleButtonUp(WFPoint* point);
    virtual void onMouseEnter();
    virtual void onMouseLeave();
    virtual void onMouseWheel(int32_t* amount);
    // Tab walks the focus; other keys bubble towards the root but never leave a modal dialog.
    virtual void onKey(int32_t code, bool isChar);
    virtual void onCaptureGained();
    virtual void onCaptureLost();
    virtual void onFocusGained();
    virtual void onFocusLost();
    virtual void onAppActivate();
    virtual void onAppDeactivate();
    virtual void onEnable();
    virtual void onDisable();
    virtual void onHide();
    virtual void onShow();
    virtual void onRectChanged();
    virtual void onClickOutsideModal();
    virtual void frameMove(float seconds);
    virtual void render();
    virtual void renderAfterChildren();
    virtual void initDeviceObjects();
    virtual void restoreDeviceObjects();
    virtual void invalidateDeviceObjects();
    virtual void deleteDeviceObjects();
    virtual void oneTimeInit();
    // The text the control shows to the player (a caption, a label, a box's text); a dialog's
    // title bar. Empty for controls without one. Test scripts find controls by them.
    virtual std::u16string captionText() const { return {}; }
    virtual std::u16string titleText() const { return {}; }

    // Tree.
    void addChild(WFControl* child);
    // Takes ownership back from the list: the caller owns the result (null when not found).
    WFControl* removeChild(WFControl* child);
    void setApp(ControlHost* host);
    void setDevice(qv::gfx::Device* device);
    void setCamera(CameraController* camera);
    void setSmallBoldFont(CD3DFont* font);
    void setSmallFont(CD3DFont* font);
    void setMediumBoldFont(CD3DFont* font);
    void setLargeFont(CD3DFont* font);
    WFControl* root();
    bool isDescendantOf(const WFControl* control) const;
    void bringToFront(WFControl* child);

    // Rectangle; every setter calls onRectChanged afterwards. Note setRect's argument order.
    void setRect(int32_t top, int32_t left, int32_t bottom, int32_t right);
    void setBounds(const WFRect& bounds);
    void setWidth(int32_t width);
    void setHeight(int32_t height);
    void setPosition(int32_t x, int32_t y);
    void moveTo(int32_t x, int32_t y);
    // Centres in a box of the parent's (root's) size at the origin.
    void centerInParent();
    void centerInRoot();

    // Walks.
    void renderTree();
    void frameMoveTree(float seconds);
    void initDeviceObjectsTree();
    void restoreDeviceObjectsTree();
    void invalidateDeviceObjectsTree();
    void deleteDeviceObjectsTree();
    void oneTimeInitTree();
    WFControl* hitTest(WFPoint* point);
    bool containsFocus();

    // State.
    void enable();
    void disable();
    void show();
    void hide();
    void doModal();

    // Focus.
    void focusNext();
    void focusPrevious();
    WFControl* findFirstFocusReceiver();
    WFControl* findLastFocusReceiver();

    // Services of the application; harmless (false, nothing) without one.
    bool isShiftDown() const;
    bool isControlDown() const;
    void copyToClipboard(const std::u16string& text);
    bool pasteFromClipboard(std::u16string& text);
    void useArrowCursor();
    void useTextCursor();

    ControlHost* app = nullptr;
    WFControl* parent = nullptr;
    std::vector<std::unique_ptr<WFControl>> children;
    WFRect rect{0, 0, 100, 100};
    CD3DFont* smallBoldFont = nullptr;
    CD3DFont* smallFont = nullptr;
    CD3DFont* mediumBoldFont = nullptr;
    CD3DFont* largeFont = nullptr;
    bool focusable = false;
    bool enabled = true;
    bool visible = true;
    qv::gfx::Device* device = nullptr;
    CameraController* camera = nullptr;
    bool hitAsUnit = false;
    bool oneTimeInitDone = false;
    bool hitTestable = true;
    bool focusReceiver = false;
    WFControl* previousModal = nullptr;
    WFControl* topChild = nullptr;
    bool childrenActive = true;
    // The text key of the label its dialog shows with it, for a control whose own text does
    // not say what it is (a slider, a check box, a list, an entry field, a drop-down box).
    // Test scripts name the control by it; empty when it has no such label.
    std::u16string labelKey;

private:
    // The Tab walk's target: the next (or previous) enabled, focusable, visible control on the
    // way up from this one, or the root.
    WFControl* tabTarget(bool forward);
    void hideOne();
};
