// The shared enumerations of the card game model: pile types, game variants, difficulties and
// the reasons a game ends. The solver, the network records and the client all use these values
// on the wire and in snapshots, so the numbers never change.
#pragma once

#include <cstdint>

enum CMNPileType : int32_t {
    ePileDeck = 0,
    ePileStock = 1,
    ePileColumn = 2,
    ePileFoundation = 3,
    ePileWaste = 4,
    ePileFreeCell = 5,
    ePileThirteen = 6,
    ePileDiscard = 7,
    ePileGolfColumn = 8,
    ePileFrog = 9,
    ePileFrogColumn = 10,
    ePileFrogMiddle = 11,
};
constexpr int32_t kPileTypeCount = 12;

enum CMNGameType : int32_t {
    eGameKlondike = 0,
    eGameFreecell = 1,
    eGameThirteen = 2,  // 13 Do Daz Uzavud
    eGameGolf = 3,
    eGameRuvodAdad = 4,
    eGameRandom = 5,  // resolved to 0, 1, 2 or 4 when the options are filled
};
constexpr int32_t kGameTypeCount = 5;  // playable variants, 0 to 4

enum CMNDifficulty : int32_t {
    eDifficultyEasy = 1,
    eDifficultyNormal = 2,
    eDifficultyHard = 3,
};

// Why a game ended.
enum CMNEndReason : int32_t {
    eEndWentOut = 1,
    eEndShotClock = 2,
    eEndVote = 3,
    eEndAllQuit = 4,
    eEndRequested = 5,
};

// Card values with a meaning of their own.
constexpr int32_t kRankAce = 1;
constexpr int32_t kRankQueen = 12;
constexpr int32_t kRankKing = 13;
constexpr int32_t kRankBase = 14;     // the placeholder card of an empty pile
constexpr int32_t kRankAnyKing = 15;  // goes on an empty Klondike column like a king
constexpr int32_t kRankJoker = 16;
constexpr int32_t kSuitJoker = 0;
constexpr int32_t kSuitWild = 5;
