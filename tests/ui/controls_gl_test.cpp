// The controls drawn for real under Xvfb: a framed button's two outlines, a panel's outline and
// a focused button's dots light exactly their integer pixels; and a gallery of every control
// after a scripted drag, click, press and Tab, kept as a picture for a look by eye
// (QV_GALLERY_PNG names the file; the text and list scenes have QV_TEXT_GALLERY_PNG and
// QV_LIST_GALLERY_PNG).
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "foundation/app_clock.h"
#include "pixel_probe.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "support/control_pixel_test.h"
#include "support/fake_control_host.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu.h"
#include "ui/menu_button.h"
#include "ui/menu_item.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/slider.h"
#include "ui/text_box.h"
#include "ui/text_field.h"
#include "ui/ui_keys.h"

namespace qv::gfx::testing {
namespace {

constexpr uint32_t kBlack = 0xff000000u;

class ControlPixels : public ControlPixelTest {
protected:
    void draw() {
        // Stage 0 stays at the device's defaults (alpha from the texture): untextured draws
        // set the stages they need themselves.
        device_->clear(clearflag::kTarget, kBlack, 1, 0);
        root.initDeviceObjectsTree();
        root.restoreDeviceObjectsTree();
        root.renderTree();
        readBack();
    }
};

TEST_F(ControlPixels, FramedButtonOutlinesLightTheirExactPixels) {
    auto* button = new WFMenuButton(2);
    root.addChild(button);
    button->setRect(10, 5, 40, 50);
    draw();
    constexpr uint32_t outer = 0xff012c3d, inner = 0xff105e7d, fill = 0xff004966;
    for (auto [x, y] : {std::pair{5, 10}, {50, 10}, {50, 40}, {5, 40}, {27, 10}, {5, 30}}) {
        expectPixel(uint32_t(x), uint32_t(y), outer);
    }
    for (auto [x, y] : {std::pair{6, 11}, {49, 11}, {49, 39}, {6, 39}, {40, 11}, {27, 39}}) {
        expectPixel(uint32_t(x), uint32_t(y), inner);
    }
    expectPixel(27, 9, kBlack);   // above the top edge
    expectPixel(51, 25, kBlack);  // right of the right edge
    expectPixel(27, 41, kBlack);  // below the bottom edge
    expectPixel(40, 12, fill);
    expectPixel(48, 38, fill);
}

TEST_F(ControlPixels, PanelOutlineLiesOnItsRectangleOverTheFill) {
    auto* panel = new WFPanel();
    root.addChild(panel);
    panel->setRect(10, 5, 40, 50);
    draw();
    constexpr uint32_t outline = 0xff105e7d;
    constexpr uint32_t fill = 0xff1d1d1d;  // 0x4b at 100/255 over black
    for (auto [x, y] :
         {std::pair{5, 10}, {50, 10}, {50, 40}, {5, 40}, {27, 10}, {27, 40}, {50, 25}, {5, 25}}) {
        expectPixel(uint32_t(x), uint32_t(y), outline);
    }
    expectPixel(27, 9, kBlack);
    expectPixel(27, 41, kBlack);
    expectPixel(51, 25, kBlack);
    expectPixel(4, 25, kBlack);
    expectPixel(27, 11, fill);
    expectPixel(49, 39, fill);
    expectPixel(6, 25, fill);
}

TEST_F(ControlPixels, FocusedButtonDotsLightEveryOtherPixel) {
    auto* button = new WFMenuButton(1);
    button->drawImage = false;
    root.addChild(button);
    button->setRect(20, 20, 29, 31);  // dots on x 23..28, y 23..26
    host.setFocus(button, false, false);
    draw();
    // Lit or not: how the dots' translucent grey meets the background is the device's
    // business; where they land is ours.
    auto lit = [this](int32_t x, int32_t y) {
        return (pixel(uint32_t(x), uint32_t(y)) & 0xffffffu) != 0;
    };
    for (auto [x, y] : {std::pair{23, 23},
                        {25, 23},
                        {27, 23},
                        {28, 24},
                        {28, 26},
                        {26, 26},
                        {24, 26},
                        {23, 25}}) {
        EXPECT_TRUE(lit(x, y)) << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{24, 23},
                        {26, 23},
                        {28, 23},
                        {28, 25},
                        {27, 26},
                        {23, 26},
                        {23, 24},
                        {25, 24},
                        {22, 23},
                        {29, 24},
                        {24, 27}}) {
        EXPECT_FALSE(lit(x, y)) << x << ", " << y;
    }
}

// The gallery: one of each control in a window of its own size, with the framework's fonts.
class Gallery : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 680;
    static constexpr uint32_t kHeight = 360;

    void SetUp() override {
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        window = SDL_CreateWindow("gallery", 0, 0, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        system = std::make_unique<GlSystem>(window);
        ASSERT_TRUE(system->ok());
        PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
        gResourceManager.setDevice(device.get(), &device->caps());
        gResourceManager.setTexturesFolder(qv::utf8ToUtf16(QV_DATA_FOLDER "/"));
        for (CD3DFont* font : fonts()) {
            font->InitDeviceObjects(device.get());
            font->RestoreDeviceObjects();
        }
        root.rect = WFRect{0, 0, int32_t(kWidth) - 1, int32_t(kHeight) - 1};
        host.width = kWidth;
        host.height = kHeight;
        host.attachRoot(&root);
        root.setDevice(device.get());
        root.setSmallBoldFont(&smallBold);
        root.setSmallFont(&small);
        root.setMediumBoldFont(&mediumBold);
        root.setLargeFont(&large);
    }
    void TearDown() override {
        root.deleteDeviceObjectsTree();
        for (CD3DFont* font : fonts()) {
            font->InvalidateDeviceObjects();
            font->DeleteDeviceObjects();
        }
        gResourceManager.releaseAll();
        gResourceManager.setDevice(nullptr, nullptr);
        device.reset();
        system.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    std::vector<CD3DFont*> fonts() { return {&smallBold, &small, &mediumBold, &large}; }
    uint32_t pixel(uint32_t x, uint32_t y) const { return pixels[y * desc.width + x]; }

    SDL_Window* window = nullptr;
    std::unique_ptr<GlSystem> system;
    std::unique_ptr<Device> device;
    CD3DFont smallBold{u"Arial", 9, CD3DFont::kBold | CD3DFont::kDepthTest};
    CD3DFont small{u"Arial", 9, CD3DFont::kDepthTest};
    CD3DFont mediumBold{u"Arial", 10, CD3DFont::kBold | CD3DFont::kDepthTest};
    CD3DFont large{u"Arial", 48, CD3DFont::kBold | CD3DFont::kDepthTest};
    WFControl root;
    FakeControlHost host;
    std::vector<uint32_t> pixels;
    SurfaceDesc desc;
};

TEST_F(Gallery, EveryControlAfterADragAClickAPressAndTab) {
    auto* panel = new WFPanel();
    root.addChild(panel);
    panel->setRect(8, 8, int32_t(kHeight) - 9, int32_t(kWidth) - 9);

    auto* play = new WFMenuButton(1);
    play->text = u"Play";
    root.addChild(play);
    play->setPosition(20, 20);

    auto* menu = new WFMenu();
    root.addChild(menu);
    menu->setPosition(20, 80);
    menu->addItem(u"Options", nullptr, 2);
    menu->addItem(u"Sound", nullptr, 3);
    menu->addItem(u"Cards", nullptr, 3);
    menu->addItem(u"Help", nullptr, 4);
    menu->addItem(u"Quit", nullptr, 2);
    menu->disableItem(u"Quit");

    auto* label = new WFLabel(1);
    label->hasBox = true;
    root.addChild(label);
    label->setPosition(360, 24);

    auto* link = new WFTextLink(true);
    link->text = u"Read the rules";
    root.addChild(link);
    link->setRect(50, 340, 70, 539);

    auto* picture = new WFPicture(true);
    picture->setImage(u"question.png");
    root.addChild(picture);
    picture->setRect(90, 360, 153, 423);

    auto* check = new WFCheckBox(false);
    check->setImages(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                     u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
    root.addChild(check);
    check->setRect(100, 450, 118, 467);
    auto* unchecked = new WFCheckBox(false);
    unchecked->setImages(u"checkboxNotCheckedN.jpg", u"checkboxNotCheckedN.jpg",
                         u"checkboxCheckedN.jpg", u"checkboxCheckedN.jpg");
    root.addChild(unchecked);
    unchecked->setRect(130, 450, 148, 467);

    auto* slider = new WFSlider(u"Music volume");
    root.addChild(slider);
    slider->setPosition(360, 180);
    slider->value = 100;

    root.initDeviceObjectsTree();
    root.restoreDeviceObjectsTree();
    label->setText(u"Label on a box");

    // The sub-entries uncover in full.
    gCurrentTime = 20.0;
    menu->expandAfter(0);
    gCurrentTime = 21.0;
    root.frameMoveTree(1.0f);
    root.frameMoveTree(1.0f);
    root.frameMoveTree(1.0f);

    // Drag the slider's thumb from the end to about a third.
    const WFRect thumb = slider->thumbRect;
    host.moveMouse(thumb.left + 5, thumb.top + 10);
    host.pressLeft(thumb.left + 5, thumb.top + 10);
    host.moveMouse(thumb.left - 60, thumb.top + 10);
    host.releaseLeft(thumb.left - 60, thumb.top + 10);
    // Tick the first box, press and hold the button, then Tab on into the menu.
    host.pressLeft(455, 105);
    host.releaseLeft(455, 105);
    host.moveMouse(100, 40);
    host.pressLeft(100, 40);
    host.key(kTabKey, true);

    EXPECT_TRUE(check->checked);
    EXPECT_EQ(play->state, WFMenuButton::kPressed);
    EXPECT_EQ(host.focusControl(), static_cast<WFControl*>(menu->item(0)));
    EXPECT_LT(slider->value, 50.0f);
    EXPECT_FALSE(menu->expanding);

    device->clear(clearflag::kTarget, 0xff26323au, 1, 0);
    root.renderTree();
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    if (const char* path = std::getenv("QV_GALLERY_PNG")) {
        writePng(path, pixels, desc.width, desc.height);
    }
    // The panel's outline, the slider's thumb where the drag left it, the focused item's first
    // dot and the label's box.
    EXPECT_EQ(pixel(8, 200) & 0xffffffu, 0x105e7du);
    EXPECT_EQ(pixel(uint32_t(slider->thumbRect.left + 5), uint32_t(slider->thumbRect.top + 10)) &
                  0xffffffu,
              0x8dc3e6u);
    const WFRect options = menu->item(0)->rect;
    const uint32_t dotX = uint32_t(options.left + 5), dotY = uint32_t(options.top + 3);
    EXPECT_EQ(pixel(dotX, dotY), pixel(dotX + 2, dotY));
    EXPECT_NE(pixel(dotX, dotY), pixel(dotX + 1, dotY));
    // The panel's fill (0x4b grey at alpha 100) blends over the clear colour: about 0x343b40,
    // not the opaque grey a stage taking alpha from the missing texture would give.
    const uint32_t fill = pixel(9, 200);
    for (const auto& [shift, blended] :
         {std::pair{16, 0x34}, std::pair{8, 0x3b}, std::pair{0, 0x40}}) {
        EXPECT_NEAR(int((fill >> shift) & 0xff), blended, 2) << std::hex << fill;
    }
}

TEST_F(Gallery, TextFieldsTypedSelectedAndPastedBesideAWrappedLog) {
    auto* panel = new WFPanel();
    root.addChild(panel);
    panel->setRect(8, 8, int32_t(kHeight) - 9, int32_t(kWidth) - 9);

    auto* name = new WFTextField();
    root.addChild(name);
    name->setBounds(WFRect{30, 30, 250, 54});
    auto* secret = new WFTextField();
    secret->passwordMode = true;
    secret->maskChar = u'*';
    root.addChild(secret);
    secret->setBounds(WFRect{30, 70, 250, 94});
    auto* log = new WFTextBox();
    log->caretMode = false;
    log->focusable = false;
    log->wordWrap = true;
    log->scrollArrows = true;
    root.addChild(log);
    log->setBounds(WFRect{300, 30, 560, 160});

    root.oneTimeInitTree();
    root.initDeviceObjectsTree();
    root.restoreDeviceObjectsTree();

    // A password, then a name with a pasted word selected by a double click.
    host.moveMouse(40, 80);
    host.pressLeft(40, 80);
    host.releaseLeft(40, 80);
    for (char16_t ch : std::u16string(u"open sesame")) {
        host.key(ch, true);
    }
    host.nowMilliseconds += 1000;
    host.pressLeft(40, 40);
    host.releaseLeft(40, 40);
    for (char16_t ch : std::u16string(u"Table three ")) {
        host.key(ch, true);
    }
    host.clipboard = u"north";
    host.key(22, true);
    host.nowMilliseconds += 1000;
    host.pressLeft(name->originX + name->extentOf(u"Table three no"), 40);
    host.releaseLeft(name->originX + name->extentOf(u"Table three no"), 40);
    name->onLeftDoubleClick();
    for (const char16_t* line :
         {u"Welcome to the table. Cards are dealt clockwise, and the first player leads.",
          u"north: ready", u"south: ready to play when everyone has taken a seat at the table",
          u"east: hello", u"west: good luck, everyone"}) {
        log->appendText(line);
    }

    EXPECT_EQ(name->text, u"Table three north");
    EXPECT_EQ(secret->displayText, u"***********");
    EXPECT_TRUE(log->arrowsShown);
    EXPECT_GT(log->lines.size(), 6u);

    device->clear(clearflag::kTarget, 0xff26323au, 1, 0);
    root.renderTree();
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    if (const char* path = std::getenv("QV_TEXT_GALLERY_PNG")) {
        writePng(path, pixels, desc.width, desc.height);
    }
    // The selection's fill starts one column left of the selected glyphs, on the line's top row.
    ASSERT_EQ(name->selectionStart(), 12);
    ASSERT_EQ(name->selectionEnd(), 17);
    const uint32_t left = uint32_t(name->originX + name->extentOf(u"Table three ") - 1);
    const uint32_t top = uint32_t(name->originY);
    EXPECT_EQ(pixel(left, top) & 0xffffffu, 0x49acdeu);
    EXPECT_EQ(pixel(left - 1, top) & 0xffffffu, 0xdadadau);
}

TEST_F(Gallery, ListScrolledAndChosenBesideAnOpenCombo) {
    auto* panel = new WFPanel();
    root.addChild(panel);
    panel->setRect(8, 8, int32_t(kHeight) - 9, int32_t(kWidth) - 9);

    // Eight rows of 17 pixels and the frame's 2-pixel margins.
    auto* games = new WFListBox(8);
    root.addChild(games);
    games->setBounds(WFRect{30, 30, 300, 169});
    auto* variant = new WFComboBox(6);
    root.addChild(variant);
    variant->setPosition(360, 30);
    auto* seats = new WFComboBox(4);
    root.addChild(seats);
    seats->setPosition(360, 200);

    root.oneTimeInitTree();
    root.initDeviceObjectsTree();
    root.restoreDeviceObjectsTree();
    // The combo box's 17-pixel rows are the small font's line and the list's 2-pixel gap.
    ASSERT_EQ(small.GetLineHeight() + 2, WFComboBox::kRowHeight);

    const char16_t* kVariants[] = {u"Klondike", u"Golf",       u"13 Do Daz Uzavud",
                                   u"Freecell", u"Ruvod Adad", u"Random"};
    for (int32_t key = 0; key < 20; ++key) {
        std::u16string row = u"Table " + qv::utf8ToUtf16(std::to_string(key + 1)) + u" - " +
                             kVariants[key % 6] + u", " +
                             qv::utf8ToUtf16(std::to_string(key % 4 + 1)) + u" of 4 seats";
        if (key == 9) {
            row += u", hosted by a player with a very long name indeed";
        }
        games->addItem(row, key);
    }
    for (int32_t key = 0; key < 6; ++key) {
        variant->addItem(kVariants[key], key);
    }
    for (int32_t key = 1; key <= 4; ++key) {
        seats->addItem(qv::utf8ToUtf16(std::to_string(key)) + u" players", key);
    }
    seats->select(2);

    // The list: hold the up arrow for half a second (five rows), press a row, then Down twice.
    const WFRect up = games->upArrow->rect;
    gCurrentTime = 50.0;
    host.moveMouse(up.left + 8, up.top + 8);
    host.pressLeft(up.left + 8, up.top + 8);
    for (int i = 0; i <= 4; ++i) {
        gCurrentTime = 50.0 + 0.125 * i;
        root.frameMoveTree(0.125f);
    }
    host.releaseLeft(up.left + 8, up.top + 8);
    host.nowMilliseconds += 1000;
    host.moveMouse(80, 30 + 2 + 17 * 2 + 5);
    host.pressLeft(80, 30 + 2 + 17 * 2 + 5);
    host.releaseLeft(80, 30 + 2 + 17 * 2 + 5);
    host.key(kKeyDown, false);
    host.key(kKeyDown, false);

    // The combo: open, hover, choose "Freecell", type "g", then open again over "Ruvod Adad".
    const int32_t rowY = 30 + 23 + 2 + 2 + 5;
    host.nowMilliseconds += 1000;
    host.moveMouse(400, 40);
    host.pressLeft(400, 40);
    host.releaseLeft(400, 40);
    host.moveMouse(400, rowY + 17 * 1);
    host.moveMouse(400, rowY + 17 * 3);
    host.nowMilliseconds += 1000;
    host.pressLeft(400, rowY + 17 * 3);
    host.releaseLeft(400, rowY + 17 * 3);
    host.key(u'g', true);
    host.nowMilliseconds += 1000;
    host.moveMouse(400, 40);
    host.pressLeft(400, 40);
    host.releaseLeft(400, 40);
    host.moveMouse(400, rowY + 17 * 4);

    EXPECT_EQ(games->firstVisible, 7);
    EXPECT_EQ(games->currentChoice(), 11);
    EXPECT_EQ(variant->selectedKey, 1);
    EXPECT_EQ(variant->field->text, u"Golf");
    EXPECT_TRUE(variant->isOpen());
    EXPECT_EQ(variant->list->currentChoice(), 4);
    EXPECT_EQ(seats->field->text, u"2 players");

    device->clear(clearflag::kTarget, 0xff26323au, 1, 0);
    root.renderTree();
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    if (const char* path = std::getenv("QV_LIST_GALLERY_PNG")) {
        writePng(path, pixels, desc.width, desc.height);
    }
    // The chosen game's row (the window's fifth) and the hovered variant's row are highlighted
    // at their left ends.
    EXPECT_EQ(pixel(32, uint32_t(games->rowTop(11))) & 0xffffffu, 0x49acdeu);
    EXPECT_EQ(pixel(362, uint32_t(variant->list->rowTop(4))) & 0xffffffu, 0x49acdeu);
    // The closed combo box's arrow button.
    EXPECT_EQ(pixel(500, 205) & 0xffffffu, 0x8dc3e6u);
}

}  // namespace
}  // namespace qv::gfx::testing
