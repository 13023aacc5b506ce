#include "ai/headless_table.h"

#include <thread>

#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "model/game_instance.h"
#include "model/player.h"

AIHeadlessTable::AIHeadlessTable(CMNGameInstance& game, AISolverManager& manager,
                                 double frameSeconds, int maxBatchesPerFrame)
    : game_(game),
      manager_(manager),
      frameSeconds_(frameSeconds),
      maxBatchesPerFrame_(maxBatchesPerFrame) {}

void AIHeadlessTable::start() {
    for (const auto& player : game_.players) {
        player->isComputer = true;
    }
    game_.setGameState(eGameStateCountDown);
    gCurrentTime = gCurrentTime.load() + CMNGameInstance::kCountDownSeconds;
    game_.setGameState(eGameStatePlay);
    manager_.startGame(game_);
}

void AIHeadlessTable::runFrame() {
    if (manager_.host().queues.queuedMoveCount(0) == 0 && !manager_.isLocalPlayerRequested()) {
        manager_.requestHint();
    }
    if (manager_.isThreadRunning()) {
        while (!manager_.isIdle() || manager_.hasWork()) {
            std::this_thread::yield();
        }
    } else {
        for (int b = 0; b < maxBatchesPerFrame_ && manager_.runBatch(); ++b) {
        }
    }
    gCurrentTime = gCurrentTime.load() + frameSeconds_;
    const int32_t seats = static_cast<int32_t>(game_.players.size());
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
