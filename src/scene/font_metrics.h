// The glyph-metrics file of a bitmap font: the texture size and, per character code, the
// glyph's rectangle in the texture, its drawing offset and the spacing before the next one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct GlyphRect {
    int16_t x0 = 0, y0 = 0;  // top-left pixel in the texture
    int16_t x1 = 0;          // right edge, not included
    int16_t y1 = 0;          // bottom row, included
    int16_t xOffset = 0, yOffset = 0;
    int16_t spacing = 0;  // added to the pen before the next character
    int16_t unused = 0;   // read and kept
    bool operator==(const GlyphRect&) const = default;
};

struct FontMetrics {
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    std::map<uint16_t, GlyphRect> glyphs;
};

// What a parse left out, for one log line about the file.
struct FontMetricsFaults {
    int32_t ignoredLines = 0;   // glyph lines without 11 fields
    int32_t turnedRound = 0;    // glyphs whose rectangle is turned round
    int32_t droppedGlyphs = 0;  // glyphs dropped for want of a texture size
    bool cutLastLine = false;   // text after the last line-feed
};

// Reads the file's bytes: line 2 the width, line 3 the height, lines 5 on one glyph each (11
// TAB-separated fields). Text after the last line-feed is not used.
void parseFontMetrics(std::string_view bytes, FontMetrics& out,
                      FontMetricsFaults* faults = nullptr);
// Reads the file at the path; false when it cannot be opened or read. Whatever is wrong with
// the file (unreadable, too large, empty, cut short, lines or glyphs left out) is logged at
// level 1, once per file for the run, with the path as opened.
bool loadFontMetrics(const std::u16string& path, FontMetrics& out);

// Logs the line at level 1 unless a line about the same file was logged before in this run: a
// font file's fault is told once, however many fonts or device resets meet it. Any thread.
void logFontFileOnce(const std::string& file, const std::u16string& line);
