// A rectangle in screen pixels, as the caller keeps it: the fonts centre text between its
// edges and clip glyph quads to it.
#pragma once

#include <cstdint>

struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};
