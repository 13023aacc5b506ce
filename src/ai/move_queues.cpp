/*
 * Passes moves between the main thread and the solver thread, with every change made under the
 * re-entrant queue lock. Reports of applied moves and new top cards are range-checked, packed into
 * pile bytes and appended to the pending queue. signalWork then counts a request and sets the work
 * event only for the first one since collectWork cleared the count. A change to a foundation or
 * frog middle pile empties the other players' planned queues. finishBatch resets the event only
 * when no request came in during the batch, so a late request still starts another batch.
 */
#include "ai/move_queues.h"

#include "ai/ai_trace.h"
#include "foundation/log.h"
#include "model/game_types.h"

namespace {

// Pile types are checked against it as well as indices, since each must fit one four-bit field of
// the pile byte.
constexpr int32_t kMaxPileIndex = 15;  // four bits of a pile byte

}  // namespace

// On index 4 or more it logs and returns false, and callers then leave every queue alone;
// pushMoves also empties the caller's list.
bool AIMoveQueues::validPlayer(uint8_t player, const char16_t* operation) {
    if (player < kMaxPlayers) {
        return true;
    }
    gLog.log(1, u"AIMoveQueues::%ls--> player index %d out of range", operation, player);
    return false;
}

bool AIMoveQueues::isSharedPileType(int32_t type) {
    return type == ePileFoundation || type == ePileFrogMiddle;
}

AIMove AIMoveQueues::getNextMove(uint8_t player) {
    if (!validPlayer(player, u"getNextMove")) {
        return AIMove::nothingPlanned();
    }
    std::lock_guard guard(queueLock_);
    auto& queue = playerMoveQueues_[player];
    if (queue.empty()) {
        return AIMove::nothingPlanned();
    }
    // pushMoves appends the path deepest move first, so the back holds the path's first move and
    // moves come out in play order.
    const AIMove move = queue.back();
    queue.pop_back();
    return move;
}

void AIMoveQueues::pushNoMove(uint8_t player, bool aborted) {
    // An aborted search queues nothing, so the queue stays empty and collectWork marks the player
    // as needing a plan again.
    if (aborted || !validPlayer(player, u"pushNoMove")) {
        return;
    }
    std::lock_guard guard(queueLock_);
    playerMoveQueues_[player].push_back(AIMove::noMoveFound());
}

void AIMoveQueues::pushMoves(AIMoveList& moves, uint8_t player) {
    if (!validPlayer(player, u"pushMoves")) {
        moves.clear();
        return;
    }
    std::lock_guard guard(queueLock_);
    auto& queue = playerMoveQueues_[player];
    while (!moves.empty()) {
        queue.push_back(moves.front());
        moves.pop_front();
    }
}

void AIMoveQueues::clearPlayerMoves(uint8_t player) {
    if (!validPlayer(player, u"clearPlayerMoves")) {
        return;
    }
    std::lock_guard guard(queueLock_);
    clearPlayerMovesLocked(player);
}

void AIMoveQueues::requestMovesForPlayer(uint8_t player) {
    // Held across both calls, which take the re-entrant lock again, so the solver cannot collect
    // work between the clear and the request.
    std::lock_guard guard(queueLock_);
    clearPlayerMoves(player);
    signalWork();
}

void AIMoveQueues::signalWork() {
    std::lock_guard guard(queueLock_);
    // Later requests only raise the count, which finishBatch reads to keep the event set. While
    // stopping, the count still grows but the event stays reset.
    if (pendingWork_ == 0 && !stopping_.load(std::memory_order_acquire)) {
        workEvent_.set();
    }
    ++pendingWork_;
}

void AIMoveQueues::onMakeMove(int32_t player, int32_t sourceType, int32_t sourceIndex,
                              int32_t targetType, int32_t targetIndex, int32_t cardCount) {
    // This is an early exit without the lock; it is checked again under the lock because
    // finishStop may run in between.
    if (!isStarted()) {
        return;
    }
    static WFTraceSite sampleSite(u"AISolverManager::onMakeMove");
    AIHotPathSample sample(sampleSite);
    const uint8_t mover = static_cast<uint8_t>(player);
    // A move of no seat would empty the others' plans and then be dropped by the solver: drop
    // it here, before it changes anything.
    if (!validPlayer(mover, u"onMakeMove")) {
        return;
    }
    const uint8_t srcType = static_cast<uint8_t>(sourceType);
    const uint8_t srcIndex = static_cast<uint8_t>(sourceIndex);
    const uint8_t dstType = static_cast<uint8_t>(targetType);
    const uint8_t dstIndex = static_cast<uint8_t>(targetIndex);
    // A pile byte has four bits per field: a larger value would name another pile.
    if (srcIndex > kMaxPileIndex || dstIndex > kMaxPileIndex || srcType > kMaxPileIndex ||
        dstType > kMaxPileIndex) {
        gLog.log(1, u"AISolverManager::onMakeMove--> pile out of range %d/%d %d/%d", srcType,
                 srcIndex, dstType, dstIndex);
        return;
    }
    std::lock_guard guard(queueLock_);
    if (!isStarted()) {
        return;
    }
    pendingMoves_.push_back(AIPendingMove::gameMove(aiMakePileByte(srcType, srcIndex),
                                                    aiMakePileByte(dstType, dstIndex),
                                                    static_cast<uint8_t>(cardCount), mover));
    // This lets a new-top-card report from the same player that follows straight after keep that
    // player's plan.
    lastMover_ = mover;
    if (isSharedPileType(srcType) || isSharedPileType(dstType)) {
        const uint8_t count = playerCount();
        for (uint8_t i = 0; i < count && i < kMaxPlayers; ++i) {
            if (i != mover) {
                clearPlayerMovesLocked(i);
            }
        }
    }
    signalWork();
}

void AIMoveQueues::onMakeMove(int32_t pileType, int32_t pileIndex, uint8_t topCard) {
    reportNewTopCard(pileType, pileIndex, topCard, kNoPlayer);
}

void AIMoveQueues::onOwnMoveNewTopCard(int32_t player, int32_t pileType, int32_t pileIndex,
                                       uint8_t topCard) {
    reportNewTopCard(pileType, pileIndex, topCard, static_cast<uint8_t>(player));
}

void AIMoveQueues::reportNewTopCard(int32_t pileType, int32_t pileIndex, uint8_t topCard,
                                    uint8_t mover) {
    if (!isStarted()) {
        return;
    }
    static WFTraceSite sampleSite(u"AISolverManager::onMakeMove");
    AIHotPathSample sample(sampleSite);
    const uint8_t type = static_cast<uint8_t>(pileType);
    const uint8_t index = static_cast<uint8_t>(pileIndex);
    if (type > kMaxPileIndex || index > kMaxPileIndex) {
        gLog.log(1, u"AISolverManager::onMakeMove--> pile out of range %d/%d", type, index);
        return;
    }
    std::lock_guard guard(queueLock_);
    if (!isStarted()) {
        return;
    }
    pendingMoves_.push_back(AIPendingMove::newTopCard(aiMakePileByte(type, index), topCard));
    // The mover's own plan already reckons with the card its move uncovered; re-planning it
    // from here would often just take the card back. Only a report that follows that player's
    // own reported move keeps the plan.
    const uint8_t keep = mover < kMaxPlayers && mover == lastMover_ ? mover : kNoPlayer;
    if (keep == kNoPlayer) {
        lastMover_ = kNoPlayer;
    }
    if (isSharedPileType(type)) {
        const uint8_t count = playerCount();
        for (uint8_t i = 0; i < count && i < kMaxPlayers; ++i) {
            if (i != keep) {
                clearPlayerMovesLocked(i);
            }
        }
    }
    signalWork();
}

void AIMoveQueues::startGame(uint8_t playerCount, CMNGameType gameType) {
    std::lock_guard guard(queueLock_);
    pendingWork_ = 0;
    gameType_.store(gameType, std::memory_order_release);
    playerCount_.store(playerCount, std::memory_order_release);
    stopping_.store(false, std::memory_order_release);
    lastMover_ = kNoPlayer;
    // started_ is stored last, so a reporter that reads it as true also sees the variant and
    // player count stored before it.
    started_.store(true, std::memory_order_release);
}

void AIMoveQueues::beginStop() {
    std::lock_guard guard(queueLock_);
    stopping_.store(true, std::memory_order_release);
    workEvent_.reset();
}

void AIMoveQueues::finishStop() {
    std::lock_guard guard(queueLock_);
    for (auto& queue : playerMoveQueues_) {
        queue.clear();
    }
    pendingMoves_.clear();
    lastMover_ = kNoPlayer;
    // A reporter that passed its unlocked check finds started_ false on its locked recheck and
    // queues nothing.
    started_.store(false, std::memory_order_release);
}

void AIMoveQueues::takePendingMoves(std::deque<AIPendingMove>& out) {
    std::lock_guard guard(queueLock_);
    while (!pendingMoves_.empty()) {
        out.push_back(pendingMoves_.front());
        pendingMoves_.pop_front();
    }
}

void AIMoveQueues::collectWork(std::array<bool, kMaxPlayers>& need) {
    std::lock_guard guard(queueLock_);
    // The count is cleared here and not in finishBatch, so a request that arrives during the batch
    // leaves it nonzero and finishBatch keeps the event set.
    pendingWork_ = 0;
    const uint8_t count = playerCount();
    for (uint8_t i = 0; i < kMaxPlayers; ++i) {
        need[i] = i < count && playerMoveQueues_[i].empty();
    }
}

bool AIMoveQueues::finishBatch() {
    std::lock_guard guard(queueLock_);
    if (pendingWork_ == 0) {
        workEvent_.reset();
        return true;
    }
    return false;
}

size_t AIMoveQueues::queuedMoveCount(uint8_t player) {
    if (player >= kMaxPlayers) {
        return 0;
    }
    std::lock_guard guard(queueLock_);
    return playerMoveQueues_[player].size();
}

size_t AIMoveQueues::pendingMoveCount() {
    std::lock_guard guard(queueLock_);
    return pendingMoves_.size();
}

int32_t AIMoveQueues::pendingWork() {
    std::lock_guard guard(queueLock_);
    return pendingWork_;
}
