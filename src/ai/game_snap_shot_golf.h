// The solver's position for one player of a Golf game: the player's stock, its discard pile and
// its golf columns. Golf shares no pile, so another player's moves never change it. Adds to the
// common frame the Golf move generator (column cards onto the discard, then the stock), the
// estimate that credits the current chain of discard plays, and the solved test.
#pragma once

#include <cstdint>

#include "ai/game_snap_shot.h"
#include "ai/move_rules.h"
#include "ai/node.h"
#include "ai/run_counter.h"
#include "ai/snap_shot_pile.h"
#include "ai/solver_store.h"
#include "model/game_options.h"
#include "model/game_types.h"

class AIGameSnapShotGolf : public AIGameSnapShotFrame {
public:
    static constexpr CMNGameType kGameType = eGameGolf;
    // Every node carries the length of the chain of discard plays it ends.
    static constexpr bool kUsesRunCounter = true;
    static constexpr int32_t kEstimateScale = 40;
    static constexpr int32_t kStockMoveCost = 1;

    // Stock, discard, then the golf columns (key 0).
    static AIPositionLayout makeLayout(const CMNGameOptions& options);

    using AIGameSnapShotFrame::AIGameSnapShotFrame;

    AISnapShotPile* stock() const { return piles_[0]; }
    AISnapShotPile* discard() const { return piles_[1]; }
    const AIPositionLayout::Group& columnGroup() const { return layout_->groups[0]; }

    // Every golf column is empty; the stock and the discard are not looked at.
    bool isSolved() const;
    // With N the cards left in the columns, k the node's chain and g its cost so far:
    // 40 x (N - k) when k >= g, else 40 x N. The node's counter and g must be set.
    int32_t calculateCostToEnd(const AINode& node) const;
    // Each distinct column's top card onto the discard when it is one rank away (the chain
    // grows by one), then the stock move (the chain restarts at 0). True as soon as a column
    // play reports a solved child.
    template <typename Solver>
    bool evaluateChildren(Solver& solver, AINode* node) const;

private:
    static uint8_t counterValue(const AINode& node) {
        return node.counter != nullptr ? node.counter->value : 0;
    }
};

template <typename Solver>
bool AIGameSnapShotGolf::evaluateChildren(Solver& solver, AINode* node) const {
    AIMoveRuleChecks checks(solver.host().queues.gameType());
    AIMoveRuleLoop rules(checks);
    AISolverStore& store = solver.store();
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t columnCount = columnGroup().count;
    AISnapShotPile* discardPile = discard();
    AIMoveCheck check;

    // Equal piles stand side by side in canonical order: a column holding the same pile as its
    // left neighbour would only repeat the neighbour's move.
    for (uint8_t c = 0; c < columnCount; ++c) {
        if (c > 0 && columns[c] == columns[c - 1]) {
            continue;
        }
        if (!rules.canMakeMove(*columns[c], *discardPile, check)) {
            continue;
        }
        AIRunCounter* counter = store.takeCounter();
        counter->value = static_cast<uint8_t>(counterValue(*node) + 1);
        store.internCounter(counter);
        if (solver.makeMove(node, columns[c], discardPile, check.count, check.cost, counter)) {
            return true;
        }
    }
    if (!stock()->empty()) {
        // Dealing a card breaks the chain, whatever card it is.
        AIRunCounter* counter = store.takeCounter();
        store.internCounter(counter);
        solver.makeMove(node, stock(), discardPile,
                        static_cast<uint8_t>(solver.host().gameOptions.drawCount), kStockMoveCost,
                        counter);
    }
    return false;
}
