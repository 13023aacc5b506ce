// The last Ruvod Adad lesson: spying on the other players on a new shuffled game.
#include <algorithm>
#include <cmath>

#include "foundation/app_clock.h"
#include "model/game_types.h"
#include "model/player.h"
#include "tutorial/ruvod_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

CLILessonSpeedFrogSpyingOnOthers::CLILessonSpeedFrogSpyingOnOthers(std::u16string titleText) {
    title = std::move(titleText);
}

void CLILessonSpeedFrogSpyingOnOthers::setupDeal() {
    // The loading thread asks whether the opponents are scripted while it lays out the new
    // table: the answer (they are not) must stand before the deal.
    manager->refreshAnswers();
    manager->removeHint();  // the new deal clears the table the frog hint stands on
    host->settleTable();
    host->stopSolver();
    host->newPresetGame(3, eGameRuvodAdad, {});
}

double CLILessonSpeedFrogSpyingOnOthers::holdLeft() const {
    return holdDeadline - gCurrentTime.load();
}

std::u16string CLILessonSpeedFrogSpyingOnOthers::holdText() {
    const double left = holdLeft();
    if (left > 0) {
        return manager->getHoldForSecondsText(
            std::max(1, static_cast<int32_t>(std::floor(left + 0.5))));
    }
    return host->text(u"lesson.releaseToZoomOut");
}

// The goal and the hint of the stage that waits for a zoom on that player.
void CLILessonSpeedFrogSpyingOnOthers::aimAt(int32_t playerIndex) {
    const CMNPlayer* p = host->player(playerIndex);
    std::u16string text = manager->getClickOverPlayerText(p != nullptr ? p->name : u"");
    holdDeadline = gCurrentTime.load() + kHoldSeconds;
    text += u"  " + holdText();
    setGoal(text);
    showHint(u"tutorial.clickAreaAndHold", &spyHint, nullptr, -1, playerIndex, -1);
}

void CLILessonSpeedFrogSpyingOnOthers::start() {
    CLILesson::start();
    spyStage = 1;
    aimAt(1);
}

bool CLILessonSpeedFrogSpyingOnOthers::allowZoomIn(int32_t playerIndex) {
    if (spyStage != 1 && spyStage != 3) {
        return true;
    }
    const int32_t wanted = spyStage == 1 ? 1 : 2;
    if (playerIndex != wanted) {
        wrongPlayer = true;
        return true;
    }
    removeHint(&spyHint);
    wrongPlayer = false;
    ++spyStage;
    holdDeadline = gCurrentTime.load() + kHoldSeconds;
    setGoal(holdText());
    host->showHoldButtonPrompt(holdLeft());
    return true;
}

void CLILessonSpeedFrogSpyingOnOthers::update(float /*frameSeconds*/) {
    if (spyStage == 2 || spyStage == 4) {
        setGoal(holdText());
        host->showHoldButtonPrompt(holdLeft());
    }
}

void CLILessonSpeedFrogSpyingOnOthers::onZoomOut() {
    host->hideHoldButtonPrompt();
    if (!wrongPlayer && holdLeft() <= 0) {
        if (spyStage == 2) {
            spyStage = 3;
            aimAt(2);
        } else if (spyStage == 4) {
            spyStage = 5;
            completed = true;
        }
        return;
    }
    if (spyStage == 1 || spyStage == 2) {
        spyStage = 1;
        aimAt(1);
    } else if (spyStage == 3 || spyStage == 4) {
        spyStage = 3;
        aimAt(2);
    }
}
