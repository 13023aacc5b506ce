/*
 * Lays out the frog position and supplies its solved test, its estimate and the run update. Each
 * child carries the result of runAfterPlay as its run counter, and the estimate reads that counter
 * back.
 */
#include "ai/game_snap_shot_ruvod.h"

#include <algorithm>

AIPositionLayout AIGameSnapShotSpeedFrog::makeLayout(const CMNGameOptions& options) {
    AIPositionLayout layout;
    layout.addGroup(ePileFrogMiddle, static_cast<uint8_t>(options.middlePileCount), 0,
                    AIPileSource::eMiddlePiles);
    layout.addGroup(ePileFrogColumn, static_cast<uint8_t>(options.frogColumnCount), 1,
                    AIPileSource::eColumns);
    return layout;
}

bool AIGameSnapShotSpeedFrog::isSolved() const {
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        if (!columns[c]->empty()) {
            return false;
        }
    }
    return true;
}

int32_t AIGameSnapShotSpeedFrog::calculateCostToEnd(const AINode& node) const {
    int32_t cards = 0;
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        cards += columns[c]->length;
    }
    // Shifting drops the pile slot in bits 0-1 and keeps the run length; a node without a counter
    // counts as run 0.
    const int32_t runLength = counterValue(node) >> 2;
    // Example: 10 column cards and run 3 give 40 x 7 = 280 with g 3, but 400 with g 4, where the
    // run is not credited.
    return runLength >= node.g ? kEstimateScale * (cards - runLength) : kEstimateScale * cards;
}

uint8_t AIGameSnapShotSpeedFrog::runAfterPlay(uint8_t run, uint8_t pile) {
    AIRunCounter next;
    next.value = run;
    if (pile == next.pile()) {
        next.setRun(static_cast<uint8_t>(std::min<int>(next.run() + 1, kMaxRunLength)));
    } else {
        next.setRun(1);
        // Pile indices above 3 all share slot 3.
        next.setPile(std::min(pile, kMaxRunSlot));
    }
    return next.value;
}
