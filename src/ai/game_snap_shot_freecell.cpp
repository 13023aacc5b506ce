/*
 * Supplies the Freecell position's layout, solved test and distance estimate. makeLayout fixes the
 * group order as foundations, columns, free cells, which the group accessors read as groups 0, 1
 * and 2. The estimate adds costs from buried cards, top runs and occupied cells, subtracts credit
 * for foundation tops and scales by kEstimateScale; calculateCostToEnd returns it plain or under a
 * profiler sample.
 */
#include "ai/game_snap_shot_freecell.h"

#include "ai/ai_trace.h"
#include "ai/card_byte.h"

namespace {

constexpr int32_t kBuriedWeight = 9;
constexpr int32_t kRunOverflowWeight = 9;  // per top-run card beyond the free space
constexpr int32_t kRunCardWeight = 4;      // per top-run card within the free space
constexpr int32_t kFoundationStep = 6;     // credit per rank + 1 of a foundation's top
constexpr int32_t kClosedFoundation = 84;  // a foundation the game has turned over

}  // namespace

AIPositionLayout AIGameSnapShotFreecell::makeLayout(const CMNGameOptions& options) {
    AIPositionLayout layout;
    // All players' foundations form one shared group; 2 players with 4 foundations each give 8
    // piles.
    layout.addGroup(ePileFoundation,
                    static_cast<uint8_t>(options.players * options.foundationCount), 0,
                    AIPileSource::eFoundations);
    layout.addGroup(ePileColumn, static_cast<uint8_t>(options.columnCount), 1,
                    AIPileSource::eColumns);
    layout.addGroup(ePileFreeCell, static_cast<uint8_t>(options.freeCellCount), 2,
                    AIPileSource::eFreeCells);
    return layout;
}

bool AIGameSnapShotFreecell::isSolved() const {
    for (const auto* group : {&columnGroup(), &freeCellGroup()}) {
        AISnapShotPile* const* piles = groupPiles(*group);
        for (uint8_t i = 0; i < group->count; ++i) {
            if (!piles[i]->empty()) {
                return false;
            }
        }
    }
    return true;
}

uint8_t AIGameSnapShotFreecell::countFreeSpaces() const {
    uint8_t free = 0;
    for (const auto* group : {&columnGroup(), &freeCellGroup()}) {
        AISnapShotPile* const* piles = groupPiles(*group);
        for (uint8_t i = 0; i < group->count; ++i) {
            if (piles[i]->empty()) {
                ++free;
            }
        }
    }
    return free;
}

int32_t AIGameSnapShotFreecell::estimate() const {
    const int32_t freeSpaces = countFreeSpaces();
    int32_t wholeRuns = 0;  // columns that are one ordered run from the bottom
    uint8_t buried = 0;     // cards beneath the top runs (at most 8 x 19)
    uint8_t runCards = 0;   // cards of top runs that sit on buried cards
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        const AISnapShotPile& column = *columns[c];
        if (column.empty()) {
            continue;
        }
        // 0 means the whole column is one movable run.
        const uint8_t runStart = movableRunStart(column);
        if (runStart == 0) {
            // A whole-run column of L cards adds 3L - 1, so 4 cards add 11.
            wholeRuns += 3 * column.length - 1;
        } else {
            // Otherwise the cards beneath the run count as buried and the run's cards as run
            // cards.
            buried = static_cast<uint8_t>(buried + runStart);
            runCards = static_cast<uint8_t>(runCards + column.length - runStart);
        }
    }
    // Example: 5 run cards and 2 free spaces give 9 x 3 = 27; 2 run cards and 3 free spaces give 4
    // x 2 = 8.
    const int32_t runTerm = runCards > freeSpaces ? kRunOverflowWeight * (runCards - freeSpaces)
                                                  : kRunCardWeight * runCards;
    int32_t occupiedCells = 0;
    AISnapShotPile* const* cells = groupPiles(freeCellGroup());
    for (uint8_t c = 0; c < freeCellGroup().count; ++c) {
        occupiedCells += cells[c]->empty() ? 0 : 1;
    }
    int32_t value = wholeRuns + kBuriedWeight * buried + runTerm + occupiedCells;
    AISnapShotPile* const* foundations = groupPiles(foundationGroup());
    for (uint8_t f = 0; f < foundationGroup().count; ++f) {
        const AISnapShotPile& foundation = *foundations[f];
        if (foundation.empty()) {
            continue;
        }
        const AICardByte top = foundation.top();
        // A face-up top of rank 3 credits 6 x 4 = 24; a face-down top, a foundation turned over,
        // credits a flat 84.
        value -= aiCardIsFaceUp(top) ? kFoundationStep * (aiCardRank(top) + 1) : kClosedFoundation;
    }
    // The sum can go negative when the foundation credit outweighs the costs.
    return kEstimateScale * value;
}

int32_t AIGameSnapShotFreecell::calculateCostToEnd(const AINode&) const {
#ifdef QV_NO_HOT_PATH_SAMPLES
    return estimate();
#else
    AIEstimateSamples* samples = layout_->samples;
    // Most calls take the fast path; a call the record times, or one with no samples, goes through
    // the cold path.
    if (samples != nullptr && samples->freecell.countUntimed()) [[likely]] {
        return estimate();
    }
    return sampledEstimate(samples);
#endif
}

int32_t AIGameSnapShotFreecell::sampledEstimate(AIEstimateSamples* samples) const {
    if (samples != nullptr) {
        AIHotPathSample sample(samples->freecell, AIHotPathSample::kDue);
        return estimate();
    }
    // Without the solver's records the sample is taken against the static site directly.
    AIHotPathSample sample(AIEstimateSamples::freecellSite);
    return estimate();
}
