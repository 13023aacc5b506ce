// The solver's compact pile: a pile type and up to a type's capacity of card bytes (index 0
// the bottom card). Piles are interned by the solver, so equal piles are one object and
// positions compare piles by pointer. Also the card operations the solver plays on piles it
// owns (moving cards, clicking the stock, pushing a card, finding the movable run) and the
// canonical sort of a pile group.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "ai/card_byte.h"

class AIOrderKey;

class AISnapShotPile {
public:
    // Empty, with a zeroed card array of the type's capacity.
    explicit AISnapShotPile(uint8_t type);
    AISnapShotPile(const AISnapShotPile&) = delete;
    AISnapShotPile& operator=(const AISnapShotPile&) = delete;

    // Copies the length and the cards; the type stays (piles are taken from the pool of the
    // right type before they are filled).
    void copyFrom(const AISnapShotPile& source);
    // The same from a pile of this pile's type, which never holds more than the capacity.
    void copyFromSameType(const AISnapShotPile& source) {
        length = source.length;
        std::memcpy(cards.get(), source.cards.get(), length);
    }
    // Same type, same length and the same cards.
    bool equals(const AISnapShotPile& other) const;
    // The pile order: card bytes from the bottom up (unsigned), then length, then type.
    bool greaterOrEqual(const AISnapShotPile& other) const;
    bool lessThan(const AISnapShotPile& other) const { return !greaterOrEqual(other); }
    // The interning hash pair over (type, length, cards held); bytes beyond the length are
    // never hashed.
    void hashPair(uint32_t& primary, uint32_t& secondary) const;

    // Capacity of a pile type's card array: 52 for deck, stock and waste, 20 for tableau
    // columns, 13 for the thirteen pile, 7 for golf and frog columns, 1 for every other type
    // (such a pile holds only the top card of the game pile it stands for).
    static uint8_t pileCapacityForType(int32_t type);

    uint8_t capacity() const { return pileCapacityForType(type); }
    bool empty() const { return length == 0; }
    // The top card; the pile must not be empty. An interned pile has it noted beside its
    // length, which spares the rule book a visit to the card array.
    AICardByte top() const { return summaryLength == length ? summaryTop : cards[length - 1]; }

    // Bytes beyond `length` are stale and never read.
    std::unique_ptr<AICardByte[]> cards;
    uint8_t length = 0;
    const uint8_t type;
    // The movable run's start as the solver's store noted it when it interned the pile (an
    // interned pile never changes), valid while `summaryLength` equals the length; the store
    // forgets it when the pile goes back to its pool. Kept in the padding after the type,
    // with the top card.
    uint8_t summaryRunStart = 0;
    uint8_t summaryLength = kNoSummary;
    AICardByte summaryTop = 0;  // the top card as noted (0 for an empty pile)

    static constexpr uint8_t kNoSummary = 255;

    // Notes the movable run's start and the top card (the store calls it on interned piles
    // only).
    void summarise();
    void forgetSummary() { summaryLength = kNoSummary; }
};
static_assert(sizeof(void*) != 8 || sizeof(AISnapShotPile) == 16);

// Sorts the first key.length() entries of a group into descending pile order with a stable
// insertion sort, permuting the key's bytes in step. With an identity key beforehand, key byte
// i is afterwards the game index of the pile at position i.
void sortGroup(AISnapShotPile** piles, AIOrderKey& key);
// The same over `n` piles and order bytes; true when any pile moved.
bool sortGroup(AISnapShotPile** piles, uint8_t* order, uint8_t n);

// Moves the top `count` cards (source and destination are not a stock and waste pair). A
// single-card destination receives only the source's top card; a column source turns its new
// top card face up; a foundation source then shows the next lower card of its suit (nothing
// after an ace), and a foundation completed by its king is closed (its ace face down), as the
// game does. Legality is the caller's business.
void moveCards(AISnapShotPile& source, AISnapShotPile& destination, uint8_t count);
// Deals up to `count` cards from the stock to the waste face up, or turns the whole waste back
// into an empty stock face down.
void clickStock(AISnapShotPile& stock, AISnapShotPile& waste, uint8_t count);
// Puts one card on top (replaces the card of a single-card pile). The face bit is kept.
void pushCard(AICardByte card, AISnapShotPile& pile);
// The index of the lowest card of the movable run at the top of a non-empty pile: face-up
// cards descending by one rank in alternating colour classes. The length when the top card is
// face down.
uint8_t findMovableRunStart(const AISnapShotPile& pile);
// The same, read from the pile's summary when it has one.
inline uint8_t movableRunStart(const AISnapShotPile& pile) {
    return pile.summaryLength == pile.length ? pile.summaryRunStart : findMovableRunStart(pile);
}
