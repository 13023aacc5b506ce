// A pile as the game has it while some of its cards are held off it for a while: it answers
// every question of the rules as the pile with those cards on it would.
#include "model/played_pile.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model_fixture.h"

// Named, so that the unity build's batches keep these names apart from their neighbours'.
namespace played_pile_test {

using modeltest::HandBuilt;

// A game whose client holds the cards of one stack off each pile named.
class HoldingGame : public CMNBasicGameInstance {
public:
    // Adds the cards of the stack held off pile, unless that stack is the one whose move is being
    // decided. A played pile built with (pile, hand) therefore sees the pile alone.
    void addHeldCards(const CMNPile* pile, const CMNPile* moving,
                      std::vector<const CMNCard*>& cards) const override {
        auto it = held.find(pile);
        if (it != held.end() && it->second != moving) {
            cards.insert(cards.end(), it->second->cards.begin(), it->second->cards.end());
        }
    }
    // Maps each pile to the stack whose cards are held off it.
    std::map<const CMNPile*, const CMNPile*> held;
};

// One card: rank, suit and whether it lies face up.
struct C {
    int rank, suit;
    bool up;
};

// One case: a pile of type with the onPile cards and kingsOnly, the cards held off it, and an
// offered stack of stackType with its wholePile flag.
struct HeldCase {
    const char* name;
    CMNPileType type;
    bool kingsOnly;
    std::vector<C> onPile;
    std::vector<C> held;
    CMNPileType stackType;
    std::vector<C> offered;
    bool wholePile;
};

TEST(PlayedPile, AnswersAsThePileWithItsHeldCardsOnIt) {
    const HeldCase cases[] = {
        {"foundation whose 2 is held, offered another 2",
         ePileFoundation,
         true,
         {{1, 2, true}},
         {{2, 2, true}},
         ePileColumn,
         {{2, 2, true}},
         false},
        {"foundation whose 2 is held, offered the 3",
         ePileFoundation,
         true,
         {{1, 2, true}},
         {{2, 2, true}},
         ePileColumn,
         {{3, 2, true}},
         false},
        {"foundation whose ace is held, offered an ace",
         ePileFoundation,
         true,
         {},
         {{1, 3, true}},
         ePileColumn,
         {{1, 3, true}},
         false},
        {"free cell whose card is held",
         ePileFreeCell,
         true,
         {},
         {{9, 3, true}},
         ePileColumn,
         {{8, 1, true}},
         false},
        {"column [down] with its turning card held",
         ePileColumn,
         true,
         {{7, 1, false}},
         {{5, 2, false}},
         ePileColumn,
         {{4, 4, true}},
         false},
        {"column whose run is held in part",
         ePileColumn,
         true,
         {{9, 3, true}, {8, 1, true}},
         {{7, 4, true}, {6, 2, true}},
         ePileWaste,
         {{5, 3, true}},
         false},
        {"column holding a card that breaks the run",
         ePileColumn,
         true,
         {{9, 3, true}},
         {{7, 4, true}},
         ePileWaste,
         {{6, 1, true}},
         false},
        {"empty column whose king is held",
         ePileColumn,
         true,
         {},
         {{13, 3, true}},
         ePileWaste,
         {{12, 2, true}},
         false},
        {"frog column whose card is held",
         ePileFrogColumn,
         true,
         {},
         {{6, 2, true}},
         ePileFrogColumn,
         {{8, 1, true}},
         true},
        {"middle pile whose 6 is held, offered a 7",
         ePileFrogMiddle,
         true,
         {{5, 3, true}},
         {{6, 2, true}},
         ePileFrogColumn,
         {{7, 1, true}},
         false},
        {"middle pile whose 6 is held, offered a 4",
         ePileFrogMiddle,
         true,
         {{5, 3, true}},
         {{6, 2, true}},
         ePileFrogColumn,
         {{4, 1, true}},
         false},
        {"waste whose cards are held",
         ePileWaste,
         true,
         {{3, 1, true}},
         {{9, 2, true}, {4, 4, true}},
         ePileStock,
         {{8, 3, false}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingGame game;
        HandBuilt hb(game);
        auto fill = [&hb](CMNPile* pile, const std::vector<C>& cards) {
            for (const auto& card : cards) {
                hb.add(pile, card.rank, card.suit, card.up);
            }
        };
        // pile is the game's pile without the held cards, whole is the same pile with them on top,
        // and hand holds them. played must answer as whole does.
        CMNPile* pile = hb.pile(c.type);
        CMNPile* whole = hb.pile(c.type);
        CMNPile* hand = hb.pile(c.type);
        CMNPile* offered = hb.pile(c.stackType);
        // hand gets only the held cards, not kingsOnly or the cards under them.
        for (CMNPile* p : {pile, whole}) {
            p->kingsOnly = c.kingsOnly;
            fill(p, c.onPile);
        }
        fill(whole, c.held);
        fill(hand, c.held);
        fill(offered, c.offered);
        offered->wholePile = c.wholePile;
        // Registering hand for pile makes every CMNPlayedPile of pile add hand's cards through
        // addHeldCards.
        game.held[pile] = hand;

        const CMNPlayedPile played(pile);
        EXPECT_EQ(played.getNumCards(), whole->getNumCards());
        ASSERT_NE(played.topCard(), nullptr);
        // Ranks are compared, not pointers, because whole's cards are separate copies made for it.
        EXPECT_EQ(played.topCard()->rank, whole->topCard()->rank);
        EXPECT_EQ(played.isOrderedRun(), whole->isOrderedRun());
        bool flag = false;
        bool wholeFlag = false;
        // Both acceptance and the flag it sets must match, for whole stacks and for the offered
        // stack's bottom card.
        EXPECT_EQ(played.canAcceptStack(offered, flag), whole->canAcceptStack(offered, wholeFlag));
        EXPECT_EQ(flag, wholeFlag);
        EXPECT_EQ(played.canAcceptCard(offered->bottomCard(), flag),
                  whole->canAcceptCard(offered->bottomCard(), wholeFlag));
        EXPECT_EQ(flag, wholeFlag);

        // The stack of the move being decided has left: the pile alone.
        const CMNPlayedPile leaving(pile, hand);
        // Here the pointers match, since with nothing added the top card is the pile's own.
        EXPECT_EQ(leaving.getNumCards(), pile->getNumCards());
        EXPECT_EQ(leaving.topCard(), pile->topCard());
        EXPECT_EQ(leaving.canAcceptStack(offered, flag), pile->canAcceptStack(offered, wholeFlag));
    }
}

// Nothing held: the played pile is the pile, and a missing pile an empty one.
TEST(PlayedPile, WithNothingHeldIsThePile) {
    CMNBasicGameInstance game;
    HandBuilt hb(game);
    CMNPile* column = hb.pile(ePileColumn);
    hb.add(column, 7, 1, false);
    CMNCard* top = hb.add(column, 5, 2, true);
    const CMNPlayedPile played(column);
    EXPECT_EQ(played.getNumCards(), 2);
    EXPECT_EQ(played.topCard(), top);
    // The face-up 5 lies on a face-down 7, so the pile is not an ordered run.
    EXPECT_FALSE(played.isOrderedRun());
    const CMNPlayedPile none(nullptr);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.topCard(), nullptr);
    bool flag = false;
    // A null pile answers as an empty one and refuses any stack.
    EXPECT_FALSE(none.canAcceptStack(column, flag));
}

}  // namespace played_pile_test
