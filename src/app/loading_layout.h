// Where the loading screen's seven quads and the two software cursor quads sit on the back
// buffer. Rectangles are in pixels with inclusive right and bottom edges.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct QuadPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint8_t alpha = 255;
    bool operator==(const QuadPlacement&) const = default;
};

constexpr size_t kLoadingQuadCount = 7;

// The textures of the loading quads, in quad order.
extern const std::array<const char16_t*, kLoadingQuadCount> kLoadingQuadTextures;
// Which loading quads are drawn at first.
extern const std::array<bool, kLoadingQuadCount> kLoadingQuadInitiallyVisible;

// For a back buffer of width x height pixels.
std::array<QuadPlacement, kLoadingQuadCount> loadingQuadLayout(int32_t width, int32_t height);

// The cursor quads are 32-pixel squares around the hot spot (x, y).
QuadPlacement arrowCursorQuadAt(int32_t x, int32_t y);
QuadPlacement textCursorQuadAt(int32_t x, int32_t y);
