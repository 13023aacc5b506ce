/*
 * Creates the heads-up fonts and the seven screen quads, hands them the device and places their
 * rectangles on the screen. initDeviceObjects makes the fonts on its first call and gives every
 * font and quad the device. restoreDeviceObjects sets every rectangle for the back-buffer width
 * and places the result tables again if rows were already laid out. layoutTables works out the
 * high-score and series panels from the hud row rules and pushes them to the device at once only
 * while restored_ is set. oneTimeInit must run before the quads are first restored for the tables'
 * alpha to take effect.
 */
#include "client/hud_resources.h"

#include "client/hud_texts.h"
#include "resources/resource_manager.h"

namespace {

constexpr const char16_t* kHudTexture = u"ingamehud.png";
constexpr const char16_t* kTableTexture = u"highscore.png";
// The texture bands: the panels' caps and their repeated rows.
constexpr float kHeaderVTop = 0, kHeaderVBottom = 0.14f;
constexpr float kBodyVTop = 0.484375f, kBodyVBottom = 0.624375f;
constexpr float kCapVTop = 0, kCapVBottom = 0.272f;
constexpr float kRowVTop = 0.28f, kRowVBottom = 0.37f;
// The high-score panel: a 40-pixel cap at (20, 100), 30-pixel rows, a 40-pixel foot.
constexpr float kHighScorePanelLeft = 20, kHighScorePanelRight = 276, kHighScorePanelTop = 100;
// The high-score rows start at 100 + 40 = 140.
constexpr float kCapHeight = 40;
// The series panel: a 41-pixel cap at (720, 239), its rows below it.
constexpr float kSeriesPanelLeft = 720, kSeriesPanelRight = 976, kSeriesPanelTop = 239;
// 239 plus the 41-pixel cap.
constexpr float kSeriesCapBottom = 280;

}  // namespace

void HudResources::makeFonts() {
    const std::u16string folder = gResourceManager.getTexturesFolder();
    // Each metrics file serves two textures: Arial for the normal and white fonts, Metroblack for
    // the white and plain ones.
    const std::u16string v2i = folder + u"/fontV2I.txt";
    const std::u16string arial = folder + u"/fontArial.txt";
    const std::u16string metro = folder + u"/fontMetroblack.txt";
    fonts_[kTitleFont] = std::make_unique<CD3DFont>(u"fontV2IZorovozorazUzuv.png", v2i);
    fonts_[kArialFont] = std::make_unique<CD3DFont>(u"fontArial.png", arial);
    fonts_[kArialWhiteFont] = std::make_unique<CD3DFont>(u"fontArialWhite.png", arial);
    fonts_[kPromptFont] = std::make_unique<CD3DFont>(u"fontMetroblackWhite.png", metro);
    fonts_[kResultFont] = std::make_unique<CD3DFont>(u"fontMetroblack.png", metro);
}

void HudResources::oneTimeInit() {
    // Only the five table quads are listed; the scoreboard's header and body keep the quads'
    // default alpha.
    for (Quad q : {kHighScoreTop, kHighScoreRow, kHighScoreBottom, kSeriesTop, kSeriesRow}) {
        quads_[q].alpha = kTableAlpha;
    }
}

void HudResources::initDeviceObjects(qv::gfx::Device* device) {
    // The metrics files are read once the data folders are known.
    if (!fonts_[kTitleFont]) {
        makeFonts();
    }
    // Each slot is dereferenced without a check, so every slot must hold a font by this point.
    for (const auto& f : fonts_) {
        f->InitDeviceObjects(device);
    }
    for (auto& q : quads_) {
        q.device = device;
        q.initDeviceObjects();
    }
}

void HudResources::restoreDeviceObjects(qv::gfx::Device* device, int32_t width) {
    width_ = width;
    for (const auto& f : fonts_) {
        if (f) {
            f->RestoreDeviceObjects();
        }
    }
    const auto w = static_cast<float>(width);
    // The scoreboard hugs the right edge: for a width of 1024 it spans 896 to 1024.
    const float panel = w - kPanelWidth;
    quads_[kScoreHeader].setup(kHudTexture, panel, w, 0, kScoreRowHeight, 0, 1, kHeaderVTop,
                               kHeaderVBottom, 0);
    // The body starts one row below the header, is one 18-pixel row high and repeats scoreRows_
    // times (5 until setScoreboardRows runs).
    quads_[kScoreBody].setup(kHudTexture, panel, w, kScoreRowHeight, 2 * kScoreRowHeight, 0, 1,
                             kBodyVTop, kBodyVBottom, scoreRows_);
    // Fixed starting rectangles; layoutTables replaces the row, foot and series quads whenever the
    // tables are placed.
    quads_[kHighScoreTop].setup(kTableTexture, 20, 276, 100, 140, 0, 1, kCapVTop, kCapVBottom, 0);
    quads_[kHighScoreRow].setup(kTableTexture, 20, 276, 140, 170, 0, 1, kRowVTop, kRowVBottom, 0);
    quads_[kHighScoreBottom].setup(kTableTexture, 20, 276, 170, 210, 0, 1, kCapVTop, kCapVBottom,
                                   0);
    quads_[kSeriesTop].setup(kTableTexture, 720, 976, 239, 280, 0, 1, kCapVTop, kCapVBottom, 0);
    quads_[kSeriesRow].setup(kTableTexture, 400, 656, 500, 530, 0, 1, kRowVTop, kRowVBottom, 0);
    for (auto& q : quads_) {
        q.device = device;
        q.restoreDeviceObjects();
    }
    // From here on layoutTables sends each rectangle it changes to the device straight away.
    restored_ = true;
    // A reset keeps the tables of a finished game where the end of the game put them.
    if (highScoreRows_ > 0 || seriesRows_ > 0) {
        // The counts are turned back into the arguments layoutTables expects, so the same rows
        // come out again: 3 high-score rows give 4 entries, which give 3 rows again, and
        // seriesRows_ - 1 passed as seats gives seriesRows_ once more.
        layoutTables(highScoreRows_ + 1, seriesRows_ - 1);
    }
}

void HudResources::invalidateDeviceObjects() {
    for (const auto& f : fonts_) {
        if (f) {
            f->InvalidateDeviceObjects();
        }
    }
    // While the device is lost, layoutTables only records the rectangles; the next restore sends
    // them.
    restored_ = false;
}

void HudResources::deleteDeviceObjects() {
    for (const auto& f : fonts_) {
        if (f) {
            f->DeleteDeviceObjects();
        }
    }
    for (auto& q : quads_) {
        q.deleteDeviceObjects();
    }
}

void HudResources::setScoreboardRows(int32_t players) {
    scoreRows_ = players;
    UIQuadManager& body = quads_[kScoreBody];
    // Keeps the body's left, right and top edges, makes it one row high and repeats it once per
    // player.
    body.setRect(body.left, body.right, body.top, body.top + kScoreRowHeight, players);
}

void HudResources::layoutTables(int32_t entries, int32_t seats, hud::PanelShift seriesShift) {
    highScoreRows_ = hud::highScorePanelRows(entries);
    seriesRows_ = hud::seriesPanelRows(seats);
    const float rowTop = kHighScorePanelTop + kCapHeight;
    const float rowBottom = rowTop + kHighScoreRowHeight;
    // The foot sits below the first row and the extra rows: with 3 extra rows it runs from 140 +
    // 30 × 4 = 260 to 300, and with none it runs from 170 to 210.
    const float footTop = rowTop + kHighScoreRowHeight * static_cast<float>(highScoreRows_ + 1);
    auto place = [this](Quad q, float left, float right, float top, float bottom, float vTop,
                        float vBottom, int32_t repeat) {
        quads_[q].setup(kTableTexture, left, right, top, bottom, 0, 1, vTop, vBottom, repeat);
        if (restored_) {
            quads_[q].restoreDeviceObjects();
        }
    };
    place(kHighScoreRow, kHighScorePanelLeft, kHighScorePanelRight, rowTop, rowBottom, kRowVTop,
          kRowVBottom, highScoreRows_);
    place(kHighScoreBottom, kHighScorePanelLeft, kHighScorePanelRight, footTop,
          footTop + kCapHeight, kCapVTop, kCapVBottom, 0);
    // Both series quads move by the same shift, so the rows stay attached to the cap.
    const auto dx = static_cast<float>(seriesShift.x);
    const auto dy = static_cast<float>(seriesShift.y);
    place(kSeriesTop, kSeriesPanelLeft + dx, kSeriesPanelRight + dx, kSeriesPanelTop + dy,
          kSeriesCapBottom + dy, kCapVTop, kCapVBottom, 0);
    // One row fewer than seriesRows_ repeats below the cap.
    place(kSeriesRow, kSeriesPanelLeft + dx, kSeriesPanelRight + dx, kSeriesCapBottom + dy,
          kSeriesCapBottom + dy + kHighScoreRowHeight, kRowVTop, kRowVBottom, seriesRows_ - 1);
}
