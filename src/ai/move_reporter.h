// Reports the moves the game applies to the solver's queue of reported moves, in the compact
// form the solver applies to its base positions: the player's move, and a new top card for a
// shared pile whose top the move alone does not tell (a foundation a card was taken from, a
// foundation the game closed by turning it over, a frog middle pile fed from the discard).
// Runs on the window thread; the game calls it through its move listener after the piles have
// settled.
#pragma once

#include <cstdint>

#include "model/move_listener.h"

class AIMoveQueues;

class AIMoveReporter : public CMNMoveListener {
public:
    explicit AIMoveReporter(AIMoveQueues& queues) : queues_(queues) {}

    // A player's move (stock clicks included, with the cards drawn or turned back), or a move
    // the game made itself (no player: only the target's new top card is reported).
    void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t cardCount,
                       bool stockClick) override;

private:
    AIMoveQueues& queues_;
};
