// The window placement kept in ten settings between runs, and the clamp that makes a saved
// placement fit the display and the window's minimum size before it is applied.
#pragma once

#include <cstdint>

#include "platform/window/window_placement.h"

class WFConfig;

// The smallest client area the window may be dragged to.
constexpr int32_t kMinimumClientWidth = 935;
constexpr int32_t kMinimumClientHeight = 690;

// False (the record untouched) when no placement was saved.
bool restoreWindowPlacement(const WFConfig& config, qv::WindowPlacement& placement);
// Sets and writes the ten keys at once.
void storeWindowPlacement(WFConfig& config, const qv::WindowPlacement& placement);

// The normal rectangle at least the minimum size (or the display, when that is smaller), at
// most the display, and moved so that it lies on the display.
qv::WindowRect clampToDisplay(const qv::WindowRect& rect, int32_t displayWidth,
                              int32_t displayHeight);
