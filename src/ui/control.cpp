// The control tree: construction and ownership, rectangles, the drawing, update and
// device-object walks, hit testing, showing and hiding, and the keyboard focus walk.
#include "ui/control.h"

#include <algorithm>

// Every call of an init or restore walk adds one per control visited, so a tree of 40 controls
// that is initialised and then restored counts 80; relaxed order is enough because the counter
// guards no other data.
std::atomic<int32_t> gLoadProgress{0};

WFControl::WFControl() = default;

// The host drops its pointers into this subtree before any child dies, so no capture, focus or
// hover reference is left pointing at a destroyed control while the children are torn down.
WFControl::~WFControl() {
    if (app) {
        app->dropControl(this);
    }
    // Each child's destructor repeats this for its own subtree; the emptied slots stay in the
    // vector until clear removes them, so the list is never reshaped mid-walk.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        it->reset();
    }
    children.clear();
    topChild = nullptr;
}

// Returning this keeps the mouse on this control; overrides can answer another control to hand it
// on.
WFControl* WFControl::onMouseMove(WFPoint*) {
    return this;
}
void WFControl::onLeftButtonDown(WFPoint*) {}
void WFControl::onLeftButtonUp(WFPoint*) {}
void WFControl::onLeftDoubleClick() {}
void WFControl::onRightButtonDown(WFPoint*) {}
void WFControl::onRightButtonUp(WFPoint*) {}
void WFControl::onMiddleButtonDown(WFPoint*) {}
void WFControl::onMiddleButtonUp(WFPoint*) {}
void WFControl::onMouseEnter() {}
void WFControl::onMouseLeave() {}
void WFControl::onMouseWheel(int32_t*) {}
void WFControl::onCaptureGained() {}
void WFControl::onCaptureLost() {}
void WFControl::onFocusGained() {}
void WFControl::onFocusLost() {}
void WFControl::onAppActivate() {}
void WFControl::onAppDeactivate() {}
void WFControl::onEnable() {}
void WFControl::onDisable() {}
void WFControl::onHide() {}
void WFControl::onShow() {}
void WFControl::onRectChanged() {}
void WFControl::onClickOutsideModal() {}
void WFControl::frameMove(float) {}
void WFControl::render() {}
void WFControl::renderAfterChildren() {}
void WFControl::initDeviceObjects() {}
void WFControl::restoreDeviceObjects() {}
void WFControl::invalidateDeviceObjects() {}
void WFControl::deleteDeviceObjects() {}
void WFControl::oneTimeInit() {}

// Tab is handled by whichever control receives it, not bubbled; Shift reverses the walk.
void WFControl::onKey(int32_t code, bool isChar) {
    if (isChar && code == kTabKey) {
        if (isShiftDown()) {
            focusPrevious();
        } else {
            focusNext();
        }
        return;
    }
    // Without a modal dialog, keys climb parent by parent and are dropped at the root.
    WFControl* modal = app ? app->modalTop() : nullptr;
    if (!modal) {
        if (parent) {
            parent->onKey(code, isChar);
        }
        return;
    }
    // Keys never leave the modal dialog; one that reaches the dialog unhandled (or a control
    // with no parent at all) counts as a click outside it.
    if (parent && (parent == modal || parent->isDescendantOf(modal))) {
        parent->onKey(code, isChar);
        return;
    }
    // For example, a key unhandled by the modal dialog itself arrives here, because the dialog's
    // parent lies outside the modal.
    modal->onClickOutsideModal();
}

// Tree.

void WFControl::addChild(WFControl* child) {
    // Detaching first keeps the child from sitting in two lists; ownership is taken before
    // anything else so the child is deleted if push_back cannot grow the list.
    if (child->parent) {
        child->parent->removeChild(child);
    }
    std::unique_ptr<WFControl> owned(child);
    // Each setter writes the whole subtree below the child, so a subtree added whole takes this
    // parent's host, device, camera and fonts, overwriting its own, nulls included.
    child->parent = this;
    child->setApp(app);
    child->setDevice(device);
    child->setCamera(camera);
    child->setSmallBoldFont(smallBoldFont);
    child->setSmallFont(smallFont);
    child->setMediumBoldFont(mediumBoldFont);
    child->setLargeFont(largeFont);
    children.push_back(std::move(owned));
}

WFControl* WFControl::removeChild(WFControl* child) {
    WFControl* found = nullptr;
    const auto it = std::find_if(children.begin(), children.end(),
                                 [child](const auto& owned) { return owned.get() == child; });
    if (it != children.end()) {
        // A removed child must not stay this parent's front child, or renderTree would draw a
        // control no longer in the list.
        if (topChild == child) {
            topChild = nullptr;
        }
        child->parent = nullptr;
        // Ownership is released before erase, so erasing the slot does not delete the child.
        found = it->release();
        children.erase(it);
    }
    // The host is told even when the child was not found, and then null is returned.
    if (app) {
        app->onControlRemoved(child);
    }
    return found;
}

namespace {

template <typename Field, typename Value>
void setDown(WFControl& control, Field WFControl::*field, Value value) {
    control.*field = value;
    for (auto& child : control.children) {
        setDown(*child, field, value);
    }
}

}  // namespace

void WFControl::setApp(ControlHost* host) {
    setDown(*this, &WFControl::app, host);
}
void WFControl::setDevice(qv::gfx::Device* value) {
    setDown(*this, &WFControl::device, value);
}
void WFControl::setCamera(CameraController* value) {
    setDown(*this, &WFControl::camera, value);
}
void WFControl::setSmallBoldFont(CD3DFont* font) {
    setDown(*this, &WFControl::smallBoldFont, font);
}
void WFControl::setSmallFont(CD3DFont* font) {
    setDown(*this, &WFControl::smallFont, font);
}
void WFControl::setMediumBoldFont(CD3DFont* font) {
    setDown(*this, &WFControl::mediumBoldFont, font);
}
void WFControl::setLargeFont(CD3DFont* font) {
    setDown(*this, &WFControl::largeFont, font);
}

WFControl* WFControl::root() {
    WFControl* top = this;
    while (top->parent) {
        top = top->parent;
    }
    return top;
}

// Strict: the walk starts at the parent, so a control is not its own descendant, and a null
// argument gives false.
bool WFControl::isDescendantOf(const WFControl* control) const {
    for (const WFControl* up = parent; up; up = up->parent) {
        if (up == control) {
            return true;
        }
    }
    return false;
}

// Only records the front child, one per parent, replacing any earlier one; the children keep their
// order, so only renderTree is affected.
void WFControl::bringToFront(WFControl* child) {
    topChild = child;
}

// Rectangle.

void WFControl::setRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    // The arguments come in top, left, bottom, right order but WFRect is built left, top, right,
    // bottom.
    rect = WFRect{left, top, right, bottom};
    onRectChanged();
}

void WFControl::setBounds(const WFRect& bounds) {
    setRect(bounds.top, bounds.left, bounds.bottom, bounds.right);
}

void WFControl::setWidth(int32_t width) {
    // Right and bottom are inclusive: a width of 156 at left 10 gives right 165.
    rect.right = rect.left + width - 1;
    onRectChanged();
}

void WFControl::setHeight(int32_t height) {
    rect.bottom = rect.top + height - 1;
    onRectChanged();
}

void WFControl::setPosition(int32_t x, int32_t y) {
    // Keeps the differences right minus left and bottom minus top, so left 10, right 165 moved to
    // x 0 gives right 155.
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    rect = WFRect{x, y, x + width, y + height};
    onRectChanged();
}

void WFControl::moveTo(int32_t x, int32_t y) {
    setPosition(x, y);
}

namespace {

// The position that centres `inner` in a box of `outer`'s size at the origin; halves are
// integer divisions of (right - left) and (bottom - top).
WFPoint centred(const WFRect& outer, const WFRect& inner) {
    // For example, an outer width of 800 and an inner span of 155 give x = 400 - 77 = 323.
    return WFPoint{(outer.right - outer.left) / 2 - (inner.right - inner.left) / 2,
                   (outer.bottom - outer.top) / 2 - (inner.bottom - inner.top) / 2};
}

}  // namespace

void WFControl::centerInParent() {
    if (parent) {
        const WFPoint at = centred(parent->rect, rect);
        moveTo(at.x, at.y);
    }
}

void WFControl::centerInRoot() {
    const WFPoint at = centred(root()->rect, rect);
    moveTo(at.x, at.y);
}

// Walks. A control may add or remove children of the control being walked (a dialog opened
// or closed by a frame update), so the walks index the list afresh at every step.

void WFControl::renderTree() {
    // A hidden control skips itself and its whole subtree.
    if (!visible) {
        return;
    }
    render();
    // With its children inactive a control draws only itself; renderAfterChildren is skipped too.
    if (!childrenActive) {
        return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        // The front child is left out here and drawn after the loop so it lies over its siblings.
        if (child != topChild && child->visible) {
            child->renderTree();
        }
    }
    if (topChild) {
        topChild->renderTree();
    }
    // Runs after every child, the front child included, so what it draws lies over them all.
    renderAfterChildren();
}

void WFControl::frameMoveTree(float seconds) {
    // A control's own frameMove runs even when it is hidden; only its children are checked for
    // visibility.
    frameMove(seconds);
    if (!childrenActive) {
        return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        if (child->visible) {
            child->frameMoveTree(seconds);
        }
    }
}

void WFControl::initDeviceObjectsTree() {
    // Init and restore visit every child, hidden or inactive, because device objects must exist
    // before a control is first shown.
    initDeviceObjects();
    gLoadProgress.fetch_add(1, std::memory_order_relaxed);
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        child->initDeviceObjectsTree();
    }
}

void WFControl::restoreDeviceObjectsTree() {
    restoreDeviceObjects();
    gLoadProgress.fetch_add(1, std::memory_order_relaxed);
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        child->restoreDeviceObjectsTree();
    }
}

void WFControl::invalidateDeviceObjectsTree() {
    invalidateDeviceObjects();
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        child->invalidateDeviceObjectsTree();
    }
}

void WFControl::deleteDeviceObjectsTree() {
    deleteDeviceObjects();
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        child->deleteDeviceObjectsTree();
    }
}

void WFControl::oneTimeInitTree() {
    // The flag is set only after oneTimeInit returns.
    if (!oneTimeInitDone) {
        oneTimeInit();
        oneTimeInitDone = true;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        WFControl* child = children[i].get();
        // A child already done is not descended into, so controls added under it are reached only
        // by a walk started at or below it.
        if (!child->oneTimeInitDone) {
            child->oneTimeInitTree();
        }
    }
}

WFControl* WFControl::hitTest(WFPoint* point) {
    // A unit answers the point for its own rectangle and for any enabled, visible child's
    // rectangle, always returning itself, so its children never get the mouse from here.
    if (hitAsUnit) {
        bool hit = containsPoint(point, &rect);
        if (!hit && childrenActive) {
            hit = std::any_of(children.begin(), children.end(), [point](const auto& child) {
                return child->enabled && child->visible && containsPoint(point, &child->rect);
            });
        }
        return hit ? this : nullptr;
    }
    // Outside its own rectangle a control and all its children miss, even where a child extends
    // beyond it.
    if (!containsPoint(point, &rect)) {
        return nullptr;
    }
    // Later children lie over earlier ones; topChild does not change who gets the mouse.
    if (enabled && visible && childrenActive) {
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            WFControl* child = it->get();
            if (!child->hitTestable || !child->enabled || !child->visible) {
                continue;
            }
            // A child that misses answers null; a hit that lands on a disabled or hidden control
            // is skipped and the search moves to the next earlier child.
            WFControl* found = child->hitTest(point);
            if (found && found->enabled && found->visible) {
                return found;
            }
        }
    }
    // No child hit, or children not searchable: the control itself takes the point.
    return this;
}

// Children that are not hit-testable are not searched, so focus held inside them does not count.
bool WFControl::containsFocus() {
    if (!visible) {
        return false;
    }
    if (app && app->focusControl() == this) {
        return true;
    }
    if (childrenActive) {
        for (auto& child : children) {
            if (child->hitTestable && child->visible && child->containsFocus()) {
                return true;
            }
        }
    }
    return false;
}

// State.

void WFControl::enable() {
    if (enabled) {
        return;
    }
    enabled = true;
    onEnable();
    // A control enabled under a resting mouse gets its enter event without waiting for the mouse
    // to move.
    if (app && app->isUnderMouse(this)) {
        onMouseEnter();
    }
}

void WFControl::disable() {
    if (!enabled) {
        return;
    }
    // Capture and focus are given up before the flag changes; only this control's own are
    // released, not those held by its children.
    if (app) {
        if (app->captureControl() == this) {
            app->releaseCapture(this);
        }
        if (app->focusControl() == this) {
            app->clearFocus(this);
        }
    }
    enabled = false;
    onDisable();
}

void WFControl::show() {
    // No state check: onShow runs on every call.
    visible = true;
    onShow();
}

void WFControl::hideOne() {
    // The focus moves before the flag changes, because containsFocus reports false for a hidden
    // control.
    if (app && containsFocus()) {
        app->setFocus(parent, false, false);
    }
    visible = false;
    onHide();
}

// Hiding takes down every modal level that lies in this control, one after another: each
// popped dialog that is still visible is hidden the same way.
void WFControl::hide() {
    if (!visible) {
        return;
    }
    hideOne();
    // For example, dialog D modal with sub-dialog S modal above it: hiding D pops S and hides it,
    // then pops D, which is already hidden, and stops.
    while (app) {
        WFControl* modal = app->modalTop();
        if (!modal || !(modal == this || modal->isDescendantOf(this))) {
            break;
        }
        app->popModal();
        if (!modal->visible) {
            break;
        }
        modal->hideOne();
    }
    // The focus step runs while this control may still be the modal top, which sends the
    // focus straight back into it; once the modal levels are down it can leave.
    if (app && parent) {
        WFControl* focus = app->focusControl();
        if (focus && (focus == this || focus->isDescendantOf(this))) {
            app->setFocus(parent, false, false);
        }
    }
}

void WFControl::doModal() {
    // Brought to the front first so the dialog draws over its siblings once shown.
    if (parent) {
        parent->bringToFront(this);
    }
    show();
    if (app) {
        app->pushModal(this);
    }
}

// Focus.

WFControl* WFControl::tabTarget(bool forward) {
    // For example, root children A, B, C with Tab from B: B's own children are tried first, then
    // at the root the scan skips up to and past B and returns C if it qualifies.
    WFControl* current = this;
    const WFControl* previous = nullptr;
    for (;;) {
        const size_t count = current->children.size();
        // Skipping lasts through the child equal to previous, which is skipped as well; only later
        // children in the walk's direction are tried.
        bool skipping = previous != nullptr;
        for (size_t n = 0; n < count; ++n) {
            WFControl* child = current->children[forward ? n : count - 1 - n].get();
            if (skipping) {
                skipping = child != previous;
                continue;
            }
            // Only direct children of this control and of each ancestor are candidates, never
            // deeper descendants.
            if (child->enabled && child->focusable && child->visible) {
                return child;
            }
        }
        if (!current->parent) {
            // With no candidate left on the way up the walk ends at the root rather than wrapping
            // around.
            return current;
        }
        previous = current;
        current = current->parent;
    }
}

void WFControl::focusNext() {
    WFControl* target = tabTarget(true);
    if (app) {
        app->setFocus(target, true, false);
    }
}

void WFControl::focusPrevious() {
    WFControl* target = tabTarget(false);
    if (app) {
        app->setFocus(target, true, true);
    }
}

namespace {

// Depth first: the control itself if it is a receiver, else the first eligible child in the given
// order.
WFControl* findReceiver(WFControl& control, bool fromLast) {
    if (control.focusReceiver) {
        return &control;
    }
    if (!control.childrenActive) {
        return nullptr;
    }
    const size_t count = control.children.size();
    for (size_t n = 0; n < count; ++n) {
        WFControl* child = control.children[fromLast ? count - 1 - n : n].get();
        if (!child->enabled || !child->focusable || !child->visible) {
            continue;
        }
        if (child->focusReceiver) {
            return child;
        }
        // The recursion answers the child itself when it holds no receiver, so the first eligible
        // child ends the search unless its children are inactive (null).
        if (WFControl* found = findReceiver(*child, fromLast)) {
            return found;
        }
    }
    // No eligible child: the control answers itself even though it is not a receiver.
    return &control;
}

}  // namespace

WFControl* WFControl::findFirstFocusReceiver() {
    return findReceiver(*this, false);
}
WFControl* WFControl::findLastFocusReceiver() {
    return findReceiver(*this, true);
}

// Services of the application.

bool WFControl::isShiftDown() const {
    return app && app->isShiftDown();
}
bool WFControl::isControlDown() const {
    return app && app->isControlDown();
}

void WFControl::copyToClipboard(const std::u16string& text) {
    if (app) {
        app->copyToClipboard(text);
    }
}

// Without an application the text is left untouched.
bool WFControl::pasteFromClipboard(std::u16string& text) {
    return app && app->pasteFromClipboard(text);
}

void WFControl::useArrowCursor() {
    if (app) {
        app->useArrowCursor();
    }
}

void WFControl::useTextCursor() {
    if (app) {
        app->useTextCursor();
    }
}
