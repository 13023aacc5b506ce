// The game screen's tutorial road over a stand-in course: the button opens the question, the
// question the list, the list starts a lesson in the lesson panel; the frame update shows the
// list again after a lesson and the finished box after the last; ending the tutorial restarts
// the game with the options the course kept.
#include <gtest/gtest.h>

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
