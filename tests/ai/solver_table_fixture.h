// Shared base of the solver test tables: a dealt game of a position's variant with its solver
// kept in step through the move reporter, hand-made layouts, taking and asking for plans, and a
// comparison of the solver's positions with a fresh build from the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/move_reporter.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace aitest {

struct CardSpec {
    int rank;
    int suit;
    bool faceUp;
};

inline CardSpec up(int rank, int suit) {
    return {rank, suit, true};
}
inline CardSpec down(int rank, int suit) {
    return {rank, suit, false};
}

// A dealt game of the position's variant for `players` players (player 0 the local one), in
// play, with a host paced by `sleep` (none: no pacing), a solver built for it, and the reporter
// wired to the game. How a planned move is played stays with each table.
template <typename Position>
class SolverTable {
public:
    using Solver = AISolver<Position>;

    SolverTable(int players, int difficulty, uint32_t seed, AISleepFunction sleep = nullptr)
        : host(std::move(sleep)), reporter(host.queues) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        EXPECT_TRUE(game.setupLocalGame(Position::kGameType, difficulty, players));
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        solver = std::make_unique<Solver>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
        game.setMoveListener(&reporter);
    }
    ~SolverTable() { game.setMoveListener(nullptr); }
    SolverTable(const SolverTable&) = delete;
    SolverTable& operator=(const SolverTable&) = delete;

    CMNPlayer& player(int i) { return *game.getPlayer(i); }

    // Empties every pile of player i and every shared pile.
    void clearLayout(int i) {
        for (CMNPile* pile : player(i).allPiles()) {
            clearPile(*pile);
        }
        for (auto& f : game.foundations) {
            clearPile(*f);
        }
        for (auto& m : game.middlePiles) {
            clearPile(*m);
        }
    }
    void clearPile(CMNPile& pile) {
        while (CMNCard* card = pile.popCard()) {
            game.releaseCard(card);
        }
    }
    void fill(CMNPile& pile, const std::vector<CardSpec>& cards) {
        for (const CardSpec& spec : cards) {
            CMNCard* card = pile.createCard();
            card->rank = spec.rank;
            card->suit = spec.suit;
            card->faceUp = spec.faceUp;
            pile.pushCard(card);
        }
    }
    // Rebuilds the solver's base positions after a hand-made change of the table.
    void rebuild() { solver->buildSnapShots(game); }

    // Every move queued for player i, in the order the player takes them.
    std::vector<AIMove> takePlan(int i) {
        std::vector<AIMove> plan;
        for (AIMove m = host.queues.getNextMove(static_cast<uint8_t>(i)); !m.isNothingPlanned();
             m = host.queues.getNextMove(static_cast<uint8_t>(i))) {
            plan.push_back(m);
        }
        return plan;
    }

    // A search for player i after the reported moves are applied; for player 0 a hint (the
    // flag set around the search).
    std::vector<AIMove> plan(int i) {
        solver->applyPendingMoves();
        if (i == 0) {
            host.requestLocalPlayerMoves(true);
        }
        solver->getNextMovesForPlayer(static_cast<uint8_t>(i));
        if (i == 0) {
            host.requestLocalPlayerMoves(false);
        }
        return takePlan(i);
    }

    CMNBasicGameInstance game;
    AISolverHost host;
    AIMoveReporter reporter;
    std::unique_ptr<Solver> solver;
};

// The pile standing for every game pile, and the canonical sequence of piles, are the same in
// both positions (the piles compared by content, since base piles are not interned).
template <typename Position>
void expectSamePosition(const AISolver<Position>& a, const AISolver<Position>& b, uint8_t seat,
                        const std::string& where) {
    const Position& pa = a.basePosition(seat);
    const Position& pb = b.basePosition(seat);
    for (uint8_t slot = 0; slot < pa.pileCount(); ++slot) {
        EXPECT_TRUE(pa.pile(slot)->equals(*pb.pile(slot)))
            << where << " seat " << int(seat) << " slot " << int(slot);
    }
    const AIPositionLayout& layout = pa.layout();
    for (uint8_t g = 0; g < layout.groupCount; ++g) {
        const auto& group = layout.groups[g];
        for (uint8_t i = 0; i < group.count; ++i) {
            const AISnapShotPile* x = pa.getPile(group.type, i, a.baseOrderTuple(seat));
            const AISnapShotPile* y = pb.getPile(group.type, i, b.baseOrderTuple(seat));
            EXPECT_TRUE(x->equals(*y)) << where << " seat " << int(seat) << " type "
                                       << int(group.type) << " game index " << int(i);
        }
    }
}

// Compares every seat's base position with a build from the game as it stands.
template <typename Position>
void expectInStepWithGame(SolverTable<Position>& table, const std::string& where) {
    AISolver<Position> fresh(table.host);
    fresh.initForGame(table.game);
    fresh.buildSnapShots(table.game);
    for (uint8_t s = 0; s < table.game.getPlayerCount(); ++s) {
        expectSamePosition(*table.solver, fresh, s, where);
    }
}

}  // namespace aitest
