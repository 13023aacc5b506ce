// WFScreenGameTutorial: the game screen with the tutorial's road: the tutorial button opens
// the question and then the lesson list; the list starts the marked lesson in the lesson
// panel or ends the tutorial; the frame update shows the list again after each lesson and
// the finished box after the last; the pause shows the goal reminder. The course is reached
// only through TutorialCourse.
#pragma once

#include "screens/screen_game_impl.h"

class LessonListDlg;
class TutorialCourse;
class TutorialLessonDlg;

class WFScreenGameTutorial : public WFScreenGameImpl {
public:
    static constexpr int32_t kPanelTop = 30;
    static constexpr int32_t kPanelBottom = 150;
    static constexpr int32_t kPanelWidth = 450;
    static constexpr int32_t kPanelLeftHigh = 30;
    static constexpr int32_t kPanelLeftLow = 400;
    // Between the lesson panel's shadow and the scoreboard when a narrow screen moves the
    // panel left.
    static constexpr int32_t kScoreboardGap = 8;

    // The lesson panel on a screen `width` pixels wide: at the left (`left`) or at its usual
    // place, moved left only as far as it takes to keep clear of the scoreboard in the top right
    // corner.
    static WFRect lessonPanelRect(int32_t width, bool left);

    explicit WFScreenGameTutorial(TutorialCourse* tutorial) : course(tutorial) {}
    ~WFScreenGameTutorial() override;

    void oneTimeInit() override;
    void restoreDeviceObjects() override;
    void setLessonPanelLeft(bool left) override;

    void showLessonList() override;
    void leaveTutorial() override;
    void onEndTutorial() override;
    void updateTutorial(float seconds) override;
    void showGoalReminder() override;
    bool tutorialAvailable() const override { return course != nullptr; }
    void buildLessonList();
    void onStartLesson();
    void showTutorialFinished();

    TutorialCourse* course;
    LessonListDlg* lessonList = nullptr;
    TutorialLessonDlg* lessonDlg = nullptr;

private:
    void placeLessonPanel();
    void hideTutorialDialogs();
};
