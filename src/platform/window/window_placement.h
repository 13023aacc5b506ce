// A window's placement (show command, flags, minimised and maximised positions, normal
// rectangle) and the tracker that keeps the normal rectangle, which X11 forgets while a window
// is maximised or full screen. Rectangles are the client area in screen pixels, right and
// bottom exclusive.
#pragma once

#include <cstdint>

namespace qv {

struct WindowPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const WindowPoint&) const = default;
};

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

// Show commands and flags as a saved placement holds them.
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMinimized = 2;
constexpr uint32_t kShowMaximized = 3;
constexpr uint32_t kPlacementRestoreToMaximized = 2;

struct WindowPlacement {
    uint32_t flags = 0;
    uint32_t showCommand = kShowNormal;
    WindowPoint minimizedPosition{-1, -1};
    WindowPoint maximizedPosition{-1, -1};
    WindowRect normal;
    bool operator==(const WindowPlacement&) const = default;
};

enum class WindowState : uint8_t { Normal, Minimized, Maximized, Fullscreen };

class PlacementTracker {
public:
    // The window's state and client rectangle as last seen. Only a normal window's rectangle
    // becomes the normal rectangle; a window minimised while maximised restores to maximised.
    void observe(WindowState state, const WindowRect& rect);
    // Takes a normal rectangle given from outside (a placement being applied).
    void setNormal(const WindowRect& rect) { normal_ = rect; }

    const WindowRect& normal() const { return normal_; }
    WindowPlacement placement() const;

private:
    WindowState state_ = WindowState::Normal;
    WindowRect normal_;
    WindowRect current_;
    bool restoreToMaximized_ = false;
};

}  // namespace qv
