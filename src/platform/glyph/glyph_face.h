// One TrueType face opened with FreeType at a pixel size: the cell metrics a line of text takes
// and each character's coverage bitmap and advance, as the fonts that rasterise their glyph
// textures at device creation need them. Any thread; one face is not shared between threads.
//
// Cell rule: ascent = ceil(usWinAscent × size / unitsPerEm) + 1 and descent =
// ceil(usWinDescent × size / unitsPerEm), from the face's OS/2 table (the face's ascender and
// descender when it has none). The row above the ascent keeps hinted tops and accents inside
// the cell; with it the 12-pixel sans face (9 points at 96 dpi) is 15 pixels tall, the line
// the control toolkit's row heights assume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::glyph {

struct GlyphImage {
    int32_t width = 0;  // coverage columns and rows
    int32_t rows = 0;
    int32_t left = 0;               // bitmap origin: right of the pen
    int32_t top = 0;                // and above the baseline
    int32_t advance = 0;            // whole pixels, rounded
    std::vector<uint8_t> coverage;  // width × rows, 0..255, row 0 on top
};

class GlyphFace {
public:
    GlyphFace();
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    // False with the reason in error when the file is no readable face. The file is read
    // whole through the bounded reader: a FIFO, a device or a folder is refused at once.
    bool open(const std::string& path, std::string& error);
    // The same from the bytes of a face file, which the face keeps for as long as it is open.
    bool openBytes(std::string bytes, std::string& error);
    bool isOpen() const;
    // Pixels per em; false for a size below 1 or one the face cannot take.
    bool setPixelSize(int32_t pixels);
    int32_t pixelSize() const { return pixelSize_; }

    int32_t cellAscent() const { return ascent_; }
    int32_t cellDescent() const { return descent_; }
    int32_t cellHeight() const { return ascent_ + descent_; }

    // Renders one character antialiased; a character the face lacks gives its missing glyph.
    // Synthetic bold or slant is not applied: open the face file of that style.
    bool render(char32_t code, GlyphImage& out) const;
    // The advance alone, without rendering.
    int32_t advance(char32_t code) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int32_t pixelSize_ = 0;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
};

// The pixel size of a face of `points` at `dotsPerInch`: points × dpi / 72, rounded to nearest
// as the classic MulDiv does (halves away from zero), or -1 when the divisor is 0.
int32_t mulDiv(int32_t number, int32_t numerator, int32_t denominator);

}  // namespace qv::glyph
