// What the solver's benchmarks (ai_positions_bench.cpp, solver_manager_bench.cpp) and the
// callgrind counting program (callgrind/solver_counts.cpp) share, so that the counted work is
// the benchmarked work: the dealt two-player games of the hint searches and the seeded headless
// match of four computer players.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/headless_table.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "ai/solver_manager.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "model/player.h"
#include "platform/random.h"

namespace qvbench {

// The hint searches: one two-player game dealt from each seed.
constexpr uint32_t kSearchSeeds[] = {12345, 2, 31, 404};
constexpr int kSearchPlayers = 2;

// A game's frame on the virtual clock, and the most frames a game is played for.
constexpr double kFrameSeconds = 0.25;
constexpr int kMaxFrames = 40000;

// One dealt game with its solver, ready for hint searches.
template <typename Position>
struct Deal {
    CMNBasicGameInstance game;
    AISolverHost host;  // no sleep function: pacing off
    std::unique_ptr<AISolver<Position>> solver;

    bool setUp(uint32_t seed) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        if (!game.setupLocalGame(Position::kGameType, eDifficultyNormal, kSearchPlayers)) {
            return false;
        }
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        solver = std::make_unique<AISolver<Position>>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
        host.requestLocalPlayerMoves(true);
        return true;
    }
    ~Deal() {
        if (solver) {
            host.requestLocalPlayerMoves(false);
            solver->reset();
            host.stopGame();
        }
    }
};

template <typename Position>
using Deals = std::vector<std::unique_ptr<Deal<Position>>>;

// The games of every search seed; false when one could not be set up.
template <typename Position>
bool dealSearchGames(Deals<Position>& deals) {
    for (uint32_t seed : kSearchSeeds) {
        deals.push_back(std::make_unique<Deal<Position>>());
        if (!deals.back()->setUp(seed)) {
            return false;
        }
    }
    return true;
}

// One hint search for player 0 on each game; returns the nodes expanded.
template <typename Position>
uint64_t searchEveryDeal(Deals<Position>& deals) {
    uint64_t expansions = 0;
    for (auto& deal : deals) {
        deal->solver->getNextMovesForPlayer(0);
        expansions += deal->solver->lastSearchExpansions();
        deal->host.queues.clearPlayerMoves(0);
    }
    return expansions;
}

// How a headless match ended: by which two builds are seen to do the same work.
struct MatchOutcome {
    int frames = 0;
    int64_t moves = 0;
    std::vector<int32_t> points;  // by seat
};

// The program's headless match: one seeded game of four computer players at normal difficulty,
// played to its end on the virtual clock.
inline MatchOutcome playHeadlessMatch(int32_t type) {
    qv::wfSrand(42);
    gCurrentTime = 1000.0;
    CMNBasicGameInstance game;
    game.setupLocalGame(type, eDifficultyNormal, 4);
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    AIHeadlessTable table(game, manager, kFrameSeconds, 20);
    table.start();
    table.runToEnd(kMaxFrames);
    MatchOutcome outcome;
    outcome.frames = table.framesRun();
    outcome.moves = table.movesApplied();
    for (const auto& player : game.players) {
        outcome.points.push_back(player->points);
    }
    manager.stopGame();
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
    return outcome;
}

}  // namespace qvbench
