// The solver's position for one player of a Freecell game: the player's columns and free cells
// and every player's foundations (shared). Adds to the common frame the move generator with its
// free-space limit, the estimate (30 times a card count) and the solved test.
#pragma once

#include <cstdint>

#include "ai/game_snap_shot.h"
#include "ai/move_rules.h"
#include "ai/node.h"
#include "ai/snap_shot_pile.h"
#include "model/game_options.h"
#include "model/game_types.h"

class AIGameSnapShotFreecell : public AIGameSnapShotFrame {
public:
    static constexpr CMNGameType kGameType = eGameFreecell;
    // No run counter is read or set: the root's is 0, the children's null.
    static constexpr bool kUsesRunCounter = false;
    static constexpr int32_t kEstimateScale = 30;

    // The foundations (key 0: players x foundations per player), the columns (key 1), then
    // the free cells (key 2); the hash runs in this order too.
    static AIPositionLayout makeLayout(const CMNGameOptions& options);

    using AIGameSnapShotFrame::AIGameSnapShotFrame;

    const AIPositionLayout::Group& foundationGroup() const { return layout_->groups[0]; }
    const AIPositionLayout::Group& columnGroup() const { return layout_->groups[1]; }
    const AIPositionLayout::Group& freeCellGroup() const { return layout_->groups[2]; }

    // Every column and every free cell is empty; the foundations are not looked at.
    bool isSolved() const;
    // Empty columns plus empty free cells.
    uint8_t countFreeSpaces() const;
    // 30 x (whole-run columns + 9 buried + the top runs beyond the free space + occupied free
    // cells - foundation credit). The node is not read.
    int32_t calculateCostToEnd(const AINode& node) const;
    // In order: free cells and columns onto each foundation; free cells, other columns (every
    // count into an empty column) and foundations onto each column; each column onto each free
    // cell. Every move is limited by the free space E counted once for the node: at most E
    // cards into an empty column, E + 1 onto a card. True as soon as a move onto a foundation,
    // from a free cell onto a column or from a column onto a free cell reports a solved child.
    template <typename Solver>
    bool evaluateChildren(Solver& solver, AINode* node) const;

private:
    // calculateCostToEnd's sum, and the same under the estimate's profiler sample for the call
    // that is timed or takes the site's path (kept out of the common path).
    int32_t estimate() const;
    [[gnu::noinline, gnu::cold]] int32_t sampledEstimate(AIEstimateSamples* samples) const;
};

template <typename Solver>
bool AIGameSnapShotFreecell::evaluateChildren(Solver& solver, AINode* node) const {
    AIMoveRuleChecks checks(solver.host().queues.gameType());
    AIMoveRuleLoop rules(checks);
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    AISnapShotPile* const* cells = groupPiles(freeCellGroup());
    const uint8_t foundationCount = foundationGroup().count;
    const uint8_t columnCount = columnGroup().count;
    const uint8_t cellCount = freeCellGroup().count;
    const int32_t freeSpaces = countFreeSpaces();
    AIMoveCheck check;

    // Offers one move and tells whether it made a solved child.
    auto offer = [&](AISnapShotPile* from, AISnapShotPile* to) {
        return rules.canMakeMove(*from, *to, check, freeSpaces) &&
               solver.makeMove(node, from, to, check.count, check.cost, nullptr);
    };
    // Equal piles stand side by side in canonical order (all empty free cells are one pile): a
    // pile equal to the one examined just before it would only repeat its moves.
    auto repeats = [](AISnapShotPile* const* group, uint8_t i) {
        return i > 0 && group[i] == group[i - 1];
    };

    for (uint8_t f = 0; f < foundationCount; ++f) {
        if (repeats(foundations, f)) {
            continue;
        }
        for (uint8_t c = 0; c < cellCount; ++c) {
            if (!repeats(cells, c) && offer(cells[c], foundations[f])) {
                return true;
            }
        }
        for (uint8_t c = 0; c < columnCount; ++c) {
            if (!repeats(columns, c) && offer(columns[c], foundations[f])) {
                return true;
            }
        }
    }
    for (uint8_t j = 0; j < columnCount; ++j) {
        AISnapShotPile* column = columns[j];
        if (repeats(columns, j)) {
            continue;
        }
        for (uint8_t c = 0; c < cellCount; ++c) {
            if (!repeats(cells, c) && offer(cells[c], column)) {
                return true;
            }
        }
        // The moves below leave a column occupied: they never solve. The column itself is
        // passed over without becoming the one last examined.
        const AISnapShotPile* examined = nullptr;
        for (uint8_t o = 0; o < columnCount; ++o) {
            if (o == j || columns[o] == examined) {
                continue;
            }
            examined = columns[o];
            if (!rules.canMakeMove(*columns[o], *column, check, freeSpaces)) {
                continue;
            }
            if (check.toEmptyColumn) {
                // Every number of top cards up to the free space, largest first.
                for (uint8_t n = check.count; n >= 1; --n) {
                    solver.makeMove(node, columns[o], column, n, check.cost, nullptr);
                }
            } else {
                solver.makeMove(node, columns[o], column, check.count, check.cost, nullptr);
            }
        }
        for (uint8_t f = 0; f < foundationCount; ++f) {
            if (!repeats(foundations, f)) {
                offer(foundations[f], column);
            }
        }
    }
    for (uint8_t c = 0; c < cellCount; ++c) {
        if (repeats(cells, c)) {
            continue;
        }
        for (uint8_t o = 0; o < columnCount; ++o) {
            if (!repeats(columns, o) && offer(columns[o], cells[c])) {
                return true;
            }
        }
    }
    return false;
}
