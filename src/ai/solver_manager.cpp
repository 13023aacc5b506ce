#include "ai/solver_manager.h"

#include "ai/ai_trace.h"
#include "foundation/log.h"
#include "model/game_instance.h"

AISolverManager gAISolverManager;

namespace {

// The thread waits for work without a time limit; the wait is cut into long slices only to
// keep the deadline arithmetic of the event wait finite.
constexpr std::chrono::milliseconds kWaitSlice{std::chrono::hours(1)};

bool validIndex(int32_t playerIndex, const char16_t* operation) {
    if (playerIndex >= 0 && playerIndex < AIMoveQueues::kMaxPlayers) {
        return true;
    }
    gLog.log(1, u"AISolverManager::%ls--> player index %d out of range", operation, playerIndex);
    return false;
}

}  // namespace

AISolverManager::AISolverManager()
    : host_(aiSleepMilliseconds), plannerFactory_(aiMakeSolverPlanner) {}

AISolverManager::~AISolverManager() {
    // Normally shutdown has run already and this returns at once.
    stopThread();
}

bool AISolverManager::startThread() {
    std::lock_guard guard(threadLock_);
    if (threadRunning_.load(std::memory_order_acquire)) {
        gLog.log(1, u"AISolverManager::startThread--> the solver thread runs already");
        return false;
    }
    if (!threadEnded_.isSet()) {
        // A thread left behind by an earlier stop that timed out still uses the events.
        gLog.log(1, u"AISolverManager::startThread--> an earlier solver thread has not ended");
        return false;
    }
    quitEvent_.reset();
    threadEnded_.reset();
    threadRunning_.store(true, std::memory_order_release);
    thread_ = std::thread(&AISolverManager::aiThreadStart, this);
    return true;
}

bool AISolverManager::stopThread() {
    stopGame();
    std::lock_guard guard(threadLock_);
    if (!threadRunning_.load(std::memory_order_acquire)) {
        return true;
    }
    quitEvent_.set();
    const bool ended = threadEnded_.wait(kThreadStopTimeout);
    if (ended) {
        thread_.join();
    } else {
        gLog.log(1,
                 u"AISolverManager::stopThread--> the solver thread did not end within %d ms; "
                 u"left running detached",
                 static_cast<int32_t>(kThreadStopTimeout.count()));
        thread_.detach();
    }
    threadRunning_.store(false, std::memory_order_release);
    return ended;
}

int AISolverManager::aiThreadStart(AISolverManager* manager) {
    manager->initAIThreadProc();
    return 0;
}

void AISolverManager::initAIThreadProc() {
    for (;;) {
        const int which = qv::waitForAny({&quitEvent_, &host_.queues.workEvent()}, kWaitSlice);
        if (which < 0) {
            continue;
        }
        // Both set: quit wins.
        if (quitEvent_.isSet()) {
            gLog.log(4, u"AISolverManager::initAIThreadProc() quit event notified");
            break;
        }
        runBatchBody();
    }
    threadEnded_.set();
}

AIGamePlanner* AISolverManager::beginBatch() {
    // Under the queue lock, against stopGame's beginStop: either the batch is marked running
    // before the stop flag is set (and stopGame waits for it), or it sees the flag and never
    // begins.
    std::lock_guard guard(host_.queues.queueLock());
    if (host_.queues.isStopping() || planner_ == nullptr) {
        // No game to work for: drop the request instead of waking again at once.
        host_.queues.workEvent().reset();
        notifyCaughtUp();
        return nullptr;
    }
    doneEvent_.reset();
    return planner_.get();
}

void AISolverManager::endBatch() {
    std::lock_guard guard(host_.queues.queueLock());
    host_.queues.finishBatch();
    doneEvent_.set();
    notifyCaughtUp();
}

void AISolverManager::notifyCaughtUp() {
    // Taken so that a waiter between its check and its wait cannot miss the change.
    std::lock_guard guard(caughtUpLock_);
    caughtUpWake_.notify_all();
}

bool AISolverManager::waitUntilCaughtUp(std::chrono::milliseconds timeout) {
    auto caughtUp = [this] { return isIdle() && !hasWork(); };
    std::unique_lock lock(caughtUpLock_);
    if (!isThreadRunning()) {
        return caughtUp();
    }
    return caughtUpWake_.wait_for(lock, timeout, caughtUp);
}

bool AISolverManager::runBatchBody() {
    AIGamePlanner* planner = beginBatch();
    if (planner == nullptr) {
        return false;
    }
    {
        static WFTraceSite sampleSite(
            u"AISolverManager::initAIThreadProc--> calculating next moves");
        AIHotPathSample sample(sampleSite);
        AIMoveQueues& queues = host_.queues;
        std::array<bool, AIMoveQueues::kMaxPlayers> need{};
        queues.collectWork(need);
        const uint8_t players = queues.playerCount();
        uint8_t p = 0;
        while (p < players && p < AIMoveQueues::kMaxPlayers) {
            if (queues.isStopping()) {
                break;
            }
            if (!need[p]) {
                ++p;
                continue;
            }
            const bool hint = host_.isLocalPlayerRequested();
            if (hint != (p == 0)) {
                // While a hint is wanted only the local player is served; without one the
                // local player is never searched.
                ++p;
                continue;
            }
            if (p != 0) {
                host_.pace(kHintGraceMs);
                if (queues.isStopping()) {
                    break;
                }
                if (host_.isLocalPlayerRequested()) {
                    // A hint arrived: the local player's queue has just been emptied.
                    queues.collectWork(need);
                    p = 0;
                    continue;
                }
            }
            const uint64_t serial = hintSerial_.load(std::memory_order_acquire);
            planner->applyPendingMoves();
            planner->getNextMovesForPlayer(p);
            if (p == 0) {
                finishHint(serial);
            }
            if (queues.isStopping()) {
                break;
            }
            if (host_.isLocalPlayerRequested()) {
                queues.collectWork(need);
                p = 0;
                continue;
            }
            ++p;
        }
    }
    endBatch();
    return true;
}

bool AISolverManager::runBatch() {
    if (isThreadRunning()) {
        gLog.log(1, u"AISolverManager::runBatch--> the solver thread runs the batches");
        return false;
    }
    if (!hasWork()) {
        return false;
    }
    return runBatchBody();
}

void AISolverManager::startGame(const CMNGameInstance& game) {
    std::lock_guard lifecycle(lifecycleLock_);
    if (started_.load(std::memory_order_acquire)) {
        return;
    }
    {
        // Held across the set-up so that no batch begins before the solver and its base
        // positions are built; reports from the window thread wait for them.
        std::lock_guard guard(host_.queues.queueLock());
        host_.startGame(game);
        planner_ = plannerFactory_ ? plannerFactory_(host_, game) : nullptr;
        if (planner_ == nullptr) {
            gLog.log(1,
                     u"AISolverManager::startGame--> no planner for game type %d; computer "
                     u"players will not move",
                     game.options.type);
        }
        started_.store(true, std::memory_order_release);
        // Still under the lock: a batch woken by an early report must not apply moves to the
        // base positions while they are built.
        updateSnapShots(game);
    }
}

void AISolverManager::updateSnapShots(const CMNGameInstance& game) {
    if (!isStarted()) {
        return;
    }
    static WFTraceSite sampleSite(u"AISolverManager::updateSnapShots");
    AIHotPathSample sample(sampleSite);
    {
        std::lock_guard guard(host_.queues.queueLock());
        if (planner_ != nullptr) {
            planner_->buildSnapShots(game);
        }
    }
    host_.queues.signalWork();
}

void AISolverManager::stopGame() {
    std::lock_guard lifecycle(lifecycleLock_);
    if (!started_.load(std::memory_order_acquire)) {
        return;
    }
    host_.queues.beginStop();
    // A batch checks the stop flag between players and before every expansion.
    while (!doneEvent_.wait(kWaitSlice)) {
    }
    std::unique_ptr<AIGamePlanner> planner;
    {
        std::lock_guard guard(host_.queues.queueLock());
        host_.queues.finishStop();
        planner = std::move(planner_);
    }
    {
        // A hint asked for this game must not be served in the next one. The count moves on
        // so that no hint search of this game can count as the answer to a later request.
        std::lock_guard guard(hintRequestLock_);
        hintSerial_.fetch_add(1, std::memory_order_acq_rel);
        host_.requestLocalPlayerMoves(false);
    }
    if (planner != nullptr) {
        planner->reset();
    }
    planner.reset();
    started_.store(false, std::memory_order_release);
}

void AISolverManager::requestHint() {
    std::lock_guard guard(hintRequestLock_);
    hintSerial_.fetch_add(1, std::memory_order_acq_rel);
    host_.queues.clearPlayerMoves(0);
    host_.requestLocalPlayerMoves(true);
}

void AISolverManager::finishHint(uint64_t serial) {
    std::lock_guard guard(hintRequestLock_);
    if (hintSerial_.load(std::memory_order_acquire) == serial) {
        host_.requestLocalPlayerMoves(false);  // the hint is served
    } else {
        // A newer request emptied the queue before this plan landed or while it lay there;
        // it gets a search of its own from the position as it is now.
        host_.queues.clearPlayerMoves(0);
    }
}

CMNPlannedMove AISolverManager::nextPlannedMove(int32_t playerIndex) {
    if (!validIndex(playerIndex, u"getNextMove")) {
        return {255, 255, 255};
    }
    const AIMove move = getNextMove(static_cast<uint8_t>(playerIndex));
    return {move.source, move.target, move.count};
}

void AISolverManager::replanForPlayer(int32_t playerIndex) {
    if (validIndex(playerIndex, u"requestMovesForPlayer")) {
        requestMovesForPlayer(static_cast<uint8_t>(playerIndex));
    }
}

void AISolverManager::setPlannerFactory(AIPlannerFactory factory) {
    std::lock_guard lifecycle(lifecycleLock_);
    plannerFactory_ = std::move(factory);
}
