// A pile as the game has it when a rule decides something: its own cards and, on top of them,
// the cards the client holds off it for a while (in the player's hand, or flying in a move
// not yet applied, a card turning over among them), which for the game still lie there. The
// cards of `moving`, the stack of the move being decided, have left the pile and are not
// among them. The client answers which cards it holds (CMNGameInstance::addHeldCards); in the
// model alone nothing is held and the played pile is the pile. A short-lived view: it is taken
// for one decision and read at once.
#pragma once

#include <cstdint>
#include <vector>

#include "model/card.h"
#include "model/pile.h"

class CMNPlayedPile {
public:
    // A null pile is an empty one. Without `withHeld` the view is the pile alone.
    explicit CMNPlayedPile(const CMNPile* pile, const CMNPile* moving = nullptr,
                           bool withHeld = true);

    int32_t getNumCards() const;
    bool isEmpty() const { return getNumCards() == 0; }
    const CMNCard* topCard() const;
    bool isOrderedRun() const;
    bool canAcceptCard(const CMNCard* card, bool& foundationFlag) const;
    bool canAcceptStack(const CMNPile* stack, bool& foundationFlag) const;

private:
    const CMNPile* pile_;
    std::vector<const CMNCard*> held_;  // bottom first
};
