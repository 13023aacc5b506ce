// The solver's position for one player of a Ruvod Adad game: the shared frog middle piles and
// the player's frog columns, nothing else. The player's stock, discard and the frog pile are
// not part of it, so the solver plans only plays from frog columns onto middle piles. Adds to
// the common frame that move generator, the estimate that credits the current run on one middle
// pile, and the solved test.
#pragma once

#include <cstdint>

#include "ai/game_snap_shot.h"
#include "ai/move_rules.h"
#include "ai/node.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/run_counter.h"
#include "ai/snap_shot_pile.h"
#include "ai/solver_store.h"
#include "model/game_options.h"
#include "model/game_types.h"

class AIGameSnapShotSpeedFrog : public AIGameSnapShotFrame {
public:
    static constexpr CMNGameType kGameType = eGameRuvodAdad;
    // Every node carries its run: length in bits 2-7, middle-pile game index in bits 0-1.
    static constexpr bool kUsesRunCounter = true;
    static constexpr int32_t kEstimateScale = 40;
    static constexpr uint8_t kMaxRunLength = 63;
    static constexpr uint8_t kMaxRunSlot = 3;

    // The middle piles (key 0, shared), then the frog columns (key 1).
    static AIPositionLayout makeLayout(const CMNGameOptions& options);

    using AIGameSnapShotFrame::AIGameSnapShotFrame;

    const AIPositionLayout::Group& middleGroup() const { return layout_->groups[0]; }
    const AIPositionLayout::Group& columnGroup() const { return layout_->groups[1]; }

    // Every frog column is empty; the middle piles are not looked at.
    bool isSolved() const;
    // With N the cards left in the frog columns, k the node's run length and g its cost so
    // far: 40 x (N - k) when k >= g, else 40 x N. The node's counter and g must be set.
    int32_t calculateCostToEnd(const AINode& node) const;
    // For each distinct middle pile in canonical order, each distinct column's top card onto
    // it when one rank away. True as soon as a play reports a solved child.
    template <typename Solver>
    bool evaluateChildren(Solver& solver, AINode* node) const;

    // The run after a play onto the middle pile of game index `pile`, from the run `run`: one
    // longer (at most 63) on the same pile, else a run of 1 on that pile.
    static uint8_t runAfterPlay(uint8_t run, uint8_t pile);

private:
    static uint8_t counterValue(const AINode& node) {
        return node.counter != nullptr ? node.counter->value : 0;
    }
};

template <typename Solver>
bool AIGameSnapShotSpeedFrog::evaluateChildren(Solver& solver, AINode* node) const {
    AIMoveRuleChecks checks(solver.host().queues.gameType());
    AIMoveRuleLoop rules(checks);
    AISolverStore& store = solver.store();
    AISnapShotPile* const* middles = groupPiles(middleGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t middleCount = middleGroup().count;
    const uint8_t columnCount = columnGroup().count;
    const AIOrderKey& middleKey = *node->orderTuple->keys[middleGroup().key];
    const uint8_t run = counterValue(*node);
    AIMoveCheck check;

    // Equal piles stand side by side in canonical order (two middle piles may show the same
    // card, every player bringing a deck): only the first of them is offered.
    for (uint8_t m = 0; m < middleCount; ++m) {
        if (m > 0 && middles[m] == middles[m - 1]) {
            continue;
        }
        for (uint8_t c = 0; c < columnCount; ++c) {
            if (c > 0 && columns[c] == columns[c - 1]) {
                continue;
            }
            if (!rules.canMakeMove(*columns[c], *middles[m], check)) {
                continue;
            }
            AIRunCounter* counter = store.takeCounter();
            counter->value = runAfterPlay(run, middleKey.at(m));
            store.internCounter(counter);
            if (solver.makeMove(node, columns[c], middles[m], check.count, check.cost, counter)) {
                return true;
            }
        }
    }
    return false;
}
