// Where a tutorial hint goes: the kind and colour a hint key stands for, and the anchor,
// target and text position of a hint on a pile, a fixed area, the shot clock or a frog.
// Pure geometry over numbers the table gives, so it can be checked without a table.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/math/vec.h"

enum class HintKind : int32_t { kNone, kPile, kArea, kShotClock };

struct HintStyle {
    HintKind kind = HintKind::kNone;
    bool red = false;
    bool textBelow = false;
};

// By key; the literal "Shot Clock" is the shot clock's. Unknown keys have no kind.
HintStyle hintStyleForKey(std::u16string_view key);

// What the table says of the pile a hint points at.
struct PileFacts {
    int32_t type = 0;
    int32_t pileIndex = 0;
    int32_t cardCount = 0;
    qv::Vec3 pilePosition;
    qv::Vec3 cardPosition;  // of the card the index names (the top card for -1 or past it)
    qv::Vec3 nextCardPosition;
    qv::Vec3 offset;  // the fan offset of (index, index + 1) for an index past the top
};

// The card whose position anchors a hint at `cardIndex` on a pile of `count` cards.
int32_t anchorCardIndex(int32_t cardIndex, int32_t count);

struct HintPlace {
    qv::Vec3 position;
    qv::Vec3 target;
};

HintPlace placePileHint(const PileFacts& pile, int32_t cardIndex, int32_t fan);
// Areas 1 and 2 only; false for any other.
bool placeAreaHint(int32_t area, HintPlace& out);
HintPlace placeShotClockHint();
HintPlace placeFrogHint(const qv::Vec3& frog);
