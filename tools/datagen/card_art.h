// Paints the cards: faces of the three card sets, the backs, the wild card, the empty slot
// and the owner-colour overlays; and the suit shapes the other pictures reuse.
#pragma once

#include <string>

#include "canvas.h"
#include "context.h"

namespace datagen {

constexpr int kCardWidth = 200;
constexpr int kCardHeight = 320;

// Suits as the game numbers them: 1 diamonds, 2 hearts, 3 clubs, 4 spades.
// The shape is centred on (cx, cy) and `size` pixels tall; flipped draws it upside down.
Shape suitShape(int suit, float cx, float cy, float size, bool flipped = false);

// set 1 classic, 2 four colours, 3 large print; rank 1 to 13.
Canvas paintCardFace(Context& ctx, int set, int suit, int rank);
// The back designs by number: 1 blue, 2 abstract art, 3 orange, 4 green, 6 park, 7 pink,
// 8 yellow.
Canvas paintCardBack(Context& ctx, int number);
Canvas paintWildCard(Context& ctx);
Canvas paintEmptySlot();
Canvas paintOwnerColour(const Colour& colour);

}  // namespace datagen
