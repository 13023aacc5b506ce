// Reading a bitmap font's glyph-metrics file.
#include "scene/font_metrics.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// A glyph line holds 11 TAB-separated fields: the character code in field 2 and the eight
// rectangle values in fields 3 to 10.
constexpr size_t kGlyphFieldCount = 11;
constexpr size_t kCodeField = 2;
constexpr size_t kFirstRectField = 3;
constexpr int kWidthLine = 2;
constexpr int kHeightLine = 3;
constexpr int kFirstGlyphLine = 5;
// Far above any font texture; a larger file is not a metrics file.
constexpr size_t kLargestMetricsFile = 4 * 1024 * 1024;

void handleGlyphLine(const std::u16string& line, FontMetrics& out,
                     std::vector<std::u16string>& fields, FontMetricsFaults& faults) {
    // The caller's vector is reused for every line, so it is cleared before each split.
    fields.clear();
    splitWString(line, '\t', fields);
    if (fields.size() != kGlyphFieldCount) {
        // An empty line, such as a blank line at the end, is skipped without being counted as a
        // fault.
        faults.ignoredLines += line.empty() ? 0 : 1;
        return;
    }
    // A later line with the same code replaces the earlier glyph in the map.
    const auto code = static_cast<uint16_t>(wstringToInt(fields[kCodeField]));
    int16_t values[8];
    for (size_t i = 0; i < 8; ++i) {
        values[i] = static_cast<int16_t>(wstringToInt(fields[kFirstRectField + i]));
    }
    const GlyphRect rect{values[0], values[1], values[2], values[3],
                         values[4], values[5], values[6], values[7]};
    // A turned-round rectangle would draw a mirrored quad from outside the glyph.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0) {
        ++faults.turnedRound;
        return;
    }
    out.glyphs[code] = rect;
}

}  // namespace

void parseFontMetrics(std::string_view bytes, FontMetrics& out, FontMetricsFaults* faultsOut) {
    // out is reset first, so a partial parse never keeps glyphs or sizes from an earlier font.
    out = FontMetrics{};
    FontMetricsFaults faults;
    std::u16string line;
    std::vector<std::u16string> fields;
    int lineNumber = 0;
    for (const char byte : bytes) {
        if (byte != '\n') {
            // Each byte becomes one 16-bit unit as it stands; a carriage return before the
            // line-feed stays in the line.
            line.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
            continue;
        }
        ++lineNumber;
        if (lineNumber == kWidthLine) {
            out.bitmapWidth = wstringToInt(line);
        } else if (lineNumber == kHeightLine) {
            out.bitmapHeight = wstringToInt(line);
        } else if (lineNumber >= kFirstGlyphLine) {
            handleGlyphLine(line, out, fields, faults);
        }
        line.clear();
    }
    // Only bytes ending in a line-feed form a line; any remainder is reported, not parsed.
    faults.cutLastLine = !line.empty();
    // Texture coordinates divide by the size: without one, no glyph can be drawn.
    if ((out.bitmapWidth <= 0 || out.bitmapHeight <= 0) && !out.glyphs.empty()) {
        faults.droppedGlyphs = static_cast<int32_t>(out.glyphs.size());
        out.glyphs.clear();
    }
    if (faultsOut != nullptr) {
        *faultsOut = faults;
    }
}

void logFontFileOnce(const std::string& file, const std::u16string& line) {
    // Both statics are shared by every caller for the whole run; the mutex guards only the set,
    // and the log call runs outside it.
    static std::mutex lock;
    static std::set<std::string> told;
    {
        std::lock_guard guard(lock);
        // insert's second member is false when the file was already recorded, so only the first
        // line per file reaches the log.
        if (!told.insert(file).second) {
            return;
        }
    }
    gLog.log(1, u"%ls", line);
}

bool loadFontMetrics(const std::u16string& path, FontMetrics& out) {
    out = FontMetrics{};
    const std::string opened = nativePath(path);
    const std::u16string shown = qv::utf8ToUtf16(opened);
    const std::u16string failed =
        u"CD3DFont::CD3DFont load of file failed filename=[" + shown + u"]";
    std::string bytes;
    // The read is capped at kLargestMetricsFile; a larger file fails here, and the log line
    // describes the failure against that limit.
    const qv::ReadResult result = qv::readFileBounded(opened, kLargestMetricsFile, bytes);
    if (result.missing()) {
        logFontFileOnce(opened, failed);
        return false;
    }
    if (!result) {
        logFontFileOnce(opened,
                        failed + u" " + qv::utf8ToUtf16(qv::describe(result, kLargestMetricsFile)));
        return false;
    }
    FontMetricsFaults faults;
    parseFontMetrics(bytes, out, &faults);
    std::u16string what;
    const auto add = [&what](const std::u16string& fault) {
        what += (what.empty() ? u"" : u"; ") + fault;
    };
    // An empty file and a file without glyphs are both logged, yet the function still returns true
    // with empty metrics.
    if (bytes.empty()) {
        add(u"the file is empty");
    } else if (out.glyphs.empty()) {
        add(u"no glyphs");
    }
    if (faults.cutLastLine) {
        add(u"the last line has no line-feed and is not used");
    }
    if (faults.ignoredLines > 0) {
        add(intToWString(faults.ignoredLines) + u" lines without 11 fields ignored");
    }
    if (faults.turnedRound > 0) {
        add(intToWString(faults.turnedRound) + u" glyphs with a turned-round rectangle ignored");
    }
    if (faults.droppedGlyphs > 0) {
        add(u"texture size " + intToWString(out.bitmapWidth) + u"x" +
            intToWString(out.bitmapHeight) + u" ignored with its " +
            intToWString(faults.droppedGlyphs) + u" glyphs");
    }
    if (!what.empty()) {
        logFontFileOnce(opened, u"CD3DFont::CD3DFont metrics file [" + shown + u"]: " + what);
    }
    return true;
}
