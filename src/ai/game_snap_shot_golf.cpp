#include "ai/game_snap_shot_golf.h"

AIPositionLayout AIGameSnapShotGolf::makeLayout(const CMNGameOptions& options) {
    AIPositionLayout layout;
    layout.addSingle(ePileStock, AIPileSource::eStock);
    layout.addSingle(ePileDiscard, AIPileSource::eWaste);  // the player's waste is its discard
    layout.addGroup(ePileGolfColumn, static_cast<uint8_t>(options.golfColumnCount), 0,
                    AIPileSource::eColumns);
    return layout;
}

bool AIGameSnapShotGolf::isSolved() const {
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        if (!columns[c]->empty()) {
            return false;
        }
    }
    return true;
}

int32_t AIGameSnapShotGolf::calculateCostToEnd(const AINode& node) const {
    int32_t cards = 0;
    AISnapShotPile* const* columns = groupPiles(columnGroup());
    for (uint8_t c = 0; c < columnGroup().count; ++c) {
        cards += columns[c]->length;
    }
    // Along column plays from the root the chain grows with g; after a stock move it restarts
    // and is credited again only once it is as long as the whole path.
    const int32_t chain = counterValue(node);
    return chain >= node.g ? kEstimateScale * (cards - chain) : kEstimateScale * cards;
}
