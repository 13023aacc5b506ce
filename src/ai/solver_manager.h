// The computer opponents' front door and worker: the one solver manager, gAISolverManager. It
// owns the solver thread, the host that holds the move queues, the hint flag and the started
// game's options, the planner (solver) of the started game and the reporter that feeds the
// game's moves to the solver. The window thread reports moves, takes planned moves and asks
// for hints; the solver thread plans, in batches, for every computer player whose queue is
// empty, and for the local player when a hint is asked.
//
// Threads: startGame and stopGame may come from any thread (the table-loading thread starts
// a game, the window thread stops it) and are serialised with each other; the solver thread
// runs the batches. The queue lock and the hint lock are re-entrant and never held together.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "ai/ai_move.h"
#include "ai/game_planner.h"
#include "ai/move_reporter.h"
#include "ai/solver_host.h"
#include "model/computer_moves.h"
#include "platform/event.h"

class CMNGameInstance;

class AISolverManager : public CMNComputerMoveSource {
public:
    // How long stopping the thread waits for it to end before it is left detached.
    static constexpr std::chrono::milliseconds kThreadStopTimeout{7000};
    // The pause a batch takes before a computer player's search, giving a hint request that is
    // on its way the chance to go first.
    static constexpr uint32_t kHintGraceMs = 1;

    // Builds the manager idle, with no thread: the program starts the thread explicitly once
    // its services are up (startThread).
    AISolverManager();
    // Stops the game and the thread. The program calls shutdown before it exits, so that the
    // thread has ended while the log still exists.
    ~AISolverManager() override;
    AISolverManager(const AISolverManager&) = delete;
    AISolverManager& operator=(const AISolverManager&) = delete;

    // Starts the solver thread; false (and a log line) when it runs already, or when a thread
    // left behind by a stop that timed out has still not ended.
    bool startThread();
    // Stops the game (a running search ends only on the game's stop flag), then asks the
    // thread to end and joins it within kThreadStopTimeout. A thread that has not ended by
    // then is logged and left detached, never killed. Returns true when it ended.
    bool stopThread();
    bool isThreadRunning() const { return threadRunning_.load(std::memory_order_acquire); }
    // Stops the game and then the thread; the program calls it before it exits.
    void shutdown() { stopThread(); }

    // Sets the computer opponents up for a game that has been dealt and laid out: takes its
    // options and seats, builds the solver of its variant with its budget, fills the base
    // positions and signals work. Nothing when a game is started already.
    void startGame(const CMNGameInstance& game);
    // Ends the computer opponents' part in the game: no batch runs once it returns, and none
    // can start before the next startGame. Empties every queue, forgets a hint request and
    // destroys the solver. Nothing when no game is started.
    void stopGame();
    bool isStarted() const { return started_.load(std::memory_order_acquire); }
    // Rebuilds every player's base position from the game and signals work; called by
    // startGame, and only ever while no batch runs (a batch changes the base positions without
    // the lock). Nothing unless a game is started.
    void updateSnapShots(const CMNGameInstance& game);

    // Window thread: the next planned move of a player (see AIMoveQueues::getNextMove).
    AIMove getNextMove(uint8_t player) { return host_.queues.getNextMove(player); }
    void clearPlayerMoves(uint8_t player) { host_.queues.clearPlayerMoves(player); }
    // Window thread: a planned move was not playable; plan afresh for the player.
    void requestMovesForPlayer(uint8_t player) { host_.queues.requestMovesForPlayer(player); }
    // Solver thread: the no-move record unless the search was aborted; a planned path (see
    // AIMoveQueues::pushMoves); a request for the solver thread.
    void pushNoMove(uint8_t player, bool aborted) { host_.queues.pushNoMove(player, aborted); }
    void pushMoves(AIMoveList& moves, uint8_t player) { host_.queues.pushMoves(moves, player); }
    void signalWork() { host_.queues.signalWork(); }
    // Window thread: a move applied to the table, and a shared pile's new top card (see
    // AIMoveQueues::onMakeMove). The game's own moves reach them through moveReporter().
    void onMakeMove(int32_t player, int32_t sourceType, int32_t sourceIndex, int32_t targetType,
                    int32_t targetIndex, int32_t cardCount) {
        host_.queues.onMakeMove(player, sourceType, sourceIndex, targetType, targetIndex,
                                cardCount);
    }
    void onMakeMove(int32_t pileType, int32_t pileIndex, uint8_t topCard) {
        host_.queues.onMakeMove(pileType, pileIndex, topCard);
    }
    // Window thread: a shared pile's new top card uncovered by the move just reported for
    // `player`. Every other player's plan is dropped as by onMakeMove; the mover's is kept, so
    // that its re-plan never takes straight back the card it has just played (see
    // AIMoveQueues::onOwnMoveNewTopCard).
    void onOwnMoveNewTopCard(int32_t player, int32_t pileType, int32_t pileIndex, uint8_t topCard) {
        host_.queues.onOwnMoveNewTopCard(player, pileType, pileIndex, topCard);
    }
    // Solver thread: the started game's rule book (see aiCanMakeMove).
    bool canMakeMove(const AISnapShotPile& source, const AISnapShotPile& target,
                     AIMoveCheck& result, int32_t maxCards = -1) const {
        return host_.queues.canMakeMove(source, target, result, maxCards);
    }
    // The client game's hint request: empties the local player's queue, then sets the hint
    // flag, which makes every computer player's search end at its next check. A request that
    // arrives while a hint is being searched is served by a search of its own.
    void requestHint();
    // Sets or clears the hint flag and signals work.
    void requestLocalPlayerMoves(bool requested) { host_.requestLocalPlayerMoves(requested); }
    bool isLocalPlayerRequested() const { return host_.isLocalPlayerRequested(); }
    // The per-pass budget of a player's search, doubled for player 0.
    uint32_t getExpansionsPerRound(uint8_t player) const {
        return host_.getExpansionsPerRound(player);
    }

    // The model's view of the planned moves (CMNComputerMoveSource); player indices outside
    // 0-3 are logged and answer nothing planned.
    CMNPlannedMove nextPlannedMove(int32_t playerIndex) override;
    void replanForPlayer(int32_t playerIndex) override;

    // The listener the game reports its applied moves to.
    CMNMoveListener& moveReporter() { return reporter_; }

    // Runs one batch on the calling thread when work is waiting and no batch runs; true when
    // one ran. For headless play and benchmarks with the thread not started.
    bool runBatch();
    // Work is waiting for a batch (the work event is set).
    bool hasWork() { return host_.queues.workEvent().isSet(); }
    // No batch is running.
    bool isIdle() const { return doneEvent_.isSet(); }
    // Blocks until no batch runs and no work waits (the solver thread has caught up with
    // every request so far), or the time-out has passed; true when caught up. With the thread
    // not started, true only when nothing waits.
    bool waitUntilCaughtUp(std::chrono::milliseconds timeout);

    // Paces the searches (real sleeps in the game; none in tests and benchmarks). Set only
    // while no game is started.
    void setSleepFunction(AISleepFunction sleep) { host_.setSleepFunction(std::move(sleep)); }
    // Replaces the solver factory (tests). Set only while no game is started.
    void setPlannerFactory(AIPlannerFactory factory);

    AISolverHost& host() { return host_; }
    const AISolverHost& host() const { return host_; }

private:
    // The thread's start routine: runs the thread body of the manager it is given.
    static int aiThreadStart(AISolverManager* manager);
    // The thread body: waits for work or quit and runs a batch for each wake-up.
    void initAIThreadProc();
    // The body of one batch; false when none could begin (stopping, or no game).
    bool runBatchBody();
    // Under the queue lock: a batch may begin; marks it running.
    AIGamePlanner* beginBatch();
    void endBatch();
    // Wakes waitUntilCaughtUp after the work event or the done event changed.
    void notifyCaughtUp();
    // After a hint search begun at request `serial`: clears the hint flag, or, when a newer
    // request has arrived meanwhile, drops the superseded plan and keeps the flag set.
    void finishHint(uint64_t serial);

    AISolverHost host_;
    AIMoveReporter reporter_{host_.queues};
    AIPlannerFactory plannerFactory_;
    // The started game's planner. Written by startGame and stopGame under the queue lock while
    // no batch runs; read by the batch under the queue lock when it begins.
    std::unique_ptr<AIGamePlanner> planner_;
    std::atomic<bool> started_{false};
    // Serialises startGame and stopGame.
    std::mutex lifecycleLock_;
    // Hint requests counted, so that the end of a hint search cannot clear the flag of a
    // request that came after it began. hintRequestLock_ pairs each count with its flag
    // change; it is taken before (never inside) the queue lock and the hint lock.
    std::mutex hintRequestLock_;
    std::atomic<uint64_t> hintSerial_{0};

    std::mutex caughtUpLock_;
    std::condition_variable caughtUpWake_;

    std::thread thread_;
    std::mutex threadLock_;  // serialises startThread and stopThread
    std::atomic<bool> threadRunning_{false};
    qv::ManualResetEvent quitEvent_;
    qv::ManualResetEvent doneEvent_{true};    // set whenever no batch runs
    qv::ManualResetEvent threadEnded_{true};  // set by the thread as its last step
};

extern AISolverManager gAISolverManager;
