// What the game screen and the two lesson dialogs ask of the tutorial: the course's state and
// lesson list, and the lesson dialog's answers. The tutorial library implements it; the
// screens never include that library, and the application hands the one course in.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_options.h"

class TutorialLessonDlg;

class TutorialCourse {
public:
    // 0 off, 1 lesson list shown, 2 a lesson runs, 3 all lessons done, 4 end reported, 5 the
    // next lesson waits for the list.
    enum State : int32_t {
        eOff = 0,
        eListShown = 1,
        eRunning = 2,
        eAllDone = 3,
        eDoneReported = 4,
        eNextReady = 5,
    };

    virtual ~TutorialCourse() = default;

    // The lesson dialog: skip confirmed or continue pressed; the skip question opened or was
    // declined; music the goal reminder stopped plays again (nothing when it still plays).
    virtual void nextLesson() = 0;
    virtual void onSkipDialogOpened() = 0;
    virtual void onSkipDialogClosed() = 0;
    virtual void restartStoppedMusic() = 0;

    // The game screen's road through the course.
    virtual int32_t getState() const = 0;
    virtual void setState(int32_t state) = 0;
    virtual void buildLessons(const CMNGameOptions& options) = 0;
    virtual int32_t getLessonCount() const = 0;
    virtual std::u16string getLessonTitle(int32_t index) const = 0;
    virtual const std::u16string& getGettingStartedText() const = 0;
    virtual bool isLessonAdvanced() const = 0;
    virtual void startLesson() = 0;
    virtual void clearLessons() = 0;
    virtual const CMNGameOptions& getSavedOptions() const = 0;
    virtual void update(float frameSeconds) = 0;
    virtual void showGoalReminder() = 0;
    // The dialog the lessons write their goals to; null when the game screen goes.
    virtual void setDialog(TutorialLessonDlg* dialog) = 0;
};
