// The planned-move queues and the queue of reported moves that the solver manager owns: one
// move queue per player index 0-3 (the solver thread appends planned moves, the player's think
// step takes them from the back), one first-in first-out queue of moves applied to the table
// (the client game appends, the solver thread drains), the count of work requests and the work
// event that wakes the solver thread. Everything here is guarded by the re-entrant queue lock,
// which the manager also holds while it rebuilds or reads the solver's base positions. It also
// keeps the started game's variant for the rule book (canMakeMove) that the move generators
// consult on the solver thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "ai/ai_move.h"
#include "ai/move_rules.h"
#include "model/game_types.h"
#include "platform/event.h"

// A planned path as the search lists it: from its deepest move to its first.
using AIMoveList = std::deque<AIMove>;

class AIMoveQueues {
public:
    static constexpr int kMaxPlayers = 4;

    AIMoveQueues() = default;
    AIMoveQueues(const AIMoveQueues&) = delete;
    AIMoveQueues& operator=(const AIMoveQueues&) = delete;

    // Main thread: the next planned move of a player, taken from the back of the queue; the
    // all-255 record when the queue is empty.
    AIMove getNextMove(uint8_t player);
    // Solver thread: queues the no-move record {0, 0, 0} unless the search was aborted.
    void pushNoMove(uint8_t player, bool aborted);
    // Solver thread: appends the list from its first element to its last and empties it, so
    // the list's last element (the path's first move) is taken first.
    void pushMoves(AIMoveList& moves, uint8_t player);
    void clearPlayerMoves(uint8_t player);
    // Main thread: a planned move was not playable; plan afresh for the player.
    void requestMovesForPlayer(uint8_t player);
    // Sets the work event when this is the first request since the thread collected them and
    // no game is stopping; counts the request.
    void signalWork();

    // Main thread: a player's move was applied to the table (pile types and indices as the
    // game names them; each argument taken modulo 256). Queued for the solver thread; a move
    // onto or off a shared pile (foundation, frog middle pile) drops the moves planned for
    // every other player. Ignored while no game is started, and dropped (with a log line) when
    // the player index is 4 or more.
    void onMakeMove(int32_t player, int32_t sourceType, int32_t sourceIndex, int32_t targetType,
                    int32_t targetIndex, int32_t cardCount);
    // Main thread: a shared pile got a new top card without a player's move. A foundation or
    // frog middle pile drops every player's planned moves, the local player's included.
    void onMakeMove(int32_t pileType, int32_t pileIndex, uint8_t topCard);
    // Main thread: a shared pile's new top card uncovered by the move just reported for
    // `player` (a card taken from a foundation, a foundation closed by the game). Queued as
    // the plain report is; every other player's plan is dropped, but the mover's own is kept,
    // since it was planned knowing what its move would uncover. When the last move reported
    // was not that player's, it counts as the plain report and drops every plan.
    void onOwnMoveNewTopCard(int32_t player, int32_t pileType, int32_t pileIndex, uint8_t topCard);

    // Solver thread: the rule book for the started game's variant (see aiCanMakeMove).
    bool canMakeMove(const AISnapShotPile& source, const AISnapShotPile& target,
                     AIMoveCheck& result, int32_t maxCards = -1) const {
        return aiCanMakeMove(gameType(), source, target, result, maxCards);
    }

    // Game life cycle, driven by the manager. startGame clears the stop flag and the work
    // count and accepts reports for `playerCount` players of a variant; beginStop sets the stop
    // flag and resets the work event (the manager then waits until no batch runs); finishStop
    // empties every queue and stops accepting reports.
    void startGame(uint8_t playerCount, CMNGameType gameType);
    void beginStop();
    void finishStop();

    // Solver thread: moves every reported move, front first, to the back of `out`.
    void takePendingMoves(std::deque<AIPendingMove>& out);
    // Solver thread, at the start of a batch: clears the work count and tells which of the
    // game's players have an empty move queue.
    void collectWork(std::array<bool, kMaxPlayers>& need);
    // Solver thread, at the end of a batch: resets the work event unless a request arrived
    // during the batch. Returns true when it was reset.
    bool finishBatch();

    std::recursive_mutex& queueLock() { return queueLock_; }
    qv::ManualResetEvent& workEvent() { return workEvent_; }
    // Read without the lock by the search at every check.
    bool isStopping() const { return stopping_.load(std::memory_order_acquire); }
    bool isStarted() const { return started_.load(std::memory_order_acquire); }
    uint8_t playerCount() const { return playerCount_.load(std::memory_order_acquire); }
    // Fixed while a game is started.
    CMNGameType gameType() const { return gameType_.load(std::memory_order_acquire); }

    size_t queuedMoveCount(uint8_t player);
    size_t pendingMoveCount();
    int32_t pendingWork();

private:
    static constexpr uint8_t kNoPlayer = 255;

    static bool isSharedPileType(int32_t type);
    // Queues a new-top-card report; drops the plans of every player but `mover` (none when
    // it is kNoPlayer or not the player of the last reported move).
    void reportNewTopCard(int32_t pileType, int32_t pileIndex, uint8_t topCard, uint8_t mover);
    static bool validPlayer(uint8_t player, const char16_t* operation);
    void clearPlayerMovesLocked(uint8_t player) { playerMoveQueues_[player].clear(); }

    std::recursive_mutex queueLock_;
    std::array<std::deque<AIMove>, kMaxPlayers> playerMoveQueues_;  // back in, back out
    std::deque<AIPendingMove> pendingMoves_;                        // back in, front out
    int32_t pendingWork_ = 0;
    uint8_t lastMover_ = kNoPlayer;  // player of the last reported move, until a plain report
    qv::ManualResetEvent workEvent_;
    // Written under the lock, read without it by the search and the reporting fast path.
    std::atomic<bool> stopping_{false};
    std::atomic<bool> started_{false};
    std::atomic<uint8_t> playerCount_{0};
    std::atomic<CMNGameType> gameType_{eGameKlondike};
};
