// Fuzzes the bitmap fonts' glyph-metrics reader with any bytes: every glyph it keeps has a
// rectangle the right way round, and glyphs come only with a usable texture size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/font_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FontMetrics metrics;
    parseFontMetrics(bytes, metrics);
    if (!metrics.glyphs.empty() && (metrics.bitmapWidth <= 0 || metrics.bitmapHeight <= 0)) {
        __builtin_trap();
    }
    for (const auto& [code, glyph] : metrics.glyphs) {
        if (glyph.x1 < glyph.x0 || glyph.y1 < glyph.y0) {
            __builtin_trap();
        }
    }
    return 0;
}
