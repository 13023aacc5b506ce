// What a solver uses of the solver manager that owns it: the move queues (with the queue lock
// and the stop flag), the hint flag, a copy of the started game's options, the players' seats,
// the search budget and the pacing of searches. The manager holds one host; tests and
// benchmarks make their own with pacing off.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "ai/move_queues.h"
#include "model/game_options.h"

class CMNGameInstance;

// Node expansions per search pass and passes per search of a computer player (the local
// player's hint search gets twice each), and how many moves of a computer player's path are
// kept.
struct AISearchBudget {
    uint32_t expansionsPerPass = 0;
    uint32_t searchPasses = 0;
    int32_t keptMoves = 0;
};

// The variant's budget: 100 expansions per pass (Golf and Ruvod Adad 30), divided by the
// opponent count when it is above 0 (integer division); 10 passes; 10 moves kept.
AISearchBudget aiSearchBudgetFor(const CMNGameOptions& options);

// Waits the given milliseconds between node expansions. The game sleeps for real, so that the
// computer players think at a human pace and the solver thread leaves the processor to the
// game; tests and benchmarks pass none and never wait.
using AISleepFunction = std::function<void(uint32_t milliseconds)>;
// A real, non-alertable sleep of the calling thread.
void aiSleepMilliseconds(uint32_t milliseconds);

class AISolverHost {
public:
    static constexpr uint32_t kComputerSleepMs = 20;  // before every expansion
    static constexpr uint32_t kHintSleepMs = 10;      // after every seventh pop of a hint
    static constexpr uint32_t kHintPopsPerSleep = 7;

    // `sleep` paces the searches; none turns pacing off.
    explicit AISolverHost(AISleepFunction sleep = nullptr) : sleep_(std::move(sleep)) {}
    AISolverHost(const AISolverHost&) = delete;
    AISolverHost& operator=(const AISolverHost&) = delete;

    // Takes a copy of the game's options, its players' seats and the variant's budget, and
    // lets the queues accept the game's reports. Run while no search runs, before the solver
    // of the game is constructed (the positions size their piles from these options).
    void startGame(const CMNGameInstance& game);
    // Sets the stop flag and empties every queue.
    void stopGame();

    // The hint flag, under its own lock (never held together with the queue lock).
    bool isLocalPlayerRequested() const;
    // Sets or clears the hint flag, then signals work.
    void requestLocalPlayerMoves(bool requested);

    // The per-pass budget of a player's search: doubled for player 0.
    uint32_t getExpansionsPerRound(uint8_t player) const;
    // Passes per search: doubled for player 0.
    uint32_t getSearchPasses(uint8_t player) const;

    void pace(uint32_t milliseconds) const {
        if (sleep_) {
            sleep_(milliseconds);
        }
    }
    void setSleepFunction(AISleepFunction sleep) { sleep_ = std::move(sleep); }

    AIMoveQueues queues;
    // Fixed while a game is started; read by the positions, the rules and the search.
    CMNGameOptions gameOptions;
    // Seat byte of each player, by position in the game's player list.
    std::array<uint8_t, AIMoveQueues::kMaxPlayers> playerSeats{};
    // Whether each player, by position in the game's player list, was a computer player when
    // the game started; a person's hints are planned without regard to the moves before.
    std::array<bool, AIMoveQueues::kMaxPlayers> computerPlayers{};
    // Seat of the player whose search is running; 255 before the first search. Written and
    // read on the solver thread.
    std::atomic<uint8_t> searchSeat{255};
    AISearchBudget budget;

private:
    mutable std::recursive_mutex hintLock_;
    bool localPlayerRequested_ = false;  // guarded by hintLock_
    AISleepFunction sleep_;
};
