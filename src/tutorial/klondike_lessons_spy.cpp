// Klondike lesson 6: the computer players play by themselves while the player learns to zoom
// in on an opponent's area by holding the button down over it for five seconds, first over
// player 1, then over player 2.
#include <algorithm>

#include "foundation/app_clock.h"
#include "resources/resource_manager.h"
#include "tutorial/klondike_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace {

constexpr int32_t kFirstStage = 1;   // pointing at player 1's area
constexpr int32_t kSecondStage = 3;  // pointing at player 2's area
constexpr int32_t kDoneStage = 5;

int32_t spiedPlayer(int32_t stage) {
    return stage <= 2 ? 1 : 2;
}

}  // namespace

CLILessonKlondikeSpyingOnOthers::CLILessonKlondikeSpyingOnOthers(CLITutorialManager& manager)
    : course(manager) {
    title = gResourceManager.getText(u"lesson.spyingOnOthers");
}

void CLILessonKlondikeSpyingOnOthers::setupDeal() {
    host->startSolver();
    setDescription(
        u"It's a good strategy to pay attention to your opponents' cards, so you need to know "
        u"how to zoom in to see their cards up close.");
}

void CLILessonKlondikeSpyingOnOthers::start() {
    CLILesson::start();
    enterSpyStage(kFirstStage);
}

double CLILessonKlondikeSpyingOnOthers::secondsLeft() const {
    return holdDeadline - gCurrentTime.load();
}

std::u16string CLILessonKlondikeSpyingOnOthers::holdText() const {
    const double left = secondsLeft();
    if (left <= 0) {
        return gResourceManager.getText(u"lesson.releaseToZoomOut");
    }
    return course.getHoldForSecondsText(std::max(1, static_cast<int32_t>(left + 0.5)));
}

void CLILessonKlondikeSpyingOnOthers::enterSpyStage(int32_t stage) {
    spyStage = stage;
    const int32_t player = spiedPlayer(stage);
    // The deadline first: the goal's hold text counts from it.
    holdDeadline = gCurrentTime.load() + kHoldSeconds;
    setGoal(course.getClickOverPlayerText(klondike::playerNameOf(course, player)) + u"  " +
            holdText());
    showHint(u"tutorial.clickAreaAndHold", &spyHint, nullptr, -1, player, -1);
}

bool CLILessonKlondikeSpyingOnOthers::allowZoomIn(int32_t playerIndex) {
    if (spyStage != kFirstStage && spyStage != kSecondStage) {
        return true;
    }
    if (playerIndex != spiedPlayer(spyStage)) {
        wrongPlayer = true;
        return true;
    }
    removeHint(&spyHint);
    wrongPlayer = false;
    ++spyStage;
    holdDeadline = gCurrentTime.load() + kHoldSeconds;
    setGoal(holdText());
    host->showHoldButtonPrompt(secondsLeft());
    return true;
}

void CLILessonKlondikeSpyingOnOthers::update(float /*frameSeconds*/) {
    if (spyStage == 2 || spyStage == 4) {
        setGoal(holdText());
        host->showHoldButtonPrompt(std::max(0.0, secondsLeft()));
    }
}

void CLILessonKlondikeSpyingOnOthers::onZoomOut() {
    host->hideHoldButtonPrompt();
    if (spyStage < kFirstStage || spyStage >= kDoneStage) {
        return;
    }
    if (wrongPlayer || secondsLeft() > 0) {
        enterSpyStage(spyStage <= 2 ? kFirstStage : kSecondStage);
        return;
    }
    if (spyStage == 2) {
        enterSpyStage(kSecondStage);
    } else if (spyStage == 4) {
        spyStage = kDoneStage;
        completed = true;
    }
}
