/*
 * Decides whether cards may move from one compact pile to another in a given variant, and fills
 * the answer's count, cost and empty-column flag. aiCheckMoveRules calls check, which picks a rule
 * by the target's type and, when the target is a column, by the source's type; small helpers
 * rank-test the discard and frog middle piles and measure column runs. A refused move leaves the
 * result at its zero state, so a false answer always comes with count 0, cost 0 and no
 * empty-column flag.
 */
#include "ai/move_rules.h"

#include "ai/card_byte.h"
#include "ai/snap_shot_pile.h"

namespace {

// Paths through a node add each move's cost to g, so taking a card back off a foundation ranks a
// path below one of ordinary moves of equal length.
constexpr int32_t kCostFromFoundation = 2;
constexpr int32_t kCostDefault = 1;

// Discard pile: with a the pile's rank and b the played rank.
bool discardAccepts(uint8_t a, uint8_t b) {
    if (a == kAIRankAce) {
        return b == 2;
    }
    if (b == kAIRankKing) {
        return a == kAIRankQueen;
    }
    // Ranks must differ by exactly one in either direction: a 7 on the pile takes a 6 or an 8.
    return a == b + 1 || a + 1 == b;
}

// Frog middle pile: as the discard, and a king takes only a queen.
bool frogMiddleAccepts(uint8_t a, uint8_t b) {
    if (a == kAIRankAce) {
        return b == 2;
    }
    if (a == kAIRankKing) {
        return b == kAIRankQueen;
    }
    if (b == kAIRankKing) {
        return a == kAIRankQueen;
    }
    return a == b + 1 || a + 1 == b;
}

bool columnToEmptyColumn(CMNGameType gameType, const AISnapShotPile& source, AIMoveCheck& result,
                         int32_t maxCards) {
    switch (gameType) {
        case eGameThirteen:
            result.toEmptyColumn = true;
            result.count = source.length;
            return true;
        case eGameFreecell: {
            result.toEmptyColumn = true;
            // The movable run runs from movableRunStart to the top; Freecell caps it at the free
            // space, so a run of 5 with maxCards 3 moves 3, and with maxCards 0 nothing moves.
            uint32_t run = source.length - movableRunStart(source);
            if (maxCards >= 0 && run > static_cast<uint32_t>(maxCards)) {
                run = static_cast<uint32_t>(maxCards);
            }
            result.count = static_cast<uint8_t>(run);
            return run > 0;  // no free space left: nothing moves
        }
        case eGameKlondike: {
            const uint8_t start = movableRunStart(source);
            // Klondike moves the whole run only when a king starts it, and does not set
            // toEmptyColumn.
            if (start >= source.length || aiCardRank(source.cards[start]) != kAIRankKing) {
                return false;
            }
            result.count = static_cast<uint8_t>(source.length - start);
            return true;
        }
        default:
            return false;  // Golf and Ruvod Adad have no empty columns to fill
    }
}

bool columnToColumn(const AISnapShotPile& source, const AISnapShotPile& target, AIMoveCheck& result,
                    int32_t maxCards) {
    const AICardByte targetTop = target.top();
    // The source card wanted is one rank below the target's top: a 9 on the target wants an 8.
    const uint8_t wanted = static_cast<uint8_t>(aiCardRank(targetTop) - 1);
    // From the bottom of the source's top run upwards, the first card that fits by rank.
    for (uint8_t i = movableRunStart(source); i < source.length; ++i) {
        if (aiCardRank(source.cards[i]) != wanted) {
            continue;
        }
        if (!aiCardsAlternateColour(source.cards[i], targetTop)) {
            // The scan stops at the first card of the wanted rank, so a same-colour match refuses
            // the move outright.
            return false;
        }
        // Every card from the match to the top moves: with length 10 and the match at index 7, 3
        // cards move.
        const uint8_t count = static_cast<uint8_t>(source.length - i);
        // The cap is one more than the free space here because the target column is not empty:
        // maxCards 2 lets 3 cards move.
        if (maxCards != -1 && count > maxCards + 1) {
            return false;
        }
        result.count = count;
        return true;
    }
    return false;
}

// The piles passed the first refusals: neither is face down at the top, the source holds
// cards and they are two piles.
bool check(CMNGameType gameType, const AISnapShotPile& source, const AISnapShotPile& target,
           AIMoveCheck& result, int32_t maxCards) {
    // The cost is set before the rule is known; a refusal clears it again in aiCheckMoveRules.
    result.cost = source.type == ePileFoundation ? kCostFromFoundation : kCostDefault;
    const AICardByte card = source.top();
    const uint8_t rank = aiCardRank(card);
    bool accepted = false;
    switch (target.type) {
        case ePileFoundation:
            if (target.empty()) {
                accepted = rank == kAIRankAce;
            } else {
                const AICardByte onto = target.top();
                // A king closes a foundation; otherwise the card must be the same suit and one
                // rank higher.
                accepted = aiCardRank(onto) != kAIRankKing &&
                           aiCardSuit(onto) == aiCardSuit(card) && rank == aiCardRank(onto) + 1;
            }
            result.count = 1;
            break;
        case ePileFreeCell:
            accepted = target.empty();
            result.count = 1;
            break;
        case ePileDiscard:
            // These piles hold a card throughout play; an empty one accepts nothing.
            accepted = !target.empty() && discardAccepts(aiCardRank(target.top()), rank);
            result.count = 1;
            break;
        case ePileFrogMiddle:
            accepted = !target.empty() && frogMiddleAccepts(aiCardRank(target.top()), rank);
            result.count = 1;
            break;
        case ePileColumn:
            switch (source.type) {
                case ePileWaste:
                case ePileFoundation:
                case ePileFreeCell:
                case ePileThirteen:
                    if (target.empty()) {
                        // An empty column takes any single card, except in Klondike, where only a
                        // king may start it.
                        accepted = gameType != eGameKlondike || rank == kAIRankKing;
                    } else {
                        accepted = rank + 1 == aiCardRank(target.top()) &&
                                   aiCardsAlternateColour(card, target.top());
                    }
                    result.count = 1;
                    break;
                case ePileColumn:
                    accepted = target.empty()
                                   ? columnToEmptyColumn(gameType, source, result, maxCards)
                                   : columnToColumn(source, target, result, maxCards);
                    break;
                default:
                    break;
            }
            break;
        default:
            // Any other target type (for example the waste or a free-standing stock) takes
            // nothing.
            break;
    }
    return accepted;
}

}  // namespace

bool aiCheckMoveRules(CMNGameType gameType, const AISnapShotPile& source,
                      const AISnapShotPile& target, AIMoveCheck& result, int32_t maxCards) {
    if (!check(gameType, source, target, result, maxCards)) {
        // The helpers may have written count or toEmptyColumn before refusing, as the Freecell
        // empty-column case does when no space is left, so the whole result is reset here.
        result = AIMoveCheck{};
        return false;
    }
    return true;
}
