// A whole game as plain records, independent of the live game objects: cards, piles, players
// with their own piles, the shared piles, the options and the series. The game model writes
// and restores these; the server sends one to start a networked game. Every record owns the
// records it lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/game_options.h"
#include "net/series_record.h"

class WFSerializer;
class WFDeserializer;

class CMNCardRecord {
public:
    static constexpr int32_t kMinWireBytes = 14;
    static constexpr int32_t kMaxRank = 16;  // ranks 1 to 13, 14 placeholder, 16 joker
    static constexpr int32_t kMaxSuit = 5;   // suits 1 to 4, 0 joker, 5 wild

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t rank = 0;
    int32_t suit = 0;
    int32_t cardId = -1;
    int32_t pileId = -1;
    bool faceUp = false;
    bool uncoveredScored = false;
    bool columnScored = false;
    bool foundationScored = false;
};

class CMNPileRecord {
public:
    static constexpr int32_t kMinWireBytes = 26;

    void clearCards() { cards.clear(); }
    // Moves every card record of other, first to last, to the end of this one.
    void appendFrom(CMNPileRecord& other);
    // Reverses the card order; with flip, also turns every card over.
    void reverse(bool flip);

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t pileId = -1;  // -1 also marks a pile that does not exist
    bool kingsOnly = true;
    bool frogColumn = false;
    std::vector<std::unique_ptr<CMNCardRecord>> cards;  // bottom card first
    double age = 0.0;      // seconds since the pile was last touched, when written
    int32_t ownerId = -1;  // -1: a shared pile
    int32_t baseCardId = -1;
};

class CMNPlayerRecord {
public:
    static constexpr int32_t kMinWireBytes = 140;
    static constexpr int32_t kMaxColumns = 8;
    static constexpr int32_t kMaxFreeCells = 6;
    static constexpr int32_t kNoSeat = 255;

    // Searches deck, stock, waste, thirteen pile, the columns, then the free cells.
    CMNPileRecord* findPileRecord(int32_t id);

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    std::u16string name;
    int32_t playerId = -1;
    int32_t points = 0;
    int32_t progress = 0;
    int32_t state = 0;  // a byte on the wire
    uint8_t computer = 0;
    CMNPileRecord deck;
    CMNPileRecord stock;
    CMNPileRecord waste;  // the discard pile in Golf and Ruvod Adad
    CMNPileRecord thirteenPile;
    std::vector<std::unique_ptr<CMNPileRecord>> columns;
    std::vector<std::unique_ptr<CMNPileRecord>> freeCells;
    int32_t character = 0;   // a byte on the wire
    int32_t seat = kNoSeat;  // a byte on the wire: 0 to 3, or 255 for none
    int32_t chainCount = 0;
    int32_t chainPileId = -1;
};

class CMNGameSnapshot {
public:
    static constexpr int32_t kMaxFoundations = 16;  // four per player
    static constexpr int32_t kMaxMiddlePiles = 4;

    // Deletes every player, foundation and middle-pile record, empties the frog pile's cards
    // and clears the series; game id, state, the times left and the options stay.
    void clear();
    // Players in list order, then the foundations, the middle piles and the frog pile.
    CMNPileRecord* findPileRecord(int32_t id);

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t gameId = -1;
    double countDownLeft = 0.0;  // seconds; meaningful in state 4
    double shotClockLeft = 0.0;  // seconds; meaningful in state 5
    int32_t lateMoveCount = 0;
    int32_t gameState = 0;  // a byte on the wire
    CMNGameOptions options;
    CMNPileRecord frogPile;                                   // Ruvod Adad only
    std::vector<std::unique_ptr<CMNPileRecord>> foundations;  // Klondike, Freecell, 13 Do Daz
    std::vector<std::unique_ptr<CMNPileRecord>> middlePiles;  // Ruvod Adad only
    std::vector<std::unique_ptr<CMNPlayerRecord>> players;    // in seat order
    CMNSeriesRecord series;
    // The client's own count of hints and undos used, kept with its undo records; not on the
    // wire (a record from the server carries none).
    int32_t hintsUsed = 0;
    int32_t undosUsed = 0;

private:
    bool readOptions(WFDeserializer& in);
};
