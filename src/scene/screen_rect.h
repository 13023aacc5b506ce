// A rectangle in screen pixels: left and top included, right and bottom the edges beyond.
// Fonts centre text in one; the controls lay themselves out with it.
#pragma once

#include <cstdint>

struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};
