#include "ai/snap_shot_pile.h"

#include <algorithm>
#include <cstring>

#include "ai/ai_hash.h"
#include "ai/order_key.h"
#include "foundation/log.h"
#include "model/game_types.h"
#include "model/pile.h"

namespace {

// type, length and at most 52 cards.
constexpr size_t kMaxHashKey = 2 + 52;

}  // namespace

AISnapShotPile::AISnapShotPile(uint8_t pileType)
    : cards(new AICardByte[pileCapacityForType(pileType)]()), type(pileType) {}

uint8_t AISnapShotPile::pileCapacityForType(int32_t pileType) {
    return static_cast<uint8_t>(::pileCapacityForType(pileType));
}

void AISnapShotPile::copyFrom(const AISnapShotPile& source) {
    // A pile never holds more than its capacity; the source of another type could.
    length = std::min(source.length, capacity());
    std::memcpy(cards.get(), source.cards.get(), length);
}

bool AISnapShotPile::equals(const AISnapShotPile& other) const {
    return type == other.type && length == other.length &&
           std::memcmp(cards.get(), other.cards.get(), length) == 0;
}

bool AISnapShotPile::greaterOrEqual(const AISnapShotPile& other) const {
    const uint8_t shorter = std::min(length, other.length);
    for (uint8_t i = 0; i < shorter; ++i) {
        if (cards[i] != other.cards[i]) {
            return cards[i] > other.cards[i];
        }
    }
    if (length != other.length) {
        return length > other.length;
    }
    return type >= other.type;
}

void AISnapShotPile::hashPair(uint32_t& primary, uint32_t& secondary) const {
    uint8_t key[kMaxHashKey];
    const uint8_t held = std::min<uint8_t>(length, kMaxHashKey - 2);  // never beyond capacity
    key[0] = type;
    key[1] = held;
    std::memcpy(key + 2, cards.get(), held);
    aiHashPair(key, static_cast<size_t>(held) + 2, primary, secondary);
}

void AISnapShotPile::summarise() {
    summaryRunStart = findMovableRunStart(*this);
    summaryTop = length > 0 ? cards[length - 1] : 0;
    summaryLength = length;
}

void sortGroup(AISnapShotPile** piles, AIOrderKey& key) {
    sortGroup(piles, key.bytes(), key.length());
}

bool sortGroup(AISnapShotPile** piles, uint8_t* order, uint8_t n) {
    bool moved = false;
    for (int i = 1; i < n; ++i) {
        AISnapShotPile* pile = piles[i];
        if (!piles[i - 1]->lessThan(*pile)) {
            continue;  // already in place
        }
        const uint8_t index = order[i];
        int j = i - 1;
        while (j >= 0 && piles[j]->lessThan(*pile)) {
            piles[j + 1] = piles[j];
            order[j + 1] = order[j];
            --j;
        }
        piles[j + 1] = pile;
        order[j + 1] = index;
        moved = true;
    }
    return moved;
}

void moveCards(AISnapShotPile& source, AISnapShotPile& destination, uint8_t count) {
    const uint8_t s = source.length;
    if (s == 0) {
        return;
    }
    uint8_t n = std::min(count, s);  // never more cards than the source holds
    if (destination.capacity() == 1) {
        // Only the top card arrives, whatever the count; the cards below it are gone from the
        // position, which does not know them.
        AICardByte card = source.cards[s - 1];
        if (destination.type == ePileDiscard || destination.type == ePileFrogMiddle) {
            card = aiCardFaceUp(card);
        }
        if (destination.type == ePileFoundation && aiCardRank(card) == kAIRankKing) {
            // The king completes the foundation, which the game then closes by turning it
            // over: its ace shows face down and nothing leaves it any more.
            card = aiMakeCard(kAIRankAce, aiCardSuit(card), false);
        }
        destination.cards[0] = card;
        destination.length = 1;
    } else {
        // Never more cards than the destination's array holds.
        n = std::min<uint8_t>(n, destination.capacity() - destination.length);
        for (uint8_t i = 0; i < n; ++i) {
            AICardByte card = source.cards[s - n + i];
            if (destination.type == ePileWaste) {
                card = aiCardFaceUp(card);
            } else if (destination.type == ePileStock) {
                card = aiCardFaceDown(card);
            }
            destination.cards[destination.length++] = card;
        }
    }
    source.length = static_cast<uint8_t>(s - n);
    if (source.type == ePileFoundation && s == 1 && aiCardIsFaceUp(source.cards[0]) &&
        aiCardRank(source.cards[0]) > kAIRankAce) {
        // A foundation builds up in suit from the ace, so the card below its top is known:
        // the next lower card of the suit. Leaving the pile empty would let the search plan
        // moves onto a foundation that still holds cards.
        const AICardByte top = source.cards[0];
        source.cards[0] =
            aiMakeCard(static_cast<uint8_t>(aiCardRank(top) - 1), aiCardSuit(top), true);
        source.length = 1;
    }
    if (source.type == ePileColumn && source.length > 0) {
        source.cards[source.length - 1] = aiCardFaceUp(source.cards[source.length - 1]);
    }
}

void clickStock(AISnapShotPile& stock, AISnapShotPile& waste, uint8_t count) {
    if (stock.length > 0) {
        const uint8_t k = std::min<uint8_t>(
            {count, stock.length, static_cast<uint8_t>(waste.capacity() - waste.length)});
        for (uint8_t i = 0; i < k; ++i) {
            waste.cards[waste.length++] = aiCardFaceUp(stock.cards[stock.length - 1 - i]);
        }
        stock.length = static_cast<uint8_t>(stock.length - k);
        return;
    }
    const uint8_t w = std::min(waste.length, stock.capacity());
    for (uint8_t i = 0; i < w; ++i) {
        stock.cards[i] = aiCardFaceDown(waste.cards[waste.length - 1 - i]);
    }
    stock.length = w;
    waste.length = 0;
}

void pushCard(AICardByte card, AISnapShotPile& pile) {
    if (pile.capacity() == 1) {
        pile.cards[0] = card;
        pile.length = 1;
    } else if (pile.length < pile.capacity()) {
        pile.cards[pile.length++] = card;
    } else {
        gLog.log(1, u"AISnapShotPile::pushCard--> pile of type %d is full", pile.type);
    }
}

uint8_t findMovableRunStart(const AISnapShotPile& pile) {
    const uint8_t s = pile.length;
    if (s == 0) {
        return 0;
    }
    if (!aiCardIsFaceUp(pile.cards[s - 1])) {
        return s;
    }
    for (int i = s - 2; i >= 0; --i) {
        const AICardByte card = pile.cards[i];
        const AICardByte above = pile.cards[i + 1];
        if (!aiCardIsFaceUp(card) || aiCardRank(card) != aiCardRank(above) + 1 ||
            !aiCardsAlternateColour(card, above)) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    return 0;
}
