// The member definitions of AISolver. Included only by the files that instantiate the solver
// for a position class (solver_<variant>.cpp), so the search is compiled once per variant.
#pragma once

#include <algorithm>
#include <mutex>

#include "ai/ai_hash.h"
#include "ai/ai_trace.h"
#include "ai/card_byte.h"
#include "ai/snap_shot_pile.h"
#include "ai/solver.h"
#include "foundation/log.h"
#include "model/game_instance.h"

namespace aisolver_detail {

// Batch sizes handed to the pools for positions and nodes, both when they are refilled and when
// they are taken from.
constexpr uint32_t kSnapShotBatch = 100;
constexpr uint32_t kNodeBatch = 200;
// A Ruvod Adad run counter is clamped to a run of 63 and a middle-pile slot of 3 before it is
// stored.
constexpr uint8_t kMaxRunLength = 63;
constexpr uint8_t kMaxRunSlot = 3;

// A move between stock and waste in either direction counts as a stock click. It goes through
// clickStock instead of moveCards and is never remembered as a seat's last move.
inline bool isStockClick(uint8_t sourceType, uint8_t targetType) {
    return (sourceType == ePileStock && targetType == ePileWaste) ||
           (sourceType == ePileWaste && targetType == ePileStock);
}

// Foundations and frog middle piles are shared by every seat. A move that touches one is copied
// into the other seats' positions, and in Ruvod Adad it also drives the run counters.
inline bool isSharedPileType(uint8_t type) {
    return type == ePileFoundation || type == ePileFrogMiddle;
}

}  // namespace aisolver_detail

// The layout is built in a lambda so it already points at the host and the estimate samples when
// the seat positions and the scratch child are built from it. Both tables hand items they drop
// back through releaseNode and releaseSnapShot.
template <typename Position>
AISolver<Position>::AISolver(AISolverHost& host)
    : host_(host),
      layout_([this, &host] {
          AIPositionLayout layout = Position::makeLayout(host.gameOptions);
          layout.host = &host;
          layout.samples = &estimateSamples_;
          return layout;
      }()),
      nodeTable_(this, &AISolver::releaseNode),
      snapShotTable_(this, &AISolver::releaseSnapShot) {
    for (auto& position : basePositions_) {
        position = std::make_unique<Position>(layout_);
    }
    scratchChild_ = std::make_unique<Position>(layout_);
}

template <typename Position>
AISolver<Position>::~AISolver() {
    // Only an initialized solver holds pooled memory and store piles, so only then is anything
    // given back.
    if (initialized_) {
        reset();
    }
}

template <typename Position>
void AISolver<Position>::initForGame(const CMNGameInstance& game) {
    using namespace aisolver_detail;
    // A second call does nothing until reset runs. A game type that does not match this solver is
    // only logged, and setup goes on.
    if (initialized_) {
        return;
    }
    if (game.options.type != Position::kGameType) {
        gLog.log(1, u"AISolver::initForGame--> game type %d is not this solver's %d",
                 game.options.type, static_cast<int32_t>(Position::kGameType));
    }
    initialized_ = true;
    nodePool_.resetCreatedCount();
    snapShotPool_.resetCreatedCount();
    nodePool_.refill(kNodeBatch);
    nodeTable_.init(AISolverStore::kTableBuckets);
    snapShotTable_.init(AISolverStore::kTableBuckets);
    snapShotPool_.refill(kSnapShotBatch, [this] { return new Position(layout_); });
    // The store must be set up from the game's options before the seat positions take their piles
    // from it.
    store_.initForGame(host_.gameOptions);
    for (int seat = 0; seat < kSeats; ++seat) {
        baseOrderTuples_[seat] = basePositions_[seat]->takePiles(store_);
    }
}

template <typename Position>
void AISolver<Position>::reset() {
    if (!initialized_) {
        return;
    }
    initialized_ = false;
    // The seat positions hand their piles back before the store is reset, and only after that are
    // the pools freed.
    for (int seat = 0; seat < kSeats; ++seat) {
        basePositions_[seat]->releasePiles(baseOrderTuples_[seat], store_);
    }
    openQueue_.clear();
    parentHash_.forget();
    nodeTable_.destroy();
    snapShotTable_.destroy();
    store_.reset();
    nodePool_.freeAll();
    snapShotPool_.freeAll();
    bestNode_ = rootNode_ = currentNode_ = nullptr;
    rootPosition_ = nullptr;
    rootOrderTuple_ = nullptr;
    rootCounter_ = nullptr;
}

template <typename Position>
AINode* AISolver<Position>::takeNode() {
    AINode* node = nodePool_.take(aisolver_detail::kNodeBatch);
    *node = AINode{};
    return node;
}

template <typename Position>
Position* AISolver<Position>::takeSnapShot() {
    Position* position = snapShotPool_.take(aisolver_detail::kSnapShotBatch,
                                            [this] { return new Position(layout_); });
    // The pile array of the position the pool hands out next is fetched early; the second argument
    // marks it for writing.
    if (const Position* next = snapShotPool_.next()) {
        __builtin_prefetch(next->pileAddresses(), 1);  // the next child's pile array
    }
    return position;
}

template <typename Position>
bool AISolver<Position>::validSeat(uint8_t seat) const {
    // A seat must be below both the solver's seat count and the player count of the game.
    return seat < kSeats && seat < host_.gameOptions.players;
}

template <typename Position>
void AISolver<Position>::buildSnapShots(const CMNGameInstance& game) {
    using namespace aisolver_detail;
    if (!initialized_) {
        return;
    }
    static WFTraceSite sampleSite(u"AISolver::buildSnapShotsForPlayers");
    AIHotPathSample sample(sampleSite);
    // The seat positions are rebuilt from the live game under the queue lock, so that they and the
    // reported moves waiting in the queues are read while neither can change.
    std::lock_guard guard(host_.queues.queueLock());
    lastOwnMoves_.fill(AIMove{});  // positions taken from the table carry no history
    const int32_t players = std::min(game.getPlayerCount(), kSeats);
    for (int32_t i = 0; i < players; ++i) {
        CMNPlayer* player = game.getPlayer(i);
        basePositions_[i]->buildFromGame(*player, *baseOrderTuples_[i]);
        AIRunCounter& counter = seatCounters_[i];
        // In Golf the counter is the player's chain count as it stands. In Ruvod Adad it is set
        // only when the player owns a chain pile that is one of the middle piles.
        if (Position::kGameType == eGameGolf) {
            counter.value = static_cast<uint8_t>(player->chainCount);
        } else if (Position::kGameType == eGameRuvodAdad) {
            counter.value = 0;
            CMNPile* chainPile = player->getChainPile();
            if (player->chainCount > 0 && chainPile != nullptr && chainPile->getOwner() == player) {
                uint8_t slot = 0;
                for (size_t m = 0; m < game.middlePiles.size(); ++m) {
                    if (game.middlePiles[m].get() == chainPile) {
                        // The last matching middle pile sets the slot. For example, a chain pile
                        // at middle index 5 with a chain count of 70 gives slot 3 and run 63. A
                        // chain pile that is not among the middle piles keeps slot 0.
                        slot = static_cast<uint8_t>(std::min<size_t>(m, kMaxRunSlot));
                    }
                }
                counter.setRun(static_cast<uint8_t>(
                    std::min<int32_t>(player->chainCount & 0xff, kMaxRunLength)));
                counter.setPile(slot);
            }
        }
    }
}

template <typename Position>
AISnapShotPile* AISolver<Position>::reportedPile(uint8_t seat, AIPileByte pile) const {
    const uint8_t type = aiPileByteType(pile);
    const uint8_t index = aiPileByteIndex(pile);
    // A position's look-up falls back to the group's first pile for an index no key holds; a
    // report naming a pile beyond the group would change that pile instead.
    const AIPositionLayout::Group* group = layout_.groupOfType(type);
    // An index past its group returns null, and so does the position's own look-up for a type the
    // position does not hold.
    if (group != nullptr && index >= group->count) {
        return nullptr;
    }
    return basePositions_[seat]->getPile(type, index, *baseOrderTuples_[seat]);
}

template <typename Position>
void AISolver<Position>::applyPendingMove(const AIPendingMove& move) {
    using namespace aisolver_detail;
    if (!initialized_) {
        return;
    }
    const uint8_t players =
        static_cast<uint8_t>(std::min<int32_t>(host_.gameOptions.players, kSeats));
    // A new top card is pushed onto the same pile in every seat's position, and each position is
    // re-sorted. If a pile is missing, the report stops after logging: seats already handled keep
    // the card, and the counters are left as they are.
    if (move.isNewTopCard()) {
        const uint8_t type = aiPileByteType(move.pile());
        for (uint8_t s = 0; s < players; ++s) {
            AISnapShotPile* pile = reportedPile(s, move.pile());
            if (pile == nullptr) {
                gLog.log(1, u"AISolver::applyPendingMove--> no pile of type %d index %d", type,
                         aiPileByteIndex(move.pile()));
                return;
            }
            pushCard(move.card(), *pile);
            basePositions_[s]->sortAfterPendingMove(*baseOrderTuples_[s]);
        }
        applyToSeatCounters(move);
        return;
    }
    const uint8_t q = move.player;
    if (!validSeat(q)) {
        gLog.log(1, u"AISolver::applyPendingMove--> player %d outside the game", q);
        return;
    }
    Position& mover = *basePositions_[q];
    AIOrderTuple& moverTuple = *baseOrderTuples_[q];
    const uint8_t sourceType = aiPileByteType(move.source);
    const uint8_t targetType = aiPileByteType(move.target);
    // The seat's last real move is kept so a later plan can spot taking it straight back. A stock
    // click is stored as an empty move and is never treated as reversible.
    lastOwnMoves_[q] = isStockClick(sourceType, targetType)
                           ? AIMove{}
                           : AIMove{move.source, move.target, move.count};
    AISnapShotPile* source = reportedPile(q, move.source);
    AISnapShotPile* target = reportedPile(q, move.target);
    // A move from a pile onto itself also lands here and changes no pile.
    if (source == nullptr || target == nullptr || source == target) {
        // A position may lack some of the player's piles (Ruvod Adad holds no stock, discard
        // or frog pile): a stock click there changes none of its piles, and a card played from
        // such a pile onto a shared pile arrives as that pile's new top card, reported right
        // after the move. Only the run counters follow the move itself.
        const bool sourceNotHeld =
            source == nullptr && mover.getPile(sourceType, 0, moverTuple) == nullptr;
        if (sourceNotHeld && target != nullptr && isSharedPileType(targetType)) {
            applyToSeatCounters(move);
        } else if (source != nullptr || target != nullptr) {
            gLog.log(1, u"AISolver::applyPendingMove--> no such move %d to %d in the position",
                     move.source, move.target);
        }
        return;
    }
    // A stock click may run either way, so the pile types decide which pile is passed as the
    // stock. Neither the order is re-sorted nor the counters touched.
    if (isStockClick(sourceType, targetType)) {
        AISnapShotPile& stock = sourceType == ePileStock ? *source : *target;
        AISnapShotPile& waste = sourceType == ePileStock ? *target : *source;
        clickStock(stock, waste, move.count);
        return;
    }
    moveCards(*source, *target, move.count);
    // Only the mover's order is re-sorted. A shared pile that changed is then copied from the
    // mover into each other seat's position.
    mover.sortAfterPendingMove(moverTuple);
    if (isSharedPileType(sourceType) || isSharedPileType(targetType)) {
        for (uint8_t s = 0; s < players; ++s) {
            if (s != q) {
                basePositions_[s]->copySharedPile(mover, moverTuple, *baseOrderTuples_[s]);
            }
        }
    }
    applyToSeatCounters(move);
}

template <typename Position>
void AISolver<Position>::applyToSeatCounters(const AIPendingMove& move) {
    using namespace aisolver_detail;
    const uint8_t players =
        static_cast<uint8_t>(std::min<int32_t>(host_.gameOptions.players, kSeats));
    // In Golf, a new top card on the discard raises every seat's counter by one, wrapping from 255
    // to 0. Any other new top card sets the counter to 0, and plain moves leave it as it is.
    if (Position::kGameType == eGameGolf) {
        if (move.isNewTopCard()) {
            const bool discard = aiPileByteType(move.pile()) == ePileDiscard;
            for (uint8_t s = 0; s < players; ++s) {
                seatCounters_[s].value =
                    discard ? static_cast<uint8_t>(seatCounters_[s].value + 1) : 0;
            }
        }
    } else if (Position::kGameType == eGameRuvodAdad) {
        if (move.isNewTopCard()) {
            // In Ruvod Adad, a new top card on middle slot j ends the run of every seat whose run
            // is on j.
            const uint8_t slot = aiPileByteIndex(move.pile());
            for (uint8_t s = 0; s < players; ++s) {
                if (seatCounters_[s].pile() == slot) {
                    seatCounters_[s].setRun(0);
                }
            }
        } else if (isSharedPileType(aiPileByteType(move.source)) ||
                   isSharedPileType(aiPileByteType(move.target))) {
            // The slot always comes from the target. For example, a mover with run 2 on slot 1 who
            // plays to slot 1 gets 3; if it plays to slot 2 instead, it gets run 1 on slot 2.
            // Other seats on that slot drop to run 0.
            const uint8_t j = aiPileByteIndex(move.target);
            AIRunCounter& mover = seatCounters_[move.player];
            if (mover.pile() == j) {
                mover.setRun(static_cast<uint8_t>(std::min<int>(mover.run() + 1, kMaxRunLength)));
            } else {
                mover.setRun(1);
                mover.setPile(j);
            }
            for (uint8_t s = 0; s < players; ++s) {
                if (s != move.player && seatCounters_[s].pile() == j) {
                    seatCounters_[s].setRun(0);
                }
            }
        }
    }
}

template <typename Position>
void AISolver<Position>::applyPendingMoves() {
    // Reports are only applied once the queues have started a game. They are taken as a batch and
    // applied in the order they arrived.
    if (!host_.queues.isStarted()) {
        return;
    }
    host_.queues.takePendingMoves(appliedMoves_);
    while (!appliedMoves_.empty()) {
        applyPendingMove(appliedMoves_.front());
        appliedMoves_.pop_front();
    }
}

template <typename Position>
AIMove AISolver<Position>::reverseOfLastMove(uint8_t player) const {
    // Only computer players avoid undoing a move. For example, a last move (s, t, 2) gives (t, s,
    // 2), and an empty last move gives an empty reverse.
    if (player >= kSeats || !host_.computerPlayers[player]) {
        return AIMove{};
    }
    const AIMove& last = lastOwnMoves_[player];
    return last.count == 0 ? AIMove{} : AIMove{last.target, last.source, last.count};
}

template <typename Position>
void AISolver<Position>::getNextMovesForPlayer(uint8_t player) {
    static WFTraceSite wholeSite(u"AISolver::getNextMovesForPlayer");
    AIHotPathSample whole(wholeSite);
    lastSearchExpansions_ = 0;
    lastSearchNodes_ = 0;
    lastSearchPositions_ = 0;
    avoidedFirstMove_ = AIMove{};
    bool aborted = false;
    // A search that cannot start, because of a bad seat or a root already solved, still answers
    // the queue with a non-aborted no-move.
    if (!searchForPlayer(player, aborted)) {
        host_.queues.pushNoMove(player, false);
        return;
    }
    const AIMove reverse = reverseOfLastMove(player);
    // If the plan begins by undoing the seat's last move, the search runs again with that first
    // move banned at the root. If the ban was used and no child improved on the root, a third
    // search allows it again and is counted.
    if (!aborted && reverse.count != 0 && firstMoveOfBestPath() == reverse) {
        // The plan would take the seat's last move straight back: look for another one.
        clearNodes();
        avoidedFirstMove_ = reverse;
        searchForPlayer(player, aborted);
        if (!aborted && bestNode_ == rootNode_ && avoidedMoveSkipped_) {
            // Nothing else: taking it back is better than standing still.
            ++reverseOnlySearches_[player];
            clearNodes();
            avoidedFirstMove_ = AIMove{};
            searchForPlayer(player, aborted);
        }
    }
    loadMovesForPlayer(player, aborted);
}

template <typename Position>
AIMove AISolver<Position>::firstMoveOfBestPath() const {
    const AINode* node = bestNode_;
    if (node == nullptr || node->parent == nullptr) {
        return AIMove{};
    }
    // The loop climbs until the node's parent is the root; that node's move is the first step of
    // the path.
    while (node->parent->parent != nullptr) {
        node = node->parent;
    }
    return node->move;
}

template <typename Position>
bool AISolver<Position>::searchForPlayer(uint8_t player, bool& aborted) {
    avoidedMoveSkipped_ = false;
    if (!prepareSearchForPlayer(player)) {
        return false;
    }
    takeSamples();
    bool solved = false;
    {
        static WFTraceSite loopSite(u"AISolver::getNextMovesForPlayer--> inner loop");
        AIHotPathSample loop(loopSite);
        const bool local = player == 0;
        const uint32_t passes = host_.getSearchPasses(player);
        const uint32_t limit = host_.getExpansionsPerRound(player);
        passesDone_ = 0;
        const AIMoveQueues& queues = host_.queues;
        while (passesDone_ < passes && !aborted) {
            // A computer player's search gives way to a hint; a hint ends when withdrawn.
            if (host_.isLocalPlayerRequested() != local) {
                aborted = true;
                break;
            }
            uint32_t pops = 0;
            while (!openQueue_.empty()) {
                // Each pass expands at most the per-pass limit of nodes, and a stop request ends
                // the pass early.
                if (expansionsThisPass_ >= limit || queues.isStopping()) {
                    break;
                }
                ++pops;
                currentNode_ = openQueue_.pop();
                // A computer search checks the hint flag both before and after its 20 ms pause, so
                // a hint request never waits for a full expansion.
                if (!local) {
                    if (host_.isLocalPlayerRequested()) {
                        aborted = true;
                        break;
                    }
                    host_.pace(AISolverHost::kComputerSleepMs);
                    if (host_.isLocalPlayerRequested()) {
                        aborted = true;
                        break;
                    }
                } else {
                    if (!host_.isLocalPlayerRequested()) {
                        aborted = true;
                        break;
                    }
                    // A hint search pauses 10 ms only after every seventh pop, then checks again
                    // that the hint is still wanted.
                    if (pops == AISolverHost::kHintPopsPerSleep) {
                        pops = 0;
                        host_.pace(AISolverHost::kHintSleepMs);
                        if (!host_.isLocalPlayerRequested()) {
                            aborted = true;
                            break;
                        }
                    }
                }
                {
                    AIHotPathSample expand(expandSamples_);
                    const Position& position =
                        *static_cast<const Position*>(currentNode_->snapshot);
                    if (position.evaluateChildren(*this, currentNode_)) {
                        solved = true;
                    }
                }
                // A solved child ends the pass at once, and the node being expanded is neither
                // closed nor counted.
                if (solved) {
                    break;
                }
                currentNode_->setOpen(false);
                ++expansionsThisPass_;
                ++lastSearchExpansions_;
                ++totalExpansions_;
            }
            // Further passes run only while no child beats the root. With 10 passes of 100
            // expansions, a computer search stops after at most 1000 expansions.
            if (aborted || bestNode_ != rootNode_) {
                break;
            }
            // Fewer expansions than the limit means the open queue ran dry, so another pass would
            // find nothing new.
            if (expansionsThisPass_ < limit || solved || queues.isStopping()) {
                break;
            }
            expansionsThisPass_ = 0;
            ++passesDone_;
        }
    }
    releaseSamples();
    // An aborted search still returns true; the caller reads the aborted flag.
    return true;
}

template <typename Position>
void AISolver<Position>::takeSamples() {
    // Each sampler is taken before the search and released once the search ends.
    expandSamples_.take();
    makeMoveSamples_.take();
    nodeLookupSamples_.take();
    store_.searchInserts.take();
    estimateSamples_.take();
}

template <typename Position>
void AISolver<Position>::releaseSamples() {
    expandSamples_.release();
    makeMoveSamples_.release();
    nodeLookupSamples_.release();
    store_.searchInserts.release();
    estimateSamples_.release();
}

template <typename Position>
bool AISolver<Position>::prepareSearchForPlayer(uint8_t player) {
    seatCount_ = static_cast<uint8_t>(host_.gameOptions.players);
    searchPlayer_ = player;
    if (!initialized_ || !validSeat(player)) {
        gLog.log(1, u"AISolver::prepareSearchForPlayer--> no position for player %d", player);
        return false;
    }
    {
        // The root is built from the seat's position under the queue lock. Its order tuple and
        // piles are interned, it is hashed into the position table, and it gets a run counter
        // copied from the seat only where the variant uses one.
        std::lock_guard guard(host_.queues.queueLock());
        basePositions_[player]->internOrder(rootOrderTuple_, *baseOrderTuples_[player], store_);
        Position* root = takeSnapShot();
        root->internPiles(*basePositions_[player], store_);
        uint32_t primary, secondary;
        root->hash(primary, secondary);
        snapShotTable_.insertItem(root, primary, secondary);
        rootPosition_ = root;
        AIRunCounter* counter = store_.takeCounter();
        if (Position::kUsesRunCounter) {
            counter->value = seatCounters_[player].value;
        }
        store_.internCounter(counter);
        rootCounter_ = counter;
    }
    host_.searchSeat.store(host_.playerSeats[player], std::memory_order_relaxed);
    // A root that is already solved leaves nothing to plan.
    if (rootPosition_->isSolved()) {
        return false;
    }
    AINode* root = takeNode();
    root->orderTuple = rootOrderTuple_;
    root->counter = rootCounter_;
    root->snapshot = rootPosition_;
    // The root starts as the best node, with a cost equal to its own f.
    root->h = rootPosition_->calculateCostToEnd(*root);
    bestCost_ = root->f();
    bestNode_ = root;
    // Interned positions are unique, so a node is keyed by the address of its position, and equal
    // positions meet in one node.
    nodeTable_.insertItem(root, aiAddressHash(rootPosition_), 0);
    openQueue_.push(root);
    rootNode_ = currentNode_ = root;
    expansionsThisPass_ = 0;
    passesDone_ = 0;
    return true;
}

template <typename Position>
bool AISolver<Position>::makeMove(AINode* parent, AISnapShotPile* source, AISnapShotPile* target,
                                  uint8_t count, int32_t cost, AIRunCounter* counter) {
    using namespace aisolver_detail;
    AIHotPathSample sample(makeMoveSamples_);
    const Position& parentPosition = *static_cast<const Position*>(parent->snapshot);
    // The child is made in the scratch position; only a position not yet interned (about
    // half of them) takes one from the pool.
    Position* child = scratchChild_.get();
    // Building every child in the scratch position means a pool position is taken only when the
    // child turns out to be new.
    child->copy(parentPosition);

    // The move is played on scratch copies; a resulting pile already interned (most are) is
    // then used without a pile taken from the pools.
    AISnapShotPile& movedSource = store_.scratchPile(0, source->type);
    movedSource.copyFromSameType(*source);
    AISnapShotPile& movedTarget = store_.scratchPile(1, target->type);
    movedTarget.copyFromSameType(*target);
    if (isStockClick(source->type, target->type)) {
        if (source->type == ePileStock) {
            clickStock(movedSource, movedTarget, count);
        } else {
            clickStock(movedTarget, movedSource, count);
        }
    } else {
        moveCards(movedSource, movedTarget, count);
    }
    AISnapShotPile* newSource = store_.internContents(movedSource);
    AISnapShotPile* newTarget = store_.internContents(movedTarget);

    const AIOrderTuple& parentTuple = *parent->orderTuple;
    uint8_t sourceSlot = 0;
    uint8_t targetSlot = 0;
    // replacePile reports both the pile's index within its group and its slot in the position.
    // When source and target share a type, the target skips the source's index.
    const uint8_t sourceIndex =
        child->replacePile(source, newSource, parentTuple, kNoSkip, sourceSlot);
    const uint8_t targetIndex =
        child->replacePile(target, newTarget, parentTuple,
                           source->type == target->type ? sourceIndex : kNoSkip, targetSlot);
    // A move is coded as index times 16 plus type, so index 2 of type 5 gives 37. The banned move
    // is rejected only as a child of the root.
    if (avoidedFirstMove_.count != 0 && parent == rootNode_ &&
        avoidedFirstMove_ == AIMove{static_cast<uint8_t>(sourceIndex * 16 + newSource->type),
                                    static_cast<uint8_t>(targetIndex * 16 + newTarget->type),
                                    count}) {
        avoidedMoveSkipped_ = true;
        return false;
    }
    bool resorted = false;
    const uint8_t replaced[2] = {sourceSlot, targetSlot};
    AIOrderTuple* tuple = child->canonicalizeOrder(parent->orderTuple, store_, source->type,
                                                   target->type, &resorted, replaced);

    uint32_t primary, secondary;
    // The parent's hash state is built once and reused for all its children.
    if (!parentHash_.holds(&parentPosition)) {
        parentHash_.prime(&parentPosition, parentPosition.pileAddresses(),
                          parentPosition.pileCount());
    }
    if (resorted) {
        parentHash_.pairOf(child->pileAddresses(), primary, secondary);
    } else {
        // Unsorted, the child differs from its parent in the two replaced slots alone.
        parentHash_.pairOfSlots(child->pileAddresses(), sourceSlot, targetSlot, primary, secondary);
    }
    // An equal interned position is reused. Otherwise the scratch child is copied into a pool
    // position and added to the table.
    if (Position* known = snapShotTable_.findItem(
            primary, secondary, [child](const Position& stored) { return child->equals(stored); },
            store_.searchInserts)) {
        child = known;
    } else {
        Position* made = takeSnapShot();
        made->copy(*child);
        snapShotTable_.insertItem(made, primary, secondary, store_.searchInserts);
        child = made;
    }

    const int32_t g = parent->g + cost;
    AINode* existing = nodeTable_.getFirstItemWithPrimaryHashValue(
        aiAddressHash(child), [child](const AINode& node) { return node.snapshot == child; },
        nodeLookupSamples_);

    // A fresh node is always filled in, even when an existing node keeps its path and the fresh
    // one goes straight back to the pool.
    AINode* fresh = takeNode();
    fresh->parent = parent;
    fresh->orderTuple = tuple;
    fresh->counter = counter;
    fresh->snapshot = child;
    fresh->g = g;
    // Where the cost is a sum over piles, the child's cost is the parent's with the two replaced
    // piles swapped, which avoids a full recount.
    if constexpr (requires { Position::kCostIsSumOverPiles; }) {
        // The rule book never moves a pile onto itself, so each replaced pile held its own slot
        // of the parent's position.
        fresh->h = source != target ? Position::childCostToEnd(parent->h, *source, *target,
                                                               *newSource, *newTarget)
                                    : child->calculateCostToEnd(*fresh);
    } else {
        fresh->h = child->calculateCostToEnd(*fresh);
    }

    AINode* node = fresh;
    if (existing != nullptr) {
        // Equal cost never replaces a known path.
        if (existing->f() <= fresh->f()) {
            releaseNode(fresh);
            return false;
        }
        // A cheaper path is adopted by the known node. A closed node is reopened and pushed again;
        // an open one is re-sifted into its new place.
        existing->counter = fresh->counter;
        existing->g = fresh->g;
        existing->parent = fresh->parent;
        existing->h = fresh->h;
        existing->orderTuple = fresh->orderTuple;
        if (existing->closed != 0) {
            existing->setOpen(true);
            openQueue_.push(existing);
        } else {
            openQueue_.resift(existing);
        }
        releaseNode(fresh);
        node = existing;
    } else {
        nodeTable_.insertItem(fresh, aiAddressHash(child), 0, store_.searchInserts);
        openQueue_.push(fresh);
    }
    // The move is stored on whichever node was kept, as the move that led to it.
    node->move.source = static_cast<uint8_t>(sourceIndex * 16 + newSource->type);
    node->move.target = static_cast<uint8_t>(targetIndex * 16 + newTarget->type);
    node->move.count = count;

    const bool solved = child->isSolved();
    // A solved child becomes the best node even when its f is higher.
    if (node->f() < bestCost_ || solved) {
        bestCost_ = node->f();
        bestNode_ = node;
    }
    return solved;
}

template <typename Position>
void AISolver<Position>::loadMovesForPlayer(uint8_t player, bool aborted) {
    // With no best path, only the root, or an aborted search, the queue gets a no-move carrying
    // the aborted flag.
    if (bestNode_ == nullptr || bestNode_->parent == nullptr || aborted) {
        host_.queues.pushNoMove(player, aborted);
    } else {
        AIMoveList plan;
        // At most the budget's kept moves, 10, are taken from the best path.
        aiExtractPlannedPath(bestNode_, player, host_.budget.keptMoves, host_.queues, plan);
        if (!plan.empty()) {
            host_.queues.pushMoves(plan, player);
        } else {
            host_.queues.pushNoMove(player, false);
        }
    }
    // The search's node and position counts are recorded before the tables are emptied.
    lastSearchNodes_ = nodeTable_.itemCount();
    lastSearchPositions_ = snapShotTable_.itemCount();
    static WFTraceSite sampleSite(u"AISolver::loadMovesForPlayer--> clearNodes");
    AIHotPathSample sample(sampleSite);
    clearNodes();
}

template <typename Position>
void AISolver<Position>::clearNodes() {
    // The positions go back to their pool and come out again with other piles.
    parentHash_.forget();
    // Unlike reset, the seat positions and their piles stay, so the next search can start at once.
    openQueue_.clear();
    nodeTable_.clear();
    snapShotTable_.clear();
    store_.clearSearchTables();
    bestNode_ = rootNode_ = currentNode_ = nullptr;
    rootPosition_ = nullptr;
    rootOrderTuple_ = nullptr;
    rootCounter_ = nullptr;
}
