// Reading a bitmap font's glyph-metrics file.
#include "scene/font_metrics.h"

#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/files.h"

namespace {

constexpr size_t kGlyphFieldCount = 11;
constexpr size_t kCodeField = 2;
constexpr size_t kFirstRectField = 3;
constexpr int kWidthLine = 2;
constexpr int kHeightLine = 3;
constexpr int kFirstGlyphLine = 5;
// Far above any font texture; a larger file is not a metrics file.
constexpr size_t kLargestMetricsFile = 4 * 1024 * 1024;

void handleGlyphLine(const std::u16string& line, FontMetrics& out,
                     std::vector<std::u16string>& fields) {
    fields.clear();
    splitWString(line, '\t', fields);
    if (fields.size() != kGlyphFieldCount) {
        return;
    }
    const auto code = static_cast<uint16_t>(wstringToInt(fields[kCodeField]));
    int16_t values[8];
    for (size_t i = 0; i < 8; ++i) {
        values[i] = static_cast<int16_t>(wstringToInt(fields[kFirstRectField + i]));
    }
    const GlyphRect rect{values[0], values[1], values[2], values[3],
                         values[4], values[5], values[6], values[7]};
    // A turned-round rectangle would draw a mirrored quad from outside the glyph.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0) {
        gLog.log(1, u"CD3DFont::CD3DFont-->glyph %d ignored: its rectangle is turned round",
                 int32_t(code));
        return;
    }
    out.glyphs[code] = rect;
}

}  // namespace

void parseFontMetrics(std::string_view bytes, FontMetrics& out) {
    out = FontMetrics{};
    std::u16string line;
    std::vector<std::u16string> fields;
    int lineNumber = 0;
    for (const char byte : bytes) {
        if (byte != '\n') {
            line.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
            continue;
        }
        ++lineNumber;
        if (lineNumber == kWidthLine) {
            out.bitmapWidth = wstringToInt(line);
        } else if (lineNumber == kHeightLine) {
            out.bitmapHeight = wstringToInt(line);
        } else if (lineNumber >= kFirstGlyphLine) {
            handleGlyphLine(line, out, fields);
        }
        line.clear();
    }
    // Texture coordinates divide by the size: without one, no glyph can be drawn.
    if ((out.bitmapWidth <= 0 || out.bitmapHeight <= 0) && !out.glyphs.empty()) {
        gLog.log(1, u"CD3DFont::CD3DFont-->texture size %dx%d ignored with its glyphs",
                 out.bitmapWidth, out.bitmapHeight);
        out.glyphs.clear();
    }
}

bool loadFontMetrics(const std::u16string& path, FontMetrics& out) {
    out = FontMetrics{};
    std::string bytes;
    const qv::ReadResult result = qv::readFileBounded(nativePath(path), kLargestMetricsFile, bytes);
    if (result.missing() || result.status == qv::ReadStatus::kNotAFile) {
        gLog.log(1, u"CD3DFont::CD3DFont load of file failed filename=[%ls]", path);
        return false;
    }
    if (!result) {
        gLog.log(1, u"CD3DFont::CD3DFont load of file failed filename=[%ls] unexpected EOF", path);
        return false;
    }
    parseFontMetrics(bytes, out);
    return true;
}
