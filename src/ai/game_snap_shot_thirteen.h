// The solver's position for one player of a 13 Do Daz Uzavud game: the player's stock, waste,
// thirteen pile and columns, and every player's foundations (shared). Adds to the common frame
// the move generator, the two estimates (the player in seat 2 plans with the second one) and
// the solved test: the thirteen pile is empty.
#pragma once

#include <cstdint>

#include "ai/game_snap_shot.h"
#include "ai/move_rules.h"
#include "ai/node.h"
#include "ai/snap_shot_pile.h"
#include "model/game_options.h"
#include "model/game_types.h"

class AIGameSnapShot13InMiddle : public AIGameSnapShotFrame {
public:
    static constexpr CMNGameType kGameType = eGameThirteen;
    // No run counter is read or set: the root's is 0, the children's null.
    static constexpr bool kUsesRunCounter = false;
    static constexpr int32_t kEstimateScale = 40;
    static constexpr int32_t kStockMoveCost = 1;
    // The seat whose player plans with the second estimate.
    static constexpr uint8_t kSecondEstimateSeat = 2;

    // Stock, waste, thirteen pile, then the foundations (key 0: players x foundations per
    // player) and the columns (key 1).
    static AIPositionLayout makeLayout(const CMNGameOptions& options);

    using AIGameSnapShotFrame::AIGameSnapShotFrame;

    AISnapShotPile* stock() const { return piles_[0]; }
    AISnapShotPile* waste() const { return piles_[1]; }
    AISnapShotPile* thirteenPile() const { return piles_[2]; }
    const AIPositionLayout::Group& foundationGroup() const { return layout_->groups[0]; }
    const AIPositionLayout::Group& columnGroup() const { return layout_->groups[1]; }

    // The thirteen pile is empty, whatever the other piles hold.
    bool isSolved() const;
    // The second estimate when the running search is for the player in seat 2, the first
    // otherwise. The node is not read.
    int32_t calculateCostToEnd(const AINode& node) const;
    // 40 x (7 thirteen + stock + waste - column cards - foundation credit), the credit of a
    // foundation 4 x (rank + 1), a closed one 56.
    int32_t calculateCostToEnd1() const;
    // 40 x (5 thirteen + 2 (stock + waste) - foundation credit + X), the credit 7 x (rank + 1),
    // a closed one 98; X rewards whole columns that can join and column cards that can go up
    // while the thirteen pile holds two cards or more, else it is -2 x column cards.
    int32_t calculateCostToEnd2() const;
    // In order: thirteen pile, waste and columns onto each foundation; thirteen pile, waste,
    // other columns (every count into an empty column) and foundations onto each column; then
    // the stock click. True as soon as a move onto a foundation or out of the thirteen pile
    // reports a solved child.
    template <typename Solver>
    bool evaluateChildren(Solver& solver, AINode* node) const;

private:
    // The seat of the player the running search is for; 255 (first estimate) without a host.
    uint8_t searchSeat() const;
};

template <typename Solver>
bool AIGameSnapShot13InMiddle::evaluateChildren(Solver& solver, AINode* node) const {
    AIMoveRuleChecks checks(solver.host().queues.gameType());
    AIMoveRuleLoop rules(checks);
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t foundationCount = foundationGroup().count;
    const uint8_t columnCount = columnGroup().count;
    AISnapShotPile* thirteen = thirteenPile();
    AISnapShotPile* wastePile = waste();
    AIMoveCheck check;

    // Offers one move and tells whether it made a solved child.
    auto offer = [&](AISnapShotPile* from, AISnapShotPile* to) {
        return rules.canMakeMove(*from, *to, check) &&
               solver.makeMove(node, from, to, check.count, check.cost, nullptr);
    };

    // Equal piles stand side by side in canonical order: a pile equal to the one examined just
    // before it would only repeat its moves.
    for (uint8_t f = 0; f < foundationCount; ++f) {
        AISnapShotPile* foundation = foundations[f];
        if (f > 0 && foundation == foundations[f - 1]) {
            continue;
        }
        if (offer(thirteen, foundation) || offer(wastePile, foundation)) {
            return true;
        }
        for (uint8_t c = 0; c < columnCount; ++c) {
            if (c > 0 && columns[c] == columns[c - 1]) {
                continue;
            }
            if (offer(columns[c], foundation)) {
                return true;
            }
        }
    }
    for (uint8_t c = 0; c < columnCount; ++c) {
        AISnapShotPile* column = columns[c];
        if (c > 0 && column == columns[c - 1]) {
            continue;
        }
        if (offer(thirteen, column)) {
            return true;
        }
        // The moves below leave the thirteen pile as it is: they never solve.
        offer(wastePile, column);
        // The column itself is passed over without becoming the one last examined.
        const AISnapShotPile* examined = nullptr;
        for (uint8_t o = 0; o < columnCount; ++o) {
            if (o == c || columns[o] == examined) {
                continue;
            }
            examined = columns[o];
            if (!rules.canMakeMove(*columns[o], *column, check)) {
                continue;
            }
            if (check.toEmptyColumn) {
                // Every number of top cards, largest first.
                for (uint8_t n = check.count; n >= 1; --n) {
                    solver.makeMove(node, columns[o], column, n, check.cost, nullptr);
                }
            } else {
                solver.makeMove(node, columns[o], column, check.count, check.cost, nullptr);
            }
        }
        for (uint8_t f = 0; f < foundationCount; ++f) {
            if (f > 0 && foundations[f] == foundations[f - 1]) {
                continue;
            }
            offer(foundations[f], column);
        }
    }
    // The stock click deals the draw count or turns the waste back.
    if (!stock()->empty() || !wastePile->empty()) {
        solver.makeMove(node, stock(), wastePile,
                        static_cast<uint8_t>(solver.host().gameOptions.drawCount), kStockMoveCost,
                        nullptr);
    }
    return false;
}
