/*
 * Holds what every tutorial lesson shares: the start sequence, clearing texts on finish, the goal
 * shown through the manager, the try-again box with its pause, hint slots and the
 * scripted-opponent delay. Most calls pass straight to the manager or the host. The paused flag
 * ties showTryAgain to onTryAgainClosed.
 */
#include "tutorial/lesson.h"

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_lesson_dlg.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

// The skip button comes up before the lesson lays out its deal, and stopped music restarts after
// it.
void CLILesson::start() {
    manager->showSkipButton();
    setupDeal();
    manager->restartStoppedMusic();
}

void CLILesson::finish() {
    title.clear();
    // Goes through setGoal so the manager's shown goal is emptied too, not just the field.
    setGoal(std::u16string());
    description.clear();
}

void CLILesson::setGoal(const std::u16string& text) {
    goal = text;
    if (manager != nullptr) {
        manager->showGoal(goal);
    }
}

void CLILesson::showTryAgain() {
    // A call while the box is open does nothing, so only one box and one pause exist at a time.
    if (paused) {
        return;
    }
    host->pauseGame();
    host->pauseFrogPileTimers();
    paused = true;
    manager->refreshAnswers();
    // The box may outlive the lesson list; the manager finds the lesson it belongs to.
    auto* callback =
        new WFMemberCallback<CLITutorialManager>(manager, &CLITutorialManager::onTryAgainBoxClosed);
    const std::u16string message = host->text(u"lesson.currentGoal") + u"\n" + goal;
    if (TutorialLessonDlg* dialog = manager->getDialog()) {
        messageBox(host->text(u"lesson.tryAgain"), message, dialog, callback,
                   MessageDlg::kExclamation, nullptr, std::u16string());
    } else {
        // No box opened to take the callback, so it is deleted here.
        delete callback;
        gLog.log(2, u"CLILesson::showTryAgain without a lesson dialog");
    }
    onTryAgainShown();
}

void CLILesson::onTryAgainClosed() {
    manager->restartStoppedMusic();
    host->resumeGame();
    paused = false;
    manager->refreshAnswers();
    onTryAgainClosedHook();
}

void CLILesson::showHint(std::u16string_view key, CLIHintPointer** slot, CMNPile* pile,
                         int32_t cardIndex, int32_t area, int32_t fan) {
    manager->showHint(key, slot, pile, cardIndex, area, fan);
}

void CLILesson::removeHint(CLIHintPointer** slot) {
    manager->removeSlotHint(slot);
}

void CLILesson::finishRemovingTwoHints() {
    removeHint(&firstHint);
    removeHint(&secondHint);
    CLILesson::finish();
}

void CLILesson::finishRemovingOneHint() {
    removeHint(&firstHint);
    CLILesson::finish();
}

void CLILesson::finishRemovingSpyHint() {
    removeHint(&spyHint);
    CLILesson::finish();
}

void CLILesson::resumeScriptedOpponents() {
    scriptPaused = false;
    // Resuming at a clock time of 10.0 lets the next scripted move come no earlier than 13.0.
    nextScriptedMoveTime = gCurrentTime.load() + kScriptedResumeSeconds;
}
