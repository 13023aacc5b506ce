// The dialogs drawn for real under Xvfb: the message box's title band, body and shadows on
// their pixels; and a gallery of a message box, a text entry and a text info dialog over the
// white menu background, kept as a picture for a look by eye (QV_GALLERY_PNG names the file).
#include <cstdlib>
#include <memory>

#include "foundation/app_clock.h"
#include "pixel_probe.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/lesson_list_dlg.h"
#include "screens/message_dlg.h"
#include "screens/text_entry_dlg.h"
#include "screens/text_info_dlg.h"
#include "screens/tutorial_lesson_dlg.h"
#include "support/fake_control_host.h"
#include "support/screen_pixel_test.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

namespace qv::gfx::testing {
namespace {

constexpr uint32_t kBlack = 0xff000000u;

class DialogPixels : public GlPixelTest {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        root.rect = WFRect{0, 0, int32_t(kSize) - 1, int32_t(kSize) - 1};
        host.attachRoot(&root);
        root.setDevice(device_.get());
    }
    void TearDown() override {
        root.deleteDeviceObjectsTree();
        GlPixelTest::TearDown();
    }

    WFControl root;
    FakeControlHost host;
};

TEST_F(DialogPixels, BandBodyAndShadowsLightTheirPixels) {
    auto* box = new MessageDlg(u"", false, false, MessageDlg::kPlain, false);
    root.addChild(box);
    box->oneTimeInitTree();
    box->initDeviceObjectsTree();
    box->spinnerShown = false;
    // Strips light their pixels from the first corner up to, not including, the second: the
    // band covers 5..49 x 5..49, the body 6..48 x 31..48.
    box->setRect(30, 5, 50, 50);
    device_->clear(clearflag::kTarget, kBlack, 1, 0);
    // Stage 0 as the toolkit's textured quads leave it, so untextured draws keep their alpha.
    device_->setTextureStageState(0, TextureStageState::AlphaOp, v(TextureOp::Modulate));
    device_->setTextureStageState(0, TextureStageState::AlphaArg2, texarg::kDiffuse);
    root.renderTree();
    readBack();
    const uint32_t blue = MessageDlg::kTitleBlue, grey = MessageDlg::kBodyGrey;
    const uint32_t shadow = 0xff171717u;  // 40 at alpha 150 over black
    expectPixel(5, 5, blue);              // the band's top-left corner
    expectPixel(49, 5, blue);             // its top-right corner
    expectPixel(27, 30, blue);            // the band runs down to the body
    expectPixel(5, 40, blue);             // the one-pixel border, left
    expectPixel(49, 40, blue);            // and right
    expectPixel(6, 31, grey);             // the body's first pixel
    expectPixel(48, 48, grey);            // and its last
    expectPixel(27, 4, kBlack);
    expectPixel(4, 20, kBlack);
    expectPixel(27, 50, shadow);  // the bottom shadow, two rows
    expectPixel(27, 51, shadow);
    expectPixel(6, 50, kBlack);   // it starts two pixels in
    expectPixel(50, 40, shadow);  // the right shadow, one column
    expectPixel(50, 31, kBlack);  // from two pixels below the top
    expectPixel(51, 40, kBlack);
    expectPixel(27, 52, kBlack);
}

class DialogGallery : public ScreenPixelTest {
protected:
    void SetUp() override {
        ScreenPixelTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        root.rect = WFRect{0, 0, int32_t(kWidth) - 1, int32_t(kHeight) - 1};
        host.width = kWidth;
        host.height = kHeight;
        host.attachRoot(&root);
        root.setDevice(device_.get());
        giveFonts(root);
    }
    void TearDown() override {
        MessageDlg::deleteClosedBoxes();
        root.deleteDeviceObjectsTree();
        ScreenPixelTest::TearDown();
    }

    WFControl root;
    FakeControlHost host;
};

TEST_F(DialogGallery, MessageBoxTextEntryAndTextInfo) {
    gCurrentTime = 10.0;
    auto* info = new TextInfoDlg(u"News");
    root.addChild(info);
    info->oneTimeInitTree();
    info->initDeviceObjectsTree();
    info->setRect(60, 20, 420, 215);
    info->closeButton->text = u"Close";  // no language table is loaded here
    std::u16string news;
    for (int i = 0; i < 12; ++i) {
        news += u"The lobby opens new tables every evening. Bring a friend and play a series. ";
    }
    info->setText(news);
    info->show();

    auto* entry = new TextEntryDlg(u"A new high score!");
    root.addChild(entry);
    entry->oneTimeInitTree();
    entry->initDeviceObjectsTree();
    entry->setRect(520, 640, 620, 940);
    entry->setMessage(u"Enter your name for the high-score table:");
    entry->setText(u"Rowan");
    entry->okButton->text = u"OK";

    messageBox(u"Connection",
               u"The connection to the server was lost. You are back at the main "
               u"menu; log in again to return to the lobby.",
               &root, nullptr, MessageDlg::kExclamation, nullptr, u"");

    if (auto* box = dynamic_cast<MessageDlg*>(root.children.back().get())) {
        box->setOkText(u"OK");
    }
    device_->clear(clearflag::kTarget, 0xffffffffu, 1, 0);
    root.renderTree();
    readBack();
    if (const char* path = std::getenv("QV_GALLERY_PNG")) {
        writePng(path, pixels_, kWidth, kHeight);
    }
    auto* box = dynamic_cast<MessageDlg*>(root.children.back().get());
    ASSERT_NE(box, nullptr);
    const uint32_t band = pixel(uint32_t(box->rect.right - 3), uint32_t(box->rect.top - 3));
    EXPECT_EQ(band & 0xffffffu, MessageDlg::kTitleBlue & 0xffffffu);
}

// The lesson panel over the table and the lesson list, for a look by eye
// (QV_LESSON_GALLERY_PNG names the file).
TEST_F(DialogGallery, LessonPanelAndLessonList) {
    gCurrentTime = 10.0;
    auto* panel = new TutorialLessonDlg();
    root.addChild(panel);
    panel->oneTimeInitTree();
    panel->initDeviceObjectsTree();
    panel->setRect(30, 30, 150, 479);
    panel->title = u"Lesson 2 of 7: Building the Tableaus";
    panel->button->text = u"Skip Lesson";
    panel->setBackgroundColor(0xffdadadau);
    panel->setTextColor(0xff000000u);
    panel->setText(u"Current goal:\nDrag the 6 of Clubs onto the 7 of Hearts.");

    auto* list = new LessonListDlg();
    root.addChild(list);
    list->oneTimeInitTree();
    list->initDeviceObjectsTree();
    list->setRect(200, 200, 600, 760);
    list->title = u"Getting Started with Klondike";
    list->setOkText(u"Start Lesson");
    list->setCancelText(u"End Tutorial");
    for (const char16_t* row : {u"1) Playing to the Common Stacks", u"2) Building the Tableaus",
                                u"3) Dealing from the Stock", u"4) Cycling through the Stock"}) {
        list->addLesson(row);
    }
    list->advance();
    list->advance();

    device_->clear(clearflag::kTarget, 0xff306030u, 1, 0);
    root.renderTree();
    readBack();
    if (const char* path = std::getenv("QV_LESSON_GALLERY_PNG")) {
        writePng(path, pixels_, kWidth, kHeight);
    }
    EXPECT_EQ(pixel(250, 10) & 0xffffffu, 0x004966u);   // the panel's title band
    EXPECT_EQ(pixel(700, 190) & 0xffffffu, 0x004966u);  // the list's
}

}  // namespace
}  // namespace qv::gfx::testing
