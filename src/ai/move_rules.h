// The solver's rule book: whether cards may move from one compact pile to another in a given
// variant, how many, and at what cost (2 out of a foundation, 1 otherwise). The move
// generators of every variant ask it for each candidate pair; it allocates nothing and reads
// only the two piles' types, lengths, top cards and the source's top run.
#pragma once

#include <cstdint>

#include "ai/ai_trace.h"
#include "ai/card_byte.h"
#include "ai/snap_shot_pile.h"
#include "model/game_types.h"

// The outcome of a legality test; count, cost and toEmptyColumn are 0/false when refused.
struct AIMoveCheck {
    uint8_t count = 0;
    int32_t cost = 0;
    bool toEmptyColumn = false;
};

// The rule book's test after its first refusals (aiCanMakeMove makes those, inline, since most
// candidates of a move generator fail them); `result` is clear on entry.
bool aiCheckMoveRules(CMNGameType gameType, const AISnapShotPile& source,
                      const AISnapShotPile& target, AIMoveCheck& result, int32_t maxCards);

// `maxCards` is Freecell's free-space count (empty free cells plus empty columns, the target
// included), or -1 for no limit. Source and target must be distinct pile objects.
inline bool aiCanMakeMove(CMNGameType gameType, const AISnapShotPile& source,
                          const AISnapShotPile& target, AIMoveCheck& result,
                          int32_t maxCards = -1) {
    static WFTraceSite sampleSite(u"AISolverManager::canMakeMove");
    AIHotPathSample sample(sampleSite);
    result = AIMoveCheck{};
    if (source.empty() || (!target.empty() && !aiCardIsFaceUp(target.top())) ||
        !aiCardIsFaceUp(source.top()) || &source == &target) {
        return false;
    }
    return aiCheckMoveRules(gameType, source, target, result, maxCards);
}
