/*
 * Drives SpyLesson's stage counter. Odd stages wait for the zoom on a player, even stages time the
 * hold, and doneStage ends the lesson. askFor sets up a waiting stage's goal and hint, allowZoomIn
 * moves to the holding stage when the right player is zoomed, update refreshes the countdown while
 * holding, and onZoomOut decides whether the release counts. holdDeadline is shared by all of
 * them: askFor sets it and the correct zoom resets it.
 */
#include "tutorial/spy_lesson.h"

#include <algorithm>
#include <utility>

#include "foundation/app_clock.h"
#include "model/player.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

SpyLesson::SpyLesson(std::vector<int32_t> players) : spiedPlayers(std::move(players)) {}

std::u16string SpyLesson::spiedPlayerName(int32_t playerIndex) {
    const CMNPlayer* p = host->player(playerIndex);
    return p != nullptr ? p->name : std::u16string();
}

double SpyLesson::holdLeft() const {
    return holdDeadline - gCurrentTime.load();
}

std::u16string SpyLesson::holdText() {
    const double left = holdLeft();
    if (left <= 0) {
        return host->text(u"lesson.releaseToZoomOut");
    }
    // Rounds to whole seconds but never shows 0: 4.3 shows 4, and 0.2 shows 1.
    return manager->getHoldForSecondsText(std::max(1, static_cast<int32_t>(left + 0.5)));
}

void SpyLesson::askFor(int32_t stage) {
    spyStage = stage;
    const int32_t player = playerOfStage(stage);
    // The deadline first: the goal's hold text counts from it.
    holdDeadline = gCurrentTime.load() + kHoldSeconds;
    setGoal(manager->getClickOverPlayerText(spiedPlayerName(player)) + u"  " + holdText());
    showHint(u"tutorial.clickAreaAndHold", &spyHint, nullptr, -1, player, -1);
}

void SpyLesson::showHolding() {
    setGoal(holdText());
    host->showHoldButtonPrompt(holdLeft());
}

void SpyLesson::start() {
    CLILesson::start();
    wrongPlayer = false;
    if (spiedPlayers.empty()) {
        spyStage = doneStage();
        completed = true;
        return;
    }
    askFor(1);
}

bool SpyLesson::allowZoomIn(int32_t playerIndex) {
    // Outside a waiting stage every zoom is allowed and changes nothing.
    if (!isWaitingStage()) {
        return true;
    }
    if (playerIndex != playerOfStage(spyStage)) {
        wrongPlayer = true;
        return true;
    }
    removeHint(&spyHint);
    wrongPlayer = false;
    holdDeadline = gCurrentTime.load() + kHoldSeconds;
    ++spyStage;
    showHolding();
    return true;
}

void SpyLesson::update(float /*frameSeconds*/) {
    if (isHoldingStage()) {
        showHolding();
    }
}

void SpyLesson::onZoomOut() {
    host->hideHoldButtonPrompt();
    if (!isWaitingStage() && !isHoldingStage()) {
        return;
    }
    // From a holding stage, spyStage-1 is the same player's waiting stage, so the whole five
    // seconds start again.
    if (wrongPlayer || holdLeft() > 0) {
        // Released too early, or the zoom was on someone else: the same player again.
        askFor(isWaitingStage() ? spyStage : spyStage - 1);
        return;
    }
    // A waiting stage whose deadline has passed without a wrong zoom simply stays where it is.
    if (!isHoldingStage()) {
        return;
    }
    // With two players, a release at stage 4 reaches done stage 5, while a release at stage 2 asks
    // for stage 3.
    if (spyStage + 1 == doneStage()) {
        spyStage = doneStage();
        completed = true;
    } else {
        askFor(spyStage + 1);
    }
}
