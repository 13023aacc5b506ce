// The seam through which a computer player takes the moves planned for it (the solver manager
// implements it): the next planned move of a player index and the request to plan afresh.
// Called on the window thread by the player's think step.
#pragma once

#include <cstdint>

// A planned move as three bytes: source pile, target pile (each a pile type in bits 0-3 and
// its index in bits 4-7) and the number of cards taken from the top of the source.
struct CMNPlannedMove {
    uint8_t source = 0;
    uint8_t target = 0;
    // 255: nothing planned yet; 0: the solver found no move; otherwise a move (for a stock
    // click any value from 1: the stock is clicked once).
    uint8_t count = 0;

    static constexpr uint8_t kNothingPlanned = 255;

    bool isNothingPlanned() const { return count == kNothingPlanned; }
    bool isNoMoveFound() const { return count == 0; }
    static constexpr int32_t pileType(uint8_t pile) { return pile & 0x0f; }
    static constexpr int32_t pileIndex(uint8_t pile) { return pile >> 4; }
    // Source and target are a stock (1) and a waste (4), in either order.
    bool isStockMove() const {
        const int32_t a = pileType(source);
        const int32_t b = pileType(target);
        return count != kNothingPlanned && count != 0 && (a == 1 || a == 4) && (b == 1 || b == 4);
    }
};

class CMNComputerMoveSource {
public:
    virtual ~CMNComputerMoveSource() = default;
    // Takes the next planned move of the player at this index in the game's list.
    virtual CMNPlannedMove nextPlannedMove(int32_t playerIndex) = 0;
    // The planned move did not fit the table: drop the player's plan and plan again.
    virtual void replanForPlayer(int32_t playerIndex) = 0;
};
