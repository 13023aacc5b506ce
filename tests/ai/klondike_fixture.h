// Shared helpers of the solver tests: a headless Klondike table with its solver kept in step
// through the move reporter, hand-made layouts, playing planned moves on the game model, and
// a comparison of the solver's positions with a fresh build from the game.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/game_snap_shot_klondike.h"
#include "ai/move_reporter.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace aitest {

using KlondikeSolver = AISolver<AIGameSnapShotKlondike>;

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

// A dealt Klondike game for `players` players (player 0 the local one), in play, with a host
// whose pacing is off, a solver built for it, and the reporter wired to the game.
class KlondikeTable {
public:
    explicit KlondikeTable(int players, uint32_t seed = 1, AISleepFunction sleep = nullptr)
        : host(std::move(sleep)), reporter(host.queues) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        EXPECT_TRUE(game.setupLocalGame(eGameKlondike, eDifficultyNormal, players));
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        solver = std::make_unique<KlondikeSolver>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
        game.setMoveListener(&reporter);
    }
    ~KlondikeTable() { game.setMoveListener(nullptr); }

    CMNPlayer& player(int i) { return *game.getPlayer(i); }

    // Empties every pile of player i and every foundation.
    void clearLayout(int i) {
        CMNPlayer& p = player(i);
        for (CMNPile* pile : p.allPiles()) {
            clearPile(*pile);
        }
        for (auto& f : game.foundations) {
            clearPile(*f);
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

    // Plays a planned move on the game model as the player would; false when refused.
    bool play(int i, const AIMove& move) {
        CMNPlayer* p = &player(i);
        if (move.isStockMove()) {
            const int before = p->stock->getNumCards() * 100 + p->waste->getNumCards();
            game.clickStock(p);
            return p->stock->getNumCards() * 100 + p->waste->getNumCards() != before;
        }
        CMNPile* from = game.getPile(aiPileByteType(move.source), aiPileByteIndex(move.source), p);
        CMNPile* to = game.getPile(aiPileByteType(move.target), aiPileByteIndex(move.target), p);
        int32_t points = 0;
        int32_t chain = 0;
        std::u16string text;
        return game.moveTopCards(p, from, to, move.count, -1.0, points, chain, text, false, true);
    }

    // Every move queued for player i, in the order the player takes them.
    std::vector<AIMove> takePlan(int i) {
        std::vector<AIMove> plan;
        for (AIMove m = host.queues.getNextMove(static_cast<uint8_t>(i)); !m.isNothingPlanned();
             m = host.queues.getNextMove(static_cast<uint8_t>(i))) {
            plan.push_back(m);
        }
        return plan;
    }

    // A search for player i; for player 0 a hint (the flag set around the search).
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
    std::unique_ptr<KlondikeSolver> solver;
};

// The pile standing for every game pile, and the canonical sequence of piles, are the same in
// both positions (the piles compared by content, since base piles are not interned).
inline void expectSamePosition(const KlondikeSolver& a, const KlondikeSolver& b, uint8_t seat,
                               const std::string& where) {
    const AIGameSnapShotKlondike& pa = a.basePosition(seat);
    const AIGameSnapShotKlondike& pb = b.basePosition(seat);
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
inline void expectInStepWithGame(KlondikeTable& table, const std::string& where) {
    KlondikeSolver fresh(table.host);
    fresh.initForGame(table.game);
    fresh.buildSnapShots(table.game);
    for (uint8_t s = 0; s < table.game.getPlayerCount(); ++s) {
        expectSamePosition(*table.solver, fresh, s, where);
    }
}

}  // namespace aitest
