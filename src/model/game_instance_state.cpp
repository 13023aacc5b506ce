// Game instance, game state: count-down, play and end, the shot clock with its late moves and
// the final phase. All times are seconds of gCurrentTime; the model never advances the clock.
#include "model/game_instance.h"

#include <cmath>

#include "foundation/app_clock.h"
#include "model/score_math.h"

// Only count-down and play set timers and arm the first move. Any other state is just stored.
void CMNGameInstance::setGameState(int32_t state) {
    gameState = state;
    const double now = gCurrentTime.load();
    if (state == eGameStateCountDown) {
        countDownStart = now;
        countDownEnd = now + kCountDownSeconds;
        firstMovePending = true;
        updateShotClock();
    } else if (state == eGameStatePlay) {
        playStart = now;
        firstMovePending = true;
        updateShotClock();
        // Shared piles count as just touched when play starts, so havePilesSettled holds them for
        // one settleInterval.
        resetSharedPileTimes();
    }
}

void CMNGameInstance::resetSharedPileTimes() {
    const double now = gCurrentTime.load();
    for (const auto& m : middlePiles) {
        m->lastTouched = now;
    }
    for (const auto& f : foundations) {
        f->lastTouched = now;
    }
}

// The allowance shrinks by one penalty for every div late moves, and it is floored at the minimum.
// Example for Klondike with 2 players: base 20 and div 2, so 5 late moves take 5 / 2 = 2 penalties
// off.
double CMNGameInstance::getLaterMoveSeconds() const {
    const double base = shotClockBaseSeconds(options.type, options.difficulty, options.players);
    const int32_t div = shotClockDivisor(options.type, options.difficulty, options.players);
    const double v = base - static_cast<double>(getLateMoveCount() / div) * kLateMovePenaltySeconds;
    return std::max(v, shotClockMinimumSeconds(options.type, options.difficulty, options.players));
}

void CMNGameInstance::getShotClockSecondsLeft(int32_t& seconds) const {
    if (gameState == eGameStatePlay) {
        // Outside play, the full first-move allowance is reported instead. Example: Klondike on
        // easy with 2 players gives 20 + 10 × 5 = 70 s.
        seconds = static_cast<int32_t>(std::trunc(shotClockDeadline - gCurrentTime.load()));
    } else {
        seconds = static_cast<int32_t>(std::trunc(
            shotClockFirstMoveSeconds(options.type, options.difficulty, options.players)));
    }
}

// Sets the next shot-clock deadline. It counts a late move, may switch on auto-finishing, and
// rounds the time left up to a whole step.
void CMNGameInstance::updateShotClock() {
    const double now = gCurrentTime.load();
    // When no move is possible, the deadline is fixed and the function returns before any late
    // move is counted or auto-finish is checked.
    if (!anyMovePossible()) {
        shotClockDeadline = now + kNoMoveShotClockSeconds;
        return;
    }
    const bool wasFinal = isAutoFinishing();
    if (!wasFinal) {
        for (const auto& p : players) {
            // The player's own word too: a card held off its layout may still keep it from
            // finishing.
            if (p->canAutoFinish() && p->canFinish()) {
                setAutoFinishing(true);
                break;
            }
        }
    }
    int32_t left = 0;
    getShotClockSecondsLeft(left);
    if (left <= kLateMoveSeconds) {
        lateMoveCount = addClamped(lateMoveCount, 1);
    }
    const double later = getLaterMoveSeconds();
    // This increment is undone right away for the first move, whose allowance resets the late
    // count to 0.
    if (firstMovePending) {
        shotClockDeadline = now + std::trunc(shotClockFirstMoveSeconds(
                                      options.type, options.difficulty, options.players));
        firstMovePending = false;
        lateMoveCount = 0;
        return;
    }
    if (isAutoFinishing() && !wasFinal) {
        shotClockDeadline = now + std::trunc(later);
        return;
    }
    // Once the time left is within the later-move allowance, auto-finishing turns on and the
    // deadline becomes just that allowance.
    if (left <= later) {
        setAutoFinishing(true);
        shotClockDeadline = now + std::trunc(later);
        return;
    }
    const int32_t step = shotClockStepSeconds(options.type, options.difficulty, options.players);
    // The excess over the allowance is rounded up to a multiple of step. Example: left 47, later
    // 20, step 10 gives x = 27, which rounds up to 30, so the deadline is now + 50.
    int32_t x = static_cast<int32_t>(std::trunc(left - later));
    while (step > 0 && x % step != 0) {
        ++x;
    }
    shotClockDeadline = now + std::trunc(x + later);
}
