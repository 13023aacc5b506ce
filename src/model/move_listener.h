// The seam through which the game tells an observer (the solver manager) of every move and
// stock click it has applied. Called on the window thread after the piles have settled.
#pragma once

#include <cstdint>

class CMNPile;
class CMNPlayer;

class CMNMoveListener {
public:
    virtual ~CMNMoveListener() = default;
    // player is none for a move the game made itself; cardCount is the number of cards moved
    // (for a stock click, the cards drawn or turned back).
    virtual void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t cardCount,
                               bool stockClick) = 0;
};
