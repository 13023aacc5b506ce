// The client game's heads-up resources: the bitmap fonts of the game-over texts, the
// count-down and the result tables, and the seven screen quads of the scoreboard, the
// high-score panel and the series panel, with their device life cycle and the placing of the
// panels for the tables they frame. The instance's name font draws the 3D names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/hud_texts.h"
#include "scene/d3d_font.h"
#include "ui/ui_quad_manager.h"

namespace qv::gfx {
class Device;
}

class HudResources {
public:
    enum Font : int32_t { kTitleFont, kArialFont, kArialWhiteFont, kPromptFont, kResultFont };
    enum Quad : int32_t {
        kScoreHeader,
        kScoreBody,
        kHighScoreTop,
        kHighScoreRow,
        kHighScoreBottom,
        kSeriesTop,
        kSeriesRow,
    };
    static constexpr int32_t kPanelWidth = 128;  // the scoreboard, from the right edge
    static constexpr int32_t kScoreRowHeight = 18;
    static constexpr int32_t kHighScoreRowHeight = 30;
    static constexpr int32_t kTableAlpha = 240;

    // The tables' quads take their alpha; the scoreboard keeps the quads' default.
    void oneTimeInit();
    void initDeviceObjects(qv::gfx::Device* device);
    // Sets every quad up for a back buffer `width` pixels wide.
    void restoreDeviceObjects(qv::gfx::Device* device, int32_t width);
    void invalidateDeviceObjects();
    void deleteDeviceObjects();

    // The scoreboard body: one 18-pixel row per player.
    void setScoreboardRows(int32_t players);
    // The high-score panel for a table of `entries` and the series panel for `seats`.
    void layoutTables(int32_t entries, int32_t seats, hud::PanelShift seriesShift = {});

    CD3DFont* font(Font f) const { return fonts_[f].get(); }
    // Puts another font in a slot (tests measure and record with their own).
    void replaceFont(Font f, std::unique_ptr<CD3DFont> font) { fonts_[f] = std::move(font); }
    UIQuadManager& quad(Quad q) { return quads_[q]; }
    int32_t screenWidth() const { return width_; }

private:
    void makeFonts();

    std::array<std::unique_ptr<CD3DFont>, 5> fonts_;
    std::array<UIQuadManager, 7> quads_;
    int32_t width_ = 0;
    int32_t scoreRows_ = 5;
    int32_t highScoreRows_ = 0;
    int32_t seriesRows_ = 0;
    bool restored_ = false;
};
