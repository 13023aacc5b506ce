// Shared helpers of the solver tests: a headless Klondike table with its solver kept in step
// through the move reporter, and playing planned moves on the game model as the player would.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "ai/game_snap_shot_klondike.h"
#include "solver_table_fixture.h"

namespace aitest {

using KlondikeSolver = AISolver<AIGameSnapShotKlondike>;

// A dealt Klondike game for `players` players (player 0 the local one), in play, with a host
// paced by `sleep` (none: no pacing), a solver built for it, and the reporter wired to the game.
class KlondikeTable : public SolverTable<AIGameSnapShotKlondike> {
public:
    explicit KlondikeTable(int players, uint32_t seed = 1, AISleepFunction sleep = nullptr)
        : SolverTable(players, eDifficultyNormal, seed, std::move(sleep)) {}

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
};

}  // namespace aitest
