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

// The rule book's answers for one Klondike position, read from what each pile shows: its top
// card and, for a column, its movable run. Noted once per expansion, so a candidate pair costs
// a few byte compares instead of a visit to both piles. Each test gives the rule book's answer
// for the pair in a Klondike game, and on acceptance its count and cost. Entries are written
// before they are read (run entries only for a column with a face-up top) and otherwise left
// uninitialised, as a table is made for every expansion.
class AIKlondikeMoveTable {
public:
    static constexpr int kMaxPiles = 40;

    // Notes a pile that moves (the waste, a column, a foundation) at the index given.
    void noteSource(uint8_t i, const AISnapShotPile& pile) {
        const uint8_t len = pile.length;
        const AICardByte top = len > 0 ? pile.top() : 0;
        top_[i] = top;  // 0, never face up, for an empty pile
        if (pile.type == ePileColumn && aiCardIsFaceUp(top)) {
            const uint8_t runStart = movableRunStart(pile);
            runStart_[i] = runStart;
            runBottom_[i] = pile.cards[runStart];
            cards_[i] = pile.cards.get();
            length_[i] = len;
        }
    }
    // Notes a foundation as a target: the one card it takes, or any ace when empty.
    void noteFoundationTarget(uint8_t f, const AISnapShotPile& pile) {
        anyAce_[f] = pile.empty();
        const AICardByte top = pile.empty() ? 0 : pile.top();
        foundationWants_[f] =
            aiCardIsFaceUp(top) && aiCardRank(top) != kAIRankKing
                ? aiMakeCard(static_cast<uint8_t>(aiCardRank(top) + 1), aiCardSuit(top), true)
                : 0;  // closed, topped by a king, or empty
    }
    // Notes a column as a target.
    void noteColumnTarget(uint8_t c, const AISnapShotPile& pile) {
        columnEmpty_[c] = pile.empty();
        const AICardByte top = pile.empty() ? 0 : pile.top();
        columnTop_[c] = top;
        columnOpen_[c] = pile.empty() || aiCardIsFaceUp(top);
    }

    // Source i onto foundation f: one card.
    bool toFoundation(uint8_t i, uint8_t f, int32_t sourceCost, AIMoveCheck& result) const {
        const AICardByte card = top_[i];
        const bool accepted = anyAce_[f] ? (card & 0xf1) == ((kAIRankAce << 4) | 1)
                                         : card == foundationWants_[f] && card != 0;
        return accept(accepted, 1, sourceCost, result);
    }
    // The top card of source i (the waste or a foundation) onto column c.
    bool cardToColumn(uint8_t i, uint8_t c, int32_t sourceCost, AIMoveCheck& result) const {
        const AICardByte card = top_[i];
        bool accepted = false;
        if (aiCardIsFaceUp(card) && columnOpen_[c]) {
            accepted = columnEmpty_[c] ? aiCardRank(card) == kAIRankKing
                                       : aiCardRank(card) + 1 == aiCardRank(columnTop_[c]) &&
                                             aiCardsAlternateColour(card, columnTop_[c]);
        }
        return accept(accepted, 1, sourceCost, result);
    }
    // Column source i onto column c (another pile): the part of its movable run that fits.
    bool runToColumn(uint8_t i, uint8_t c, AIMoveCheck& result) const {
        if (!aiCardIsFaceUp(top_[i]) || !columnOpen_[c]) {
            return accept(false, 0, 1, result);
        }
        const uint8_t runStart = runStart_[i];
        if (columnEmpty_[c]) {
            return accept(aiCardRank(runBottom_[i]) == kAIRankKing,
                          static_cast<uint8_t>(length_[i] - runStart), 1, result);
        }
        // The run descends by one rank from its bottom card: the card that fits, if any,
        // stands at a known place.
        const AICardByte onto = columnTop_[c];
        const int wanted = aiCardRank(onto) - 1;
        const int bottomRank = aiCardRank(runBottom_[i]);
        const int topRank = aiCardRank(top_[i]);
        if (wanted > bottomRank || wanted < topRank) {
            return accept(false, 0, 1, result);
        }
        const uint8_t at = static_cast<uint8_t>(runStart + (bottomRank - wanted));
        return accept(aiCardsAlternateColour(cards_[i][at], onto),
                      static_cast<uint8_t>(length_[i] - at), 1, result);
    }

    AICardByte sourceTop(uint8_t i) const { return top_[i]; }
    // The rank of the bottom card of column source i's run (its top must be face up).
    uint8_t runBottomRank(uint8_t i) const { return aiCardRank(runBottom_[i]); }
    bool columnOpen(uint8_t c) const { return columnOpen_[c]; }
    bool columnEmpty(uint8_t c) const { return columnEmpty_[c]; }
    uint8_t columnTopRank(uint8_t c) const { return aiCardRank(columnTop_[c]); }
    // The card a column takes from a card source (waste or foundation), face up, by rank
    // alone: a king when empty, one rank below its top otherwise; 0 when it takes none. The
    // colour is left to cardToColumn.
    AICardByte columnTakesRank(uint8_t c) const {
        if (!columnOpen_[c]) {
            return 0;
        }
        if (columnEmpty_[c]) {
            return static_cast<AICardByte>((kAIRankKing << 4) | 1);
        }
        const uint8_t rank = aiCardRank(columnTop_[c]);
        return rank > 1 ? static_cast<AICardByte>(((rank - 1) << 4) | 1) : 0;
    }
    // The foundation's card test as a byte to look for among source tops (after masking with
    // kRankFaceMask when it takes any ace), or 0 when it takes nothing.
    AICardByte foundationTakes(uint8_t f, bool& anyAce) const {
        anyAce = anyAce_[f];
        return anyAce ? static_cast<AICardByte>((kAIRankAce << 4) | 1) : foundationWants_[f];
    }
    static constexpr AICardByte kRankFaceMask = 0xf1;

private:
    // A refused check leaves the result as it was: the move generator reads it only after
    // an accepted one.
    static bool accept(bool accepted, uint8_t count, int32_t cost, AIMoveCheck& result) {
        if (!accepted) {
            return false;
        }
        result.count = count;
        result.cost = cost;
        result.toEmptyColumn = false;
        return true;
    }

    AICardByte top_[kMaxPiles];
    uint8_t runStart_[kMaxPiles];
    AICardByte runBottom_[kMaxPiles];
    uint8_t length_[kMaxPiles];
    const AICardByte* cards_[kMaxPiles];
    AICardByte foundationWants_[kMaxPiles];
    bool anyAce_[kMaxPiles];
    AICardByte columnTop_[kMaxPiles];
    bool columnEmpty_[kMaxPiles];
    bool columnOpen_[kMaxPiles];
};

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
    // The estimate is a sum over the piles (pileWork, times 40), so a child's is its
    // parent's with the two replaced piles' shares exchanged: the same value as
    // calculateCostToEnd of the child, without visiting its other piles.
    static constexpr bool kCostIsSumOverPiles = true;
    static int32_t pileWork(const AISnapShotPile& pile);
    static int32_t childCostToEnd(int32_t parentCost, const AISnapShotPile& source,
                                  const AISnapShotPile& target, const AISnapShotPile& newSource,
                                  const AISnapShotPile& newTarget) {
        return parentCost + kEstimateScale * (pileWork(newSource) + pileWork(newTarget) -
                                              pileWork(source) - pileWork(target));
    }
    // Offers every legal move of this position to solver.makeMove, in the fixed order: waste
    // and columns to each foundation; to each column the waste, the other columns and the
    // foundations; then the stock click. True as soon as a move onto a foundation or from the
    // waste reports a solved child.
    template <typename Solver>
    bool evaluateChildren(Solver& solver, AINode* node) const;

private:
    // The stock is empty and the waste and the columns hold at most one card: the only
    // position whose moves can make a solved child.
    bool oneCardFromTheEnd() const;
    // Bit i set for pile i of a group that is its left neighbour (at most 32 piles).
    static uint32_t repeatedPiles(AISnapShotPile* const* piles, uint8_t count) {
        uint32_t repeated = 0;
        for (uint8_t i = 1; i < count; ++i) {
            repeated |= static_cast<uint32_t>(piles[i] == piles[i - 1]) << i;
        }
        return repeated;
    }
    // Counts the `checks` rule checks the generator below asks one by one, of every pair it
    // asks about (a position not oneCardFromTheEnd, so it never stops early), having the rule
    // book make each check the profiler times: the way for the checks among which one is
    // timed. The runs are those of equal columns and of equal foundations.
    void countChecks(AIMoveRuleChecks& rules, int64_t checks, int32_t columnRuns,
                     int32_t foundationRuns) const;

    // evaluateChildren asking the rule book pair by pair (the table, when `noted`, answering
    // the checks the profiler does not time): kept out of the common path's code.
    template <typename Solver>
    [[gnu::noinline]] bool evaluatePairByPair(Solver& solver, AINode* node,
                                              const AIKlondikeMoveTable& table, bool noted,
                                              AIMoveRuleChecks& rules) const;
    // evaluateChildren when no check is asked one by one (none is counted, or all are counted
    // at once): the same moves in the same order, found by looking for the cards each target
    // takes among the sources' top cards instead of asking about every pair. At most seven
    // columns.
    template <typename Solver>
    bool evaluateFromTable(Solver& solver, AINode* node, const AIKlondikeMoveTable& table) const;
};

template <typename Solver>
bool AIGameSnapShotKlondike::evaluateChildren(Solver& solver, AINode* node) const {
    AIMoveRuleChecks rules(solver.host().queues.gameType(),
                           layout_->samples != nullptr ? &layout_->samples->ruleChecks : nullptr);
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t foundationCount = foundationGroup().count;
    const uint8_t columnCount = columnGroup().count;
    AISnapShotPile* wastePile = waste();

    // What every pile shows, noted once: sources 0 the waste, 1 to 7 the columns, 8 on the
    // foundations. A layout beyond the table's room takes the rule book for every pair.
    AIKlondikeMoveTable table;
    const bool noted = 1 + columnCount + foundationCount <= AIKlondikeMoveTable::kMaxPiles &&
                       rules.gameType() == eGameKlondike;
    constexpr uint8_t kWaste = 0;
    const uint8_t firstColumn = 1;
    const uint8_t firstFoundation = static_cast<uint8_t>(1 + columnCount);
    // The runs of equal piles the generator walks (it passes over a pile equal to its left
    // neighbour), counted on the way for the rule checks' count: the runs of columns,
    // those of two columns or more, and the runs of foundations. Without samples nothing reads
    // them and they cost nothing.
    int32_t columnRuns = 0;
    int32_t longColumnRuns = 0;
    int32_t foundationRuns = 0;
    if (noted) {
        table.noteSource(kWaste, *wastePile);
        bool repeatsLeft = false;
        for (uint8_t c = 0; c < columnCount; ++c) {
            table.noteSource(static_cast<uint8_t>(firstColumn + c), *columns[c]);
            table.noteColumnTarget(c, *columns[c]);
            const bool repeats = c > 0 && columns[c] == columns[c - 1];
            columnRuns += !repeats;
            longColumnRuns += repeats && !repeatsLeft;
            repeatsLeft = repeats;
        }
        for (uint8_t f = 0; f < foundationCount; ++f) {
            table.noteSource(static_cast<uint8_t>(firstFoundation + f), *foundations[f]);
            table.noteFoundationTarget(f, *foundations[f]);
            foundationRuns += f == 0 || foundations[f] != foundations[f - 1];
        }
    }
    if (noted && columnCount <= 7) {
        if (!rules.counting()) {
            return evaluateFromTable(solver, node, table);
        }
        // Counted, the table answers too, the checks being counted all at once; only a
        // position one card from the end, whose generation may stop at a solved child before
        // it has asked about every pair, asks them one by one.
        if (!oneCardFromTheEnd()) {
            // Onto each foundation the waste and the columns; onto each column the waste, the
            // other columns' runs (a column alone in its run passes over no run of its own)
            // and the foundations.
            const int32_t aloneRuns = columnRuns - longColumnRuns;
            const int64_t checks = foundationRuns * (1 + columnRuns) +
                                   columnRuns * (1 + columnRuns + foundationRuns) - aloneRuns;
            if (!rules.countUntimedChecks(checks)) {
                countChecks(rules, checks, columnRuns, foundationRuns);
            }
            return evaluateFromTable(solver, node, table);
        }
    }
    return evaluatePairByPair(solver, node, table, noted, rules);
}

template <typename Solver>
bool AIGameSnapShotKlondike::evaluatePairByPair(Solver& solver, AINode* node,
                                                const AIKlondikeMoveTable& table, bool noted,
                                                AIMoveRuleChecks& rules) const {
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t foundationCount = foundationGroup().count;
    const uint8_t columnCount = columnGroup().count;
    AISnapShotPile* wastePile = waste();
    AIMoveCheck check;
    constexpr uint8_t kWaste = 0;
    const uint8_t firstColumn = 1;
    const uint8_t firstFoundation = static_cast<uint8_t>(1 + columnCount);
    // Each pair is asked of the rule book's counter; the table answers unless the profiler
    // times this very check, which the rule book then makes itself (with the same answer).
    auto ask = [&](const AISnapShotPile& source, const AISnapShotPile& target, auto&& fast) {
        return noted ? rules.canMakeMove(source, target, check, fast)
                     : rules.canMakeMove(source, target, check);
    };

    // Equal piles stand side by side in canonical order: a position holding the same pile as
    // its left neighbour would only repeat the neighbour's moves.
    for (uint8_t f = 0; f < foundationCount; ++f) {
        AISnapShotPile* foundation = foundations[f];
        if (f > 0 && foundation == foundations[f - 1]) {
            continue;
        }
        if (ask(*wastePile, *foundation, [&] { return table.toFoundation(kWaste, f, 1, check); }) &&
            solver.makeMove(node, wastePile, foundation, check.count, check.cost, nullptr)) {
            return true;
        }
        for (uint8_t c = 0; c < columnCount; ++c) {
            if (c > 0 && columns[c] == columns[c - 1]) {
                continue;
            }
            if (ask(*columns[c], *foundation,
                    [&] {
                        return table.toFoundation(static_cast<uint8_t>(firstColumn + c), f, 1,
                                                  check);
                    }) &&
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
        if (ask(*wastePile, *column, [&] { return table.cardToColumn(kWaste, c, 1, check); }) &&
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
            if (ask(*columns[o], *column, [&] {
                    return columns[o] != column &&
                           table.runToColumn(static_cast<uint8_t>(firstColumn + o), c, check);
                })) {
                solver.makeMove(node, columns[o], column, check.count, check.cost, nullptr);
            }
        }
        for (uint8_t f = 0; f < foundationCount; ++f) {
            if (f > 0 && foundations[f] == foundations[f - 1]) {
                continue;
            }
            if (ask(*foundations[f], *column, [&] {
                    return table.cardToColumn(static_cast<uint8_t>(firstFoundation + f), c,
                                              ai_rules_detail::kCostFromFoundation, check);
                })) {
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

namespace ai_klondike_detail {

// 0x80 in every byte of `bytes` that equals `value`, 0 in the others.
inline uint64_t bytesEqual(uint64_t bytes, uint8_t value) {
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    const uint64_t x = bytes ^ (0x0101010101010101ull * value);
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// Visits the set bytes of a bytesEqual mask in ascending byte order.
template <typename F>
inline bool forEachByte(uint64_t mask, F&& f) {
    while (mask != 0) {
        const int byte = __builtin_ctzll(mask) / 8;
        mask &= mask - 1;
        if (f(static_cast<uint8_t>(byte))) {
            return true;
        }
    }
    return false;
}

}  // namespace ai_klondike_detail

template <typename Solver>
bool AIGameSnapShotKlondike::evaluateFromTable(Solver& solver, AINode* node,
                                               const AIKlondikeMoveTable& table) const {
    using namespace ai_klondike_detail;
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    const uint8_t foundationCount = foundationGroup().count;
    const uint8_t columnCount = columnGroup().count;
    const uint8_t firstFoundation = static_cast<uint8_t>(1 + columnCount);
    AISnapShotPile* wastePile = waste();
    AIMoveCheck check;

    // The top cards of the waste and the columns in one word (byte 0 the waste, byte 1 + c
    // column c), and of the foundations in words of eight.
    uint64_t sourceTops = 0;
    for (uint8_t i = 0; i < firstFoundation; ++i) {
        sourceTops |= static_cast<uint64_t>(table.sourceTop(i)) << (8 * i);
    }
    constexpr uint64_t kRankFace = 0x0101010101010101ull * AIKlondikeMoveTable::kRankFaceMask;
    uint64_t foundationTops[AIKlondikeMoveTable::kMaxPiles / 8 + 1] = {};
    for (uint8_t f = 0; f < foundationCount; ++f) {
        foundationTops[f / 8] |=
            static_cast<uint64_t>(table.sourceTop(static_cast<uint8_t>(firstFoundation + f)))
            << (8 * (f % 8));
    }
    // Equal piles stand side by side in canonical order; the generator passes over a pile equal
    // to its left neighbour (bit i: pile i of its group).
    const uint32_t repeatedColumns = repeatedPiles(columns, columnCount);
    const uint32_t repeatedFoundations = repeatedPiles(foundations, foundationCount);

    // For each rank, the columns whose movable run holds a card of it (bit o: column o), and
    // the columns whose run starts with a king.
    uint32_t runsByRank[16] = {};  // every rank a card byte can hold
    uint32_t kingRuns = 0;
    for (uint8_t o = 0; o < columnCount; ++o) {
        const uint8_t i = static_cast<uint8_t>(1 + o);
        if (!aiCardIsFaceUp(table.sourceTop(i))) {
            continue;
        }
        const uint8_t bottom = table.runBottomRank(i);
        for (uint8_t rank = aiCardRank(table.sourceTop(i)); rank <= bottom; ++rank) {
            runsByRank[rank] |= 1u << o;
        }
        kingRuns |= static_cast<uint32_t>(bottom == kAIRankKing) << o;
    }

    // To the foundations: the waste, then the columns.
    for (uint8_t f = 0; f < foundationCount; ++f) {
        if ((repeatedFoundations >> f) & 1) {
            continue;
        }
        bool anyAce = false;
        const AICardByte takes = table.foundationTakes(f, anyAce);
        if (takes == 0) {
            continue;
        }
        const uint64_t candidates =
            anyAce ? bytesEqual(sourceTops & kRankFace, takes) : bytesEqual(sourceTops, takes);
        AISnapShotPile* foundation = foundations[f];
        const bool solved = forEachByte(candidates, [&](uint8_t i) {
            if (i == 0) {
                return table.toFoundation(0, f, 1, check) &&
                       solver.makeMove(node, wastePile, foundation, check.count, check.cost,
                                       nullptr);
            }
            const uint8_t c = static_cast<uint8_t>(i - 1);
            return ((repeatedColumns >> c) & 1) == 0 && table.toFoundation(i, f, 1, check) &&
                   solver.makeMove(node, columns[c], foundation, check.count, check.cost, nullptr);
        });
        if (solved) {
            return true;
        }
    }
    // To each column: the waste, the other columns, the foundations.
    for (uint8_t c = 0; c < columnCount; ++c) {
        if ((repeatedColumns >> c) & 1) {
            continue;
        }
        AISnapShotPile* column = columns[c];
        if (table.cardToColumn(0, c, 1, check) &&
            solver.makeMove(node, wastePile, column, check.count, check.cost, nullptr)) {
            return true;
        }
        // Only a column whose run holds the rank the target takes can move onto it.
        uint32_t runSources = 0;
        if (table.columnOpen(c)) {
            runSources = table.columnEmpty(c) ? kingRuns : runsByRank[table.columnTopRank(c) - 1];
        }
        for (; runSources != 0; runSources &= runSources - 1) {
            const uint8_t o = static_cast<uint8_t>(__builtin_ctz(runSources));
            if (o == c || columns[o] == column ||
                !table.runToColumn(static_cast<uint8_t>(1 + o), c, check)) {
                continue;
            }
            // The generator passes over a column equal to the one it examined last (the
            // nearest to the left other than the target).
            const int previous = o - 1 == c ? o - 2 : o - 1;
            if (previous >= 0 && columns[o] == columns[previous]) {
                continue;
            }
            solver.makeMove(node, columns[o], column, check.count, check.cost, nullptr);
        }
        const AICardByte takes = table.columnTakesRank(c);
        if (takes == 0) {
            continue;
        }
        for (uint8_t w = 0; w * 8 < foundationCount; ++w) {
            const uint64_t candidates = bytesEqual(foundationTops[w] & kRankFace, takes);
            forEachByte(candidates, [&](uint8_t i) {
                const uint8_t f = static_cast<uint8_t>(8 * w + i);
                if (f < foundationCount && ((repeatedFoundations >> f) & 1) == 0 &&
                    table.cardToColumn(static_cast<uint8_t>(firstFoundation + f), c,
                                       ai_rules_detail::kCostFromFoundation, check)) {
                    solver.makeMove(node, foundations[f], column, check.count, check.cost, nullptr);
                }
                return false;
            });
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
