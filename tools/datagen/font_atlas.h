// Bitmap fonts: glyphs 33 to 126 of a face rendered with an outline and a gradient fill,
// packed into one texture, and the tab-separated glyph-metrics file the game's bitmap fonts
// read (a title line, the texture width, its height, a header line, one line per glyph).
#pragma once

#include <string>

#include "canvas.h"
#include "context.h"

namespace datagen {

struct FontLayoutSpec {
    std::string metricsName;  // e.g. "fontArial.txt"
    std::string faceRole;     // a role of fonts/faces.txt
    int pixels = 16;
    int outline = 1;
};

struct FontTextureSpec {
    std::string textureName;
    std::string metricsName;
    Colour fillTop, fillBottom, outline;
};

// Reads data-src/fonts/bitmap-fonts.txt.
bool readFontSpecs(Context& ctx, std::vector<FontLayoutSpec>& layouts,
                   std::vector<FontTextureSpec>& textures);

bool makeFontMetrics(Context& ctx, const FontLayoutSpec& layout, std::string& text);
Canvas makeFontTexture(Context& ctx, const FontLayoutSpec& layout, const FontTextureSpec& texture);

}  // namespace datagen
