/*
 * Shared scroll-thumb arithmetic: the length clamps a natural share between an arrow's height and
 * the track, and the travel maps a position in the scroll range onto the track's free space and
 * back, both in doubles.
 */
#include "ui/scroll_thumb.h"

#include <algorithm>

#include "ui/menu_button.h"

int32_t scrollThumbLength(int32_t natural, int32_t track, const WFMenuButton& arrow) {
    const int32_t minimum = arrow.rect.bottom - arrow.rect.top;
    return std::max(natural, std::min(minimum, track));
}

int32_t scrollThumbTravel(int32_t position, int32_t range, int32_t track, int32_t length) {
    const int32_t free = std::max(0, track - length);
    // A zero or negative range means nothing can scroll, so the thumb stays at the top.
    if (range <= 0 || position == 0) {
        return 0;
    }
    // In doubles: a long content's position times the track overflows 32 bits.
    const int32_t travel = int32_t(double(position) * double(free) / double(range));
    return std::clamp(travel, 0, free);
}

int32_t scrollUnitsForTravel(int32_t travel, int32_t range, int32_t track, int32_t length) {
    const int32_t free = track - length;
    if (free <= 0) {
        return 0;
    }
    return int32_t(double(range) * double(travel) / double(free));
}
