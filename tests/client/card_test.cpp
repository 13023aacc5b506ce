/*
 * Checks the client card and its pool: face texture names, the choice of card set from the
 * settings, the highlight fade, turning face up, the owner colour slot, timed flights and slides,
 * and the card's link to its table. Time comes only from gCurrentTime, so each timed case sets the
 * clock before calling update, and the card reads the new time there. The set setting lives in the
 * shared gConfig, so its case puts it back to empty before it ends.
 */
#include <gtest/gtest.h>

#include "client/card.h"
#include "client/card_pool.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "model/player.h"
#include "platform/text.h"
#include "support/fake_table.h"

namespace {

using qvtest::FakeTable;

// Each row gives set, suit and rank and the file name wanted. An empty set and "1" give the same
// plain prefix. Suit 0 or rank 0 leaves out its letter. Any wild suit gives the same face whatever
// the set or rank. A set setting that is not one of the known sets falls back to the plain prefix,
// so "../../x" never reaches the file name.
TEST(CardFaceNames, FollowSetSuitAndRank) {
    struct Case {
        std::u16string set;
        int32_t suit;
        int32_t rank;
        std::u16string expected;
    } cases[] = {
        {u"", 2, 1, u"cardHA.png"},
        {u"1", 2, 1, u"cardHA.png"},
        {u"", 4, 10, u"cardS10.png"},
        {u"2", 3, 12, u"card2CQ.png"},
        {u"3", 1, 11, u"card3DJ.png"},
        {u"", 1, kRankBase, u"cardDK.png"},
        {u"", kSuitWild, 5, u"cardWC.png"},
        {u"3", kSuitWild, 1, u"cardWC.png"},
        {u"", 0, 1, u"cardA.png"},
        {u"", 1, 0, u"cardD.png"},
        // A setting that is not a set name cannot lead out of the textures folder.
        {u"../../x", 2, 13, u"cardHK.png"},
        {u"123456789", 2, 13, u"cardHK.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cardFaceFileName(c.set, c.suit, c.rank), c.expected);
    }
    // getCardTextureName takes the prefix as given. With kRankBase it writes no rank letter:
    // "card3S.png". cardFaceFileName gives "K" for the same rank.
    EXPECT_EQ(getCardTextureName(2, 1, u"card"), u"cardHA.png");
    EXPECT_EQ(getCardTextureName(4, kRankBase, u"card3"), u"card3S.png");
}

// Only the sets there are faces for are taken from the settings; anything else is the default.
TEST(CardFaceNames, TheSettingsChooseOneOfTheThreeSets) {
    // Only the exact strings "2" and "3" choose those sets, and both "" and "1" give set 1. Every
    // other string gives 2: a leading zero, a space, trailing letters, a negative number or an
    // out-of-range number.
    struct Case {
        std::u16string setting;
        int32_t set;
    } cases[] = {
        {u"", 1},  {u"1", 1},  {u"2", 2},  {u"3", 3},  {u"99", 2},   {u"0", 2},
        {u"4", 2}, {u"-1", 2}, {u"02", 2}, {u" 3", 2}, {u"3abc", 2}, {u"abc", 2},
    };
    for (const Case& c : cases) {
        gConfig.setValue(u"cfgCardSet", c.setting);
        // The setting is streamed on failure so the failing row can be told apart.
        EXPECT_EQ(CLICard::cardSetFromSettings(), c.set) << qv::utf16ToUtf8(c.setting);
    }
    // Leaves the shared setting empty so later tests read the default set.
    gConfig.setValue(u"cfgCardSet", u"");
}

// The expected values fit a fade of 0.4 per second from 0.9 that holds at 0.2: 0.9 - 0.4 × 1.75 =
// 0.2, and 2.4 s stays at the floor.
TEST(CardHighlight, FadesToFloorAndEndsAfterTwoAndAHalfSeconds) {
    EXPECT_FLOAT_EQ(highlightAlpha(0), 0.9f);
    EXPECT_FLOAT_EQ(highlightAlpha(1.0), 0.5f);
    EXPECT_FLOAT_EQ(highlightAlpha(1.75), 0.2f);
    EXPECT_FLOAT_EQ(highlightAlpha(2.4), 0.2f);

    // Touched at 100 s, the card still shows its highlight at exactly 102.5 and loses it at
    // 102.51. The 2.5 s limit is therefore compared strictly.
    gCurrentTime = 100.0;
    CLICard card;
    card.touch();
    EXPECT_TRUE(card.highlight);
    gCurrentTime = 102.5;
    card.update(0);
    EXPECT_TRUE(card.highlight);
    gCurrentTime = 102.51;
    card.update(0);
    EXPECT_FALSE(card.highlight);
}

TEST(CardFace, TurningSetsTheRoll) {
    CLICard card;
    // A new card lies face down with roll kFaceDownRoll. Turning it up sets roll to 0, and any
    // pitch stops it counting as flat.
    EXPECT_FLOAT_EQ(card.rotation.roll, CLICard::kFaceDownRoll);
    card.setFaceUp(true);
    EXPECT_EQ(card.rotation.roll, 0);
    EXPECT_TRUE(card.isFaceUpAndFlat());
    card.rotation.pitch = 0.1f;
    EXPECT_FALSE(card.isFaceUpAndFlat());
}

TEST(CardOwnerColour, SeatsZeroToTwoKeepTheirColourOthersAreGreen) {
    CLICard card;
    // With no lastPlayer the slot is 4. Seats 0 to 2 give their own slot, and seat 3 and seat -1
    // both give slot 3.
    EXPECT_EQ(card.ownerColourSlot(), 4);
    CMNPlayer player;
    card.lastPlayer = &player;
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, 3}};
    for (auto [seat, slot] : cases) {
        player.index = seat;
        EXPECT_EQ(card.ownerColourSlot(), slot) << seat;
    }
}

TEST(CardFlight, WaitsForItsStartAndCountsFromIt) {
    gCurrentTime = 10.0;
    CLICard card;
    CMNPlayer owner;
    owner.points = 1000;
    card.lastPlayer = &owner;
    card.countOffPoints = 300;
    // The later checks bear out a flight to x 100 ending at pitch 4.712385, lasting one second and
    // due to start at 12. At 11 s nothing has moved.
    card.startFlight(100, 0, 0, 4.712385f, 1.0f, 12.0f);
    gCurrentTime = 11.0;
    card.update(0);
    EXPECT_EQ(card.position, (qv::Vec3{0, 0, 0}));
    gCurrentTime = 13.0;  // starts now, late
    // Started late at 13 s, the flight counts its second from 13 and not from 12. So 13.5 is
    // halfway, at x 50 and half the pitch, and by 14.1 it has landed.
    card.update(0);
    EXPECT_TRUE(card.flightStarted);
    EXPECT_EQ(card.position.x, 0);
    gCurrentTime = 13.5;
    card.update(0);
    EXPECT_NEAR(card.position.x, 50, 1e-3);
    EXPECT_NEAR(card.rotation.pitch, 4.712385f / 2, 1e-4);
    EXPECT_EQ(owner.points, 1000);
    gCurrentTime = 14.1;
    card.update(0);
    EXPECT_FALSE(card.inFlight);
    EXPECT_EQ(card.position.x, 100);
    // The countOffPoints are taken from lastPlayer only on landing: 1000 - 300 = 700.
    EXPECT_EQ(owner.points, 700);
}

TEST(CardFlight, LandingWithoutOwnerTakesNoPoints) {
    gCurrentTime = 10.0;
    CLICard card;
    card.countOffPoints = 300;
    // No lastPlayer is set, so the 300 points have nobody to come from. The 0.1 s flight still
    // lands at its target.
    card.startFlight(1, 2, 3, 0, 0.1f, 10.0f);
    gCurrentTime = 10.01;
    card.update(0);
    gCurrentTime = 10.5;
    card.update(0);
    EXPECT_FALSE(card.inFlight);
    EXPECT_EQ(card.position, (qv::Vec3{1, 2, 3}));
}

TEST(CardSlide, FollowsTheCardBelowOverTheDuration) {
    gCurrentTime = 5.0;
    CLICard below, card;
    card.setPosition(0, 0, 0);
    below.setPosition(10, 0, 0);
    // The card starts 10 left of its rest offset and slides over one second. At 5.5 s it is
    // halfway: 10 + (-10 × 0.5) = 5.
    card.attachTo(&below, {0, 1, -15.2f}, 1.0);
    EXPECT_TRUE(card.sliding);
    gCurrentTime = 5.5;
    card.update(0);
    EXPECT_NEAR(card.position.x, 10 - 5, 1e-4);  // start offset -10, halfway to 0
    gCurrentTime = 6.0;
    card.update(0);
    EXPECT_FALSE(card.sliding);
    EXPECT_EQ(card.position, (qv::Vec3{10, 1, -15.2f}));
    // Once at rest the card follows the card below again when that moves.
    below.setPosition(20, 0, 0);
    card.update(0);
    EXPECT_TRUE(card.sliding);
}

TEST(CardSlide, ZeroOrNegativeDurationLandsAtOnce) {
    for (double duration : {0.0, -1.0}) {
        gCurrentTime = 1.0;
        CLICard below, card;
        // A zero or negative duration puts the card at its offset on the first update, with no
        // slide.
        card.attachTo(&below, {0, 1, -5}, duration);
        card.update(0);
        EXPECT_FALSE(card.sliding);
        EXPECT_EQ(card.position, (qv::Vec3{0, 1, -5}));
    }
}

TEST(CardSlide, AtRestOffsetAlreadyNoSlide) {
    CLICard below, card;
    card.setPosition(0, 1, 0);
    // The card already sits at the offset, so it is attached without starting a slide.
    card.attachTo(&below, {0, 1, 0}, 1.0);
    EXPECT_FALSE(card.sliding);
    EXPECT_TRUE(card.attached);
}

TEST(CardPool, LendsResetsAndGrowsWhenEmpty) {
    CLICardPool pool;
    // fill lends out nothing yet: the free list and the object count are both kInitialCards.
    pool.fill();
    EXPECT_EQ(pool.size(), CLICardPool::kInitialCards);
    EXPECT_EQ(pool.cardObjects(), CLICardPool::kInitialCards);
    CLICard* card = pool.take();
    card->setFaceUp(true);
    card->setPosition(5, 6, 7);
    card->setScale(0.2f);
    card->rank = 3;
    CLICard* kept = card;
    // release resets the card to face down, at the origin, at scale 1 and rank 0, sets the
    // caller's pointer to null and returns the free count.
    EXPECT_EQ(pool.release(card), CLICardPool::kInitialCards);
    EXPECT_EQ(card, nullptr);
    EXPECT_FALSE(kept->faceUp);
    EXPECT_FLOAT_EQ(kept->rotation.roll, CLICard::kFaceDownRoll);
    EXPECT_EQ(kept->position, (qv::Vec3{0, 0, 0}));
    EXPECT_EQ(kept->scale, 1.0f);
    EXPECT_EQ(kept->rank, 0);

    std::vector<CLICard*> lent;
    // Taking two more than the pool holds makes new cards: the free list is empty and the object
    // count grows to kInitialCards + 2.
    for (int i = 0; i < CLICardPool::kInitialCards + 2; ++i) {
        lent.push_back(pool.take());
    }
    EXPECT_EQ(pool.size(), 0);
    EXPECT_EQ(pool.cardObjects(), CLICardPool::kInitialCards + 2);
    // drain brings the object count to zero, lent cards included.
    pool.drain();
    EXPECT_EQ(pool.cardObjects(), 0);
}

TEST(CardLinks, GameLinkAndIdReachTheScenePart) {
    FakeTable table;
    // A one-card column pile on the fake table. The card's game is that table, and its scene id
    // matches getId.
    CLICardStack* pile = table.makePile(ePileColumn, {{5, 2, true}});
    auto* card = static_cast<CLICard*>(pile->topCard());
    EXPECT_EQ(card->getGame(), &table);
    EXPECT_EQ(card->objectId, card->getId());
    EXPECT_EQ(card->objectType, kObjectCard);
}

}  // namespace
