/*
 * Decides whether a planned move runs between stock and waste piles, reading each pile byte's type
 * nibble.
 */
#include "ai/ai_move.h"

#include "model/game_types.h"

namespace {

bool isStockOrWaste(AIPileByte pile) {
    const uint8_t type = aiPileByteType(pile);
    return type == ePileStock || type == ePileWaste;
}

}  // namespace

bool AIMove::isStockMove() const {
    // A source equal to the new-top-card marker, 254, never counts as a stock move.
    return source != AIPendingMove::newTopCardMarker && isStockOrWaste(source) &&
           isStockOrWaste(target);
}
