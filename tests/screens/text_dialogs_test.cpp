// The text entry and text info dialogs: the entry's limit, Enter as OK and re-centring; the
// info dialog's focus on its close button, its layout and its flash.
#include <gtest/gtest.h>

#include "foundation/app_clock.h"
#include "screens/text_entry_dlg.h"
#include "screens/text_info_dlg.h"
#include "support/controls_fixture.h"
#include "ui/label.h"
#include "ui/menu_button.h"
#include "ui/text_field.h"

namespace {

constexpr int32_t kEnter = 13;

class TextDialogsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        gCurrentTime = 20.0;
    }
    template <typename T>
    T* build(T* dialog, const WFRect& area) {
        add(dialog);
        dialog->hide();
        dialog->oneTimeInitTree();
        makeDeviceObjects(dialog);
        dialog->setRect(area.top, area.left, area.bottom, area.right);
        return dialog;
    }
    void open(WFControl* dialog) {
        dialog->show();
        dialog->doModal();
        host.setFocus(dialog, false, false);
    }
    void advance(double seconds) {
        gCurrentTime = gCurrentTime.load() + seconds;
        root.frameMoveTree(static_cast<float>(seconds));
    }
};

TEST_F(TextDialogsTest, EntryTakesSixteenCharactersAndEnterCountsAsOk) {
    auto* dialog = build(new TextEntryDlg(u"High score"), WFRect{10, 10, 310, 130});
    CallCounter ok;
    dialog->setOkCallback(ok.callback());
    std::u16string seen;
    open(dialog);
    EXPECT_EQ(host.focusControl(), dialog->entryField);
    for (char16_t c = u'a'; c < u'a' + 17; ++c) {
        host.key(c, true);
    }
    EXPECT_EQ(dialog->getText(), u"abcdefghijklmnop");
    host.key(kEnter, false);
    host.key(kEnter, true);
    EXPECT_EQ(ok.calls, 1);
    EXPECT_TRUE(dialog->visible);  // the owner hides it
}

TEST_F(TextDialogsTest, EntryIsCentredWhenShownAndLaidOutUnderItsMessage) {
    auto* dialog = build(new TextEntryDlg(u"High score"), WFRect{10, 10, 310, 130});
    dialog->setMessage(u"Enter your name");
    open(dialog);
    const WFRect& r = dialog->rect;
    EXPECT_EQ(r.left, 1023 / 2 - 300 / 2);
    EXPECT_EQ(r.top, 767 / 2 - 120 / 2);
    const WFRect& label = dialog->messageLabel->rect;
    EXPECT_EQ(label.left, r.left + 8);
    EXPECT_EQ(label.top, r.top + 8);
    EXPECT_EQ(dialog->entryField->rect,
              (WFRect{label.left, label.bottom + 5, r.right - 8, label.bottom + 28}));
    EXPECT_EQ(dialog->okButton->rect,
              (WFRect{r.right - 64, r.bottom - 31, r.right - 8, r.bottom - 8}));
}

TEST_F(TextDialogsTest, InfoClosesOnEnterRightAfterOpening) {
    auto* dialog = build(new TextInfoDlg(u"News"), WFRect{100, 100, 600, 500});
    dialog->setText(u"One long text.");
    open(dialog);
    EXPECT_EQ(host.focusControl(), dialog->closeButton);
    EXPECT_EQ(dialog->textArea->caretPos, 0);
    host.key(kEnter, false);
    host.key(kEnter, true);
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(host.modalTop(), nullptr);
}

TEST_F(TextDialogsTest, InfoLayoutAndFlashRestartedAndStoppedByHiding) {
    auto* dialog = build(new TextInfoDlg(u""), WFRect{100, 100, 600, 500});
    open(dialog);
    EXPECT_EQ(dialog->textArea->rect, (WFRect{104, 104, 596, 458}));
    EXPECT_EQ(dialog->closeButton->rect, (WFRect{556, 473, 596, 496}));

    host.pressLeft(5, 5);
    host.releaseLeft(5, 5);
    advance(0.09);
    EXPECT_EQ(dialog->flash.count, 1);
    host.pressLeft(5, 5);
    host.releaseLeft(5, 5);
    EXPECT_EQ(dialog->flash.count, 0);
    EXPECT_EQ(host.soundLog, (std::vector<int32_t>{kDialogFlashSound, kDialogFlashSound}));
    EXPECT_EQ(colourVertices(dialog->frameVertices, 1)[0].colour, kDialogWhite);
    dialog->hide();
    EXPECT_FALSE(dialog->flash.flashing);
}

}  // namespace
