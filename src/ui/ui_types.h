// Small value types of the control toolkit: a point and an inclusive rectangle in back-buffer
// pixels (origin at the top left), and the two free helpers that work on them.
#pragma once

#include <cstdint>

struct WFPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Right and bottom are inclusive: a rectangle of width w has right = left + w - 1.
struct WFRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const WFRect&) const = default;
};

bool containsPoint(const WFPoint* point, const WFRect* rect);
// The smallest rectangle holding a and b, written to result; returns result.
WFRect* unionRect(WFRect* result, const WFRect* a, const WFRect* b);
