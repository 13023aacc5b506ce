// The loading screen's layout.
#include "app/loading_layout.h"

const std::array<const char16_t*, kLoadingQuadCount> kLoadingQuadTextures = {
    u"loading2.png", u"loading3.png", u"loading4.png", u"loading5.png",
    u"loading6.png", u"loading7.png", u"loading8.png"};

const std::array<bool, kLoadingQuadCount> kLoadingQuadInitiallyVisible = {true,  true, false, false,
                                                                          false, true, true};

// Quads sit around the integer middle of the buffer, and the last sits 10 to 26 pixels above the
// bottom. For 800 x 600, cx 400 and cy 300 put the first quad at 312, 362 to 488, 378. The sixth
// starts at alpha 0.
std::array<QuadPlacement, kLoadingQuadCount> loadingQuadLayout(int32_t width, int32_t height) {
    const int32_t cx = width / 2;
    const int32_t cy = height / 2;
    return {{
        {cx - 88, cy + 62, cx + 88, cy + 78, 255},
        {cx - 94, cy + 56, cx + 94, cy + 84, 255},
        {cx - 88, cy + 62, cx + 88, cy + 78, 255},
        {cx - 88, cy + 85, cx + 89, cy + 93, 255},
        {cx - 92, cy + 48, cx - 82, cy + 57, 255},
        {cx - 25, cy - 211, cx + 100, cy + 46, 0},
        {cx - 109, height - 26, cx + 110, height - 10, 150},
    }};
}

// The hot spot is 5 pixels in from the top-left corner.
QuadPlacement arrowCursorQuadAt(int32_t x, int32_t y) {
    return {x - 5, y - 5, x + 27, y + 27, 255};
}

// The hot spot sits 15 pixels from the left and 17 from the top.
QuadPlacement textCursorQuadAt(int32_t x, int32_t y) {
    return {x - 15, y - 17, x + 17, y + 15, 255};
}
