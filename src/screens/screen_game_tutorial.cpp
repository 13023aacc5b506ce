/*
 * Runs the tutorial on top of the game screen. oneTimeInit builds the lesson list and the lesson
 * panel as hidden, disabled children and hands the panel to the course. showLessonList rebuilds
 * the list when it is marked stale, shows it modally and dims the table. onStartLesson swaps the
 * list for the panel and starts the course's lesson. updateTutorial checks the course state each
 * frame to bring back the list or the finished box, and leaveTutorial puts back the saved options
 * and restarts the game.
 */
#include "screens/screen_game_tutorial.h"

#include <algorithm>

#include "client/client_game.h"
#include "client/hud_resources.h"
#include "foundation/string_utils.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "screens/lesson_list_dlg.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_course.h"
#include "screens/tutorial_lesson_dlg.h"
#include "ui/callback.h"
#include "ui/control_builders.h"
#include "ui/control_host.h"
#include "ui/menu_button.h"

namespace {

constexpr int32_t kOpenSound = 11;
constexpr int32_t kCloseSound = 9;

}  // namespace

// The course comes from outside and holds a pointer to the lesson panel, so that pointer is
// cleared before the screen and its children go.
WFScreenGameTutorial::~WFScreenGameTutorial() {
    if (course != nullptr) {
        course->setDialog(nullptr);
    }
}

void WFScreenGameTutorial::oneTimeInit() {
    WFScreenGameImpl::oneTimeInit();
    lessonList = new LessonListDlg();
    addChild(lessonList);
    lessonList->oneTimeInitTree();
    lessonList->setOkText(gResourceManager.getText(u"gameScreen.startLesson"));
    lessonList->setCancelText(gResourceManager.getText(u"gameScreen.endTutorial"));
    lessonList->setOkCallback(memberCall(this, &WFScreenGameTutorial::onStartLesson));
    lessonList->setCancelCallback(memberCall(this, &WFScreenGameTutorial::onEndTutorial));
    lessonList->disable();
    lessonList->hide();
    lessonDlg = new TutorialLessonDlg();
    addChild(lessonDlg);
    lessonDlg->oneTimeInitTree();
    // The panel gets the course even when it is null, but the course gets the panel only when
    // there is a course.
    lessonDlg->setCourse(course);
    lessonDlg->disable();
    lessonDlg->hide();
    if (course != nullptr) {
        course->setDialog(lessonDlg);
    }
}

void WFScreenGameTutorial::restoreDeviceObjects() {
    WFScreenGameImpl::restoreDeviceObjects();
    if (lessonList != nullptr) {
        lessonList->setRect(200, 200, 600, 760);
    }
    placeLessonPanel();
}

WFRect WFScreenGameTutorial::lessonPanelRect(int32_t width, bool left) {
    // Clamps the left edge to [30, 400]. If the room left of the scoreboard, panel and gap gives
    // 500, the panel sits at 400; if it gives 200, at 200; if it is negative on a narrow screen,
    // at 30.
    int32_t x = kPanelLeftHigh;
    if (!left) {
        // The panel's shadow is one pixel right of its frame.
        const int32_t clear = width - HudResources::kPanelWidth - kScoreboardGap - kPanelWidth - 1;
        x = std::max(kPanelLeftHigh, std::min(kPanelLeftLow, clear));
    }
    return WFRect{x, kPanelTop, x + kPanelWidth - 1, kPanelBottom};
}

void WFScreenGameTutorial::placeLessonPanel() {
    if (lessonDlg == nullptr) {
        return;
    }
    // The scoreboard is laid out on the back buffer's width.
    const int32_t width = app != nullptr ? static_cast<int32_t>(app->backBufferWidth()) : 1024;
    const WFRect r = lessonPanelRect(width, lessonPanelLeft);
    lessonDlg->setRect(r.top, r.left, r.bottom, r.right);
}

void WFScreenGameTutorial::setLessonPanelLeft(bool left) {
    lessonPanelLeft = left;
    placeLessonPanel();
    // The device objects are rebuilt only while a device exists; otherwise restoreDeviceObjects
    // places the panel later.
    if (lessonDlg != nullptr && lessonDlg->device != nullptr) {
        lessonDlg->invalidateDeviceObjectsTree();
        lessonDlg->restoreDeviceObjectsTree();
    }
}

void WFScreenGameTutorial::hideTutorialDialogs() {
    for (WFControl* c : {static_cast<WFControl*>(lessonList), static_cast<WFControl*>(lessonDlg)}) {
        if (c != nullptr) {
            c->hide();
            c->disable();
        }
    }
}

void WFScreenGameTutorial::buildLessonList() {
    // The flag is cleared before the early return, so a missing course or table does not start a
    // rebuild every time the list is shown.
    lessonListStale = false;
    CLIGameInstance* table = game();
    if (course == nullptr || table == nullptr) {
        return;
    }
    course->buildLessons(table->options);
    lessonList->centerInRoot();
    lessonList->clearLessons();
    for (int32_t i = 0; i < course->getLessonCount(); ++i) {
        // Lessons are numbered from 1, as in "1) " followed by the title.
        lessonList->addLesson(intToWString(i + 1) + u") " + course->getLessonTitle(i));
    }
    lessonList->advance();
}

void WFScreenGameTutorial::showLessonList() {
    tutorialQuestionOpen = false;
    // Both boxes are hidden because the list can be reached from the tutorial question or from the
    // finished box.
    for (MessageDlg* box : {tutorialQuestionBox, finishedBox}) {
        box->hide();
        box->disable();
    }
    lessonDlg->hide();
    lessonDlg->disable();
    if (lessonListStale) {
        buildLessonList();
    }
    if (course == nullptr) {
        return;
    }
    if (course->isLessonAdvanced()) {
        lessonList->advance();
    }
    lessonList->enable();
    lessonList->show();
    lessonList->title = course->getGettingStartedText();
    lessonList->doModal();
    if (app != nullptr) {
        app->playSound(kOpenSound);
    }
    lessonList->focusOkButton();
    dim();
    // Moving the course off eNextReady keeps the next frame's updateTutorial from opening the list
    // again.
    course->setState(TutorialCourse::eListShown);
}

void WFScreenGameTutorial::onStartLesson() {
    // With no lessons, the start button does nothing and the list stays open.
    if (course == nullptr || course->getLessonCount() == 0) {
        return;
    }
    course->setState(TutorialCourse::eRunning);
    lessonList->hide();
    lessonList->disable();
    lessonDlg->enable();
    lessonDlg->show();
    undim();
    course->startLesson();
}

void WFScreenGameTutorial::onEndTutorial() {
    // The quit question opens modally over the list; closing it goes through leaveTutorial or the
    // base class's cancel handler.
    quitTutorialBox->doModal();
    quitTutorialBox->enable();
    quitTutorialBox->show();
    if (app != nullptr) {
        app->setFocus(quitTutorialBox, false, false);
    }
}

void WFScreenGameTutorial::showTutorialFinished() {
    tutorialQuestionBox->hide();
    tutorialQuestionBox->disable();
    hideTutorialDialogs();
    finishedBox->centerInRoot();
    finishedBox->setKind(MessageDlg::kQuestion);
    finishedBox->enable();
    finishedBox->show();
    finishedBox->setMessage(gResourceManager.getText(u"gameScreen.readyToStartPlaying"));
    finishedBox->doModal();
    dim();
    if (app != nullptr) {
        app->playSound(kCloseSound);
    }
    finishedBox->focusOkButton();
    // Moving off eAllDone keeps updateTutorial from reopening this box every frame.
    course->setState(TutorialCourse::eDoneReported);
}

void WFScreenGameTutorial::leaveTutorial() {
    // The quit question stands over the lesson list; closed first, it lets the list's hiding
    // take the list's own modal level down too.
    quitTutorialBox->hide();
    quitTutorialBox->disable();
    gAudioManager.stopAllMusic();
    if (menuButton != nullptr) {
        menuButton->enable();
    }
    CLIGameInstance* table = game();
    if (course != nullptr) {
        course->setState(TutorialCourse::eOff);
        // The options are taken by value before clearLessons, then copied back into the table
        // before the restart.
        const CMNGameOptions saved = course->getSavedOptions();
        course->clearLessons();
        undim();
        if (table != nullptr) {
            table->leaveTutorialMode();
            table->copyOptions(saved);
            table->restartGame(false);
        }
    }
    hideTutorialDialogs();
    // resetScreen comes last, after the tutorial dialogs are gone, so the screen returns to its
    // plain state with no menu or box.
    resetScreen();
}

void WFScreenGameTutorial::updateTutorial(float seconds) {
    if (course == nullptr) {
        return;
    }
    course->update(seconds);
    if (course->getState() == TutorialCourse::eAllDone) {
        showTutorialFinished();
    } else if (course->getState() == TutorialCourse::eNextReady) {
        showLessonList();
    }
}

void WFScreenGameTutorial::showGoalReminder() {
    if (course != nullptr) {
        course->showGoalReminder();
    }
}
