// One playing card of the game model: its value, its face, the pile that holds it and the
// scoring marks that keep a card from earning the same bonus twice. Cards are made and taken
// back through the game instance, so the client can put its own card class in their place;
// the card owns nothing.
#pragma once

#include <cstdint>

class CMNCardRecord;
class CMNGameInstance;
class CMNPile;
class CMNPlayer;

class CMNCard {
public:
    CMNCard() = default;
    CMNCard(const CMNCard&) = delete;
    CMNCard& operator=(const CMNCard&) = delete;
    virtual ~CMNCard() = default;

    virtual CMNGameInstance* getGame() const { return game; }
    virtual void setGame(CMNGameInstance* g) { game = g; }
    virtual void setFaceUp(bool up) { faceUp = up; }
    virtual int32_t getId() const { return cardId; }
    virtual void setId(int32_t id) { cardId = id; }
    virtual int32_t getPileId() const { return pileId; }
    virtual void setPileId(int32_t id) { pileId = id; }
    // Called after a deck build has set rank and suit, so the client can change the face.
    virtual void onValueChanged() {}
    virtual void stampTouchTime();
    virtual void touch() { stampTouchTime(); }
    // Clears the card for reuse from a pool; cardId, pileId and savedFaceUp are kept.
    virtual void reset();

    // Rank, suit, both ids, the face and the three scoring marks.
    void writeRecord(CMNCardRecord& record) const;
    // Through the virtual setters, so the client can update the card it shows.
    void readRecord(const CMNCardRecord& record);

    // Clears the cached appearance; returns whether it was valid.
    bool invalidateCache();
    // Suits 1 and 2 form one colour class, every other suit value the other; the rules compare
    // colours only this way.
    bool isFirstColourClass() const { return suit == 1 || suit == 2; }
    bool sameColourClass(const CMNCard& other) const {
        return isFirstColourClass() == other.isFirstColourClass();
    }

    CMNPlayer* lastPlayer = nullptr;  // last to play it onto a foundation or middle pile
    int32_t rank = 0;                 // 1..13; 14 base card; 16 joker
    int32_t suit = 0;                 // 1..4; 0 joker; 5 wild
    bool faceUp = false;
    bool cacheValid = false;  // client's cached-appearance flag
    int32_t cachedState = 0;
    CMNPile* holder = nullptr;  // the pile that holds the card now
    bool savedFaceUp = false;   // face saved while the end-of-game evaluation tries the card
    CMNPile* returnPile = nullptr;
    int32_t pileId = -1;  // pile the card was created for or restored into
    int32_t cardId = -1;  // unique within the game instance
    CMNGameInstance* game = nullptr;
    bool uncoveredScored = false;
    bool columnScored = false;
    bool foundationScored = false;
    double touchTime = 0.0;  // seconds, gCurrentTime
    int32_t ownerId = -1;    // player whose move last carried it; -1 none; -2 the game itself
};
