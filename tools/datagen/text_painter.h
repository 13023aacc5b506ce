// Draws text from a TrueType face with FreeType: measuring, painting onto a canvas, and single
// glyph coverage bitmaps for the bitmap-font atlases.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "canvas.h"

namespace datagen {

struct GlyphBitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // bitmap origin relative to the pen: right of it, above the baseline
    int advance = 0;        // whole pixels
    std::vector<float> coverage;
};

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // False with a message on stderr when the face cannot be read.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }
    void setPixelSize(int pixels);
    int ascender() const;   // pixels above the baseline
    int descender() const;  // pixels below it (positive)

    GlyphBitmap glyph(char32_t code) const;
    float measure(const std::string& text) const;
    // Height of the capital letters in pixels, from the glyph of "H".
    int capHeight() const;
    // Paints the text with its baseline at y, starting at x.
    void draw(Canvas& canvas, const std::string& text, float x, float y, const Paint& paint) const;
    void draw(Canvas& canvas, const std::string& text, float x, float y, const Colour& c) const;
    // Paints centred on x.
    void drawCentred(Canvas& canvas, const std::string& text, float x, float y,
                     const Colour& c) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace datagen
