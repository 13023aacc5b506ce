// FreeType behind the generator's text painter.
#include "text_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

namespace datagen {

// Keeps FreeType's types out of the header.
struct TextPainter::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TextPainter::TextPainter() : impl_(std::make_unique<Impl>()) {}

// The face is released before the library it was created from.
TextPainter::~TextPainter() {
    if (impl_->face) {
        FT_Done_Face(impl_->face);
    }
    if (impl_->library) {
        FT_Done_FreeType(impl_->library);
    }
}

bool TextPainter::open(const std::string& path) {
    path_ = path;
    // The library is started on the first open and reused by later opens.
    if (!impl_->library && FT_Init_FreeType(&impl_->library) != 0) {
        std::fprintf(stderr, "datagen: FreeType could not start\n");
        return false;
    }
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
        std::fprintf(stderr, "datagen: cannot read the font %s\n", path.c_str());
        // The face is left null when loading fails.
        impl_->face = nullptr;
        return false;
    }
    return true;
}

void TextPainter::setPixelSize(int pixels) {
    // A width of 0 tells FreeType to use the height for both dimensions.
    FT_Set_Pixel_Sizes(impl_->face, 0, pixels);
}

int TextPainter::ascender() const {
    // FreeType gives sizes in 26.6 fixed point, 64 units to the pixel, so dividing by 64 gives
    // pixels.
    return static_cast<int>(std::lround(impl_->face->size->metrics.ascender / 64.0));
}

int TextPainter::descender() const {
    // FreeType's descender is negative below the baseline; it is negated here to give a positive
    // count.
    return static_cast<int>(std::lround(-impl_->face->size->metrics.descender / 64.0));
}

GlyphBitmap TextPainter::glyph(char32_t code) const {
    GlyphBitmap out;
    FT_Face face = impl_->face;
    // A character that cannot be loaded yields an empty glyph with zero advance, so draw paints
    // nothing for it and does not move the pen.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return out;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.advance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Bitmap rows are pitch bytes apart, which can exceed the width. Each 8-bit coverage
            // value becomes a float from 0 to 1.
            out.coverage[static_cast<size_t>(y) * out.width + x] =
                bitmap.buffer[y * bitmap.pitch + x] / 255.0f;
        }
    }
    return out;
}

float TextPainter::measure(const std::string& text) const {
    float width = 0;
    for (char c : text) {
        // Loads advances only, without rendering. Each byte is looked up as its own character
        // code.
        if (FT_Load_Char(impl_->face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0) {
            width += impl_->face->glyph->advance.x / 64.0f;
        }
    }
    return width;
}

int TextPainter::capHeight() const {
    GlyphBitmap h = glyph(U'H');
    return h.top;
}

void TextPainter::draw(Canvas& canvas, const std::string& text, float x, float y,
                       const Paint& paint) const {
    float pen = x;
    for (char c : text) {
        GlyphBitmap g = glyph(static_cast<unsigned char>(c));
        // Glyph pixels start at the pen plus the bearing, and `top` rows above the baseline. With
        // the pen at 4, left 1, baseline 37 and top 23, the bitmap starts at (5, 14).
        const int ox = static_cast<int>(std::lround(pen)) + g.left;
        const int oy = static_cast<int>(std::lround(y)) - g.top;
        for (int gy = 0; gy < g.rows; ++gy) {
            for (int gx = 0; gx < g.width; ++gx) {
                const float cov = g.coverage[static_cast<size_t>(gy) * g.width + gx];
                if (cov > 0) {
                    // The paint is sampled at the pixel's centre, so gradients are read in the
                    // canvas's own coordinates.
                    canvas.blend(ox + gx, oy + gy, paint(ox + gx + 0.5f, oy + gy + 0.5f), cov);
                }
            }
        }
        pen += g.advance;
    }
}

void TextPainter::draw(Canvas& canvas, const std::string& text, float x, float y,
                       const Colour& c) const {
    draw(canvas, text, x, y, [c](float, float) { return c; });
}

void TextPainter::drawCentred(Canvas& canvas, const std::string& text, float x, float y,
                              const Colour& c) const {
    // For example, a text 20 pixels wide centred on x = 25 starts at 15.
    draw(canvas, text, x - measure(text) / 2.0f, y, c);
}

}  // namespace datagen
