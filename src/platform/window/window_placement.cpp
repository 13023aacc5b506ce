/*
 * Turns the window's observed states and rectangles into a saved placement.
 */
#include "platform/window/window_placement.h"

namespace qv {

void PlacementTracker::observe(WindowState state, const WindowRect& rect) {
    // Decided only on the step into minimised: a window that was maximised just before restores to
    // maximised, and staying minimised keeps the flag as it was.
    if (state == WindowState::Minimized && state_ != WindowState::Minimized) {
        restoreToMaximized_ = state_ == WindowState::Maximized;
    }
    if (state == WindowState::Normal) {
        normal_ = rect;
        restoreToMaximized_ = false;
    } else if (state == WindowState::Maximized) {
        restoreToMaximized_ = false;
    }
    state_ = state;
    current_ = rect;
}

WindowPlacement PlacementTracker::placement() const {
    WindowPlacement placement;
    placement.normal = normal_;
    switch (state_) {
        case WindowState::Minimized:
            placement.showCommand = kShowMinimized;
            placement.flags = restoreToMaximized_ ? kPlacementRestoreToMaximized : 0;
            break;
        case WindowState::Maximized:
            placement.showCommand = kShowMaximized;
            // The maximised position is the client area's last seen top-left corner; minimised and
            // normal placements leave both positions at -1.
            placement.maximizedPosition = WindowPoint{current_.left, current_.top};
            break;
        case WindowState::Normal:
        case WindowState::Fullscreen:
            // A full-screen window comes back as the normal window it was.
            placement.showCommand = kShowNormal;
            break;
    }
    return placement;
}

}  // namespace qv
