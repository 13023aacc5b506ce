// The application's input routing over the control tree.
#include "ui/input_router.h"

#include <cassert>
#include <cstdlib>

InputRouter::~InputRouter() {
    if (root_) {
        root_->setApp(nullptr);
    }
}

void InputRouter::attachRoot(WFControl* root) {
    if (root_ != root) {
        if (root_) {
            root_->setApp(nullptr);
        }
        // The old tree is about to go, and its controls tell the router nothing when they
        // do: every reference is dropped now, without callbacks into it.
        forgetAll();
    }
    root_ = root;
    if (root) {
        root->setApp(this);
    }
}

bool InputRouter::inside(WFControl* reference, WFControl* control) {
    return reference && control && (reference == control || reference->isDescendantOf(control));
}

WFControl* InputRouter::hitForMove(WFPoint* point) {
    if (modal_) {
        return modal_->hitTest(point);
    }
    return root_ ? root_->hitTest(point) : nullptr;
}

WFControl* InputRouter::target(WFPoint* point, bool& missedModal) {
    missedModal = false;
    if (capture_) {
        return capture_;
    }
    if (modal_) {
        WFControl* hit = modal_->hitTest(point);
        missedModal = hit == nullptr;
        return hit;
    }
    return root_ ? root_->hitTest(point) : nullptr;
}

void InputRouter::routeMouseMove() {
    WFPoint point;
    getCursorPosition(point);
    placeSoftwareCursor(point);
    if (routingSuspended()) {
        return;
    }
    lastMousePosition_ = point;
    WFControl* hit = hitForMove(&point);
    if (capture_) {
        // While the capture is held only the holder hears about entering and leaving.
        if (hit != hover_) {
            if (hover_ == capture_) {
                capture_->onMouseLeave();
            } else if (hit == capture_) {
                capture_->onMouseEnter();
            }
        }
        hover_ = hit;
        capture_->onMouseMove(&point);
        mouseTarget_ = capture_;
        return;
    }
    if (hit != hover_) {
        if (hover_) {
            hover_->onMouseLeave();
        }
        if (hit) {
            hit->onMouseEnter();
            hit->onMouseMove(&point);
        }
        hover_ = mouseTarget_ = hit;
        return;
    }
    if (hit) {
        // A control may hand the mouse on to another one through its answer.
        WFControl* answer = hit->onMouseMove(&point);
        hover_ = mouseTarget_ = answer;
    }
}

void InputRouter::routeLeftButtonDown() {
    const uint32_t now = clockMilliseconds();
    captureSystemMouse();
    WFPoint point;
    getCursorPosition(point);
    const WFPoint pressPoint = point;  // the hit test below may make it the control's own
    bool missedModal = false;
    WFControl* hit = target(&point, missedModal);
    if (missedModal) {
        pressed_ = nullptr;
        modal_->onClickOutsideModal();
        return;
    }
    if (!hit) {
        return;
    }
    const uint32_t elapsed = now - lastPressTime_;
    lastPressTime_ = now;
    // As on the desktop, the second press pairs only near the first: the whole table is one
    // control, and a quick press on another card after a drop is a new drag, not a double click.
    const bool near = std::abs(pressPoint.x - lastPressPoint_.x) <= kDoubleClickSlop &&
                      std::abs(pressPoint.y - lastPressPoint_.y) <= kDoubleClickSlop;
    lastPressPoint_ = pressPoint;
    const bool doubleClick = hit == pressed_ && near && doubleClickInterval() >= elapsed;
    if (doubleClick) {
        lastPressTime_ = 0;  // a third press does not pair with the second
    }
    if (hit->focusable) {
        setFocus(hit, false, false);
    }
    hit->onLeftButtonDown(&point);
    if (doubleClick) {
        hit->onLeftDoubleClick();
    }
    pressed_ = hit;
}

void InputRouter::routeLeftButtonUp() {
    WFPoint point;
    getCursorPosition(point);
    bool missedModal = false;
    if (WFControl* hit = target(&point, missedModal)) {
        hit->onLeftButtonUp(&point);
    }
    releaseSystemMouse();
}

void InputRouter::routeRightButtonDown() {
    WFPoint point;
    getCursorPosition(point);
    bool missedModal = false;
    WFControl* hit = target(&point, missedModal);
    if (missedModal) {
        modal_->onClickOutsideModal();
        return;
    }
    if (hit) {
        hit->onRightButtonDown(&point);
    }
}

void InputRouter::routeRightButtonUp() {
    WFPoint point;
    getCursorPosition(point);
    bool missedModal = false;
    if (WFControl* hit = target(&point, missedModal)) {
        hit->onRightButtonUp(&point);
    }
}

void InputRouter::routeMiddleButtonDown() {
    WFPoint point;
    getCursorPosition(point);
    bool missedModal = false;
    WFControl* hit = target(&point, missedModal);
    if (missedModal) {
        pressed_ = nullptr;
        modal_->onClickOutsideModal();
        return;
    }
    if (hit) {
        hit->onMiddleButtonDown(&point);
    }
}

void InputRouter::routeMiddleButtonUp() {
    WFPoint point;
    getCursorPosition(point);
    bool missedModal = false;
    if (WFControl* hit = target(&point, missedModal)) {
        hit->onMiddleButtonUp(&point);
    }
}

void InputRouter::routeMouseWheel(int32_t& amount) {
    WFControl* to = capture_;
    if (!to) {
        // The wheel does not hit-test: it goes where the mouse last went, but never out of an
        // open modal control.
        if (modal_ && !inside(mouseTarget_, modal_)) {
            return;
        }
        to = mouseTarget_;
    }
    if (to) {
        to->onMouseWheel(&amount);
    }
}

void InputRouter::routeKey(int32_t code, bool isChar) {
    if (focus_) {
        focus_->onKey(code, isChar);
    }
}

void InputRouter::routeActivate() {
    if (root_) {
        root_->onAppActivate();
    }
}

void InputRouter::routeDeactivate() {
    if (capture_) {
        releaseCapture(capture_);
    }
    if (root_) {
        root_->onAppDeactivate();
    }
    releaseSystemMouse();
}

WFControl* InputRouter::setCapture(WFControl* control) {
    WFControl* previous = capture_;
    if (control && control != capture_) {
        capture_ = control;
        if (previous) {
            previous->onCaptureLost();
        }
        control->onCaptureGained();
    }
    return previous;
}

void InputRouter::releaseCapture(WFControl* control) {
    if (control && control == capture_) {
        capture_ = nullptr;
        control->onCaptureLost();
    }
}

WFControl* InputRouter::setFocus(WFControl* control, bool searchForReceiver, bool fromLast) {
    WFControl* previous = focus_;
    WFControl* to = control;
    if (to && searchForReceiver) {
        to = fromLast ? to->findLastFocusReceiver() : to->findFirstFocusReceiver();
    }
    if (modal_ && !inside(to, modal_)) {
        to = modal_;
    }
    if (to != focus_) {
        focus_ = to;
        if (previous) {
            previous->onFocusLost();
        }
        if (to) {
            to->onFocusGained();
        }
    }
    return previous;
}

void InputRouter::clearFocus(WFControl* control) {
    if (control && control == focus_) {
        setFocus(root_, false, false);
    }
}

void InputRouter::pushModal(WFControl* control) {
    if (capture_) {
        releaseCapture(capture_);
    }
    control->previousModal = modal_;
    modal_ = control;
    if (!inside(focus_, control)) {
        setFocus(control, false, false);
    }
}

WFControl* InputRouter::popModal() {
    if (modal_) {
        modal_ = modal_->previousModal;
    }
    return modal_;
}

bool InputRouter::isUnderMouse(WFControl* control) {
    WFPoint point = lastMousePosition_;
    return root_ && root_->hitTest(&point) == control;
}

void InputRouter::onControlRemoved(WFControl* control) {
    for (WFControl** reference : {&focus_, &pressed_, &mouseTarget_}) {
        if (inside(*reference, control)) {
            *reference = nullptr;
        }
    }
    if (inside(capture_, control)) {
        releaseCapture(capture_);
    }
    // A control out of the tree can no longer be under the mouse or open as a dialog: neither
    // reference may be left pointing into it once its owner deletes it.
    if (inside(hover_, control)) {
        hover_ = nullptr;
    }
    while (inside(modal_, control)) {
        modal_ = modal_->previousModal;
    }
    assert(!inside(hover_, control) && !inside(mouseTarget_, control) &&
           !inside(pressed_, control) && !inside(capture_, control) && !inside(focus_, control) &&
           !inside(modal_, control));
}

void InputRouter::forgetControl(WFControl* control) {
    control->hide();
    dropControl(control);
}

void InputRouter::forgetAll() {
    // Nothing is asked of the controls: some of them may be gone already.
    for (WFControl** reference : {&hover_, &mouseTarget_, &pressed_, &capture_, &focus_, &modal_}) {
        *reference = nullptr;
    }
    lastPressTime_ = 0;
}

void InputRouter::dropControl(WFControl* control) {
    for (WFControl** reference : {&hover_, &mouseTarget_, &pressed_, &capture_, &focus_, &modal_}) {
        if (inside(*reference, control)) {
            *reference = nullptr;
        }
    }
    if (control == root_) {
        root_ = nullptr;
    }
}
