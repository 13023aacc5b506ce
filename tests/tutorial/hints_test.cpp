// Where hints go and how they look: the pile-type table, the anchor rules, the fixed places,
// the colours by key, one hint per slot, and hints that wait for the table to be laid out.
#include <gtest/gtest.h>

#include "model/game_types.h"
#include "support/tutorial_fixture.h"
#include "tutorial/hint_placement.h"

namespace {

// Every expected target below is this card position moved 30 along z, so {100, 4, 200} becomes
// {100, 4, 230}.
const qv::Vec3 kCard{100, 4, 200};

// Only the type, index and count vary between calls; the positions are fixed so each expectation
// can be worked out by hand from them.
PileFacts facts(int32_t type, int32_t index, int32_t count) {
    PileFacts f;
    f.type = type;
    f.pileIndex = index;
    f.cardCount = count;
    f.pilePosition = {90, 0, 210};
    f.cardPosition = kCard;
    f.nextCardPosition = {100, 5, 180};
    f.offset = {3, 1, -20};
    return f;
}

TEST(HintPlacement, TextOffsetFollowsThePileType) {
    struct Case {
        int32_t type, index;
        qv::Vec3 offset;
    };
    // Free cells shift x by 50, 30, 10 and 0 for indices 0 to 3. Frog middle piles shift by -10 at
    // index 0 and -70 at index 3, but by 0 at index 4. Column-like piles put the text 70 up and 70
    // along z instead of 100 up and 1 along z.
    const Case cases[] = {
        {ePileStock, 0, {30, 100, 1}},       {ePileWaste, 0, {0, 100, 1}},
        {ePileDiscard, 0, {0, 100, 1}},      {ePileFoundation, 7, {0, 100, 1}},
        {ePileFreeCell, 0, {50, 100, 1}},    {ePileFreeCell, 1, {30, 100, 1}},
        {ePileFreeCell, 2, {10, 100, 1}},    {ePileFreeCell, 3, {0, 100, 1}},
        {ePileFrogMiddle, 0, {-10, 100, 1}}, {ePileFrogMiddle, 3, {-70, 100, 1}},
        {ePileFrogMiddle, 4, {0, 100, 1}},   {ePileColumn, 2, {0, 70, 70}},
        {ePileGolfColumn, 0, {0, 70, 70}},   {ePileThirteen, 0, {0, 70, 70}},
        {ePileFrog, 0, {0, 70, 70}},         {ePileFrogColumn, 1, {0, 70, 70}},
    };
    for (const Case& c : cases) {
        const HintPlace p = placePileHint(facts(c.type, c.index, 5), 2, -1);
        // The target depends only on the card position, never on the pile type, so one value holds
        // for every case.
        EXPECT_EQ(p.target, (qv::Vec3{100, 4, 230})) << c.type;
        EXPECT_EQ(p.position, p.target + c.offset) << c.type << "/" << c.index;
    }
}

TEST(HintPlacement, AnchorsOnTheTopCardAndRisesPastIt) {
    for (int32_t index : {-1, 4, 9}) {
        // With a count of 5, an index of -1 or one past the last card falls back to the top card,
        // index 4.
        EXPECT_EQ(anchorCardIndex(index, 5), 4) << index;
    }
    EXPECT_EQ(anchorCardIndex(2, 5), 2);
    // Index 4 is the top card itself, so there is no fan: kCard plus 30 along z.
    EXPECT_EQ(placePileHint(facts(ePileColumn, 0, 5), 4, -1).target, (qv::Vec3{100, 4, 230}));
    // Past the count the fan offset of (9, 10) is added.
    EXPECT_EQ(placePileHint(facts(ePileColumn, 0, 5), 9, -1).target, (qv::Vec3{103, 5, 210}));
    // A waste pile takes its own x, moved along by the fan.
    EXPECT_EQ(placePileHint(facts(ePileWaste, 0, 5), 9, 3).target.x, 90 + 30);
    // With the last argument at -1, the pile's own x of 90 is kept unmoved.
    EXPECT_EQ(placePileHint(facts(ePileWaste, 0, 5), 9, -1).target.x, 90);
}

TEST(HintPlacement, EmptyPilesPointAtThemselvesOrTheNextCard) {
    // "To here" on an empty foundation: the next card's place, 30 along z, the text 100 up.
    const HintPlace next = placePileHint(facts(ePileFoundation, 0, 0), 0, -1);
    EXPECT_EQ(next.target, (qv::Vec3{100, 5, 210}));
    EXPECT_EQ(next.position, (qv::Vec3{100, 105, 211}));
    // An index of -1 points at the empty pile itself: {90, 0, 210} plus 30 along z.
    const HintPlace own = placePileHint(facts(ePileFoundation, 0, 0), -1, -1);
    EXPECT_EQ(own.target, (qv::Vec3{90, 0, 240}));
}

TEST(HintPlacement, FixedPlaces) {
    HintPlace p;
    ASSERT_TRUE(placeAreaHint(1, p));
    EXPECT_EQ(p.target, (qv::Vec3{-480, 10, 250}));
    // The area text sits 100 above the target and 20 back along z.
    EXPECT_EQ(p.position, (qv::Vec3{-480, 110, 230}));
    ASSERT_TRUE(placeAreaHint(2, p));
    EXPECT_EQ(p.target.x, -340);
    // Area 3 is refused and reports false.
    EXPECT_FALSE(placeAreaHint(3, p));
    EXPECT_EQ(placeShotClockHint().target, (qv::Vec3{240, 140, 300}));
    EXPECT_EQ(placeShotClockHint().position, (qv::Vec3{110, 90, 265}));
}

class ManagerHintsTest : public TutorialTest {
protected:
    CMNPile pile;
    // The out-parameter that showHint fills, replaces or resets to null.
    CLIHintPointer* slot = nullptr;
};

TEST_F(ManagerHintsTest, KeysDecideKindAndColourAndTheTextIsTranslated) {
    fake.texts[u"tutorial.toHere"] = u"Hierher";
    pile.type = ePileFoundation;
    manager->showHint(u"tutorial.toHere", &slot, &pile, 0, 0, -1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->hintText, u"Hierher");
    EXPECT_EQ(slot->hintTextColor.r, 1.0f);
    EXPECT_EQ(slot->hintArrow.arrowColor.g, 0.0f);
    // Showing a new key into the same slot replaces the earlier hint, which is why only one hint
    // stays live below.
    manager->showHint(u"tutorial.waitForPlayer", &slot, &pile, 0, 0, -1);
    EXPECT_EQ(slot->hintTextColor.g, 1.0f);
    EXPECT_FALSE(slot->textBelow);
    // A key without the "tutorial." prefix is shown as it stands; with no pile and index -1, it
    // sits above its text.
    manager->showHint(u"Shot Clock", &slot, nullptr, -1, 0, -1);
    EXPECT_EQ(slot->hintText, u"Shot Clock");
    EXPECT_TRUE(slot->textBelow);
    EXPECT_EQ(fake.liveHints(), 1) << "one hint per slot";
    EXPECT_EQ(fake.hints.size(), 3u);
}

TEST_F(ManagerHintsTest, UnknownKeysMissingPilesAndBadAreasPlaceNothing) {
    // An empty translation no longer turns a hint into another kind.
    fake.texts[u"tutorial.clickAreaAndHold"] = u"";
    manager->showHint(u"tutorial.clickAreaAndHold", &slot, nullptr, -1, 2, -1);
    ASSERT_NE(slot, nullptr);
    // An unknown area clears the slot and takes down the hint it held.
    manager->showHint(u"tutorial.clickAreaAndHold", &slot, nullptr, -1, 3, -1);
    EXPECT_EQ(slot, nullptr);
    manager->showHint(u"tutorial.clickCard", &slot, nullptr, -1, 0, -1);
    manager->showHint(u"Click here", &slot, &pile, -1, 0, -1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(fake.liveHints(), 0);
}

TEST_F(ManagerHintsTest, HintsWaitForTheTableLoad) {
    fake.loaded = false;
    manager->showHint(u"tutorial.clickStock", &slot, &pile, -1, 0, -1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(manager->hasWaitingHints());
    // Until the table is loaded, update keeps the hint waiting and leaves the slot empty.
    manager->update(0.02f);
    EXPECT_EQ(slot, nullptr);
    fake.loaded = true;
    manager->update(0.02f);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(manager->hasWaitingHints());
    // Removed before the load: it never appears.
    CLIHintPointer* other = nullptr;
    fake.loaded = false;
    manager->showHint(u"tutorial.clickStock", &other, &pile, -1, 0, -1);
    // Removing a waiting hint drops it from the queue, so the later update has nothing to place.
    manager->removeSlotHint(&other);
    fake.loaded = true;
    manager->update(0.02f);
    EXPECT_EQ(other, nullptr);
}

TEST_F(ManagerHintsTest, CompletedGoalsShowWithoutTheLabel) {
    fake.texts[u"lesson.currentGoal"] = u"Goal:";
    buildCourse(1);
    run();
    // While the goal is open, the translated label comes first, followed by a newline, even when
    // the goal text is empty.
    manager->showGoal(u"");
    EXPECT_EQ(dialog->lessonText, u"Goal:\n");
    probes[0]->completed = true;
    manager->showGoal(u"Done");
    EXPECT_EQ(dialog->lessonText, u"Done");
}

}  // namespace
