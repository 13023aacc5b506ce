/*
 * Plays a game with no screen on the virtual clock gCurrentTime. start installs the table as the
 * game's move listener in front of the previous one, makes every player a computer and puts the
 * game in play. Each runFrame then lets the solver plan, advances the clock and ticks the players
 * and the game. onMoveApplied counts moves and spots moves that undo the same seat's previous move
 * before passing them on. The move count also decides when seat 0 asks for its next hint.
 */
#include "ai/headless_table.h"

#include <chrono>

#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "model/game_instance.h"
#include "model/player.h"

namespace {

// The solver thread always catches up; the wait is cut into slices only to stay finite.
constexpr std::chrono::milliseconds kCatchUpSlice{1000};

}  // namespace

AIHeadlessTable::AIHeadlessTable(CMNGameInstance& game, AISolverManager& manager,
                                 double frameSeconds, int maxBatchesPerFrame)
    : game_(game),
      manager_(manager),
      frameSeconds_(frameSeconds),
      maxBatchesPerFrame_(maxBatchesPerFrame) {}

AIHeadlessTable::~AIHeadlessTable() {
    // The saved listener is put back only while this table is still the game's listener; a
    // listener installed after start is left in place.
    if (listening_ && game_.moveListener == this) {
        game_.setMoveListener(next_);
    }
}

void AIHeadlessTable::start() {
    if (!listening_) {
        next_ = game_.moveListener;
        game_.setMoveListener(this);
        listening_ = true;
    }
    for (const auto& player : game_.players) {
        player->isComputer = true;
    }
    game_.setGameState(eGameStateCountDown);
    // The count-down is not waited out: the clock jumps past it in one step before play begins.
    gCurrentTime = gCurrentTime.load() + CMNGameInstance::kCountDownSeconds;
    game_.setGameState(eGameStatePlay);
    manager_.startGame(game_);
}

void AIHeadlessTable::onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to,
                                    int32_t cardCount, bool stockClick) {
    ++movesApplied_;
    if (player != nullptr && player->index >= 0 && player->index < kSeats) {
        LastMove& last = lastMove_[player->index];
        if (stockClick) {
            last = LastMove{};
        } else {
            // Example: seat 1 moves 3 cards from pile A to B, then 3 from B to A, which counts one
            // straight-back move. A stock click clears the record, so the move after it never
            // counts.
            if (last.from == to && last.to == from && last.count == cardCount) {
                ++straightBack_[player->index];
            }
            last = LastMove{from, to, cardCount};
        }
    }
    if (next_ != nullptr) {
        next_->onMoveApplied(player, from, to, cardCount, stockClick);
    }
}

int AIHeadlessTable::straightBackMoves(int32_t seat) const {
    return seat >= 0 && seat < kSeats ? straightBack_[seat] : 0;
}

void AIHeadlessTable::askHintWhenDue() {
    if (!localSeatPlays_) {
        return;
    }
    if (manager_.isLocalPlayerRequested() || manager_.host().queues.queuedMoveCount(0) != 0) {
        return;  // asked and not answered yet, or the answer is still being played
    }
    if (movesAtLastHint_ == movesApplied_) {
        return;  // nothing has changed since the last answer
    }
    movesAtLastHint_ = movesApplied_;
    ++hintsAsked_;
    manager_.requestHint();
}

void AIHeadlessTable::runFrame() {
    askHintWhenDue();
    if (manager_.isThreadRunning()) {
        while (!manager_.waitUntilCaughtUp(kCatchUpSlice)) {
        }
    } else {
        for (int b = 0; b < maxBatchesPerFrame_ && manager_.runBatch(); ++b) {
        }
    }
    gCurrentTime = gCurrentTime.load() + frameSeconds_;
    const int32_t seats = static_cast<int32_t>(game_.players.size());
    // The state check stops the loop once a tick ends play. Odd frames walk the seats from the
    // last: with 4 seats, frame 0 ticks 0,1,2,3 and frame 1 ticks 3,2,1,0.
    for (int32_t i = 0; i < seats && game_.getGameState() == eGameStatePlay; ++i) {
        CMNPlayer* player = game_.getPlayer(frame_ % 2 == 0 ? i : seats - 1 - i);
        player->thinkGate = false;
        player->update(frameSeconds_);
    }
    game_.update();
    ++frame_;
}

int AIHeadlessTable::runToEnd(int maxFrames) {
    while (frame_ < maxFrames && game_.getGameState() == eGameStatePlay) {
        runFrame();
    }
    return frame_;
}
