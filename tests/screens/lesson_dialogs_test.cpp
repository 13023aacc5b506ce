// The tutorial lesson panel and the lesson list: their quads and titles, the re-layout on a
// new rectangle, the skip question and the continue button, the rows and their marker, the
// button widths and the frame's flash.
#include <gtest/gtest.h>

#include "foundation/app_clock.h"
#include "screens/lesson_list_dlg.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_course.h"
#include "screens/tutorial_lesson_dlg.h"
#include "support/controls_fixture.h"
#include "ui/check_box.h"
#include "ui/label.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

namespace {

// Stands in for the tutorial course. The four hooks that the dialogs call append a token to calls,
// so a test can compare the whole call sequence as one string. Every other override does nothing
// or returns an empty or zero value.
class FakeCourse : public TutorialCourse {
public:
    void nextLesson() override { calls += "next;"; }
    void onSkipDialogOpened() override { calls += "opened;"; }
    void onSkipDialogClosed() override { calls += "closed;"; }
    void restartStoppedMusic() override { calls += "music;"; }
    int32_t getState() const override { return 0; }
    void setState(int32_t) override {}
    void buildLessons(const CMNGameOptions&) override {}
    int32_t getLessonCount() const override { return 0; }
    std::u16string getLessonTitle(int32_t) const override { return {}; }
    const std::u16string& getGettingStartedText() const override { return text; }
    bool isLessonAdvanced() const override { return false; }
    void startLesson() override {}
    void clearLessons() override {}
    const CMNGameOptions& getSavedOptions() const override { return options; }
    void update(float) override {}
    void showGoalReminder() override {}
    void setDialog(TutorialLessonDlg*) override {}

    // Tokens in call order, for example "opened;closed;" after a skip that was declined.
    std::string calls;
    std::u16string text;
    CMNGameOptions options;
};

class LessonDialogsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Starts the shared clock at a known value, so the frame flash in the last test is timed
        // from 10.0.
        gCurrentTime = 10.0;
    }
    // Readies a dialog the way the host does: added, its tree initialised, its device objects
    // made, and only then given its rectangle, so the rectangle's layout is what each test sees.
    // The same pointer is returned.
    template <typename T>
    T* build(T* dialog, int32_t top, int32_t left, int32_t bottom, int32_t right) {
        add(dialog);
        dialog->oneTimeInitTree();
        makeDeviceObjects(dialog);
        dialog->setRect(top, left, bottom, right);
        return dialog;
    }
    // Reads 16 colour vertices, enough for four quads of four corners each. Each position is
    // truncated to int.
    std::vector<At> quads(qv::gfx::VertexBufferId buffer) {
        std::vector<At> out;
        for (const ColourVertex& v : colourVertices(buffer, 16)) {
            out.push_back(At{int32_t(v.x), int32_t(v.y), v.colour});
        }
        return out;
    }
    // Each strip as (left, top, right, bottom, colour).
    std::vector<std::array<int64_t, 5>> strips(qv::gfx::VertexBufferId buffer) {
        std::vector<At> q = quads(buffer);
        std::vector<std::array<int64_t, 5>> out;
        // Each group of four vertices gives one strip. The first vertex supplies left and bottom,
        // the second supplies top, and the third supplies right. The `s + 3` bound drops any
        // partial group at the end.
        for (size_t s = 0; s + 3 < q.size(); s += 4) {
            out.push_back({q[s].x, q[s + 1].y, q[s + 2].x, q[s].y, q[s].colour});
        }
        return out;
    }
    FakeCourse course;
};

using Strips = std::vector<std::array<int64_t, 5>>;

TEST_F(LessonDialogsTest, LessonPanelLaysOutItsQuadsButtonAndTextAndFollowsItsRect) {
    // The rectangle is top 30, left 400, bottom 150, right 849.
    auto* dlg = build(new TutorialLessonDlg(), 30, 400, 150, 849);
    // The frame strip starts at y 5, 25 above the rectangle's top. The body sits 1 inside the
    // frame. The two translucent shadow strips lie on the bottom (y 150 to 152) and the right (x
    // 849 to 850).
    EXPECT_EQ(strips(dlg->quadBuffer), (Strips{{400, 5, 849, 150, 0xff004966},
                                               {401, 31, 848, 149, 0xffc1c1c1},
                                               {402, 150, 850, 152, 0x96282828},
                                               {849, 32, 850, 150, 0x96282828}}));
    // The button's right and bottom edges are 11 inside the rectangle: 849 - 11 = 838 and 150 - 11
    // = 139. The text box is 10 in from the left edge. The confirmation's rectangle does not
    // depend on the dialog's.
    EXPECT_EQ(dlg->button->rect, (WFRect{709, 110, 838, 139}));
    EXPECT_EQ(dlg->textBox->rect, (WFRect{410, 40, 839, 100}));
    EXPECT_EQ(dlg->confirmation->rect, (WFRect{420, 200, 750, 300}));
    // The same width, moved 370 to the left, so the button's left goes from 709 to 339.
    dlg->setRect(30, 30, 150, 479);
    EXPECT_EQ(dlg->button->rect.left, 339);
    EXPECT_EQ(dlg->textBox->rect.left, 40);
    EXPECT_EQ(strips(dlg->quadBuffer)[0][0], 30);
}

TEST_F(LessonDialogsTest, LessonPanelDrawsItsTitleOnlyWhenSet) {
    auto* dlg = build(new TutorialLessonDlg(), 30, 400, 150, 849);
    // Discards the text drawn while the dialog was being built, so only the coming render is
    // counted.
    smallBold.takeDraws();
    dlg->render();
    EXPECT_TRUE(smallBold.takeDraws().empty());
    dlg->title = u"Lesson 1 of 4";
    dlg->render();
    const auto draws = smallBold.takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, u"Lesson 1 of 4");
    // The title starts 5 right of the rectangle's left edge (400).
    EXPECT_EQ(draws[0].x, 405);
    EXPECT_EQ(draws[0].colour, 0xffffffffu);
}

TEST_F(LessonDialogsTest, SkipAsksFirstAndDecliningKeepsTheLesson) {
    auto* dlg = build(new TutorialLessonDlg(), 30, 400, 150, 849);
    dlg->setCourse(&course);
    dlg->setText(u"Goal:\nPlay");
    EXPECT_EQ(dlg->textBox->text, u"Goal:\nPlay");
    EXPECT_FALSE(dlg->confirmation->visible);
    // Pressing the button outside continue mode opens the confirmation as the top modal and
    // reports it as opened.
    dlg->onButton();
    EXPECT_TRUE(dlg->confirmation->visible);
    EXPECT_EQ(host.modalTop(), dlg->confirmation);
    EXPECT_EQ(course.calls, "opened;");
    // Declining hides the confirmation and reports it as closed.
    dlg->confirmation->onCancel();
    EXPECT_FALSE(dlg->confirmation->visible);
    EXPECT_EQ(course.calls, "opened;closed;");
    dlg->onButton();
    dlg->confirmation->onOk();
    EXPECT_EQ(course.calls, "opened;closed;opened;next;") << "no closed hook on a confirmed skip";
}

TEST_F(LessonDialogsTest, ContinueNeverAsks) {
    auto* dlg = build(new TutorialLessonDlg(), 30, 400, 150, 849);
    dlg->setCourse(&course);
    dlg->setContinueMode();
    EXPECT_TRUE(dlg->continueMode);
    dlg->onButton();
    EXPECT_FALSE(dlg->confirmation->visible);
    // In continue mode the button advances and restarts the music straight away, and no
    // confirmation is shown.
    EXPECT_EQ(course.calls, "next;music;");
    dlg->setTextColor(0xffffff00);
    dlg->setBackgroundColor(0xff004966);
    EXPECT_EQ(dlg->textBox->textColour, 0xffffff00u);
    EXPECT_EQ(dlg->textBox->backgroundColour, 0xff004966u);
}

class LessonListTest : public LessonDialogsTest {
protected:
    LessonListDlg* list() {
        // The list's rectangle is top 200, left 200, bottom 600, right 760. It has three rows and
        // is advanced once, so row 0 is the current row.
        auto* dlg = build(new LessonListDlg(), 200, 200, 600, 760);
        for (const char16_t* t : {u"1) One", u"2) Two", u"3) Three"}) {
            dlg->addLesson(t);
        }
        dlg->advance();
        return dlg;
    }
};

TEST_F(LessonListTest, RowsTickAndTheMarkerFollows) {
    LessonListDlg* dlg = list();
    EXPECT_EQ(dlg->rowCount, 3);
    EXPECT_EQ(dlg->selectedRow, 0);
    EXPECT_EQ(dlg->rowLabels[0]->textColour, 0xff000000u);
    EXPECT_EQ(dlg->rowLabels[1]->textColour, LessonListDlg::kRowColour);
    EXPECT_TRUE(dlg->marker->visible);
    EXPECT_EQ(dlg->marker->rect.top, dlg->rowLabels[0]->rect.top);
    // The marker ends 4 left of the check boxes, which sit 70 in from the left edge.
    EXPECT_EQ(dlg->marker->rect.right, 200 + 70 - 4);
    EXPECT_FALSE(dlg->rowChecks[0]->checked);
    // Labels past rowCount stay hidden.
    EXPECT_FALSE(dlg->rowLabels[3]->visible);
    // The first check box is 40 below the top and 17 by 18. Its label starts 4 past the box's
    // right edge (287 + 4 = 291). Each later row starts 10 below the label above it.
    EXPECT_EQ(dlg->rowChecks[0]->rect, (WFRect{270, 240, 287, 258}));
    EXPECT_EQ(dlg->rowLabels[0]->rect.left, 291);
    EXPECT_EQ(dlg->rowChecks[1]->rect.top, dlg->rowLabels[0]->rect.bottom + 10);
    // Advancing ticks the current row, selects the next one and moves the marker, and the row it
    // leaves takes kRowColour.
    dlg->advance();
    EXPECT_TRUE(dlg->rowChecks[0]->checked);
    EXPECT_EQ(dlg->selectedRow, 1);
    EXPECT_EQ(dlg->rowLabels[0]->textColour, LessonListDlg::kRowColour);
    EXPECT_EQ(dlg->marker->rect.top, dlg->rowLabels[1]->rect.top);
    // Clearing empties the list and hides both the marker and the labels.
    dlg->clearLessons();
    EXPECT_EQ(dlg->rowCount, 0);
    EXPECT_FALSE(dlg->marker->visible);
    EXPECT_FALSE(dlg->rowLabels[0]->visible);
}

TEST_F(LessonListTest, ButtonsShareTheWiderWidthOnTheNextRender) {
    LessonListDlg* dlg = list();
    dlg->render();
    // The buttons' own texts (the language's, when loaded) are narrow: the least width or
    // the wider of the two.
    const auto widthOf = [](const std::u16string& text) {
        // Six per character plus 20, with a floor of 50.
        return std::max(50, int32_t(text.size()) * 6 + 20);
    };
    const int32_t narrow = std::max(widthOf(dlg->okText), widthOf(dlg->cancelText));
    EXPECT_EQ(dlg->okWidth, narrow);
    dlg->setOkText(u"Start the marked lesson now");
    EXPECT_EQ(dlg->okWidth, narrow) << "laid out on the next render";
    dlg->render();
    const int32_t wide =
        int32_t(std::u16string_view(u"Start the marked lesson now").size()) * 6 + 20;
    EXPECT_EQ(dlg->okWidth, wide);
    EXPECT_EQ(dlg->cancelWidth, wide);
    // The cancel button ends 4 left of the right edge (756), its top is 573 and its bottom is 596.
    // The OK button ends 4 before the cancel button starts (574 - 4 = 570).
    EXPECT_EQ(dlg->cancelButton->rect, (WFRect{760 - 4 - wide, 573, 756, 596}));
    EXPECT_EQ(dlg->okButton->rect.right, 760 - 4 - wide - 4);
}

TEST_F(LessonListTest, ButtonsCallBackAndFocusGoesToOk) {
    LessonListDlg* dlg = list();
    CallCounter ok, cancel;
    dlg->setOkCallback(ok.callback());
    dlg->setCancelCallback(cancel.callback());
    dlg->onOk();
    dlg->onCancel();
    dlg->onCancel();
    EXPECT_EQ(ok.calls, 1);
    EXPECT_EQ(cancel.calls, 2);
    // Once the dialog is modal, focusing it passes focus on to its OK button.
    dlg->doModal();
    host.setFocus(dlg, false, false);
    EXPECT_EQ(host.focusControl(), dlg->okButton);
}

TEST_F(LessonListTest, AClickOutsideFlashesTheFrameThreeTimes) {
    LessonListDlg* dlg = list();
    // A click outside plays sound 14 and starts the flash. The frame quad turns white at once.
    dlg->onClickOutsideModal();
    EXPECT_EQ(host.soundLog, (std::vector<int32_t>{14}));
    std::vector<uint32_t> seen{quads(dlg->quadBuffer)[0].colour};
    // Each of the eight steps moves the shared clock and the dialog by 0.09 s.
    for (int i = 0; i < 8; ++i) {
        gCurrentTime = gCurrentTime.load() + 0.09;
        dlg->frameMove(0.09f);
        seen.push_back(quads(dlg->quadBuffer)[0].colour);
    }
    const uint32_t w = 0xffffffff, t = 0xff004966;
    // The frame alternates every step and shows white three times, then stays the frame colour.
    EXPECT_EQ(seen, (std::vector<uint32_t>{w, t, w, t, w, t, t, t, t}));
    dlg->onClickOutsideModal();
    // Hiding the dialog during a flash stops it.
    dlg->hide();
    EXPECT_FALSE(dlg->flash.flashing);
}

}  // namespace
