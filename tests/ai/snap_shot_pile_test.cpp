// Compact piles: their order, the group sort, and the card operations the solver plays.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ai/card_byte.h"
#include "ai/order_key.h"
#include "ai/snap_shot_pile.h"
#include "model/game_types.h"

namespace {

// Builds a face-up card byte; down below builds the same card face down, so the two differ only in
// the flag passed to aiMakeCard.
constexpr AICardByte up(uint8_t rank, uint8_t suit) {
    return aiMakeCard(rank, suit, true);
}
constexpr AICardByte down(uint8_t rank, uint8_t suit) {
    return aiMakeCard(rank, suit, false);
}

// Writes the cards straight into the slots from the bottom, resetting length first, so pushCard's
// capacity and face rules are bypassed and the caller must stay within the pile's capacity.
void fill(AISnapShotPile& pile, std::initializer_list<AICardByte> cards) {
    pile.length = 0;
    for (AICardByte card : cards) {
        pile.cards[pile.length++] = card;
    }
}

// Copies only the held cards, bottom first, so comparisons ignore whatever sits in the unused
// slots past length.
std::vector<AICardByte> cardsOf(const AISnapShotPile& pile) {
    return std::vector<AICardByte>(pile.cards.get(), pile.cards.get() + pile.length);
}

// Multi-card piles get room for a whole deck or a full column, single-card slots get 1, and an
// unknown type such as 12 or -1 falls back to 1.
TEST(AISnapShotPile, CapacityByType) {
    const struct {
        int32_t type;
        uint8_t capacity;
    } cases[] = {{ePileDeck, 52},
                 {ePileStock, 52},
                 {ePileWaste, 52},
                 {ePileColumn, 20},
                 {ePileThirteen, 13},
                 {ePileGolfColumn, 7},
                 {ePileFrogColumn, 7},
                 {ePileFoundation, 1},
                 {ePileFreeCell, 1},
                 {ePileDiscard, 1},
                 {ePileFrog, 1},
                 {ePileFrogMiddle, 1},
                 {12, 1},
                 {-1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AISnapShotPile::pileCapacityForType(c.type), c.capacity) << c.type;
    }
}

// The order checked here is: an empty pile first, then the cards from the bottom up as unsigned
// bytes, then a shorter prefix below a longer pile, with the type breaking a tie of identical
// cards; empty piles of different types are not equal.
TEST(AISnapShotPile, EqualityAndOrder) {
    AISnapShotPile emptyColumn(ePileColumn);
    AISnapShotPile emptyFoundation(ePileFoundation);
    AISnapShotPile otherEmptyColumn(ePileColumn);
    EXPECT_FALSE(emptyColumn.equals(emptyFoundation));
    EXPECT_TRUE(emptyColumn.equals(otherEmptyColumn));

    AISnapShotPile aceFoundation(ePileFoundation);
    fill(aceFoundation, {up(1, 1)});
    // An empty pile is below every non-empty pile of any type.
    EXPECT_TRUE(emptyColumn.lessThan(aceFoundation));
    EXPECT_TRUE(aceFoundation.greaterOrEqual(emptyColumn));

    // Same cards, different types: the larger type is greater.
    AISnapShotPile aceColumn(ePileColumn);
    fill(aceColumn, {up(1, 1)});
    EXPECT_TRUE(aceFoundation.greaterOrEqual(aceColumn));
    EXPECT_TRUE(aceColumn.lessThan(aceFoundation));
    EXPECT_FALSE(aceColumn.equals(aceFoundation));

    // Bottom cards decide first, as unsigned bytes: a face-down king (0xd2) above a queen.
    AISnapShotPile king(ePileColumn);
    AISnapShotPile queen(ePileColumn);
    fill(king, {down(13, 1)});
    fill(queen, {down(12, 4), up(11, 1)});
    // Pins the byte so the comparison below is known to involve a value above 0x7f, where a signed
    // comparison would reverse the order.
    EXPECT_EQ(king.cards[0], 0xd2);
    EXPECT_TRUE(king.greaterOrEqual(queen));
    EXPECT_TRUE(queen.lessThan(king));

    // A prefix is below the longer pile.
    AISnapShotPile queenOnly(ePileColumn);
    fill(queenOnly, {down(12, 4)});
    EXPECT_TRUE(queenOnly.lessThan(queen));
}

// The target held three cards and the source two, so equality afterwards shows that the length is
// copied along with the cards, while the type stays the target's.
TEST(AISnapShotPile, CopyKeepsTypeAndCopiesHeldCards) {
    AISnapShotPile source(ePileColumn);
    fill(source, {down(5, 1), up(9, 3)});
    AISnapShotPile target(ePileColumn);
    fill(target, {up(1, 1), up(2, 2), up(3, 3)});
    target.copyFrom(source);
    EXPECT_TRUE(target.equals(source));
    EXPECT_EQ(target.type, ePileColumn);
}

// sortGroup puts the largest pile first and reorders the key with the pointers, so after the sort
// each key byte names the slot that pile came from: king from 1, queen from 2, the empty pile from
// 0.
TEST(AISnapShotPile, SortGroupIsDescendingStableAndPermutesKey) {
    AISnapShotPile empty(ePileColumn);
    AISnapShotPile king(ePileColumn);
    AISnapShotPile queen(ePileColumn);
    fill(king, {up(13, 1)});
    fill(queen, {up(12, 1)});
    AISnapShotPile* group[] = {&empty, &king, &queen};
    // Reset to 0, 1, 2 before each sort so the key bytes read as original slots.
    AIOrderKey key(3);
    key.setIdentity();
    sortGroup(group, key);
    EXPECT_EQ(group[0], &king);
    EXPECT_EQ(group[1], &queen);
    EXPECT_EQ(group[2], &empty);
    EXPECT_EQ((std::vector<uint8_t>(key.bytes(), key.bytes() + 3)),
              (std::vector<uint8_t>{1, 2, 0}));
    // Sorting a sorted group changes nothing.
    sortGroup(group, key);
    EXPECT_EQ(group[0], &king);
    EXPECT_EQ((std::vector<uint8_t>(key.bytes(), key.bytes() + 3)),
              (std::vector<uint8_t>{1, 2, 0}));

    // Equal piles keep their relative order.
    AISnapShotPile emptyA(ePileColumn);
    AISnapShotPile emptyB(ePileColumn);
    AISnapShotPile* ties[] = {&emptyA, &king, &emptyB};
    key.setIdentity();
    sortGroup(ties, key);
    EXPECT_EQ(ties[1], &emptyA);
    EXPECT_EQ(ties[2], &emptyB);
    EXPECT_EQ((std::vector<uint8_t>(key.bytes(), key.bytes() + 3)),
              (std::vector<uint8_t>{1, 0, 2}));
}

// Each case builds the piles raw, moves count cards from the source's top and compares both piles
// bottom to top, so any face turning, foundation stepping or clamping shows in the expected
// vectors.
TEST(AISnapShotPile, MoveCards) {
    struct Case {
        const char* name;
        int32_t sourceType;
        std::vector<AICardByte> source;
        int32_t targetType;
        std::vector<AICardByte> target;
        uint8_t count;
        std::vector<AICardByte> sourceAfter;
        std::vector<AICardByte> targetAfter;
    };
    const Case cases[] = {
        {"three from a column turn its new top up",
         ePileColumn,
         {down(9, 1), down(4, 2), up(8, 3), up(7, 1), up(6, 4)},
         ePileColumn,
         {up(9, 2)},
         3,
         {down(9, 1), up(4, 2)},
         {up(9, 2), up(8, 3), up(7, 1), up(6, 4)}},
        {"the last card of a column leaves it empty",
         ePileColumn,
         {up(13, 1)},
         ePileColumn,
         {},
         1,
         {},
         {up(13, 1)}},
        {"a foundation gives its top card and shows the next lower of the suit",
         ePileFoundation,
         {up(5, 3)},
         ePileColumn,
         {up(6, 1)},
         1,
         {up(4, 3)},
         {up(6, 1), up(5, 3)}},
        {"a king closes the foundation it completes",
         ePileWaste,
         {up(13, 2)},
         ePileFoundation,
         {up(12, 2)},
         1,
         {},
         {down(1, 2)}},
        {"a foundation gives its ace and ends empty",
         ePileFoundation,
         {up(1, 3)},
         ePileFreeCell,
         {},
         1,
         {},
         {up(1, 3)}},
        {"a single-card target takes only the top card",
         ePileColumn,
         {up(2, 1), up(1, 1)},
         ePileFoundation,
         {},
         1,
         {up(2, 1)},
         {up(1, 1)}},
        {"a discard turns its card face up",
         ePileGolfColumn,
         {down(3, 1), down(4, 2)},
         ePileDiscard,
         {up(5, 1)},
         1,
         {down(3, 1)},
         {up(4, 2)}},
        {"a free cell keeps the face bit",
         ePileColumn,
         {down(3, 1), down(4, 2)},
         ePileFreeCell,
         {},
         1,
         {up(3, 1)},
         {down(4, 2)}},
        {"a waste receives face up", ePileColumn, {down(3, 1)}, ePileWaste, {}, 1, {}, {up(3, 1)}},
        {"a golf column does not turn its new top",
         ePileGolfColumn,
         {down(3, 1), up(4, 2)},
         ePileDiscard,
         {up(5, 1)},
         1,
         {down(3, 1)},
         {up(4, 2)}},
        {"more than the source holds moves what it holds",
         ePileColumn,
         {up(4, 2)},
         ePileColumn,
         {},
         5,
         {},
         {up(4, 2)}},
    };
    for (const auto& c : cases) {
        // The constructor takes the type as a byte, so the int field is narrowed here.
        AISnapShotPile source(static_cast<uint8_t>(c.sourceType));
        AISnapShotPile target(static_cast<uint8_t>(c.targetType));
        for (AICardByte card : c.source) {
            source.cards[source.length++] = card;
        }
        for (AICardByte card : c.target) {
            target.cards[target.length++] = card;
        }
        moveCards(source, target, c.count);
        EXPECT_EQ(cardsOf(source), c.sourceAfter) << c.name;
        EXPECT_EQ(cardsOf(target), c.targetAfter) << c.name;
    }
}

// Dealing takes cards from the stock's top and turns each one up: the stock's top card down(2,1)
// is dealt first, so the waste ends with up(1,1) on top.
TEST(AISnapShotPile, ClickStock) {
    AISnapShotPile stock(ePileStock);
    AISnapShotPile waste(ePileWaste);
    fill(stock, {down(1, 1), down(2, 1)});
    // Three to deal, two in the stock: both are dealt, the last dealt on top.
    clickStock(stock, waste, 3);
    EXPECT_EQ(stock.length, 0);
    EXPECT_EQ(cardsOf(waste), (std::vector<AICardByte>{up(2, 1), up(1, 1)}));
    // An empty stock turns the waste back, its top card becoming the stock's bottom.
    clickStock(stock, waste, 3);
    EXPECT_EQ(waste.length, 0);
    EXPECT_EQ(cardsOf(stock), (std::vector<AICardByte>{down(1, 1), down(2, 1)}));
    // Both empty: nothing changes.
    AISnapShotPile emptyStock(ePileStock);
    AISnapShotPile emptyWaste(ePileWaste);
    clickStock(emptyStock, emptyWaste, 3);
    EXPECT_EQ(emptyStock.length, 0);
    EXPECT_EQ(emptyWaste.length, 0);
}

// A foundation holds only its top card, so the second push replaces the first; a column appends
// and keeps each card's face bit as given.
TEST(AISnapShotPile, PushCard) {
    AISnapShotPile foundation(ePileFoundation);
    pushCard(down(4, 2), foundation);
    pushCard(up(5, 2), foundation);
    EXPECT_EQ(cardsOf(foundation), (std::vector<AICardByte>{up(5, 2)}));
    AISnapShotPile column(ePileColumn);
    pushCard(down(4, 2), column);
    pushCard(up(5, 2), column);
    EXPECT_EQ(cardsOf(column), (std::vector<AICardByte>{down(4, 2), up(5, 2)}));
    // A full pile takes nothing more.
    AISnapShotPile golf(ePileGolfColumn);
    // Nine pushes onto a golf column, whose capacity is 7, leave the last two dropped rather than
    // written past the end.
    for (int i = 0; i < 9; ++i) {
        pushCard(up(1, 1), golf);
    }
    EXPECT_EQ(golf.length, 7);
}

// The result is the index of the lowest card of the top run that could move together: face up,
// each card one rank below the card beneath it and of the other colour class.
TEST(AISnapShotPile, MovableRunStart) {
    const struct {
        std::vector<AICardByte> cards;
        uint8_t start;
    } cases[] = {
        {{down(5, 1), up(9, 3), up(8, 1), up(7, 4)}, 1},
        {{down(5, 1), up(9, 3), up(8, 1), down(7, 4)}, 4},
        {{up(9, 1), up(8, 2)}, 1},  // same colour class
        {{up(9, 1), up(7, 3)}, 1},  // not one rank apart
        {{up(9, 1), up(8, 3), up(7, 2)}, 0},
        {{up(4, 4)}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) {
        AISnapShotPile pile(ePileColumn);
        for (AICardByte card : c.cards) {
            pile.cards[pile.length++] = card;
        }
        EXPECT_EQ(movableRunStart(pile), c.start) << "length " << c.cards.size();
    }
}

}  // namespace
