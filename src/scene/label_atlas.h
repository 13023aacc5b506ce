// The glyphs of an outlined label font rasterised at one pixel size: the players' names and the
// hints stand over the table a few times smaller than their bitmap font was drawn, so they are
// drawn from glyphs made at the size they are shown at instead of from a shrunken texture.
// Each glyph is filled with a top-to-bottom gradient and ringed by an outline that grows with
// the size; the texels are unpremultiplied A8R8G8B8, row 0 on top. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::glyph {
class GlyphFace;
}

// How a bitmap font looks, so that its labels can be drawn again at another size.
struct LabelLook {
    std::u16string fontName;    // the bitmap font it stands for (its texture name without ".png")
    std::string faceName;       // the face name looked up in the data folder's fontfaces.txt
    int32_t sourcePixels = 0;   // the pixel size the bitmap font was drawn at
    int32_t sourceOutline = 0;  // and its outline there, in pixels
    uint32_t fillTop = 0;       // RGB of the fill at the top and the bottom of the cell
    uint32_t fillBottom = 0;
    uint32_t outline = 0;
};

// The look of a bitmap font drawn in the scene, or nullptr when its labels keep the texture.
const LabelLook* findLabelLook(const std::u16string& fontName);

struct LabelGlyph {
    int32_t x = 0, y = 0, width = 0, height = 0;  // the cell with its outline, in the atlas
    int32_t left = 0;                             // the cell's left edge right of the pen
    int32_t top = 0;                              // and its top edge above the baseline
    int32_t advance = 0;
};

struct LabelAtlas {
    int32_t pixels = 0;   // the face's size
    int32_t outline = 0;  // the outline's width
    int32_t width = 0, height = 0;
    // From the line's top (where the tallest capitals' outline begins) down to the baseline.
    int32_t ascent = 0;
    int32_t spaceAdvance = 0;
    std::vector<uint32_t> texels;
    std::array<LabelGlyph, 95> glyphs{};  // codes 32 to 126; a space has no cell
    bool hasGlyph(char16_t ch) const { return ch > 32 && ch <= 126 && glyphs[ch - 32].width > 0; }
    const LabelGlyph& glyph(char16_t ch) const { return glyphs[ch - 32]; }
};

// The outline width at a size: the source outline scaled, at least one pixel.
int32_t labelOutline(const LabelLook& look, int32_t pixels);

// Rasterises the printable characters of the face (already opened) at the size; false when
// the face cannot take the size.
bool buildLabelAtlas(qv::glyph::GlyphFace& face, const LabelLook& look, int32_t pixels,
                     LabelAtlas& out);
