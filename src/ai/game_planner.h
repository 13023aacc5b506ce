// The planner of one started game as the solver manager drives it: the solver of the game's
// variant behind one small interface, so that the manager holds whichever solver the variant
// needs (and tests can hand it a scripted planner). The planner is built and torn down by the
// thread that starts or stops the game while no batch runs; everything else runs on the
// thread that runs the batches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class AISolverHost;
class CMNGameInstance;

class AIGamePlanner {
public:
    virtual ~AIGamePlanner() = default;

    // Rebuilds every player's base position from the game, under the queue lock, while no
    // batch runs.
    virtual void buildSnapShots(const CMNGameInstance& game) = 0;
    // Applies every move reported since the last call to the base positions.
    virtual void applyPendingMoves() = 0;
    // Plans for one player and appends the plan, the no-move record, or nothing (the search
    // was aborted) to the player's move queue in the host.
    virtual void getNextMovesForPlayer(uint8_t player) = 0;
    // Returns every pooled object; the planner is destroyed afterwards.
    virtual void reset() = 0;
};

// Builds and readies the planner of a game whose options the host has just taken. None when
// the game's variant has no planner.
using AIPlannerFactory =
    std::function<std::unique_ptr<AIGamePlanner>(AISolverHost& host, const CMNGameInstance& game)>;

// The solver of the game's variant, constructed and initialised for the game.
std::unique_ptr<AIGamePlanner> aiMakeSolverPlanner(AISolverHost& host, const CMNGameInstance& game);
