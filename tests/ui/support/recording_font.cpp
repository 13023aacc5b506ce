// The recording font: set widths and a log of draws.
#include "recording_font.h"

using qv::gfx::Result;

// Every recording font hands the base the same name, size 9 and bold weight; only charWidth
// differs between instances.
RecordingFont::RecordingFont(int32_t width) : CD3DFont(u"Recording", 9, kBold), charWidth(width) {}

Result RecordingFont::GetTextExtent(std::u16string_view text, int32_t& width,
                                    int32_t& height) const {
    // A whole-text entry in extents wins. Otherwise the width is charWidth per UTF-16 unit, e.g.
    // width 7 and "abc" give 21 by 15, while empty text gives 0 by 0.
    if (auto it = extents.find(std::u16string(text)); it != extents.end()) {
        width = it->second.first;
        height = it->second.second;
        return qv::gfx::kOk;
    }
    width = charWidth * int32_t(text.size());
    height = text.empty() ? 0 : kLineHeight;
    return qv::gfx::kOk;
}

// Every character measures the same, whatever it is.
Result RecordingFont::GetCharExtent(char16_t, int32_t& width, int32_t& height) const {
    width = charWidth;
    height = kLineHeight;
    return qv::gfx::kOk;
}

Result RecordingFont::DrawText(float x, float y, uint32_t colour, std::u16string_view text,
                               uint32_t) {
    draws.push_back(Draw{"DrawText", std::u16string(text), int32_t(x), int32_t(y), colour, {}});
    return qv::gfx::kOk;
}

// This call takes no colour, so the log records white.
Result RecordingFont::DrawTextBitmap(float x, float y, std::u16string_view text) {
    draws.push_back(
        Draw{"DrawTextBitmap", std::u16string(text), int32_t(x), int32_t(y), 0xffffffffu, {}});
    return qv::gfx::kOk;
}

Result RecordingFont::DrawTextClipped(float x, float y, uint32_t colour, std::u16string_view text,
                                      int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                      int32_t clipBottom, uint32_t) {
    // The clip rectangle is logged as given, without clipping the text.
    draws.push_back(Draw{"DrawTextClipped", std::u16string(text), int32_t(x), int32_t(y), colour,
                         ScreenRect{clipLeft, clipTop, clipRight, clipBottom}});
    return qv::gfx::kOk;
}

Result RecordingFont::DrawTextVCentered(float x, const ScreenRect& rect, uint32_t colour,
                                        std::u16string_view text, uint32_t) {
    int32_t w = 0, h = 0;
    GetTextExtent(text, w, h);
    // Integer halves, e.g. a rectangle from 10 to 40 and a 15-pixel line give 10 + 15 - 1 - 7 =
    // 17.
    const int32_t y = rect.top + (rect.bottom - rect.top) / 2 - 1 - h / 2;
    draws.push_back(Draw{"DrawTextVCentered", std::u16string(text), int32_t(x), y, colour, rect});
    return qv::gfx::kOk;
}

Result RecordingFont::DrawTextCentered(const ScreenRect& rect, uint32_t colour,
                                       std::u16string_view text, uint32_t) {
    int32_t w = 0, h = 0;
    GetTextExtent(text, w, h);
    // For instance, left 0, right 100 and "ab" at width 7 (14 wide) give x = 0 + 50 - 1 - 7 = 42.
    const int32_t x = rect.left + (rect.right - rect.left) / 2 - 1 - w / 2;
    const int32_t y = rect.top + (rect.bottom - rect.top) / 2 - 1 - h / 2;
    draws.push_back(Draw{"DrawTextCentered", std::u16string(text), x, y, colour, rect});
    return qv::gfx::kOk;
}

// Swapping hands back the log and leaves it empty for the next take.
std::vector<RecordingFont::Draw> RecordingFont::takeDraws() {
    std::vector<Draw> out;
    out.swap(draws);
    return out;
}
