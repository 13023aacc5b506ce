/*
 * Lays out the thirteen-pile position and computes its solved test and two cost estimates, both
 * scaled by 40. Both grow with cards left in the thirteen pile, stock and waste, and shrink with
 * foundation progress through foundationCredit. calculateCostToEnd picks one by the seat the
 * host's running search is for. The second estimate also runs the move rules over column pairs and
 * column-to-foundation plays to judge whether play is still open.
 */
#include "ai/game_snap_shot_thirteen.h"

#include "ai/ai_trace.h"
#include "ai/card_byte.h"
#include "ai/solver_host.h"

namespace {

// The first estimate weighs each thirteen-pile card 7, each stock and waste card 1 and each column
// card -1.
constexpr int32_t kThirteenWeight1 = 7;
constexpr int32_t kFoundationStep1 = 4;  // credit per rank + 1 of a foundation's top
constexpr int32_t kClosedFoundation1 = 56;
// The second estimate's weights; column cards weigh 6 only when play is open and the thirteen pile
// holds two cards or more.
constexpr int32_t kThirteenWeight2 = 5;
constexpr int32_t kStockWasteWeight2 = 2;
constexpr int32_t kFoundationStep2 = 7;
constexpr int32_t kClosedFoundation2 = 98;
constexpr int32_t kColumnCardWeight2 = 6;    // per column card while moves are open
constexpr int32_t kColumnCardFallback2 = 2;  // per column card otherwise

// The credit of the non-empty foundations: step x (rank + 1) for a face-up top card, `closed`
// for a foundation the game has turned over.
int32_t foundationCredit(AISnapShotPile* const* foundations, uint8_t count, int32_t step,
                         int32_t closed) {
    int32_t credit = 0;
    for (uint8_t f = 0; f < count; ++f) {
        const AISnapShotPile& foundation = *foundations[f];
        if (foundation.empty()) {
            continue;
        }
        const AICardByte top = foundation.top();
        // Example: a face-up top with aiCardRank 4 credits 4 x 5 = 20 under the first estimate and
        // 7 x 5 = 35 under the second.
        credit += aiCardIsFaceUp(top) ? step * (aiCardRank(top) + 1) : closed;
    }
    return credit;
}

}  // namespace

AIPositionLayout AIGameSnapShot13InMiddle::makeLayout(const CMNGameOptions& options) {
    AIPositionLayout layout;
    layout.addSingle(ePileStock, AIPileSource::eStock);
    layout.addSingle(ePileWaste, AIPileSource::eWaste);
    layout.addSingle(ePileThirteen, AIPileSource::eThirteenPile);
    layout.addGroup(ePileFoundation,
                    static_cast<uint8_t>(options.players * options.foundationCount), 0,
                    AIPileSource::eFoundations);
    layout.addGroup(ePileColumn, static_cast<uint8_t>(options.columnCount), 1,
                    AIPileSource::eColumns);
    return layout;
}

bool AIGameSnapShot13InMiddle::isSolved() const {
    return thirteenPile()->empty();
}

uint8_t AIGameSnapShot13InMiddle::searchSeat() const {
    // 255 never equals seat 2, so without a host the first estimate runs.
    return layout_->host != nullptr ? layout_->host->searchSeat.load(std::memory_order_relaxed)
                                    : 255;
}

int32_t AIGameSnapShot13InMiddle::calculateCostToEnd(const AINode&) const {
    return searchSeat() == kSecondEstimateSeat ? calculateCostToEnd2() : calculateCostToEnd1();
}

int32_t AIGameSnapShot13InMiddle::calculateCostToEnd1() const {
    AIHotPathSample sample(layout_->samples != nullptr ? &layout_->samples->thirteen1 : nullptr,
                           AIEstimateSamples::thirteen1Site);
    uint8_t columnCards = 0;  // at most 4 x 20
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        columnCards = static_cast<uint8_t>(columnCards + columns[c]->length);
    }
    const int32_t credit = foundationCredit(groupPiles(foundationGroup()), foundationGroup().count,
                                            kFoundationStep1, kClosedFoundation1);
    // Example: thirteen 13, stock 20, waste 0, 8 column cards and no credit give 91 + 20 - 8 =
    // 103, returned as 4120.
    const int32_t work = kThirteenWeight1 * thirteenPile()->length + stock()->length +
                         waste()->length - columnCards - credit;
    return kEstimateScale * work;
}

int32_t AIGameSnapShot13InMiddle::calculateCostToEnd2() const {
    AIHotPathSample sample(layout_->samples != nullptr ? &layout_->samples->thirteen2 : nullptr,
                           AIEstimateSamples::thirteen2Site);
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    const uint8_t columnCount = columnGroup().count;
    const uint8_t foundationCount = foundationGroup().count;
    uint8_t columnCards = 0;
    int32_t emptyColumns = 0;
    int32_t joinable = 0;  // unordered pairs of columns of which one can go whole on the other
    int32_t foundationPlays = 0;  // (foundation, column) pairs, every foundation counted
    AIMoveCheck check;
    // The rules come from kGameType, not the host's queues, and count into the layout's rule-check
    // samples when there are any.
    AIMoveRuleChecks checks(kGameType,
                            layout_->samples != nullptr ? &layout_->samples->ruleChecks : nullptr);
    AIMoveRuleLoop rules(checks);
    for (uint8_t c = 0; c < columnCount; ++c) {
        const AISnapShotPile& column = *columns[c];
        columnCards = static_cast<uint8_t>(columnCards + column.length);
        if (column.empty()) {
            ++emptyColumns;
            continue;
        }
        // Starting past c visits each unordered pair once.
        for (uint8_t o = static_cast<uint8_t>(c + 1); o < columnCount; ++o) {
            const AISnapShotPile& other = *columns[o];
            if (other.empty() || &other == &column) {
                continue;
            }
            // Only a move taking every card of its source counts, in either direction; check is
            // reused, so each count is read right after its own call.
            const bool whole =
                (rules.canMakeMove(column, other, check) && check.count >= column.length) ||
                (rules.canMakeMove(other, column, check) && check.count >= other.length);
            if (whole) {
                ++joinable;
            }
        }
        // Equal foundations are not skipped here, unlike in evaluateChildren.
        for (uint8_t f = 0; f < foundationCount; ++f) {
            if (rules.canMakeMove(column, *foundations[f], check)) {
                ++foundationPlays;
            }
        }
    }
    const int32_t thirteen = thirteenPile()->length;
    const bool open = emptyColumns != 0 || joinable != 0 || foundationPlays != 0;
    // Example: open, thirteen 5, joinable 2 and 10 column cards give x = 2 - 60 = -58; with
    // nothing open, x = -20.
    const int32_t x = open && thirteen >= 2 ? joinable - kColumnCardWeight2 * columnCards
                                            : -kColumnCardFallback2 * columnCards;
    const int32_t credit =
        foundationCredit(foundations, foundationCount, kFoundationStep2, kClosedFoundation2);
    const int32_t work = kThirteenWeight2 * thirteen +
                         kStockWasteWeight2 * (stock()->length + waste()->length) - credit + x;
    return kEstimateScale * work;
}
