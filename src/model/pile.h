// An ordered pile of cards of one pile type: holds and moves cards, builds and shuffles a deck,
// and decides which cards and stacks it accepts (the accept rules of every variant, by type).
// A stack being moved is itself a pile of its source's type. The pile owns its card list but
// not the cards: on destruction it hands them back to the game instance's releaseCard.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/card.h"
#include "model/game_types.h"

class CMNGameInstance;
class CMNPileRecord;
class CMNPlayer;

// Cards a pile of the type can hold as written by encodeCards (1: only the top card is kept).
int32_t pileCapacityForType(int32_t type);

class CMNPile {
public:
    CMNPile() = default;
    CMNPile(const CMNPile&) = delete;
    CMNPile& operator=(const CMNPile&) = delete;
    // Releases the base card, then every card from the top down, through the game instance.
    virtual ~CMNPile();

    virtual void pushCard(CMNCard* card);
    // None when empty. The flag is for the client; the model ignores it.
    virtual CMNCard* popCard(bool flag = true);
    // Moves the cards from start to the top into a new stack of this pile's type.
    // None when start is outside 0..count-1.
    virtual std::unique_ptr<CMNPile> takeCards(int32_t start);
    virtual bool canAcceptStack(const CMNPile* stack, bool& foundationFlag) const;
    virtual bool canAcceptCard(const CMNCard* card, bool& foundationFlag) const;
    virtual void setGame(CMNGameInstance* g) { game = g; }
    virtual CMNGameInstance* getGame() const { return game; }
    virtual int32_t getId() const { return id; }
    virtual void setId(int32_t newId) { id = newId; }
    // A new face-down card with a fresh id, held by (but not pushed onto) this pile.
    virtual CMNCard* createCard();
    // A new empty pile of this type whose source is this pile (a moving stack).
    virtual std::unique_ptr<CMNPile> createEmptyCopy(int32_t unused = 0);
    virtual CMNCard* getBaseCard();
    // Called after the pile was restored from a record, so the client can lay it out.
    virtual void onChanged() {}
    // For a moving stack: true when taking it emptied the column or free cell it came from.
    virtual bool leavesEmptySpace() const;

    int32_t getNumCards() const { return static_cast<int32_t>(cards.size()); }
    // Both are bounded: none for an index outside 0..count-1.
    CMNCard* getCard(int32_t index) const { return getCardAt(index); }
    CMNCard* getCardAt(int32_t index) const;
    CMNCard* topCard() const { return cards.empty() ? nullptr : cards.back(); }
    CMNCard* bottomCard() const { return cards.empty() ? nullptr : cards.front(); }
    bool isEmpty() const { return cards.empty(); }

    void setTopCardFaceUp(bool up);
    void setAllFaceUp(bool up);
    void flipAll();
    void reverse(bool flip);
    // Pushes every card of other, bottom first, then empties other's list.
    void moveAllFrom(CMNPile& other);
    CMNCard* findCard(int32_t rank, int32_t suit) const;
    void setMoveLockId(int32_t lockId) { moveLockId = lockId; }
    int32_t getMoveLockId() const { return moveLockId; }
    void setOwner(CMNPlayer* player);
    // Only the id; the player is looked up when first asked for (a restored pile).
    void setOwnerId(int32_t id) {
        owner = nullptr;
        ownerId = id;
    }
    CMNPlayer* getOwner();
    int32_t getOwnerId() const { return ownerId; }
    // Drops every reference this pile and its cards hold to a player that is going away; the
    // owner id stays, so getOwner answers none from then on.
    void forgetPlayer(const CMNPlayer* player);
    void setCardsOwnerId(int32_t ownerId);

    void buildDeck(int32_t decks, bool jokers);
    void shuffle();
    bool isOrderedRun() const;
    // The accept rule of this pile's type for card placed on below (none: an empty pile).
    bool acceptsCardOn(const CMNCard* below, const CMNCard* card, bool& foundationFlag) const;
    // The model's rule of canAcceptStack for this pile as if it held `count` cards with `top`
    // on top: the pile as the game has it while some of its cards are off it for a while.
    bool acceptsStackOn(const CMNCard* top, int32_t count, const CMNPile* stack,
                        bool& foundationFlag) const;
    // The pile's age is written as seconds since it was last touched.
    void writeRecord(CMNPileRecord& record) const;
    // Restores id, flags, the cards (made by createCard), the owner id and the base card's
    // id; the pile counts as touched now, its recorded age kept in restoredAge.
    void readRecord(const CMNPileRecord& record);
    // Writes the pile as card bytes into out (at most out.size() cards) and returns the count.
    int32_t encodeCards(std::span<uint8_t> out) const;

    uint8_t pileIndex = 0;  // number among the piles of its kind
    CMNPileType type = ePileDeck;
    std::vector<CMNCard*> cards;  // bottom first; not owned
    bool kingsOnly = true;        // an empty tableau column takes only a king
    bool frogColumn = false;
    CMNPile* sourcePile = nullptr;  // for a moving stack: where its cards came from
    int32_t moveLockId = -1;        // network move holding the pile; -1 free
    CMNCard* baseCard = nullptr;    // placeholder of the empty pile, made on first use
    int32_t id = -1;
    CMNGameInstance* game = nullptr;
    CMNPlayer* player = nullptr;  // layout holding the pile; none for shared piles and stacks
    double lastTouched = 0.0;     // seconds, gCurrentTime
    double restoredAge = 0.0;
    bool busy = false;       // set by the client while a flight uses the pile
    bool wholePile = false;  // moving stack taken from index 0

private:
    CMNPlayer* owner = nullptr;  // last player to move cards onto the pile
    int32_t ownerId = -1;
};

// A card as one byte: rank in bits 4-7, suit in bits 1-3, face up in bit 0.
uint8_t cardByte(const CMNCard& card);
