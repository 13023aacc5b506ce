// The message box: its size from the wrapped message, the button widths, the self-deleting OK,
// the flash on a press outside it, the spinner.
#include <gtest/gtest.h>

#include "foundation/app_clock.h"
#include "screens/message_dlg.h"
#include "support/controls_fixture.h"
#include "support/spy_control.h"
#include "ui/menu_button.h"
#include "ui/picture.h"
#include "ui/text_box.h"

namespace {

// Each test starts the app clock at 50 seconds, so the flash and spinner timings below count from
// a known instant. TearDown deletes boxes that were closed but are still in the tree before the
// base fixture tears the tree down.
class MessageDlgTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        gCurrentTime = 50.0;
    }
    void TearDown() override {
        MessageDlg::deleteClosedBoxes();
        ControlsTest::TearDown();
    }
    // Returns the root's last child as a box, or null when the root has no children or that child
    // is not a box. The tests rely on messageBox appending its box as the root's last child.
    MessageDlg* lastBox() {
        return root.children.empty() ? nullptr
                                     : dynamic_cast<MessageDlg*>(root.children.back().get());
    }
    MessageDlg* makeBox(bool ok, bool cancel, int32_t kind) {
        // Builds a box titled "Title" with the given buttons and kind, runs its one-time init
        // before making its device objects, then gives it a fixed rectangle so that button and
        // icon places can be measured from known edges.
        auto* box = add(new MessageDlg(u"Title", ok, cancel, kind, false));
        box->oneTimeInitTree();
        makeDeviceObjects(box);
        box->setRect(200, 150, 300, 700);
        return box;
    }
    void clickCentre(WFControl* control) {
        // Integer midpoint of the rectangle. For example, left 200 and right 300 give x = 250.
        const int32_t x = (control->rect.left + control->rect.right) / 2;
        const int32_t y = (control->rect.top + control->rect.bottom) / 2;
        // A press followed by a release at the same point, so the control sees a full click.
        host.pressLeft(x, y);
        host.releaseLeft(x, y);
    }
    void advance(double seconds) {
        // Moves the global clock and steps the tree's frame by the same amount, so code that reads
        // the clock and code that uses the frame delta agree.
        gCurrentTime = gCurrentTime.load() + seconds;
        root.frameMoveTree(static_cast<float>(seconds));
    }
};

// Thirty repeats of "word word " make 300 characters. The box height is the label's text height
// plus 111, and the width is a fixed 551 when counted inclusively (right - left + 1). The box is
// centred on a 1023 by 767 root: left = 511 - 275 = 236, and top = 383 - (height - 1) / 2.
TEST_F(MessageDlgTest, ThreeLineMessageBoxIsTextPlus111HighAnd551WideCentred) {
    std::u16string message;
    for (int i = 0; i < 30; ++i) {
        message += u"word word ";  // wraps at the label's width into three lines
    }
    messageBox(u"Notice", message, &root, nullptr, MessageDlg::kPlain, nullptr, u"");
    MessageDlg* box = lastBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->messageLabel->lines.size(), 3u);
    const int32_t height = box->messageLabel->textHeight + 111;
    // Shows that textHeight covers all three wrapped lines rather than one line.
    EXPECT_GT(box->messageLabel->textHeight, 2 * box->messageLabel->lines[0]->height);
    EXPECT_EQ(box->rect.right - box->rect.left + 1, 551);
    EXPECT_EQ(box->rect.bottom - box->rect.top + 1, height);
    EXPECT_EQ(box->rect.left, 1023 / 2 - 550 / 2);
    EXPECT_EQ(box->rect.top, 767 / 2 - (height - 1) / 2);
    EXPECT_FALSE(box->spinnerShown);
    // The new box becomes the host's top modal control.
    EXPECT_EQ(host.modalTop(), box);
    // The label: 10 pixels in without an icon, 35 below the top, 56 above the bottom.
    EXPECT_EQ(box->messageLabel->rect, (WFRect{box->rect.left + 10, box->rect.top + 35,
                                               box->rect.right - 10, box->rect.bottom - 56}));
}

// Each button is its text width plus 20, but at least 50. When both buttons are shown, both take
// the larger width. "Cancel that" is 11 characters × 6 = 66, plus 20 = 86. "OK" and "No" give 2 ×
// 6 + 20 = 32, which is raised to 50.
TEST_F(MessageDlgTest, ButtonWidthsAndPlaces) {
    struct Case {
        std::u16string ok, cancel;
        int32_t okWidth, cancelWidth;
    };
    // The small bold font here measures 6 pixels a character.
    const Case cases[] = {
        {u"OK", u"Cancel that", 11 * 6 + 20, 11 * 6 + 20},  // equal: the larger
        {u"OK", u"No", 50, 50},                             // at least 50
    };
    for (const Case& c : cases) {
        // Each case builds a fresh box on the root. Earlier boxes stay in the tree until TearDown.
        MessageDlg* box = makeBox(true, true, MessageDlg::kQuestion);
        box->setOkText(c.ok);
        box->setCancelText(c.cancel);
        box->layoutButtons();
        const WFRect& r = box->rect;
        // The Cancel button sits 4 pixels in from the right and bottom edges and spans bottom - 27
        // to bottom - 4. OK ends 4 pixels to the left of Cancel.
        EXPECT_EQ(box->cancelButton->rect,
                  (WFRect{r.right - 4 - c.cancelWidth, r.bottom - 27, r.right - 4, r.bottom - 4}));
        EXPECT_EQ(box->okButton->rect.right, r.right - 4 - c.cancelWidth - 4);
        EXPECT_EQ(box->okButton->rect.right - box->okButton->rect.left, c.okWidth);
        EXPECT_EQ(box->messageLabel->rect.left, r.left + 80);  // room for the icon
        EXPECT_TRUE(box->questionIcon->visible);
        EXPECT_FALSE(box->exclamationIcon->visible);
        EXPECT_EQ(box->questionIcon->rect.left, r.left + 20);
        // The question icon sits 20 pixels in and is centred vertically for a height of 77.
        EXPECT_EQ(box->questionIcon->rect.top, r.top + (r.bottom - r.top - 77) / 2);
    }
    // With no Cancel button, OK takes the right-hand place. A plain box shows no question icon.
    MessageDlg* okOnly = makeBox(true, false, MessageDlg::kPlain);
    okOnly->layoutButtons();
    EXPECT_EQ(okOnly->okButton->rect.right, okOnly->rect.right - 4);
    EXPECT_FALSE(okOnly->questionIcon->visible);
}

// An exclamation box plays its sound once on opening. OK runs the callback once and hides the box.
// None of the host's held controls may still point at the box or inside it, so the later deletion
// leaves no stale pointer.
TEST_F(MessageDlgTest, OkRunsTheCallbackAndTheBoxGoesWithNoReferenceLeft) {
    CallCounter counter;
    messageBox(u"Notice", u"Saved.", &root, counter.callback(), MessageDlg::kExclamation, nullptr,
               u"");
    MessageDlg* box = lastBox();
    EXPECT_EQ(host.soundLog, std::vector<int32_t>{MessageDlg::kExclamationSound});
    const size_t before = root.children.size();
    clickCentre(box->okButton);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FALSE(box->visible);
    // Each entry may be null, which counts as holding nothing.
    for (WFControl* held : {host.focusControl(), host.captureControl(), host.modalTop(),
                            host.hoverControl(), host.mouseTarget(), host.pressedControl()}) {
        EXPECT_TRUE(held == nullptr || !(held == box || held->isDescendantOf(box)));
    }
    // The box stays a child of the root until this call removes it, which drops the child count by
    // exactly one.
    MessageDlg::deleteClosedBoxes();  // the next frame
    EXPECT_EQ(root.children.size(), before - 1);
    // Input goes on over where the box was.
    host.moveMouse(500, 400);
    // There are no expectations here: this input passes only if nothing reaches the deleted box.
    host.pressLeft(500, 400);
    host.releaseLeft(500, 400);
}

// The link's normal, highlight and pressed colours must equal those of a link built with false.
TEST_F(MessageDlgTest, TheLinkIsDrawnInTheDialogsDarkScheme) {
    CallCounter counter;
    messageBox(u"Update", u"A new version is out.", &root, nullptr, MessageDlg::kExclamation,
               counter.callback(), u"Get it");
    const WFTextLink* link = lastBox()->link;
    ASSERT_NE(link, nullptr);
    const WFTextLink dark(false);
    EXPECT_EQ(link->normalColour, dark.normalColour);
    EXPECT_EQ(link->highlightColour, dark.highlightColour);
    EXPECT_EQ(link->pressedColour, dark.pressedColour);
}

// Hiding the screen that owns an open box drops the box from the modal stack. The next
// deleteClosedBoxes removes the box from the screen without running its OK callback.
TEST_F(MessageDlgTest, ABoxTakenDownWithItsScreenIsDeletedWithoutItsCallback) {
    auto* screen = add(new WFControl());
    // The screen covers the whole root, so the box is placed as it would be on the root.
    screen->rect = root.rect;
    CallCounter counter;
    messageBox(u"Notice", u"Left behind?", screen, counter.callback(), MessageDlg::kPlain, nullptr,
               u"");
    ASSERT_EQ(screen->children.size(), 1u);
    screen->hide();  // the screen is left while its box is open
    EXPECT_EQ(host.modalTop(), nullptr);
    MessageDlg::deleteClosedBoxes();  // the next frame
    EXPECT_TRUE(screen->children.empty());
    EXPECT_EQ(counter.calls, 0);
}

namespace {
// An OK callback that moves the keyboard focus, as the login page does after a server's answer.
struct FocusOnOk : WFCallback {
    FocusOnOk(FakeControlHost& host, WFControl* target) : host(host), target(target) {}
    // Moves the keyboard focus to the target when OK is pressed, before the box has finished
    // closing.
    void invoke() override { host.setFocus(target, false, false); }
    FakeControlHost& host;
    WFControl* target;
};
}  // namespace

// The box closes after running the callback, and the focus must stay where the callback put it
// rather than be moved again by the closing.
TEST_F(MessageDlgTest, FocusGivenByTheOkCallbackStaysWhereItWasGiven) {
    SpyControl::Journal journal;
    auto* field = add(new SpyControl("field", &journal, WFRect{10, 10, 60, 30}));
    field->focusable = true;
    messageBox(u"Sent", u"The reminder is on its way.", &root, new FocusOnOk(host, field),
               MessageDlg::kPlain, nullptr, u"");
    clickCentre(lastBox()->okButton);
    EXPECT_EQ(host.modalTop(), nullptr);
    EXPECT_EQ(host.focusControl(), field);
}

// With no callback and an empty title, OK still closes the box, and the next deleteClosedBoxes
// removes it.
TEST_F(MessageDlgTest, OkWithoutCallbackJustCloses) {
    messageBox(u"", u"Done.", &root, nullptr, MessageDlg::kPlain, nullptr, u"");
    const size_t before = root.children.size();
    clickCentre(lastBox()->okButton);
    MessageDlg::deleteClosedBoxes();
    EXPECT_EQ(root.children.size(), before - 1);
}

// A control whose frame update opens a box beside itself, in the middle of the tree walk.
class BoxOpener : public WFControl {
public:
    // On the first frame only, this control opens a box under its own parent, that is, inside the
    // very child list the frame walk is going through.
    void frameMove(float) override {
        if (!opened) {
            opened = true;
            messageBox(u"", u"Opened during the walk.", parent, nullptr, MessageDlg::kPlain,
                       nullptr, u"");
        }
    }
    bool opened = false;
};

TEST_F(MessageDlgTest, BoxOpenedDuringTheFrameWalkJoinsTheTreeSafely) {
    // Asks for capacity equal to size, so that adding the opener fills the list and then adding
    // the box forces the vector to reallocate in the middle of the walk.
    root.children.shrink_to_fit();
    auto* opener = add(new BoxOpener());
    root.children.shrink_to_fit();  // the next child moves the list
    // The first step opens the box. The second step walks the tree again with the box now in it.
    advance(0.02);
    EXPECT_TRUE(opener->opened);
    EXPECT_NE(lastBox(), nullptr);
    advance(0.02);
}

TEST_F(MessageDlgTest, PressOutsideFlashesSixStepsEndingBlueAndReachesNothing) {
    SpyControl::Journal journal;
    // The spy control covers 0,0 to 99,99, outside the centred box. The press at 10,10 lands on
    // it.
    add(new SpyControl("under", &journal, WFRect{0, 0, 99, 99}));
    messageBox(u"Notice", u"Look here.", &root, nullptr, MessageDlg::kPlain, nullptr, u"");
    MessageDlg* box = lastBox();
    // Drops any sound played on opening, so only the flash sound is counted.
    host.soundLog.clear();
    host.pressLeft(10, 10);
    host.releaseLeft(10, 10);
    // No journal line may mention "down": the box swallows the press, so the control underneath
    // never receives it.
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find("down"), std::string::npos) << line;
    }
    EXPECT_EQ(host.soundLog, std::vector<int32_t>{MessageDlg::kFlashSound});
    ASSERT_TRUE(box->flash.flashing);
    std::vector<uint32_t> colours;
    // Samples the first frame vertex's colour at 0.09-second steps. The flash alternates white and
    // blue for six steps, ends on blue and then holds blue.
    for (int i = 0; i < 8; ++i) {
        colours.push_back(colourVertices(box->frameVertices, 1)[0].colour);
        advance(0.09);
    }
    EXPECT_FALSE(box->flash.flashing);
    const uint32_t w = MessageDlg::kWhite, b = MessageDlg::kTitleBlue;
    EXPECT_EQ(colours, (std::vector<uint32_t>{w, b, w, b, w, b, b, b}));
}

TEST_F(MessageDlgTest, SpinnerTurnsEveryHalfSecondOnlyWhileVisible) {
    MessageDlg* box = makeBox(false, true, MessageDlg::kPlain);
    // Sets the last spin time to now, so turns are counted from this instant.
    box->spinnerStepTime = static_cast<float>(gCurrentTime.load());
    advance(0.3);
    EXPECT_EQ(box->spinnerText, u"\\");
    advance(0.3);
    EXPECT_EQ(box->spinnerText, u"|");
    box->hide();
    // While hidden the spinner holds still, even for a full second.
    advance(1.0);
    EXPECT_EQ(box->spinnerText, u"|");
    box->show();
    // After the box is shown again, the next frame turns the spinner at once, because more than
    // half a second has passed since the last turn.
    advance(0.1);
    EXPECT_EQ(box->spinnerText, u"/");
}

}  // namespace
