/*
 * Tests the client card pile: spacing by pile type, face and scale, placement with or without
 * sliding, the waste and Golf discard fans, splitting a pile into a dragged stack, bounds and drop
 * overlap, the queue of net move ids, and the touch timer. The input tests press with a vertical
 * ray through FakeTable, which records drags, automatic moves, requested moves, return flights and
 * sounds. Tests then check those records. Shared helpers build a stock-and-waste player and a
 * column with its top card already picked up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/card.h"
#include "client/card_stack.h"
#include "foundation/app_clock.h"
#include "model/player.h"
#include "scene/camera_controller.h"
#include "support/fake_table.h"

namespace {

using qvtest::FakeTable;

// Float tolerance of 1e-4 on each axis, since positions are sums of float steps.
void expectNear(const qv::Vec3& a, const qv::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// Each row is the step from one card to the next: x fans sideways, y always rises 1, and negative
// z spreads toward the viewer.
TEST(CardOffsets, ByPileTypeAndFace) {
    struct Case {
        int32_t type;
        bool belowUp;
        bool fanned;
        qv::Vec3 expected;
    } cases[] = {
        {ePileColumn, true, false, {0, 1, -15.2f}},     {ePileColumn, false, false, {0, 1, -5}},
        {ePileGolfColumn, true, false, {0, 1, -15.2f}}, {ePileFrogColumn, false, false, {0, 1, -5}},
        {ePileWaste, true, true, {15, 1, 0}},           {ePileWaste, false, false, {0, 1, 0}},
        {ePileThirteen, false, false, {0, 1, -3}},      {ePileDiscard, true, false, {13, 1, 0}},
        {ePileFrogMiddle, true, false, {0, 1, 0}},      {ePileFrogMiddle, false, false, {20, 1, 0}},
        {ePileFoundation, true, false, {0, 1, 0}},      {ePileStock, false, false, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardOffsetFor(c.type, c.belowUp, c.fanned), c.expected) << c.type;
    }
}

// Three cards at pile position {10, 2, 0}; only the bottom card is face down.
TEST(CardStackLayout, ColumnSpacesByTheFaceOfTheCardBelow) {
    FakeTable table;
    CLICardStack* pile =
        table.makePile(ePileColumn, {{1, 1, false}, {2, 1, true}, {3, 1, true}}, {10, 2, 0});
    pile->layoutCards(false);
    // Card 0 sits one unit above the pile. Card 1 follows a face-down card, so it steps by -5 in
    // z. Card 2 follows a face-up card and steps by -15.2, which gives z = -20.2.
    EXPECT_EQ(pile->cardAt(0)->position, (qv::Vec3{10, 3, 0}));
    EXPECT_EQ(pile->cardAt(1)->position, (qv::Vec3{10, 4, -5}));
    expectNear(pile->cardAt(2)->position, {10, 5, -20.2f});
    // With no animation the rest position equals the position already set.
    EXPECT_EQ(pile->cardAt(2)->getRestPosition(), pile->cardAt(2)->position);
    // The placeholder lies at the pile's own position.
    EXPECT_EQ(static_cast<CLICard*>(pile->baseCard)->position, (qv::Vec3{10, 2, 0}));
    EXPECT_EQ(static_cast<CLICard*>(pile->baseCard)->rank, kRankBase);
}

TEST(CardStackLayout, SmallPilesShrinkTheSpreadAndStepATenth) {
    FakeTable table;
    CLICardStack* column = table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}});
    CLICardStack* cell = table.makePile(ePileFreeCell, {{1, 1, true}, {2, 1, true}});
    CLICardStack* waste = table.makePile(ePileWaste, {{1, 1, true}, {2, 1, true}});
    for (CLICardStack* pile : {column, cell, waste}) {
        pile->setScale(CLICardStack::kSmallScale);
        pile->layoutCards(false);
    }
    EXPECT_FLOAT_EQ(column->getOffsetScale(nullptr), 0.4f);
    EXPECT_FLOAT_EQ(cell->getOffsetScale(nullptr), 0.1f);
    EXPECT_FLOAT_EQ(waste->getOffsetScale(nullptr), 0.2f);
    // Column step: -15.2 * 0.4 = -6.08 in z.
    const qv::Vec3 step = column->cardAt(1)->position - column->cardAt(0)->position;
    EXPECT_NEAR(step.z, -15.2f * 0.4f, 1e-4);
    EXPECT_NEAR(step.y, 0.1f, 1e-6);
    // Waste fan step: 15 * 0.2 = 3 units along x.
    EXPECT_NEAR((waste->cardAt(1)->position - waste->cardAt(0)->position).x, 15 * 0.2f, 1e-4);
    EXPECT_EQ(column->cardAt(0)->scale, CLICardStack::kSmallScale);
}

// A flat pile drops the z spread and keeps only the rise of 1 per card.
TEST(CardStackLayout, FlatPilesKeepOnlyTheHeightStep) {
    FakeTable table;
    CLICardStack* pile = table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}});
    pile->flat = true;
    pile->layoutCards(false);
    EXPECT_EQ(pile->cardAt(1)->position - pile->cardAt(0)->position, (qv::Vec3{0, 1, 0}));
}

TEST(CardStackLayout, AnimatedLayoutSlidesOverThePilesDuration) {
    gCurrentTime = 1.0;
    FakeTable table;
    CLICardStack* pile = table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}});
    pile->slideDuration = 0.5;
    // Card 1 is moved far from its place, so the animated layout has somewhere to slide it from.
    pile->cardAt(1)->setPosition(100, 0, 0);
    pile->layoutCards(true);
    EXPECT_TRUE(pile->cardAt(1)->sliding);
    // 0.6 s have passed against a duration of 0.5, so after update the card rests at its slot {0,
    // 2, -15.2}.
    gCurrentTime = 1.6;
    pile->update(0);
    expectNear(pile->cardAt(1)->position, {0, 2, -15.2f});
}

// Cards are pushed one at a time, and each x is recorded right after its push, before any full
// layout.
TEST(CardStackWaste, FansAtMostThreeAndStartsWithTheSecondCard) {
    FakeTable table;
    CLICardStack* waste = table.makePile(ePileWaste, {});
    std::vector<float> xs;
    for (int rank = 1; rank <= 5; ++rank) {
        CMNCard* card = waste->createCard();
        card->rank = rank;
        card->suit = 1;
        card->setFaceUp(true);
        waste->pushCard(card);
        xs.push_back(waste->cardAt(rank - 1)->position.x);
    }
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1], 15);
    // After five pushes the fan counts three cards.
    EXPECT_EQ(waste->fannedCount, 3);
    waste->layoutCards(false);
    // Laid out: only the three newest cards fan.
    EXPECT_EQ(waste->cardAt(1)->position.x, 0);
    EXPECT_EQ(waste->cardAt(2)->position.x, 0);
    EXPECT_EQ(waste->cardAt(3)->position.x, 15);
    EXPECT_EQ(waste->cardAt(4)->position.x, 30);
    // The stock taking the waste back leaves no fan.
    CLICardStack* stock = table.makePile(ePileStock, {});
    // takeCards(0) lifts every card into a new pile. The stock takes them all, and the table
    // disposes of the emptied holder.
    std::unique_ptr<CMNPile> all = waste->takeCards(0);
    stock->moveAllFrom(*all);
    table.deletePile(std::move(all));
    EXPECT_EQ(waste->fannedCount, 0);
}

// A Golf discard takes up to the whole deck: past 44 cards its fan closes up so that the top
// card stands no further right than the last golf column (565 units from the bottom card,
// scaled with a small pile), and a card pushed on lands where the layout then keeps it.
TEST(CardStackDiscard, ALongFanClosesUpToTheRowOfColumns) {
    for (const float scale : {1.0f, CLICardStack::kSmallScale}) {
        FakeTable table;
        CLICardStack* discard = table.makePile(ePileDiscard, {});
        discard->setScale(scale);
        // 0.2 matches the waste's small-scale spread factor checked above.
        const float factor = scale == 1.0f ? 1.0f : 0.2f;
        for (int32_t n = 1; n <= 52; ++n) {
            CMNCard* card = discard->createCard();
            // Ranks run 1 to 13 inside each suit, suits 1 to 4, giving 52 distinct cards.
            card->rank = (n - 1) % 13 + 1;
            card->suit = (n - 1) / 13 + 1;
            card->setFaceUp(true);
            discard->pushCard(card);
            // Taken before layoutCards, so the next checks compare where the push put the card
            // with where the layout keeps it.
            const qv::Vec3 landed = discard->cardAt(n - 1)->position;
            discard->layoutCards(false);
            // Float sums along the fan differ in the last bits only.
            EXPECT_NEAR(discard->cardAt(n - 1)->position.x, landed.x, 1e-2) << n << " cards";
            EXPECT_NEAR(discard->cardAt(n - 1)->position.y, landed.y, 1e-4);
            // At 13 units per card, 44 cards span 13 * 43 = 559. The 45th would reach 572, so from
            // then on the span stays at 565, or 113 at small scale.
            const float span = std::min(13.0f * static_cast<float>(n - 1), 565.0f) * factor;
            const float bottom = discard->cardAt(0)->position.x;
            EXPECT_NEAR(discard->cardAt(n - 1)->position.x - bottom, span, 1e-3)
                << n << " cards at scale " << scale;
            // The spacing stays even: with 52 cards, the second card sits 565 / 51, about 11.08,
            // from the bottom card.
            if (n > 1) {
                EXPECT_NEAR(discard->cardAt(1)->position.x - bottom,
                            span / static_cast<float>(n - 1), 1e-3);
            }
        }
    }
}

TEST(CardStackMoving, TakenCardsStartWhereTheyLay) {
    FakeTable table;
    CLICardStack* pile =
        table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}, {3, 1, true}}, {0, 2, 0});
    pile->layoutCards(false);
    const qv::Vec3 at = pile->cardAt(1)->position;
    // takeCards(1) lifts card 1 and everything above it, two cards, leaving one on the pile.
    std::unique_ptr<CMNPile> taken = pile->takeCards(1);
    auto* stack = static_cast<CLICardStack*>(taken.get());
    ASSERT_NE(stack, nullptr);
    // A taken stack has id -1, points back to its source pile, starts at its lowest card's
    // position, and is not a whole pile because a card stays behind.
    EXPECT_EQ(stack->getId(), -1);
    EXPECT_EQ(stack->sourcePile, pile);
    EXPECT_EQ(stack->getNumCards(), 2);
    EXPECT_EQ(stack->position, at);
    EXPECT_FALSE(stack->wholePile);
    bool flag = false;
    EXPECT_TRUE(pile->canAcceptStack(stack, flag));  // its own cards always go back
    // Moving the stack back restores the count of 3.
    pile->moveAllFrom(*stack);
    EXPECT_EQ(pile->getNumCards(), 3);
}

TEST(CardStackBounds, SpanBottomAndTopCards) {
    FakeTable table;
    CLICardStack* pile = table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}}, {0, 0, 0});
    pile->layoutCards(false);
    qv::Vec3 lo, hi;
    // A card is 50 wide and 80 deep around its centre. The bottom card at y 1 and the top card at
    // y 2, z -15.2, give lo {-25, 1, -55.2} and hi {25, 2, 40}.
    pile->getWorldBounds(lo, hi);
    expectNear(lo, {-25, 1, -40 - 15.2f});
    expectNear(hi, {25, 2, 40});
    CLICardStack* empty = table.makePile(ePileFreeCell, {}, {100, 0, 0});
    // An empty pile still covers one card's footprint at its position: 100 - 25 = 75 in x and -40
    // in z.
    empty->getWorldBounds(lo, hi);
    EXPECT_EQ(lo, (qv::Vec3{75, 0, -40}));
}

TEST(CardStackDrop, OverlapSeenFromTheEye) {
    FakeTable table;
    CameraController camera;
    // The eye straight above at height 1000 sees the piles almost flat from above.
    camera.current().eye = {0, 1000, 0};
    CLICardStack* pile = table.makePile(ePileFoundation, {{1, 1, true}});
    pile->camera = &camera;
    CLICardStack* stack = table.makePile(ePileColumn, {{2, 1, true}}, {10, 0, 0});
    float area = 0;
    EXPECT_TRUE(pile->getDropOverlap(stack, area));
    // Offset by 10 in x, the two 50 x 80 cards share 40 x 80 = 3200; the tolerance allows for
    // viewing from a finite height.
    EXPECT_NEAR(area, 40 * 80, 5);
    stack->setPosition(200, 0, 0);
    // With no overlap the call returns false and sets area to 0.
    EXPECT_FALSE(pile->getDropOverlap(stack, area));
    EXPECT_EQ(area, 0);
    // Seen from aside and above, a raised stack falls further out.
    EXPECT_EQ(projectToHeight({0, 100, 0}, {10, 50, 0}, 0), (qv::Vec3{20, 0, 0}));
    EXPECT_EQ(projectToHeight({0, 100, 0}, {10, 100, 5}, 0), (qv::Vec3{10, 0, 5}));
}

// First in, first out. Peek on an empty queue gives -1, and an extra pop on an empty queue leaves
// it at -1.
TEST(CardStackNetIds, QueueInArrivalOrder) {
    CLICardStack pile;
    EXPECT_EQ(pile.peekNetMoveId(), -1);
    pile.queueNetMoveId(7);
    pile.queueNetMoveId(9);
    EXPECT_EQ(pile.peekNetMoveId(), 7);
    pile.popNetMoveId();
    EXPECT_EQ(pile.peekNetMoveId(), 9);
    pile.popNetMoveId();
    pile.popNetMoveId();
    EXPECT_EQ(pile.peekNetMoveId(), -1);
}

TEST(CardStackTimer, PauseAndResumeShiftTheStamp) {
    CLICardStack pile;
    gCurrentTime = 50.0;
    pile.lastTouched = 40.0;
    // Paused at time 50. resumeTimer(5.0) moves lastTouched forward by the 5 paused seconds, from
    // 40 to 45. restartTimer then sets it to the current time minus savedStamp: 50 - 3 = 47.
    pile.pauseTimer();
    EXPECT_TRUE(pile.timerPaused);
    pile.resumeTimer(5.0);
    EXPECT_EQ(pile.lastTouched, 45.0);
    EXPECT_FALSE(pile.timerPaused);
    pile.savedStamp = 3.0;
    pile.restartTimer();
    EXPECT_EQ(pile.lastTouched, 47.0);
}

// A ray straight down onto the point.
void pressAt(CLICardStack* pile, qv::Vec3 point) {
    // The ray starts 500 above the point and points straight down.
    pile->onLeftButtonDown({point.x, 500, point.z}, {0, -1, 0}, {});
}

// Pressing a column's top face-up card drags one card, and pressing the card below drags both. A
// face-down top card gives no drag. A foundation drags only its top card. Thirteen, discard, deck,
// frog-middle and frog piles never start a drag here.
TEST(CardStackPress, ByPileType) {
    struct Case {
        CMNPileType type;
        bool topFaceUp;
        bool pressTop;
        int expectedDragged;  // cards in the dragged stack, 0 for no drag
    } cases[] = {
        {ePileColumn, true, true, 1},      {ePileColumn, true, false, 2},
        {ePileColumn, false, true, 0},     {ePileFreeCell, true, true, 1},
        {ePileFrogColumn, true, true, 1},  {ePileFoundation, true, true, 1},
        {ePileFoundation, true, false, 0}, {ePileWaste, true, true, 1},
        {ePileThirteen, true, false, 0},   {ePileDiscard, true, true, 0},
        {ePileDeck, true, true, 0},        {ePileFrogMiddle, true, true, 0},
        {ePileFrog, true, true, 0},
    };
    for (const Case& c : cases) {
        FakeTable table;
        CLICardStack* pile = table.makePile(c.type, {{1, 1, true}, {2, 1, c.topFaceUp}}, {0, 0, 0});
        pile->flat = false;
        // Spread the two cards apart so that each can be hit alone.
        pile->cardAt(1)->setPosition(0, 1, -200);
        // pressTop aims at card 1, moved to z -200; otherwise the press lands on card 0 at the
        // origin.
        pressAt(pile, c.pressTop ? qv::Vec3{0, 1, -200} : qv::Vec3{0, 0, 0});
        auto* dragged = static_cast<CLICardStack*>(table.dragged);
        EXPECT_EQ(dragged != nullptr ? dragged->getNumCards() : 0, c.expectedDragged)
            << "type " << c.type << " top " << c.pressTop;
        if (dragged != nullptr) {
            EXPECT_EQ(dragged->sourcePile, pile);
            // Straight after the press the stack has not yet been moved.
            EXPECT_FALSE(dragged->dragMoved);
        }
    }
}

// On a Golf column a press on the lower card does nothing. A press on the top card sends it as one
// automatic move and starts no drag.
TEST(CardStackPress, GolfColumnMovesOnlyItsTopCardAndNeverDrags) {
    FakeTable table;
    CLICardStack* pile = table.makePile(ePileGolfColumn, {{1, 1, true}, {2, 1, true}});
    pile->cardAt(1)->setPosition(0, 1, -200);
    pressAt(pile, {0, 0, 0});
    EXPECT_TRUE(table.autoMoved.empty());
    pressAt(pile, {0, 1, -200});
    ASSERT_EQ(table.autoMoved.size(), 1u);
    EXPECT_EQ(table.dragged, nullptr);
}

// Both cards lie at the same place, so the ray hits both equally; the later card, the top one, is
// the one picked.
TEST(CardStackPress, LaterCardWinsAtEqualDistance) {
    FakeTable table;
    CLICardStack* pile = table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}});
    pile->cardAt(1)->setPosition(0, 1, 0);  // both cards at the same place
    pressAt(pile, {0, 0, 0});
    ASSERT_NE(table.dragged, nullptr);
    EXPECT_EQ(static_cast<CLICardStack*>(table.dragged)->getNumCards(), 1);
}

// A player in play with one card, the 3 of suit 1, on the stock, an empty waste, and one card
// drawn per deal.
struct StockTable {
    StockTable() {
        table.gameState = eGameStatePlay;
        table.options.drawCount = 1;
        player = std::make_unique<CMNPlayer>(&table);
        player->stock = table.createPile();
        player->waste = table.createPile();
        player->stock->type = ePileStock;
        player->waste->type = ePileWaste;
        CMNCard* card = player->stock->createCard();
        card->rank = 3;
        card->suit = 1;
        player->stock->pushCard(card);
        table.localPlayer = player.get();
    }
    ~StockTable() { player.reset(); }
    CLICardStack* stock() { return static_cast<CLICardStack*>(player->stock.get()); }
    CLICardStack* waste() { return static_cast<CLICardStack*>(player->waste.get()); }

    FakeTable table;
    std::unique_ptr<CMNPlayer> player;
};

// Each case builds a fresh table so that a dealt card cannot carry over into the next case.
TEST(CardStackPress, StockDealsUnlessTheWasteIsLockedOrTheLessonRefuses) {
    {
        StockTable t;
        pressAt(t.stock(), {0, 0, 0});
        EXPECT_EQ(t.waste()->getNumCards(), 1);
    }
    {
        StockTable t;
        // A waste locked by the network refuses the dealt card.
        t.waste()->netLocked = true;
        pressAt(t.stock(), {0, 0, 0});
        EXPECT_EQ(t.waste()->getNumCards(), 0);
    }
    {
        StockTable t;
        // The table refusing stock presses also stops the deal.
        t.table.stockAllowed = false;
        pressAt(t.stock(), {0, 0, 0});
        EXPECT_EQ(t.waste()->getNumCards(), 0);
    }
}

// At time 20 the press lands on both cards and the top one is picked. The dragged stack holds one
// card, and one stays on the column.
struct DraggedStack {
    DraggedStack() {
        gCurrentTime = 20.0;
        pile = table.makePile(ePileColumn, {{1, 1, true}, {2, 1, true}});
        pressAt(pile, {0, 0, 0});
        stack = static_cast<CLICardStack*>(table.dragged);
    }
    FakeTable table;
    CLICardStack* pile = nullptr;
    CLICardStack* stack = nullptr;
};

// Released 0.2 s after the press over its own pile without moving. The card goes straight back
// with no flight, the stack is marked dead, and one sound, id 46, plays.
TEST(CardStackRelease, QuickClickOnItsOwnPilePutsCardsBackAtOnce) {
    DraggedStack d;
    ASSERT_NE(d.stack, nullptr);
    d.table.dropTarget = d.pile;
    gCurrentTime = 20.2;
    d.stack->onLeftButtonUp({}, {}, {});
    EXPECT_EQ(d.pile->getNumCards(), 2);
    EXPECT_TRUE(d.stack->dead);
    EXPECT_TRUE(d.table.flights.empty());
    EXPECT_EQ(d.table.sounds, std::vector<int32_t>{46});
}

// A release one second late, or after the stack has moved, sends the card back by a flight from
// the pile to itself. noDropTarget is true only when nothing lay under the release, and the pile
// holds one card until the flight lands.
TEST(CardStackRelease, LateOrMovedReleaseFliesBack) {
    for (bool moved : {false, true}) {
        DraggedStack d;
        d.table.dropTarget = moved ? d.pile : nullptr;
        if (moved) {
            d.stack->markDragMoved();
        }
        gCurrentTime = moved ? 20.1 : 21.0;
        d.stack->onLeftButtonUp({}, {}, {});
        ASSERT_EQ(d.table.flights.size(), 1u);
        EXPECT_EQ(d.table.flights[0].source, d.pile);
        EXPECT_EQ(d.table.flights[0].target, d.pile);
        EXPECT_EQ(d.table.flights[0].noDropTarget, !moved);
        EXPECT_EQ(d.pile->getNumCards(), 1);
    }
}

// A different drop target produces a move request carrying the table's networked flag, and no
// sound plays.
TEST(CardStackRelease, AnotherTargetRequestsTheMove) {
    DraggedStack d;
    CLICardStack* other = d.table.makePile(ePileFoundation, {});
    d.table.dropTarget = other;
    d.table.networked = true;
    d.stack->onLeftButtonUp({}, {}, {});
    ASSERT_EQ(d.table.moves.size(), 1u);
    EXPECT_EQ(d.table.moves[0].target, other);
    EXPECT_EQ(d.table.moves[0].stack, d.stack);
    EXPECT_TRUE(d.table.moves[0].network);
    EXPECT_TRUE(d.table.sounds.empty());
}

// A double-click sends the stack to the table's shared target and marks it finished. A stack taken
// from a foundation requests nothing.
TEST(CardStackDoubleClick, MovesToASharedPileExceptFromStockDeckOrFoundation) {
    DraggedStack d;
    CLICardStack* shared = d.table.makePile(ePileFoundation, {});
    d.table.sharedTarget = shared;
    d.stack->onLeftDoubleClick({}, {}, {});
    ASSERT_EQ(d.table.moves.size(), 1u);
    EXPECT_TRUE(d.stack->finished);

    FakeTable table;
    table.sharedTarget = table.makePile(ePileFoundation, {});
    CLICardStack* foundation = table.makePile(ePileFoundation, {{1, 1, true}});
    pressAt(foundation, {0, 0, 0});
    auto* stack = static_cast<CLICardStack*>(table.dragged);
    ASSERT_NE(stack, nullptr);
    stack->onLeftDoubleClick({}, {}, {});
    EXPECT_TRUE(table.moves.empty());
}

// Only true while the stack is the table's dragged stack and its source pile was left empty;
// clearing table.dragged turns it false.
TEST(CardStackEmptySpace, OnlyTheDraggedStackThatEmptiedAColumnOrCell) {
    DraggedStack d;
    EXPECT_FALSE(d.stack->leavesEmptySpace());  // one card is left on the column
    FakeTable table;
    CLICardStack* cell = table.makePile(ePileFreeCell, {{1, 1, true}});
    pressAt(cell, {0, 0, 0});
    auto* stack = static_cast<CLICardStack*>(table.dragged);
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->leavesEmptySpace());
    table.dragged = nullptr;
    EXPECT_FALSE(stack->leavesEmptySpace());
}

}  // namespace
