#include "ai/game_snap_shot_klondike.h"

#include "ai/card_byte.h"
#include "model/game_types.h"

namespace {

constexpr int32_t kBuriedWeight = 3;
constexpr int32_t kFoundationRankWeight = 6;
// A foundation the game has closed by turning it over counts as topped by a king.
constexpr int32_t kClosedFoundationScore = kFoundationRankWeight * kAIRankKing;

}  // namespace

AIPositionLayout AIGameSnapShotKlondike::makeLayout(const CMNGameOptions& options) {
    AIPositionLayout layout;
    layout.addSingle(ePileStock, AIPileSource::eStock);
    layout.addSingle(ePileWaste, AIPileSource::eWaste);
    layout.addGroup(ePileFoundation,
                    static_cast<uint8_t>(options.players * options.foundationCount), 0,
                    AIPileSource::eFoundations);
    layout.addGroup(ePileColumn, static_cast<uint8_t>(options.columnCount), 1,
                    AIPileSource::eColumns);
    return layout;
}

bool AIGameSnapShotKlondike::isSolved() const {
    if (!stock()->empty() || !waste()->empty()) {
        return false;
    }
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        if (!columns[c]->empty()) {
            return false;
        }
    }
    return true;
}

int32_t AIGameSnapShotKlondike::calculateCostToEnd(const AINode&) const {
    // Buried cards (below a column's movable run, face-down ones included), cards of runs
    // that sit on buried cards, and columns that are one run from the bottom. Summed in 8 bits
    // as the position never holds more than a deck's 52.
    uint8_t buried = 0;
    uint8_t runCards = 0;
    uint8_t loneRuns = 0;
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        const AISnapShotPile& column = *columns[c];
        if (column.empty()) {
            continue;
        }
        const uint8_t runStart = movableRunStart(column);
        if (runStart > 0) {
            buried = static_cast<uint8_t>(buried + runStart);
            runCards = static_cast<uint8_t>(runCards + column.length - runStart);
        } else {
            loneRuns = static_cast<uint8_t>(loneRuns + column.length);
        }
    }
    int32_t foundationScore = 0;
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    for (uint8_t f = 0; f < foundationGroup().count; ++f) {
        const AISnapShotPile& foundation = *foundations[f];
        if (foundation.empty()) {
            continue;
        }
        const AICardByte top = foundation.top();
        foundationScore +=
            aiCardIsFaceUp(top) ? kFoundationRankWeight * aiCardRank(top) : kClosedFoundationScore;
    }
    const int32_t work = stock()->length + waste()->length +
                         kBuriedWeight * (static_cast<int32_t>(buried) - loneRuns) - runCards -
                         foundationScore;
    return kEstimateScale * work;
}

int32_t AIGameSnapShotKlondike::pileWork(const AISnapShotPile& pile) {
    // Each pile's share of calculateCostToEnd's sum: its sums stay far below 256 (a deck's 52
    // cards at most), so the 8-bit sums there add up exactly as these shares do.
    if (pile.empty()) {
        return 0;
    }
    switch (pile.type) {
        case ePileStock:
        case ePileWaste:
            return pile.length;
        case ePileColumn: {
            const uint8_t runStart = movableRunStart(pile);
            return runStart > 0 ? kBuriedWeight * runStart - (pile.length - runStart)
                                : -kBuriedWeight * pile.length;
        }
        case ePileFoundation: {
            const AICardByte top = pile.top();
            return aiCardIsFaceUp(top) ? -kFoundationRankWeight * aiCardRank(top)
                                       : -kClosedFoundationScore;
        }
        default:
            return 0;
    }
}
