// AISolver plans the moves of computer players, and the local player's hints, with a bounded
// best-first search over compact positions. One class template, instantiated once per
// position class (Klondike and the other variants), with no virtual operations. A solver
// lives for one game: it keeps a base position per seat in step with the moves reported from
// the table, owns the pools and interning tables of the search, and queues each search's plan
// in the searched player's move queue.
//
// Threads: construction, initForGame, buildSnapShots (under the queue lock) and destruction
// run on the thread that starts or stops the game while no search runs; applyPendingMoves and
// the search run on the solver thread. The solver takes no lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "ai/ai_move.h"
#include "ai/game_snap_shot.h"
#include "ai/hash_table.h"
#include "ai/move_queues.h"
#include "ai/node.h"
#include "ai/node_queue.h"
#include "ai/object_pool.h"
#include "ai/pointer_hash_cache.h"
#include "ai/run_counter.h"
#include "ai/solver_host.h"
#include "ai/solver_store.h"

class CMNGameInstance;

// The planned path from a best node back to the root, as the player's move queue takes it:
// the list's last element is the path's first move. A computer player (index not 0) keeps
// the `keptMoves` moves nearest the root; the local player's hint keeps its whole path, but
// a path made only of stock clicks is no hint and leaves the list empty. The walk ends early
// when `stopping` is set. Returns false when the walk was cut short by `stopping`.
bool aiExtractPlannedPath(const AINode* best, uint8_t player, int32_t keptMoves,
                          const AIMoveQueues& queues, AIMoveList& out);

// The profiler's site of the making of one child, every child of every search.
inline WFTraceSite gAIMakeMoveSite{u"AISolver::makeMove"};
inline WFTraceSite gAIExpandSite{u"AISolver::getNextMovesForPlayer--> evaluateChildren"};

template <typename Position>
class AISolver {
public:
    using NodeTable = WFHashTable<AINode, AISolver>;
    using SnapShotTable = WFHashTable<Position, AISolver>;

    static constexpr int kSeats = AIMoveQueues::kMaxPlayers;
    static constexpr uint8_t kNoSkip = 255;

    // The host's game options must be those of the game this solver is for.
    explicit AISolver(AISolverHost& host);
    AISolver(const AISolver&) = delete;
    AISolver& operator=(const AISolver&) = delete;
    ~AISolver();

    // Fills the pools and readies the tables for the game, and gives every seat an empty base
    // position. Once per solver.
    void initForGame(const CMNGameInstance& game);
    // Returns every pooled object and frees it; the solver is then done.
    void reset();

    // Rebuilds every player's base position from the game under the queue lock (the seat
    // counters of the variants that keep them too).
    void buildSnapShots(const CMNGameInstance& game);
    // Applies one reported move (or new top card of a shared pile) to the base positions. A
    // report naming a player or pile the positions do not have is logged and skipped.
    void applyPendingMove(const AIPendingMove& move);
    // Solver thread: takes every reported move from the queues and applies them in order.
    void applyPendingMoves();

    // Plans moves for one player and queues them, the no-move record, or nothing when the
    // search was aborted by the hint flag.
    void getNextMovesForPlayer(uint8_t player);
    // Interns the player's base position as the root and queues it. False when the position
    // is already solved (no node is made).
    bool prepareSearchForPlayer(uint8_t player);
    // Called by the position's move generator for every legal move of the parent's position.
    // True when the resulting position is solved.
    bool makeMove(AINode* parent, AISnapShotPile* source, AISnapShotPile* target, uint8_t count,
                  int32_t cost, AIRunCounter* counter);
    // Queues the result of the search and clears its nodes, positions, keys and tuples.
    void loadMovesForPlayer(uint8_t player, bool aborted);

    AINode* takeNode();
    void releaseNode(AINode* node) { nodePool_.release(node); }
    Position* takeSnapShot();
    void releaseSnapShot(Position* position) { snapShotPool_.release(position); }

    AISolverHost& host() { return host_; }
    const AISolverHost& host() const { return host_; }
    AISolverStore& store() { return store_; }
    const AIPositionLayout& layout() const { return layout_; }
    const Position& basePosition(uint8_t seat) const { return *basePositions_[seat]; }
    const AIOrderTuple& baseOrderTuple(uint8_t seat) const { return *baseOrderTuples_[seat]; }
    AIRunCounter& seatCounter(uint8_t seat) { return seatCounters_[seat]; }
    bool initialized() const { return initialized_; }

    // Inspection for tests and benchmarks.
    const AIObjectPool<AINode>& nodePool() const { return nodePool_; }
    const AIObjectPool<Position>& snapShotPool() const { return snapShotPool_; }
    const NodeTable& nodeTable() const { return nodeTable_; }
    const SnapShotTable& snapShotTable() const { return snapShotTable_; }
    const AINodeQueue& openQueue() const { return openQueue_; }
    // Expansions of the last search, all passes together, and in total since construction.
    uint32_t lastSearchExpansions() const { return lastSearchExpansions_; }
    uint64_t totalExpansions() const { return totalExpansions_; }
    // Nodes and positions the last search held when it ended (0 when its root was solved).
    uint32_t lastSearchNodes() const { return lastSearchNodes_; }
    uint32_t lastSearchPositions() const { return lastSearchPositions_; }
    // Searches of the seat that found nothing but the reverse of the seat's last move, which
    // the seat then plays.
    uint32_t reverseOnlySearches(uint8_t seat) const {
        return seat < kSeats ? reverseOnlySearches_[seat] : 0;
    }

private:
    void clearNodes();
    // The move a search for the player does not begin with: the exact reverse of a computer
    // player's own last move (the same cards back to the pile they came from); count 0 when
    // there is none.
    AIMove reverseOfLastMove(uint8_t player) const;
    // The first move of the path to the best node; count 0 when the best node is the root.
    AIMove firstMoveOfBestPath() const;
    // One search for the player from its base position, its result left in the nodes; false
    // when the position is solved already (no search ran). `aborted` tells of a hint flag
    // that ended it.
    bool searchForPlayer(uint8_t player, bool& aborted);
    void applyToSeatCounters(const AIPendingMove& move);
    // The seat's base pile a report names, or null when the position holds no such pile.
    AISnapShotPile* reportedPile(uint8_t seat, AIPileByte pile) const;
    bool validSeat(uint8_t seat) const;

    AISolverHost& host_;
    const AIPositionLayout layout_;

    // Search state.
    uint32_t expansionsThisPass_ = 0;
    uint32_t passesDone_ = 0;
    Position* rootPosition_ = nullptr;
    AIOrderTuple* rootOrderTuple_ = nullptr;
    AIRunCounter* rootCounter_ = nullptr;
    uint8_t seatCount_ = 0;
    uint8_t searchPlayer_ = 0;
    int32_t bestCost_ = 0;
    AINode* bestNode_ = nullptr;
    AINode* rootNode_ = nullptr;
    AINode* currentNode_ = nullptr;
    uint32_t lastSearchExpansions_ = 0;
    uint64_t totalExpansions_ = 0;
    uint32_t lastSearchNodes_ = 0;
    uint32_t lastSearchPositions_ = 0;

    bool initialized_ = false;
    std::array<std::unique_ptr<Position>, kSeats> basePositions_;
    std::array<AIOrderTuple*, kSeats> baseOrderTuples_{};
    std::array<AIRunCounter, kSeats> seatCounters_{};
    // Where makeMove builds a child before it is known to be new.
    std::unique_ptr<Position> scratchChild_;
    // Reported moves taken from the queues, private to the solver thread.
    std::deque<AIPendingMove> appliedMoves_;
    // Each seat's own last move as reported; count 0 before its first and after a stock click.
    // A computer player that shuffled a card back and forth would look broken: a plan that
    // begins with the reverse of this move is searched again without it, and kept only when
    // that search finds nothing else.
    std::array<AIMove, kSeats> lastOwnMoves_{};
    AIMove avoidedFirstMove_{};  // for the running search; count 0 when none
    bool avoidedMoveSkipped_ = false;
    std::array<uint32_t, kSeats> reverseOnlySearches_{};

    AINodeQueue openQueue_;
    // The hash state of the position being expanded, which its children's hashes start from.
    AIPointerHashCache parentHash_;
    // Pools before tables: the tables, destroyed first, hand their objects back.
    AIObjectPool<AINode> nodePool_;
    AIObjectPool<Position> snapShotPool_;
    AISolverStore store_;
    // The thread's profiler records of the sites every expansion or child passes, taken as each
    // search starts and released as it ends (see AIHotPathRecord); the interning's are the store's
    // searchInserts.
    void takeSamples();
    void releaseSamples();
    AIHotPathRecord expandSamples_{gAIExpandSite};
    AIHotPathRecord makeMoveSamples_{gAIMakeMoveSite};
    AIHotPathRecord nodeLookupSamples_{gWFHashLookupSite};
    AIEstimateSamples estimateSamples_;
    NodeTable nodeTable_;
    SnapShotTable snapShotTable_;
};
