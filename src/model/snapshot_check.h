// The whole-snapshot check that runs before a game is rebuilt from a snapshot, so that a
// snapshot from outside (the server's game set-up) can never leave the game half changed or
// holding a layout, card or id the rules and the solver do not expect.
#pragma once

#include <string>

#include "net/game_snapshot.h"

// True when the snapshot describes a game the model can hold: a playable variant whose pile
// kinds and counts match its options, every player's layout matching them too, at most four
// players with distinct ids, real card values, every card of the players' decks (and Ruvod Adad's
// shared one) once or a wild card or joker in its place, unique non-negative ids below a bound,
// finite times and a known game state, a draw count and middle-pile deal interval play can go on
// with, foundations in their built order, points, chain and late-move counts within what a game
// reaches, and chain piles that name a pile a move of that player can have landed on. Otherwise
// false with the first fault in `fault`.
bool checkGameSnapshot(const CMNGameSnapshot& snapshot, std::u16string& fault);

// Ids a restored game may carry stay below this, so the game's id counter can be raised above
// them and still hand out ids for the rest of the game's life.
inline constexpr int32_t kMaxRestoredObjectId = 1 << 30;
