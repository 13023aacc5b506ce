// Rendering and packing of the bitmap fonts. The metrics and every texture sharing them come
// from the same packing, so a white twin lines up glyph for glyph with its coloured font.
#include "font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace datagen {
namespace {

// The printable ASCII characters from '!' to '~', 94 glyphs. Space is never placed, so the metrics
// have no row for it.
constexpr int kFirst = 33;
constexpr int kLast = 126;

// Keeps the face's bitmap together with the cell it occupies. The bitmap's size excludes the
// outline margin that w and h add.
struct PlacedGlyph {
    int code;
    GlyphBitmap bitmap;
    int x, y, w, h;  // the cell with its outline, in the texture
};

struct Packing {
    int width = 256, height = 0;
    int ascender = 0;
    std::vector<PlacedGlyph> glyphs;
};

// Returns the smallest power of two not below v; for example, 130 gives 256, and v of 1 or less
// gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// Places cells left to right with a 1-pixel margin at the left and top and 2 pixels between cells
// and rows. It wraps when a cell plus a 1-pixel right margin would pass the width. The result
// depends only on the spec and the face, so the metrics and each texture can repack separately and
// still agree.
Packing pack(Context& ctx, const FontLayoutSpec& spec) {
    TextPainter& face = ctx.face(spec.faceRole);
    // The face object is shared through Context, so its size is set here, before the ascender and
    // glyphs are read, whatever size an earlier step left it at.
    face.setPixelSize(spec.pixels);
    Packing out;
    out.ascender = face.ascender();
    // Faces over 30 pixels get a 512-pixel-wide atlas.
    out.width = spec.pixels > 30 ? 512 : 256;
    int x = 1, y = 1, rowHeight = 0;
    for (int code = kFirst; code <= kLast; ++code) {
        PlacedGlyph g{code, face.glyph(static_cast<char32_t>(code)), 0, 0, 0, 0};
        g.w = g.bitmap.width + 2 * spec.outline;
        g.h = g.bitmap.rows + 2 * spec.outline;
        if (x + g.w + 1 > out.width) {
            x = 1;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 2;
        rowHeight = std::max(rowHeight, g.h);
        out.glyphs.push_back(std::move(g));
    }
    // Rounds the height up to a power of two. For example, a single row of 20-pixel cells starting
    // at y 1 needs 1 + 20 + 1 = 22, so the height is 32.
    out.height = nextPowerOfTwo(y + rowHeight + 1);
    return out;
}

// Parses the colour with std::stoul in base 16. Text starting with no hex digit makes stoul throw
// std::invalid_argument, which readFontSpecs does not catch.
Colour parseColour(const std::string& hex) {
    return rgb(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
}

}  // namespace

// Appends without clearing the vectors. Blank lines and lines whose first word starts with '#' are
// skipped, and unknown first words are ignored. A layout or texture line with missing or mistyped
// fields stops the read with false.
bool readFontSpecs(Context& ctx, std::vector<FontLayoutSpec>& layouts,
                   std::vector<FontTextureSpec>& textures) {
    std::string table;
    if (!readSource(ctx.sourceFolder() + "/fonts/bitmap-fonts.txt", table)) {
        return false;
    }
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string kind;
        if (!(f >> kind) || kind[0] == '#') {
            continue;
        }
        if (kind == "layout") {
            FontLayoutSpec s;
            if (!(f >> s.metricsName >> s.faceRole >> s.pixels >> s.outline)) {
                std::fprintf(stderr, "datagen: bad layout line in bitmap-fonts.txt: %s\n",
                             line.c_str());
                return false;
            }
            layouts.push_back(s);
        } else if (kind == "texture") {
            FontTextureSpec s;
            std::string top, bottom, outline;
            if (!(f >> s.textureName >> s.metricsName >> top >> bottom >> outline)) {
                std::fprintf(stderr, "datagen: bad texture line in bitmap-fonts.txt: %s\n",
                             line.c_str());
                return false;
            }
            s.fillTop = parseColour(top);
            s.fillBottom = parseColour(bottom);
            s.outline = parseColour(outline);
            textures.push_back(s);
        }
    }
    return true;
}

// Writes a description line, the atlas width and height, a column header, then one tab-separated
// row per glyph in code order, with the index counting from 0.
bool makeFontMetrics(Context& ctx, const FontLayoutSpec& layout, std::string& text) {
    const Packing p = pack(ctx, layout);
    std::ostringstream out;
    out << "Quilvarine bitmap font " << layout.metricsName << ": " << layout.faceRole << " "
        << layout.pixels << " px, outline " << layout.outline << "\n";
    out << p.width << "\n" << p.height << "\n";
    out << "char\tindex\tcode\tx0\ty0\tx1\ty1\txoffset\tyoffset\tspacing\tadvance\n";
    int index = 0;
    for (const PlacedGlyph& g : p.glyphs) {
        const int x1 = g.x + g.w;
        const int y1 = g.y + g.h - 1;
        // The offsets place the outlined cell, not the bare glyph: left 1 with outline 2 gives
        // xOffset -1. yOffset runs from the ascender line down to the cell's top.
        const int xOffset = g.bitmap.left - layout.outline;
        const int yOffset = p.ascender - g.bitmap.top - layout.outline;
        // Spacing is the advance minus the cell width. It is negative when the outlined cell is
        // wider than the advance.
        const int spacing = g.bitmap.advance - g.w;
        out << static_cast<char>(g.code) << '\t' << index++ << '\t' << g.code << '\t' << g.x << '\t'
            << g.y << '\t' << x1 << '\t' << y1 << '\t' << xOffset << '\t' << yOffset << '\t'
            << spacing << '\t' << g.bitmap.advance << '\n';
    }
    text = out.str();
    return true;
}

// The canvas starts in the outline colour at zero alpha, so soft edges fade toward that colour
// rather than toward black.
Canvas makeFontTexture(Context& ctx, const FontLayoutSpec& layout, const FontTextureSpec& texture) {
    const Packing p = pack(ctx, layout);
    Canvas c(p.width, p.height, {texture.outline.r, texture.outline.g, texture.outline.b, 0});
    const int r = layout.outline;
    for (const PlacedGlyph& g : p.glyphs) {
        const GlyphBitmap& b = g.bitmap;
        auto cover = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= b.width || y >= b.rows) {
                return 0.0f;
            }
            return b.coverage[static_cast<size_t>(y) * b.width + x];
        };
        for (int y = 0; y < g.h; ++y) {
            for (int x = 0; x < g.w; ++x) {
                // The outline: the glyph widened by r pixels, with a soft edge.
                float ring = 0;
                // Takes the maximum over a disc of radius r + 0.5, weighting each sample's
                // coverage by fade. With r = 2, offset (1,1) at distance 1.41 has fade 1, (2,1) at
                // 2.24 has fade 0.26, and (2,2) at 2.83 falls outside.
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        if (d <= r + 0.5f) {
                            const float fade = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
                            ring = std::max(ring, cover(x - r + dx, y - r + dy) * fade);
                        }
                    }
                }
                // Cell coordinates are shifted by r to reach the glyph bitmap, because the cell
                // has r pixels of margin on each side.
                const float fill = cover(x - r, y - r);
                // The gradient runs from fillTop at the cell's top row to fillBottom at its last
                // row. The max(1, …) keeps a one-row cell from dividing by zero.
                const float t =
                    std::clamp(static_cast<float>(y) / std::max(1, g.h - 1), 0.0f, 1.0f);
                Colour px = texture.outline;
                // The pixel first takes the outline colour at ring alpha, which is none when r is
                // 0. The fill is then blended in with the glyph's own coverage as the weight.
                px.a = r > 0 ? ring : 0.0f;
                c.set(g.x + x, g.y + y, px);
                c.blend(g.x + x, g.y + y, mix(texture.fillTop, texture.fillBottom, t), fill);
            }
        }
    }
    return c;
}

}  // namespace datagen
