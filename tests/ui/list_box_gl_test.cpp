// List and combo boxes drawn for real under Xvfb: the combo box's separator and arrow-button
// fill, and a list's highlight, each on their exact pixels.
#include "support/control_pixel_test.h"
#include "ui/combo_box.h"
#include "ui/list_box.h"

namespace qv::gfx::testing {
namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kFrame = 0xff004966u;
constexpr uint32_t kFill = 0xffdadadau;
constexpr uint32_t kArrowFill = 0xff8dc3e6u;
constexpr uint32_t kHighlight = 0xff49acdeu;

class ListPixels : public ControlPixelTest {
protected:
    void prepare() {
        root.oneTimeInitTree();
        root.initDeviceObjectsTree();
        root.restoreDeviceObjectsTree();
    }
    void draw() {
        device_->clear(clearflag::kTarget, kBlack, 1, 0);
        // Stage 0 as the toolkit's textured quads leave it: untextured draws keep their alpha.
        device_->setTextureStageState(0, TextureStageState::AlphaOp, v(TextureOp::Modulate));
        device_->setTextureStageState(0, TextureStageState::AlphaArg2, texarg::kDiffuse);
        root.renderTree();
        readBack();
    }
};

TEST_F(ListPixels, ComboSeparatorAndArrowFillMeetOnTheirColumns) {
    // The field's right part on screen: the field spans -100 .. 55 x 5 .. 28, the separator
    // lies at x 35, the fill from 36 up to (not including) 54, rows 6 up to 27.
    auto* combo = new WFComboBox(4);
    root.addChild(combo);
    combo->setPosition(-100, 5);
    prepare();
    draw();
    for (uint32_t y : {5u, 10u, 26u}) {
        expectPixel(35, y, kFrame);
    }
    expectPixel(34, 10, kFill);  // the field's own background
    for (auto [x, y] : {std::pair{36u, 6u}, {53u, 6u}, {36u, 26u}, {53u, 26u}, {45u, 10u}}) {
        expectPixel(x, y, kArrowFill);
    }
    expectPixel(45, 5, kFrame);   // the field's frame above the fill
    expectPixel(45, 27, kFrame);  // and below it
}

TEST_F(ListPixels, HighlightCoversItsRowLeftOfTheScrollColumn) {
    // Rows of 17 pixels from y 4 (no font: a 15-pixel line); the arrows start at x 41.
    auto* list = new WFListBox(3);
    root.addChild(list);
    list->setBounds(WFRect{2, 2, 61, 61});
    prepare();
    for (int32_t key = 0; key < 5; ++key) {
        list->addItem(u"", key);  // window: rows 2 to 4
    }
    list->select(3);  // the window's second row: y 21 up to 36
    draw();
    for (auto [x, y] : {std::pair{4u, 21u}, {38u, 21u}, {4u, 35u}, {38u, 35u}}) {
        expectPixel(x, y, kHighlight);
    }
    for (auto [x, y] : {std::pair{4u, 20u}, {4u, 36u}, {3u, 25u}, {39u, 25u}}) {
        expectPixel(x, y, kFill);
    }
    // Selected outside the window: no highlight at all.
    list->select(0);
    draw();
    expectPixel(4, 21, kFill);
    expectPixel(38, 35, kFill);
}

}  // namespace
}  // namespace qv::gfx::testing
