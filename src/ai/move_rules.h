// The solver's rule book: whether cards may move from one compact pile to another in a given
// variant, how many, and at what cost (2 out of a foundation, 1 otherwise). The move
// generators of every variant ask it for each candidate pair; it allocates nothing and reads
// only the two piles' types, lengths, top cards and the source's top run.
#pragma once

#include <cstdint>

#include "model/game_types.h"

class AISnapShotPile;

// The outcome of a legality test; count, cost and toEmptyColumn are 0/false when refused.
struct AIMoveCheck {
    uint8_t count = 0;
    int32_t cost = 0;
    bool toEmptyColumn = false;
};

// `maxCards` is Freecell's free-space count (empty free cells plus empty columns, the target
// included), or -1 for no limit. Source and target must be distinct pile objects.
bool aiCanMakeMove(CMNGameType gameType, const AISnapShotPile& source, const AISnapShotPile& target,
                   AIMoveCheck& result, int32_t maxCards = -1);
