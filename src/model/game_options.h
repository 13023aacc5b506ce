// The description of one game: variant, difficulty, player count, the kinds of pile in each
// player's layout and how many, the stock draw and the series' match kind. Also the variant
// names, the random variant and the shot-clock functions that give a player's time per move.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_types.h"

class WFSerializer;
class WFDeserializer;

struct CMNGameOptions {
    int32_t type = 0;           // the variant played, 0 to 4
    int32_t requestedType = 0;  // the variant asked for; 5 = random
    int32_t difficulty = 0;
    uint8_t spareByte = 0;  // carried on the wire, read by nothing
    int32_t players = 0;
    int32_t opponents = 0;  // players - 1
    bool hasWaste = false;
    bool hasStock = false;
    bool hasColumns = false;
    bool hasFreeCells = false;
    bool hasThirteenPile = false;
    bool hasDiscard = false;
    bool hasGolfColumns = false;
    bool hasFrogColumns = false;
    bool spareFlag = false;  // carried on the wire, read by nothing
    bool hasFrogPiles = false;
    int32_t foundationCount = 0;  // shared foundations added per player
    int32_t columnCount = 0;
    int32_t freeCellCount = 0;
    int32_t golfColumnCount = 0;
    int32_t frogColumnCount = 0;
    int32_t middlePileCount = 0;
    int32_t drawCount = 0;  // cards per stock click
    int32_t seriesMode = 0;
    double middlePileDealSeconds = 0.0;

    static constexpr int32_t kWireSize = 59;
    // No layout has more piles of one kind than this; a count from outside input beyond it
    // (or below 0) builds this many (or none) instead of exhausting memory.
    static constexpr int32_t kMaxPilesOfAKind = 16;
    static int32_t boundedPileCount(int32_t count);

    void assign(const CMNGameOptions& other);
    // Reads the wire form field by field; stops at the first field that does not fit and leaves
    // the later fields unchanged. The deserializer's status tells the caller.
    void read(WFDeserializer& in);
    // Writes the same form (the server's side; used by tests and local snapshots).
    void write(WFSerializer& out) const;
};

std::u16string getGameTypeName(int32_t type);
// Draws rand() % 5 until the result is not Golf.
int32_t randomGameType();
// Fills the pile layout of a variant; false for a request outside 0 to 5.
bool initGameOptions(int32_t requestedType, CMNGameOptions& options);

double shotClockBaseSeconds(int32_t type, int32_t difficulty, int32_t players);
int32_t shotClockStepSeconds(int32_t type, int32_t difficulty, int32_t players);
int32_t shotClockStepCount(int32_t type, int32_t difficulty, int32_t players);
double shotClockFirstMoveSeconds(int32_t type, int32_t difficulty, int32_t players);
double shotClockMinimumSeconds(int32_t type, int32_t difficulty, int32_t players);
int32_t shotClockDivisor(int32_t type, int32_t difficulty, int32_t players);
