// Label glyphs at the size they are shown at: FreeType's coverage, widened into an outline,
// packed row by row into a power-of-two atlas.
#include "scene/label_atlas.h"

#include <algorithm>
#include <cmath>

#include "platform/glyph/glyph_face.h"

namespace {

// The bitmap font drawn over the table (the players' names, their states and the hints), as
// the data generator draws it: its face at 24 pixels with a 2-pixel outline, a white fill
// turning pale blue and a dark blue outline.
const LabelLook kLabelLooks[] = {
    {u"fontBauhaus", "Bauhaus", 24, 2, 0xffffff, 0xbfe0ff, 0x0b2745},
};

constexpr int32_t kFirstCode = 33;
constexpr int32_t kLastCode = 126;
constexpr int32_t kCellGap = 1;

int32_t nextPowerOfTwo(int32_t v) {
    int32_t p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

uint32_t channel(uint32_t rgb, int shift) {
    return (rgb >> shift) & 0xffu;
}

// The fill and outline mixed by their coverages (0..1, outline >= fill), unpremultiplied.
uint32_t texel(float fill, float ring, uint32_t fillRgb, uint32_t outlineRgb) {
    if (ring <= 0.0f) {
        return 0;
    }
    const float share = fill / ring;
    uint32_t out = uint32_t(std::lround(ring * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = float(channel(fillRgb, shift)) * share +
                        float(channel(outlineRgb, shift)) * (1.0f - share);
        out |= uint32_t(std::lround(std::clamp(c, 0.0f, 255.0f))) << shift;
    }
    return out;
}

uint32_t mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = float(channel(a, shift)) * (1.0f - t) + float(channel(b, shift)) * t;
        out |= uint32_t(std::lround(c)) << shift;
    }
    return out;
}

}  // namespace

const LabelLook* findLabelLook(const std::u16string& fontName) {
    for (const LabelLook& look : kLabelLooks) {
        if (look.fontName == fontName) {
            return &look;
        }
    }
    return nullptr;
}

int32_t labelOutline(const LabelLook& look, int32_t pixels) {
    if (look.sourcePixels <= 0) {
        return 1;
    }
    return std::max<int32_t>(
        1, int32_t(std::lround(double(look.sourceOutline) * pixels / look.sourcePixels)));
}

bool buildLabelAtlas(qv::glyph::GlyphFace& face, const LabelLook& look, int32_t pixels,
                     LabelAtlas& out) {
    out = LabelAtlas{};
    if (!face.isOpen() || !face.setPixelSize(pixels)) {
        return false;
    }
    const int32_t r = labelOutline(look, pixels);
    out.pixels = pixels;
    out.outline = r;
    out.width = pixels > 40 ? 1024 : pixels > 20 ? 512 : 256;
    out.spaceAdvance = face.advance(U' ');

    std::vector<qv::glyph::GlyphImage> images(kLastCode - kFirstCode + 1);
    int32_t capitalTop = 0;
    for (int32_t code = kFirstCode; code <= kLastCode; ++code) {
        qv::glyph::GlyphImage& image = images[size_t(code - kFirstCode)];
        face.render(char32_t(code), image);
        if (code == 'H') {
            capitalTop = image.top;
        }
    }
    out.ascent = capitalTop + r;
    const float lineHeight = float(out.ascent + face.cellDescent());

    // Cells left to right in rows.
    int32_t x = kCellGap, y = kCellGap, rowHeight = 0;
    for (int32_t code = kFirstCode; code <= kLastCode; ++code) {
        const qv::glyph::GlyphImage& image = images[size_t(code - kFirstCode)];
        LabelGlyph& g = out.glyphs[size_t(code - 32)];
        g.advance = image.advance + r;
        if (image.width == 0 || image.rows == 0) {
            continue;
        }
        g.width = image.width + 2 * r;
        g.height = image.rows + 2 * r;
        if (x + g.width + kCellGap > out.width) {
            x = kCellGap;
            y += rowHeight + kCellGap;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        g.left = image.left - r;
        g.top = image.top + r;
        x += g.width + kCellGap;
        rowHeight = std::max(rowHeight, g.height);
    }
    out.height = nextPowerOfTwo(y + rowHeight + kCellGap);
    out.texels.assign(size_t(out.width) * size_t(out.height), 0);

    // The outline: each texel takes the strongest coverage within r, softened over its last
    // half pixel so that its rim stays smooth.
    std::vector<std::pair<std::array<int32_t, 2>, float>> ring;
    for (int32_t dy = -r; dy <= r; ++dy) {
        for (int32_t dx = -r; dx <= r; ++dx) {
            const float weight =
                std::clamp(float(r) + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0.0f) {
                ring.push_back({{dx, dy}, weight});
            }
        }
    }
    for (int32_t code = kFirstCode; code <= kLastCode; ++code) {
        const qv::glyph::GlyphImage& image = images[size_t(code - kFirstCode)];
        const LabelGlyph& g = out.glyphs[size_t(code - 32)];
        if (g.width == 0) {
            continue;
        }
        auto coverage = [&](int32_t cx, int32_t cy) -> float {
            const int32_t ix = cx - r, iy = cy - r;
            if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.rows) {
                return 0.0f;
            }
            return float(image.coverage[size_t(iy) * size_t(image.width) + size_t(ix)]) / 255.0f;
        };
        for (int32_t cy = 0; cy < g.height; ++cy) {
            // Pixels from the line's top, for the fill's gradient.
            const float fromTop = float(out.ascent - (g.top - cy)) + 0.5f;
            const uint32_t fill =
                mix(look.fillTop, look.fillBottom, std::clamp(fromTop / lineHeight, 0.0f, 1.0f));
            uint32_t* row = out.texels.data() + size_t(g.y + cy) * size_t(out.width) + size_t(g.x);
            for (int32_t cx = 0; cx < g.width; ++cx) {
                const float f = coverage(cx, cy);
                float o = f;
                for (const auto& [offset, weight] : ring) {
                    o = std::max(o, coverage(cx + offset[0], cy + offset[1]) * weight);
                }
                row[cx] = texel(f, o, fill, look.outline);
            }
        }
    }
    return true;
}
