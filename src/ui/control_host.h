// ControlHost: everything the control toolkit asks of the application, behind one interface so
// that `ui` never reaches up into the application. The application object implements it (input
// routing, capture, focus, the modal stack, key state, clipboard, cursors, sounds, back-buffer
// size); tests use a fake that follows the same rules.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/vec.h"
#include "ui/ui_types.h"

class WFControl;

class ControlHost {
public:
    virtual ~ControlHost() = default;

    // The cursor in back-buffer pixels (full screen) or client pixels (windowed).
    virtual void getCursorPosition(WFPoint& point) = 0;

    // Mouse capture: the holder receives every mouse event wherever the mouse is. setCapture
    // returns the previous holder; the old holder gets onCaptureLost, then the new one
    // onCaptureGained. releaseCapture does something only for the present holder.
    virtual WFControl* setCapture(WFControl* control) = 0;
    virtual void releaseCapture(WFControl* control) = 0;

    // Focus: the target is the control or, with a search, its first (or last) focus receiver,
    // kept inside the modal top while one is open. Returns the previously focused control.
    virtual WFControl* setFocus(WFControl* control, bool searchForReceiver, bool fromLast) = 0;
    // When the control has the focus, the focus goes to the root.
    virtual void clearFocus(WFControl* control) = 0;

    // The modal stack, linked through the controls' previousModal.
    virtual void pushModal(WFControl* control) = 0;
    // Returns the new top, null when the stack is (or was) empty.
    virtual WFControl* popModal() = 0;

    // Whether the root's hit test at the last mouse position yields the control (the modal
    // stack is not consulted).
    virtual bool isUnderMouse(WFControl* control) = 0;

    // A control leaving the tree: focus, pressed and mouse-target references into it are
    // dropped silently, a capture inside it is released (with onCaptureLost).
    virtual void onControlRemoved(WFControl* control) = 0;
    // Before a control is deleted: hides it, then drops every reference into it silently.
    virtual void forgetControl(WFControl* control) = 0;
    // Called by every control's destructor: every reference to the control or into its
    // subtree (hover, mouse target, pressed, capture, focus, modal top) is dropped without any
    // callback, so nothing is left pointing at a destroyed control. The application clears
    // the root's host link (setApp(nullptr)) before it goes itself.
    virtual void dropControl(WFControl* control) = 0;

    // The ray under the cursor into the 3D scene, the origin one unit along it from the eye;
    // cursorPoint is (x, 0, -y).
    virtual void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) = 0;

    // The references the routing holds; null when none.
    virtual WFControl* focusControl() const = 0;
    virtual WFControl* captureControl() const = 0;
    virtual WFControl* modalTop() const = 0;
    virtual WFControl* hoverControl() const = 0;
    virtual WFControl* mouseTarget() const = 0;
    virtual WFControl* pressedControl() const = 0;

    // Key state at the time of the call.
    virtual bool isShiftDown() const = 0;
    virtual bool isControlDown() const = 0;

    // Unicode clipboard text. pasteFromClipboard answers false (text untouched) when the
    // clipboard holds no text.
    virtual void copyToClipboard(const std::u16string& text) = 0;
    virtual bool pasteFromClipboard(std::u16string& text) = 0;

    // The arrow or text-beam cursor: the software cursor quad in full screen and, windowed,
    // the system cursor as well.
    virtual void useArrowCursor() = 0;
    virtual void useTextCursor() = 0;

    // Plays a sound of the fixed sound table by id (buttons play 15, the click).
    virtual void playSound(int32_t soundId) = 0;

    // The back buffer's size in pixels: the coordinate space of every control and quad.
    virtual uint32_t backBufferWidth() const = 0;
    virtual uint32_t backBufferHeight() const = 0;
};

// The click every button and toggle plays.
inline constexpr int32_t kClickSound = 15;
