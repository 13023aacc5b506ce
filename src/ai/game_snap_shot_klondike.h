// The solver's position for one player of a Klondike game: the player's stock, waste and
// tableau columns and every player's foundations (shared). Adds to the common frame the
// Klondike move generator, the cost estimate (40 times a card count) and the solved test.
#pragma once

#include <cstdint>

#include "ai/game_snap_shot.h"
#include "ai/move_rules.h"
#include "ai/node.h"
#include "ai/snap_shot_pile.h"
#include "model/game_options.h"
#include "model/game_types.h"

class AIGameSnapShotKlondike : public AIGameSnapShotFrame {
public:
    static constexpr CMNGameType kGameType = eGameKlondike;
    // Klondike nodes read no run counter: the root's is 0, the children's null.
    static constexpr bool kUsesRunCounter = false;
    static constexpr int32_t kEstimateScale = 40;
    static constexpr int32_t kStockMoveCost = 1;

    // Stock, waste, then the foundations (key 0: players x foundations per player) and the
    // columns (key 1).
    static AIPositionLayout makeLayout(const CMNGameOptions& options);

    using AIGameSnapShotFrame::AIGameSnapShotFrame;

    AISnapShotPile* stock() const { return piles_[0]; }
    AISnapShotPile* waste() const { return piles_[1]; }
    const AIPositionLayout::Group& foundationGroup() const { return layout_->groups[0]; }
    const AIPositionLayout::Group& columnGroup() const { return layout_->groups[1]; }

    // The stock, the waste and every column are empty; the foundations are not looked at.
    bool isSolved() const;
    // 40 x (stock + waste + 3 x (buried - lone runs) - run cards - foundation score); may be
    // negative. The node is not read.
    int32_t calculateCostToEnd(const AINode& node) const;
    // Offers every legal move of this position to solver.makeMove, in the fixed order: waste
    // and columns to each foundation; to each column the waste, the other columns and the
    // foundations; then the stock click. True as soon as a move onto a foundation or from the
    // waste reports a solved child.
    template <typename Solver>
    bool evaluateChildren(Solver& solver, AINode* node) const;
};

template <typename Solver>
bool AIGameSnapShotKlondike::evaluateChildren(Solver& solver, AINode* node) const {
    AIMoveRuleChecks rules(solver.host().queues.gameType());
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t foundationCount = foundationGroup().count;
    const uint8_t columnCount = columnGroup().count;
    AISnapShotPile* wastePile = waste();
    AIMoveCheck check;

    // Equal piles stand side by side in canonical order: a position holding the same pile as
    // its left neighbour would only repeat the neighbour's moves.
    for (uint8_t f = 0; f < foundationCount; ++f) {
        AISnapShotPile* foundation = foundations[f];
        if (f > 0 && foundation == foundations[f - 1]) {
            continue;
        }
        if (rules.canMakeMove(*wastePile, *foundation, check) &&
            solver.makeMove(node, wastePile, foundation, check.count, check.cost, nullptr)) {
            return true;
        }
        for (uint8_t c = 0; c < columnCount; ++c) {
            if (c > 0 && columns[c] == columns[c - 1]) {
                continue;
            }
            if (rules.canMakeMove(*columns[c], *foundation, check) &&
                solver.makeMove(node, columns[c], foundation, check.count, check.cost, nullptr)) {
                return true;
            }
        }
    }
    for (uint8_t c = 0; c < columnCount; ++c) {
        AISnapShotPile* column = columns[c];
        if (c > 0 && column == columns[c - 1]) {
            continue;
        }
        if (rules.canMakeMove(*wastePile, *column, check) &&
            solver.makeMove(node, wastePile, column, check.count, check.cost, nullptr)) {
            return true;
        }
        // The column itself is passed over without becoming the one last examined.
        const AISnapShotPile* examined = nullptr;
        for (uint8_t o = 0; o < columnCount; ++o) {
            if (o == c || columns[o] == examined) {
                continue;
            }
            examined = columns[o];
            if (rules.canMakeMove(*columns[o], *column, check)) {
                solver.makeMove(node, columns[o], column, check.count, check.cost, nullptr);
            }
        }
        for (uint8_t f = 0; f < foundationCount; ++f) {
            if (f > 0 && foundations[f] == foundations[f - 1]) {
                continue;
            }
            if (rules.canMakeMove(*foundations[f], *column, check)) {
                solver.makeMove(node, foundations[f], column, check.count, check.cost, nullptr);
            }
        }
    }
    // The stock click deals the draw count or turns the waste back; it never solves.
    if (!stock()->empty() || !wastePile->empty()) {
        solver.makeMove(node, stock(), wastePile,
                        static_cast<uint8_t>(solver.host().gameOptions.drawCount), kStockMoveCost,
                        nullptr);
    }
    return false;
}
