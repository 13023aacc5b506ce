// The game screen's tutorial road over a stand-in course: the button opens the question, the
// question the list, the list starts a lesson in the lesson panel; the frame update shows the
// list again after a lesson and the finished box after the last; ending the tutorial restarts
// the game with the options the course kept.
#include <gtest/gtest.h>

#include "client/client_game.h"
#include "client/hud_resources.h"
#include "screens/lesson_list_dlg.h"
#include "screens/message_dlg.h"
#include "screens/screen_game_tutorial.h"
#include "screens/tutorial_course.h"
#include "screens/tutorial_lesson_dlg.h"
#include "support/game_screen_fixture.h"
#include "ui/check_box.h"
#include "ui/label.h"
#include "ui/menu_button.h"

namespace {

class StandInCourse : public TutorialCourse {
public:
    void nextLesson() override {}
    void onSkipDialogOpened() override {}
    void onSkipDialogClosed() override {}
    void restartStoppedMusic() override {}
    int32_t getState() const override { return state; }
    void setState(int32_t s) override { state = s; }
    void buildLessons(const CMNGameOptions& options) override {
        saved = options;
        ++builds;
    }
    int32_t getLessonCount() const override { return 3; }
    std::u16string getLessonTitle(int32_t i) const override {
        return std::u16string(1, char16_t(u'A' + i));
    }
    const std::u16string& getGettingStartedText() const override { return gettingStarted; }
    bool isLessonAdvanced() const override { return advanced; }
    void startLesson() override { ++starts; }
    void clearLessons() override { ++clears; }
    const CMNGameOptions& getSavedOptions() const override { return saved; }
    void update(float) override { ++updates; }
    void showGoalReminder() override { ++reminders; }
    void setDialog(TutorialLessonDlg* d) override { dialog = d; }

    int32_t state = 0;
    bool advanced = false;
    int builds = 0, starts = 0, clears = 0, updates = 0, reminders = 0;
    CMNGameOptions saved;
    std::u16string gettingStarted = u"Getting started";
    TutorialLessonDlg* dialog = nullptr;
};

class GameScreenTutorialTest : public qvtest::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        makeGameScreen = [this] {
            auto made = std::make_unique<WFScreenGameTutorial>(&course);
            tutorialScreen = made.get();
            return std::unique_ptr<WFScreenGameImpl>(std::move(made));
        };
        build();
        startPlaying();
    }
    StandInCourse course;
    WFScreenGameTutorial* tutorialScreen = nullptr;
};

TEST_F(GameScreenTutorialTest, TheButtonLeadsThroughTheQuestionAndTheListToALesson) {
    EXPECT_EQ(course.dialog, tutorialScreen->lessonDlg);
    ASSERT_TRUE(screen->tutorialButton->visible);
    screen->onTutorialButton();
    EXPECT_TRUE(screen->tutorialQuestionBox->visible);
    EXPECT_TRUE(game->tutorialMode);
    screen->tutorialQuestionBox->onOk();
    LessonListDlg* list = tutorialScreen->lessonList;
    EXPECT_TRUE(list->visible);
    EXPECT_EQ(course.builds, 1);
    EXPECT_EQ(course.state, TutorialCourse::eListShown);
    EXPECT_EQ(list->title, u"Getting started");
    EXPECT_EQ(list->rowCount, 3);
    EXPECT_EQ(list->rowLabels[1]->text, u"2) B");
    EXPECT_EQ(list->selectedRow, 0);
    list->onOk();
    EXPECT_EQ(course.state, TutorialCourse::eRunning);
    EXPECT_EQ(course.starts, 1);
    EXPECT_FALSE(list->visible);
    EXPECT_TRUE(tutorialScreen->lessonDlg->visible);
    EXPECT_EQ(tutorialScreen->lessonDlg->rect, (WFRect{400, 30, 849, 150}));
    tutorialScreen->setLessonPanelLeft(true);
    EXPECT_EQ(tutorialScreen->lessonDlg->rect, (WFRect{30, 30, 479, 150}));

    // The lesson was left: the next frame shows the list with the first row ticked.
    course.state = TutorialCourse::eNextReady;
    course.advanced = true;
    frame();
    EXPECT_TRUE(list->visible);
    EXPECT_FALSE(tutorialScreen->lessonDlg->visible);
    EXPECT_TRUE(list->rowChecks[0]->checked);
    EXPECT_EQ(list->selectedRow, 1);
    EXPECT_EQ(course.state, TutorialCourse::eListShown);
    EXPECT_EQ(course.builds, 1);
}

// The lesson panel keeps clear of the scoreboard in the top right corner (128 pixels wide, from
// the right edge) on every window the game allows; from 1024 pixels up it stands 400 from the
// left, and the high place stays at 30 whatever the width.
TEST(LessonPanelLayout, ClearsTheScoreboardAndMovesOnlyWhenItMust) {
    struct Case {
        int32_t width;
        bool left;
        WFRect expected;
    };
    for (const Case& c : {
             Case{935, false, WFRect{348, 30, 797, 150}},  // the smallest window
             Case{986, false, WFRect{399, 30, 848, 150}},
             Case{987, false, WFRect{400, 30, 849, 150}},  // from here on where it always stood
             Case{1024, false, WFRect{400, 30, 849, 150}},
             Case{1280, false, WFRect{400, 30, 849, 150}},
             Case{1920, false, WFRect{400, 30, 849, 150}},
             Case{935, true, WFRect{30, 30, 479, 150}},
             Case{1280, true, WFRect{30, 30, 479, 150}},
         }) {
        const WFRect r = WFScreenGameTutorial::lessonPanelRect(c.width, c.left);
        EXPECT_EQ(r, c.expected) << c.width << (c.left ? " left" : "");
        // The shadow one pixel right of the frame, then the gap, then the scoreboard.
        EXPECT_LE(r.right + 1 + WFScreenGameTutorial::kScoreboardGap,
                  c.width - HudResources::kPanelWidth - 1)
            << c.width;
    }
}

TEST_F(GameScreenTutorialTest, AtTheSmallestWindowThePanelStandsLeftOfTheScoreboard) {
    host.width = 935;
    host.height = 690;
    clientHost.width = 935;
    manager->setBounds(WFRect{0, 0, 934, 689});
    manager->restoreDeviceObjectsTree();
    screen->onTutorialButton();
    screen->tutorialQuestionBox->onOk();
    tutorialScreen->lessonList->onOk();
    const WFRect& panel = tutorialScreen->lessonDlg->rect;
    EXPECT_EQ(panel, WFScreenGameTutorial::lessonPanelRect(935, false));
    const float scoreboard = game->hud()->quad(HudResources::kScoreHeader).left;
    EXPECT_EQ(scoreboard, 935 - HudResources::kPanelWidth);
    EXPECT_LT(static_cast<float>(panel.right + 1), scoreboard);
    EXPECT_EQ(panel.top, WFScreenGameTutorial::kPanelTop) << "only the left edge moves";
}

TEST_F(GameScreenTutorialTest, TheLastLessonEndsInTheFinishedBoxAndLeavingRestarts) {
    screen->onTutorialButton();
    screen->tutorialQuestionBox->onOk();
    course.saved.players = 1;
    course.saved.type = eGameKlondike;
    course.saved.requestedType = eGameKlondike;
    course.saved.difficulty = eDifficultyEasy;
    tutorialScreen->lessonList->onOk();
    course.state = TutorialCourse::eAllDone;
    frame();
    EXPECT_TRUE(screen->finishedBox->visible);
    EXPECT_EQ(course.state, TutorialCourse::eDoneReported);
    screen->finishedBox->onOk();
    EXPECT_EQ(course.state, TutorialCourse::eOff);
    EXPECT_EQ(course.clears, 1);
    EXPECT_FALSE(game->tutorialMode);
    EXPECT_FALSE(screen->finishedBox->visible);
    settleLoad();
}

TEST_F(GameScreenTutorialTest, EndingFromTheListAsksAndNoKeepsTheList) {
    screen->onTutorialButton();
    screen->tutorialQuestionBox->onOk();
    tutorialScreen->lessonList->onCancel();
    EXPECT_TRUE(screen->quitTutorialBox->visible);
    screen->quitTutorialBox->onCancel();
    EXPECT_FALSE(screen->quitTutorialBox->visible);
    EXPECT_TRUE(tutorialScreen->lessonList->visible);
    EXPECT_EQ(course.clears, 0);
}

// Yes on the question over the list: the list must not stay behind as an unseen modal level
// that swallows every click on the restarted game.
TEST_F(GameScreenTutorialTest, EndingFromTheListWithYesLeavesNoModalLevel) {
    screen->onTutorialButton();
    screen->tutorialQuestionBox->onOk();
    tutorialScreen->lessonList->onCancel();
    screen->quitTutorialBox->onOk();
    EXPECT_EQ(course.state, TutorialCourse::eOff);
    EXPECT_FALSE(tutorialScreen->lessonList->visible);
    EXPECT_FALSE(screen->quitTutorialBox->visible);
    EXPECT_EQ(host.modalTop(), nullptr);
    settleLoad();
}

}  // namespace
