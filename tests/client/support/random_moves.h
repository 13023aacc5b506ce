// The moves a seat of a random game can make on a table (the client's or the server's model),
// each found by asking the target pile whether it takes the cards: every legal move of the
// seat's face-up stacks, and a shared foundation's top card taken onto the seat's own column
// or free cell. The random tests' player and the server stand-in's seats choose among them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/game_instance.h"
#include "model/pile.h"
#include "model/player.h"
#include "net/game_messages.h"

namespace qvtest {

// The cards of a pile from an index up, and a pile that is to take them.
struct Pick {
    CMNPile* source = nullptr;
    int32_t index = -1;
    CMNPile* target = nullptr;

    int32_t cards() const { return source != nullptr ? source->getNumCards() - index : 0; }
};

// The piles a seat's cards may go to: the shared ones and its own but the deck.
std::vector<CMNPile*> targetsFor(CMNGameInstance& table, CMNPlayer* player);

// Whether the target takes the source's cards from the index up, as the target's own accept
// rule says (the cards are put back before this returns). `asAccepted`: judged as a move the
// server accepted is, whose run limit the server counted on its own table.
bool pileTakes(CMNPile* target, CMNPile* source, int32_t index, bool asAccepted = false);

// Every legal move of the player's face-up stacks from its own piles (with `free`, only
// between piles no flight or unanswered move holds).
std::vector<Pick> legalMoves(CMNGameInstance& table, CMNPlayer* player, bool free);

// Whether a player can make the move: the hand drags from a column, free cell, frog column,
// foundation, waste or thirteen pile and lets go on a foundation, middle pile, column, free
// cell or frog column; a golf column's top card goes to the discard by itself. A server
// relays no other move of a seat (a deal or a recycle is a stock click).
bool playerCanMake(const Pick& move);

// The player id of the dealer's moves.
constexpr int32_t kDealerId = -2;

// The dealer turns the frog pile's top card up onto `middle` on the table's model: the message
// a server sends for it (no player). Null when the model refuses it; the card is then turned
// back down.
std::unique_ptr<CMNMoveMsg> dealerFeed(CMNGameInstance& table, CMNPile* middle);

// Every shared foundation's face-up top card that one of the player's own columns or free
// cells takes (with `free` as above).
std::vector<Pick> takeOffMoves(CMNGameInstance& table, CMNPlayer* player, bool free);

// Two or more cards from one of the player's columns onto another.
bool isOwnRun(const CMNPile* source, const CMNPile* target, int32_t cards, int32_t playerId);

// A card from a shared foundation onto one of the player's columns or free cells.
bool isTakeOff(const CMNPile* source, const CMNPile* target, int32_t playerId);

}  // namespace qvtest
