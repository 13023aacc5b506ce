/*
 * Maps a hint key to a kind and colour through a fixed table, and works out where a hint points
 * and where its text sits. A pile hint anchors on the named card, on the empty pile or one fan
 * step past the top card. It lifts the target 30 on z and offsets the text by pile type. Areas,
 * the shot clock and frogs use fixed numbers.
 */
#include "tutorial/hint_placement.h"

#include <array>

#include "model/game_types.h"

namespace {

struct KeyStyle {
    std::u16string_view key;
    HintStyle style;
};

constexpr HintStyle kGreenPile{HintKind::kPile, false, false};
constexpr HintStyle kRedPile{HintKind::kPile, true, false};

// Searched in order, so a key listed twice would take its first style. Only the two drop targets
// are red, and only the shot clock puts its text below.
constexpr std::array<KeyStyle, 12> kStyles{{
    {u"tutorial.doubleClick", kGreenPile},
    {u"tutorial.clickCard", kGreenPile},
    {u"tutorial.toHereForWin", kRedPile},
    {u"tutorial.clickCardAndWin", kGreenPile},
    {u"tutorial.doubleClickAndWin", kGreenPile},
    {u"tutorial.clickStock", kGreenPile},
    {u"tutorial.clickStockToReload", kGreenPile},
    {u"tutorial.toHere", kRedPile},
    {u"tutorial.waitForPlayer", kGreenPile},
    {u"tutorial.clickAndDrag", kGreenPile},
    {u"tutorial.clickAreaAndHold", HintStyle{HintKind::kArea, false, false}},
    {u"Shot Clock", HintStyle{HintKind::kShotClock, false, true}},
}};

// The text's offset from the target by pile type (and, for free cells and middle piles, by
// the pile's index), so neighbouring hints do not cover each other.
qv::Vec3 pileTextOffset(int32_t type, int32_t index) {
    switch (type) {
        case ePileStock:
            return {30, 100, 1};
        case ePileWaste:
        case ePileDiscard:
        case ePileFoundation:
            return {0, 100, 1};
        // Indices 0 to 2 shift the text by 50, 30 and 10; any other index gets no shift.
        case ePileFreeCell: {
            constexpr std::array<float, 3> dx{50, 30, 10};
            return {index >= 0 && index < 3 ? dx[size_t(index)] : 0.0f, 100, 1};
        }
        case ePileFrogMiddle: {
            constexpr std::array<float, 4> dx{-10, -30, -50, -70};
            return {index >= 0 && index < 4 ? dx[size_t(index)] : 0.0f, 100, 1};
        }
        // Columns and any type not listed above.
        default:
            return {0, 70, 70};
    }
}

}  // namespace

// An unknown key falls through to the default style, whose kind is none.
HintStyle hintStyleForKey(std::u16string_view key) {
    for (const KeyStyle& s : kStyles) {
        if (s.key == key) {
            return s.style;
        }
    }
    return HintStyle{};
}

// A negative index, or one at or past the last card, anchors on the last card. With count 5, index
// 2 gives 2, while 4, 9 and -1 all give 4. A count of 0 gives -1.
int32_t anchorCardIndex(int32_t cardIndex, int32_t count) {
    if (cardIndex < 0 || cardIndex >= count - 1) {
        return count - 1;
    }
    return cardIndex;
}

HintPlace placePileHint(const PileFacts& pile, int32_t cardIndex, int32_t fan) {
    qv::Vec3 anchor = pile.cardCount == 0 ? pile.pilePosition : pile.cardPosition;
    // For an index past the top, index 0 on an empty pile uses the next card's slot. A later index
    // steps one fan offset from the top card. On the waste, x is instead the pile's x plus 15 for
    // each fanned card after the first, so fan 3 adds 30.
    if (cardIndex >= pile.cardCount) {
        if (cardIndex <= 0) {
            anchor = pile.nextCardPosition;
        } else {
            anchor.y += pile.offset.y;
            anchor.z += pile.offset.z;
            if (pile.type == ePileWaste) {
                anchor.x = pile.pilePosition.x + (fan > 0 ? 15.0f * float(fan - 1) : 0.0f);
            } else {
                anchor.x += pile.offset.x;
            }
        }
    }
    HintPlace place;
    place.target = {anchor.x, anchor.y, anchor.z + 30};
    const qv::Vec3 d = pileTextOffset(pile.type, pile.pileIndex);
    place.position = {place.target.x + d.x, place.target.y + d.y, place.target.z + d.z};
    return place;
}

bool placeAreaHint(int32_t area, HintPlace& out) {
    if (area != 1 && area != 2) {
        return false;
    }
    // Area 1 sits at x -480 and area 2 at x -340; the text goes 100 up and 20 back.
    out.target = {area == 1 ? -480.0f : -340.0f, 10, 250};
    out.position = {out.target.x, out.target.y + 100, out.target.z - 20};
    return true;
}

HintPlace placeShotClockHint() {
    return HintPlace{{110, 90, 265}, {240, 140, 300}};
}

HintPlace placeFrogHint(const qv::Vec3& frog) {
    HintPlace place;
    place.target = {frog.x + 5, frog.y + 5, frog.z + 5};
    place.position = {place.target.x, place.target.y + 20, place.target.z + 100};
    return place;
}
