// Sums of points and counts that must stay within 32 bits whatever a game carries (a restored
// one included): the sum is held at the nearest limit instead of wrapping.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t addClamped(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
