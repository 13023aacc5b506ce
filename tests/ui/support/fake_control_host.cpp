// The test host's routing, following the application's rules step by step.
#include "fake_control_host.h"

FakeControlHost::~FakeControlHost() {
    if (root_) {
        root_->setApp(nullptr);
    }
}

void FakeControlHost::attachRoot(WFControl* root) {
    root_ = root;
    root->setApp(this);
}

bool FakeControlHost::inside(WFControl* reference, WFControl* control) const {
    return reference && (reference == control || reference->isDescendantOf(control));
}

WFControl* FakeControlHost::target(WFPoint* point, bool& missedModal) {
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

void FakeControlHost::moveMouse(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    WFPoint point = cursor;
    lastMouse_ = cursor;
    WFControl* hit = modal_ ? modal_->hitTest(&point) : (root_ ? root_->hitTest(&point) : nullptr);
    if (capture_) {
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
        WFControl* answer = hit->onMouseMove(&point);
        hover_ = mouseTarget_ = answer;
    }
}

void FakeControlHost::pressLeft(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    WFPoint point = cursor;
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
    const uint32_t elapsed = nowMilliseconds - lastPressTime_;
    lastPressTime_ = nowMilliseconds;
    const bool doubleClick = hit == pressed_ && doubleClickMilliseconds >= elapsed;
    if (doubleClick) {
        lastPressTime_ = 0;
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

void FakeControlHost::releaseLeft(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    WFPoint point = cursor;
    bool missedModal = false;
    if (WFControl* hit = target(&point, missedModal)) {
        hit->onLeftButtonUp(&point);
    }
}

void FakeControlHost::pressRight(int32_t x, int32_t y) {
    cursor = WFPoint{x, y};
    WFPoint point = cursor;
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

void FakeControlHost::wheel(int32_t amount) {
    WFControl* to = capture_;
    if (!to) {
        to = mouseTarget_;
        if (modal_ && !inside(mouseTarget_, modal_)) {
            return;
        }
    }
    if (to) {
        to->onMouseWheel(&amount);
    }
}

void FakeControlHost::key(int32_t code, bool isChar) {
    if (focus_) {
        focus_->onKey(code, isChar);
    }
}

WFControl* FakeControlHost::setCapture(WFControl* control) {
    WFControl* previous = capture_;
    if (control != capture_) {
        capture_ = control;
        if (previous) {
            previous->onCaptureLost();
        }
        control->onCaptureGained();
    }
    return previous;
}

void FakeControlHost::releaseCapture(WFControl* control) {
    if (control && control == capture_) {
        capture_ = nullptr;
        control->onCaptureLost();
    }
}

WFControl* FakeControlHost::setFocus(WFControl* control, bool searchForReceiver, bool fromLast) {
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

void FakeControlHost::clearFocus(WFControl* control) {
    if (control && control == focus_) {
        setFocus(root_, false, false);
    }
}

void FakeControlHost::pushModal(WFControl* control) {
    if (capture_) {
        releaseCapture(capture_);
    }
    control->previousModal = modal_;
    modal_ = control;
    if (!inside(focus_, control)) {
        setFocus(control, false, false);
    }
}

WFControl* FakeControlHost::popModal() {
    if (modal_) {
        modal_ = modal_->previousModal;
    }
    return modal_;
}

bool FakeControlHost::isUnderMouse(WFControl* control) {
    WFPoint point = lastMouse_;
    return root_ && root_->hitTest(&point) == control;
}

void FakeControlHost::onControlRemoved(WFControl* control) {
    for (WFControl** reference : {&focus_, &pressed_, &mouseTarget_}) {
        if (inside(*reference, control)) {
            *reference = nullptr;
        }
    }
    if (inside(capture_, control)) {
        releaseCapture(capture_);
    }
}

void FakeControlHost::forgetControl(WFControl* control) {
    control->hide();
    dropControl(control);
}

void FakeControlHost::dropControl(WFControl* control) {
    for (WFControl** reference : {&hover_, &mouseTarget_, &pressed_, &capture_, &focus_, &modal_}) {
        if (inside(*reference, control)) {
            *reference = nullptr;
        }
    }
    if (control == root_) {
        root_ = nullptr;
    }
}

void FakeControlHost::getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) {
    // A camera at the origin looking along +z; the application's ray uses its projection.
    direction = qv::Vec3{0, 0, 1};
    origin = direction;
    cursorPoint = qv::Vec3{float(cursor.x), 0, -float(cursor.y)};
}

bool FakeControlHost::pasteFromClipboard(std::u16string& text) {
    if (!clipboard) {
        return false;
    }
    text = *clipboard;
    return true;
}
