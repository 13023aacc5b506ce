// A font for the toolkit's tests: measures with set widths (a width per character, or per
// whole text) and a 15-pixel line, and logs every screen-text call with its text, place,
// colour and rectangle instead of drawing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "scene/d3d_font.h"

class RecordingFont : public CD3DFont {
public:
    static constexpr int32_t kLineHeight = 15;

    struct Draw {
        std::string call;  // "DrawText", "DrawTextCentered", "DrawTextVCentered", ...
        std::u16string text;
        int32_t x = 0, y = 0;  // where the text's top-left lands, as the real font places it
        uint32_t colour = 0;
        ScreenRect rect;  // the centring rectangle or the clip rectangle; zero otherwise
    };

    explicit RecordingFont(int32_t charWidth = 7);

    qv::gfx::Result GetTextExtent(std::u16string_view text, int32_t& width,
                                  int32_t& height) const override;
    qv::gfx::Result GetCharExtent(char16_t ch, int32_t& width, int32_t& height) const override;
    int32_t GetLineHeight() const override { return kLineHeight; }
    qv::gfx::Result DrawText(float x, float y, uint32_t colour, std::u16string_view text,
                             uint32_t flags) override;
    qv::gfx::Result DrawTextBitmap(float x, float y, std::u16string_view text) override;
    qv::gfx::Result DrawTextClipped(float x, float y, uint32_t colour, std::u16string_view text,
                                    int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                    int32_t clipBottom, uint32_t flags) override;
    qv::gfx::Result DrawTextVCentered(float x, const ScreenRect& rect, uint32_t colour,
                                      std::u16string_view text, uint32_t flags) override;
    qv::gfx::Result DrawTextCentered(const ScreenRect& rect, uint32_t colour,
                                     std::u16string_view text, uint32_t flags) override;

    // The draws so far; taking them empties the log.
    std::vector<Draw> takeDraws();

    int32_t charWidth;
    // Whole texts with an extent of their own (width, height).
    std::map<std::u16string, std::pair<int32_t, int32_t>> extents;
    std::vector<Draw> draws;
};
