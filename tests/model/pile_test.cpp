// Piles: the accept rules of every pile type, stack rules, taking cards, encoding, the deck.
#include "model/pile.h"

#include <gtest/gtest.h>

#include <array>

#include "model_fixture.h"
#include "platform/random.h"

namespace {

using modeltest::HandBuilt;

// A card spec for the tables: rank, suit and whether it lies face up.
struct C {
    int rank, suit;
    bool up;
};
// Rank 0 means no card, so a row's below field uses kNone for an empty pile.
constexpr C kNone{0, 0, false};

// One canAcceptCard row: the pile's type and kingsOnly setting, the card already on it, the
// offered card, and the expected answer.
struct AcceptCase {
    const char* name;
    CMNPileType type;
    bool kingsOnly;
    C below;  // rank 0: the pile is empty
    C card;
    bool accepted;
    // The value canAcceptCard must leave in its out parameter. Only the foundation rows expect it
    // set: an ace onto an empty foundation, or a refused card whose suit shares the top card's
    // class (suits 1 and 2 form one class, and 3 and 4 the other).
    bool flag;
};

// The rows pin the colour rule (suits 1 and 2 against 3 and 4), suit 5 as a wild card that goes on
// any non-ace, and kingsOnly taking ranks 13 and 15 but refusing 12. On discard and middle piles,
// ranks step by one up or down, with no wrap between king and ace.
TEST(PileRules, AcceptsCardOnTable) {
    const AcceptCase cases[] = {
        // tableau column
        {"empty Klondike column takes a king",
         ePileColumn,
         true,
         kNone,
         {13, 3, true},
         true,
         false},
        {"empty Klondike column takes rank 15",
         ePileColumn,
         true,
         kNone,
         {15, 1, true},
         true,
         false},
        {"empty Klondike column refuses a queen",
         ePileColumn,
         true,
         kNone,
         {12, 1, true},
         false,
         false},
        {"empty Freecell column takes anything",
         ePileColumn,
         false,
         kNone,
         {4, 2, true},
         true,
         false},
        {"column refuses a face-down card", ePileColumn, false, kNone, {4, 2, false}, false, false},
        {"face-down card below refuses",
         ePileColumn,
         true,
         {7, 3, false},
         {6, 1, true},
         false,
         false},
        {"red 6 on black 7", ePileColumn, true, {7, 3, true}, {6, 1, true}, true, false},
        {"suit 2 six on suit 4 seven", ePileColumn, true, {7, 4, true}, {6, 2, true}, true, false},
        {"red 6 on red 7 refused", ePileColumn, true, {7, 2, true}, {6, 1, true}, false, false},
        {"black 6 on black 7 refused", ePileColumn, true, {7, 3, true}, {6, 4, true}, false, false},
        {"5 on 7 refused", ePileColumn, true, {7, 3, true}, {5, 1, true}, false, false},
        {"8 on 7 refused", ePileColumn, true, {7, 3, true}, {8, 1, true}, false, false},
        {"wild card on any non-ace", ePileColumn, true, {9, 4, true}, {3, 5, true}, true, false},
        {"nothing on an ace", ePileColumn, true, {1, 3, true}, {1, 5, true}, false, false},
        {"card on a wild card of the same class",
         ePileColumn,
         true,
         {7, 5, true},
         {6, 3, true},
         true,
         false},
        // foundation
        {"ace on empty foundation sets flag",
         ePileFoundation,
         true,
         kNone,
         {1, 3, true},
         true,
         true},
        {"two on empty foundation refused",
         ePileFoundation,
         true,
         kNone,
         {2, 3, true},
         false,
         false},
        {"face-down ace refused", ePileFoundation, true, kNone, {1, 3, false}, false, false},
        {"same suit next rank", ePileFoundation, true, {1, 3, true}, {2, 3, true}, true, false},
        {"same class other suit: refused, flag set",
         ePileFoundation,
         true,
         {1, 3, true},
         {2, 4, true},
         false,
         true},
        {"suits 1 and 2 share a class",
         ePileFoundation,
         true,
         {5, 1, true},
         {6, 2, true},
         false,
         true},
        {"other class: refused, flag clear",
         ePileFoundation,
         true,
         {1, 3, true},
         {2, 1, true},
         false,
         false},
        {"rank gap refused", ePileFoundation, true, {1, 3, true}, {3, 3, true}, false, false},
        {"nothing on a king", ePileFoundation, true, {13, 3, true}, {1, 3, true}, false, false},
        {"face-down below refused",
         ePileFoundation,
         true,
         {4, 3, false},
         {5, 3, true},
         false,
         false},
        // free cell
        {"empty free cell takes a face-down card",
         ePileFreeCell,
         true,
         kNone,
         {9, 1, false},
         true,
         false},
        {"full free cell refuses", ePileFreeCell, true, {9, 1, true}, {2, 1, true}, false, false},
        // discard and middle pile
        {"discard: queen on king", ePileDiscard, true, {13, 1, true}, {12, 3, true}, true, false},
        {"discard: jack on queen", ePileDiscard, true, {12, 1, true}, {11, 1, true}, true, false},
        {"discard: king on queen", ePileDiscard, true, {12, 1, true}, {13, 4, true}, true, false},
        {"discard: ace on king refused",
         ePileDiscard,
         true,
         {13, 1, true},
         {1, 1, true},
         false,
         false},
        {"discard: king on ace refused",
         ePileDiscard,
         true,
         {1, 1, true},
         {13, 1, true},
         false,
         false},
        {"discard: two on ace", ePileDiscard, true, {1, 1, true}, {2, 4, true}, true, false},
        {"discard: wild on ace", ePileDiscard, true, {1, 1, true}, {9, 5, true}, true, false},
        {"discard: same rank refused",
         ePileDiscard,
         true,
         {6, 1, true},
         {6, 3, true},
         false,
         false},
        {"discard: empty refuses", ePileDiscard, true, kNone, {6, 3, true}, false, false},
        {"discard: face-down card refused",
         ePileDiscard,
         true,
         {6, 1, true},
         {5, 3, false},
         false,
         false},
        {"middle pile: 5 on 6", ePileFrogMiddle, true, {6, 1, true}, {5, 1, true}, true, false},
        {"middle pile: ace on king refused",
         ePileFrogMiddle,
         true,
         {13, 2, true},
         {1, 2, true},
         false,
         false},
        {"middle pile: face-down below refused",
         ePileFrogMiddle,
         true,
         {6, 1, false},
         {5, 1, true},
         false,
         false},
        // frog column and the piles that take nothing
        {"frog column takes anything",
         ePileFrogColumn,
         true,
         {6, 1, false},
         {2, 2, false},
         true,
         false},
        {"deck takes nothing", ePileDeck, true, kNone, {1, 1, true}, false, false},
        {"stock takes no card", ePileStock, true, kNone, {1, 1, true}, false, false},
        {"waste takes no card", ePileWaste, true, {2, 1, true}, {1, 1, true}, false, false},
        {"thirteen pile takes nothing", ePileThirteen, true, kNone, {1, 1, true}, false, false},
        {"golf column takes nothing",
         ePileGolfColumn,
         true,
         {2, 1, true},
         {1, 1, true},
         false,
         false},
        {"frog pile takes nothing", ePileFrog, true, kNone, {1, 1, true}, false, false},
    };
    // Each row gets a fresh game. hb is declared after game, so it is destroyed first and hands
    // its piles back before the game goes.
    for (const auto& c : cases) {
        CMNBasicGameInstance game;
        HandBuilt hb(game);
        CMNPile* pile = hb.pile(c.type);
        pile->kingsOnly = c.kingsOnly;
        // A below rank of 0 leaves the pile empty.
        if (c.below.rank != 0) {
            hb.add(pile, c.below.rank, c.below.suit, c.below.up);
        }
        // The offered card sits on a scratch pile of its own, so it has a holder distinct from the
        // target.
        CMNCard* card = hb.card(c.card.rank, c.card.suit, c.card.up);
        // The flag starts as the opposite of the expected value, so a pass proves canAcceptCard
        // wrote it.
        bool flag = !c.flag;  // canAcceptCard must set it either way
        EXPECT_EQ(pile->canAcceptCard(card, flag), c.accepted) << c.name;
        EXPECT_EQ(flag, c.flag) << c.name;
    }
}

// A stack of the given type holding the cards, as takeCards would make it.
struct StackCase {
    // The first five fields describe the target pile and its cards. The rest describe the moving
    // stack.
    const char* name;
    CMNPileType target;
    bool targetKingsOnly;
    std::vector<C> targetCards;
    // Plays the role of the source pile's type, which takeCards gives the stack. Several rows
    // differ only here: a run that a column may give is refused from a waste.
    CMNPileType stackType;
    std::vector<C> stackCards;
    // Set as takeCards(0) would set it when the stack empties its source. Frog columns move only
    // whole and only onto an empty frog column.
    bool wholePile;
    bool accepted;
};

// Acceptance depends on where the stack comes from. Stock cards always go onto a discard pile, and
// frog pile cards always go onto a middle pile. A golf column card must fit by rank (9 on 5 is
// refused). The stock takes the waste back, and the waste takes stock cards. A free cell takes
// exactly one card, and an empty stack is always refused.
TEST(PileRules, CanAcceptStackTable) {
    const StackCase cases[] = {
        {"three-card run column to column",
         ePileColumn,
         true,
         {{9, 3, true}},
         ePileColumn,
         {{8, 1, true}, {7, 4, true}, {6, 2, true}},
         false,
         true},
        {"same run from a waste refused",
         ePileColumn,
         true,
         {{9, 3, true}},
         ePileWaste,
         {{8, 1, true}, {7, 4, true}, {6, 2, true}},
         false,
         false},
        {"unordered column stack refused",
         ePileColumn,
         true,
         {{9, 3, true}},
         ePileColumn,
         {{8, 1, true}, {6, 4, true}},
         false,
         false},
        {"run whose bottom does not fit",
         ePileColumn,
         true,
         {{10, 3, true}},
         ePileColumn,
         {{8, 1, true}, {7, 4, true}},
         false,
         false},
        {"single waste card onto column",
         ePileColumn,
         true,
         {{9, 3, true}},
         ePileWaste,
         {{8, 2, true}},
         false,
         true},
        {"two cards onto a foundation refused",
         ePileFoundation,
         true,
         {},
         ePileColumn,
         {{2, 1, true}, {1, 3, true}},
         false,
         false},
        {"ace onto empty foundation",
         ePileFoundation,
         true,
         {},
         ePileColumn,
         {{1, 3, true}},
         false,
         true},
        {"two golf cards are never ordered",
         ePileDiscard,
         true,
         {{5, 1, true}},
         ePileGolfColumn,
         {{4, 1, true}, {3, 1, true}},
         false,
         false},
        {"stock card onto discard always",
         ePileDiscard,
         true,
         {{5, 1, true}},
         ePileStock,
         {{9, 1, false}},
         false,
         true},
        {"golf column card onto discard by rule",
         ePileDiscard,
         true,
         {{5, 1, true}},
         ePileGolfColumn,
         {{9, 1, true}},
         false,
         false},
        {"frog pile card onto middle pile always",
         ePileFrogMiddle,
         true,
         {{5, 1, true}},
         ePileFrog,
         {{9, 1, true}},
         false,
         true},
        {"whole frog column onto empty frog column",
         ePileFrogColumn,
         true,
         {},
         ePileFrogColumn,
         {{9, 1, true}, {2, 3, true}},
         true,
         true},
        {"part of a frog column refused",
         ePileFrogColumn,
         true,
         {},
         ePileFrogColumn,
         {{9, 1, true}},
         false,
         false},
        {"whole frog column onto a non-empty one",
         ePileFrogColumn,
         true,
         {{3, 3, true}},
         ePileFrogColumn,
         {{9, 1, true}},
         true,
         false},
        {"stock takes the waste back",
         ePileStock,
         true,
         {},
         ePileWaste,
         {{9, 1, true}, {3, 2, true}},
         false,
         true},
        {"stock refuses a column card",
         ePileStock,
         true,
         {},
         ePileColumn,
         {{9, 1, true}},
         false,
         false},
        {"waste takes stock cards",
         ePileWaste,
         true,
         {},
         ePileStock,
         {{9, 1, false}, {3, 2, false}, {3, 3, false}},
         false,
         true},
        {"waste refuses a column card",
         ePileWaste,
         true,
         {},
         ePileColumn,
         {{9, 1, true}},
         false,
         false},
        {"free cell takes one card",
         ePileFreeCell,
         true,
         {},
         ePileColumn,
         {{9, 1, true}},
         false,
         true},
        {"free cell refuses two",
         ePileFreeCell,
         true,
         {},
         ePileColumn,
         {{9, 1, true}, {8, 3, true}},
         false,
         false},
        {"thirteen pile refuses",
         ePileThirteen,
         true,
         {},
         ePileColumn,
         {{9, 1, true}},
         false,
         false},
        {"empty stack refused", ePileColumn, false, {}, ePileColumn, {}, false, false},
    };
    for (const auto& c : cases) {
        CMNBasicGameInstance game;
        HandBuilt hb(game);
        CMNPile* target = hb.pile(c.target);
        target->kingsOnly = c.targetKingsOnly;
        for (const auto& t : c.targetCards) {
            hb.add(target, t.rank, t.suit, t.up);
        }
        CMNPile* stack = hb.pile(c.stackType);
        stack->wholePile = c.wholePile;
        for (const auto& s : c.stackCards) {
            hb.add(stack, s.rank, s.suit, s.up);
        }
        // The flag's resulting value is not checked in this table.
        bool flag = true;
        EXPECT_EQ(target->canAcceptStack(stack, flag), c.accepted) << c.name;
    }
}

// countFreeSpaces limits how many cards a Freecell stack may move. The layout is hand-set: every
// free cell holds a king, every column a 2, and target a queen, so no space exists at first.
TEST(PileRules, FreecellLimitCountsFreeSpaces) {
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(eGameFreecell, eDifficultyHard, 1));
    CMNPlayer* p = game.getPlayer(0);
    ASSERT_EQ(p->getFreeCellCount(), 4);
    // Fill every free cell and clear the columns into a scratch pile so the layout is ours.
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    // Empties each dealt column into scratch, so only the cards added below remain in the layout.
    for (const auto& c : p->columns) {
        scratch->moveAllFrom(*c);
    }
    for (const auto& f : p->freeCells) {
        hb.add(f.get(), 13, 1, true);
    }
    for (int i = 0; i < 8; ++i) {
        hb.add(p->getColumn(i), 2, 1, true);  // no column is empty
    }
    CMNPile* target = p->getColumn(0);
    hb.add(target, 12, 3, true);
    // Jack and ten, ordered and fitting the queen by rank and colour, but no space to move.
    CMNPile* stack = hb.pile(ePileColumn);
    hb.add(stack, 11, 1, true);
    hb.add(stack, 10, 3, true);
    bool flag = false;
    // With no empty cell or column the count is 1, so the two-card jack and ten are refused
    // although they fit the queen.
    EXPECT_EQ(p->countFreeSpaces(target, stack), 1);
    EXPECT_FALSE(target->canAcceptStack(stack, flag));
    // One free cell emptied: two cards may move.
    scratch->pushCard(p->getFreeCell(0)->popCard());
    EXPECT_EQ(p->countFreeSpaces(target, stack), 2);
    EXPECT_TRUE(target->canAcceptStack(stack, flag));

    // The spaces add and do not double: two empty cells, one empty column that is the target.
    scratch->pushCard(p->getFreeCell(1)->popCard());
    CMNPile* emptyColumn = p->getColumn(7);
    scratch->moveAllFrom(*emptyColumn);
    // Column 7 is empty but is itself the target, so only the two cells add to the base 1: 2 + 1 =
    // 3.
    EXPECT_EQ(p->countFreeSpaces(emptyColumn, stack), 3);
    // A stack that empties its own column counts that column only once, as the space it needs.
    CMNPile* source = p->getColumn(6);
    // takeCards(0) lifts all of column 6, leaving it empty with the stack marked as leaving that
    // space.
    std::unique_ptr<CMNPile> whole = source->takeCards(0);
    ASSERT_TRUE(whole->leavesEmptySpace());
    // Target is column 0 again: two empty cells plus two empty columns (6 and 7), less one for the
    // column the stack itself empties, plus the base 1 that a spaceless layout gives, for 4 in
    // all.
    EXPECT_EQ(p->countFreeSpaces(target, whole.get()), 2 + 2 - 1 + 1);
    // The cards go back to column 6 before the emptied stack pile is released through the game.
    source->moveAllFrom(*whole);
    game.deletePile(std::move(whole));
}

// The column holds 13 down to 9, with odd ranks in suit 1 and even ranks in suit 3.
TEST(Pile, TakeCardsAndReleaseThroughGame) {
    CMNBasicGameInstance game;
    HandBuilt hb(game);
    CMNPile* column = hb.pile(ePileColumn);
    for (int r = 13; r >= 9; --r) {
        hb.add(column, r, r % 2 ? 1 : 3, true);
    }
    // Start index 4 of five cards takes only the top 9. The new pile keeps the column's type,
    // links back through sourcePile, and becomes the holder of its cards.
    auto top = column->takeCards(4);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->getNumCards(), 1);
    EXPECT_FALSE(top->wholePile);
    EXPECT_EQ(top->type, ePileColumn);
    EXPECT_EQ(top->sourcePile, column);
    EXPECT_EQ(top->topCard()->rank, 9);
    EXPECT_EQ(top->topCard()->holder, top.get());
    column->moveAllFrom(*top);
    // From index 0, the taken pile is marked whole and the column is left empty, with the king at
    // the bottom.
    auto all = column->takeCards(0);
    EXPECT_TRUE(all->wholePile);
    EXPECT_EQ(all->getNumCards(), 5);
    EXPECT_TRUE(column->isEmpty());
    EXPECT_EQ(all->bottomCard()->rank, 13);
    // Taking fails on an empty pile, at a start equal to the card count, and at a negative start.
    // Reads out of range give null.
    EXPECT_FALSE(column->takeCards(0));  // nothing left to take
    EXPECT_FALSE(all->takeCards(5));     // start beyond the top
    EXPECT_FALSE(all->takeCards(-1));
    EXPECT_EQ(all->getCardAt(5), nullptr);
    EXPECT_EQ(all->getCard(-1), nullptr);
    const int32_t inUse = game.cardsInUse();
    game.deletePile(std::move(all));  // five cards and a base card go back to the pool
    EXPECT_EQ(game.cardsInUse(), inUse - 6);
    // top was emptied by moveAllFrom but is still released through the game.
    game.deletePile(std::move(top));
}

TEST(Pile, EncodeCards) {
    CMNBasicGameInstance game;
    HandBuilt hb(game);
    std::array<uint8_t, 52> buf{};
    CMNPile* discard = hb.pile(ePileDiscard);
    // An empty discard pile writes no byte and returns 0.
    EXPECT_EQ(discard->encodeCards(buf), 0);

    CMNPile* foundation = hb.pile(ePileFoundation);
    for (int r = 1; r <= 5; ++r) {
        hb.add(foundation, r, 3, true);
    }
    // A foundation writes only its top card, so five cards give one byte.
    EXPECT_EQ(foundation->encodeCards(buf), 1);
    EXPECT_EQ(buf[0], 0x57);  // rank 5 << 4 | suit 3 << 1 | face up

    CMNPile* column = hb.pile(ePileColumn);
    hb.add(column, 13, 4, false);
    hb.add(column, 12, 1, true);
    // A column writes every card from the bottom. The face-down king of suit 4 gives 13<<4 | 4<<1
    // | 0 = 0xD8, and the face-up queen of suit 1 gives 12<<4 | 1<<1 | 1 = 0xC3.
    EXPECT_EQ(column->encodeCards(buf), 2);
    EXPECT_EQ(buf[0], 0xD8);
    EXPECT_EQ(buf[1], 0xC3);
    // A buffer smaller than the pile is never overrun.
    std::array<uint8_t, 1> small{};
    // The return value is the count actually written, capped at the buffer size.
    EXPECT_EQ(column->encodeCards(small), 1);
}

TEST(Pile, DeckBuildOrderAndSeededShuffle) {
    CMNBasicGameInstance game;
    HandBuilt hb(game);
    CMNPile* deck = hb.pile(ePileStock);
    // Building turns the stock pile into a deck, with suits in the order 2, 1, 3, 4 and ranks 1 to
    // 13 each, from the bottom. Index 13 is therefore the first card of suit 1, and index 51 the
    // king of suit 4.
    deck->buildDeck(1, false);
    EXPECT_EQ(deck->type, ePileDeck);
    ASSERT_EQ(deck->getNumCards(), 52);
    EXPECT_EQ(deck->getCardAt(0)->suit, 2);
    EXPECT_EQ(deck->getCardAt(13)->suit, 1);
    EXPECT_EQ(deck->getCardAt(26)->suit, 3);
    EXPECT_EQ(deck->getCardAt(51)->rank, 13);
    EXPECT_EQ(deck->getCardAt(51)->suit, 4);
    for (CMNCard* c : deck->cards) {
        EXPECT_FALSE(c->faceUp);
        EXPECT_EQ(c->getPileId(), deck->id);
    }
    deck->buildDeck(1, false);  // only an empty pile builds
    EXPECT_EQ(deck->getNumCards(), 52);

    CMNPile* jokers = hb.pile(ePileDeck);
    // With jokers requested the deck has 54 cards, and a joker is the top one.
    jokers->buildDeck(1, true);
    EXPECT_EQ(jokers->getNumCards(), 54);
    EXPECT_EQ(jokers->topCard()->rank, kRankJoker);

    auto order = [](const CMNPile* p) {
        std::vector<int> v;
        for (CMNCard* c : p->cards) {
            v.push_back(c->rank * 10 + c->suit);
        }
        return v;
    };
    CMNPile* again = hb.pile(ePileDeck);
    again->buildDeck(1, false);
    // Reseeding the shared generator before each shuffle makes both decks come out in the same
    // order. A shuffled deck differs from one that was only built.
    qv::wfSrand(1234);
    deck->shuffle();
    qv::wfSrand(1234);
    again->shuffle();
    EXPECT_EQ(order(deck), order(again));
    CMNPile* unshuffled = hb.pile(ePileDeck);
    unshuffled->buildDeck(1, false);
    EXPECT_NE(order(deck), order(unshuffled));
}

// The shuffle is checked card by card against the fixture's own generator and formula.
TEST(Pile, ShuffleDrawsOncePerCardAndPassInTheIndexFormula) {
    CMNBasicGameInstance game;
    HandBuilt hb(game);
    CMNPile* deck = hb.pile(ePileDeck);
    deck->buildDeck(1, false);
    qv::wfSrand(4242);
    deck->shuffle();
    modeltest::ReferenceRandom rng(4242);
    const std::vector<int> expected = modeltest::referenceShuffledDeck(rng);
    ASSERT_EQ(deck->getNumCards(), 52);
    for (int i = 0; i < 52; ++i) {
        EXPECT_EQ(modeltest::cardCode(deck->getCardAt(i)), expected[size_t(i)]) << i;
    }
    // 1000 passes over 52 cards make 52 000 draws, so the next draw from each source must agree.
    EXPECT_EQ(qv::wfRand(), rng.next());  // exactly 52 000 draws

    // A single card still takes one draw per pass; an empty pile takes none.
    CMNPile* one = hb.pile(ePileDeck);
    hb.add(one, 5, 3, false);
    CMNPile* none = hb.pile(ePileDeck);
    // One card takes 1000 draws, one per pass, and an empty pile takes none. The next wfRand
    // therefore equals the reference's 1001st value.
    qv::wfSrand(99);
    one->shuffle();
    none->shuffle();
    modeltest::ReferenceRandom after(99);
    for (int i = 0; i < 1000; ++i) {
        after.next();
    }
    EXPECT_EQ(qv::wfRand(), after.next());
    EXPECT_EQ(one->topCard()->rank, 5);
}

// invalidateCache clears cachedState and returns true only when the cache was valid. With the
// cache invalid, it returns false and leaves the state at 5.
TEST(Card, ResetAndCache) {
    CMNBasicGameInstance game;
    HandBuilt hb(game);
    CMNCard* c = hb.card(7, 2, true);
    c->setPileId(99);
    c->setId(42);
    c->ownerId = 3;
    c->columnScored = c->uncoveredScored = c->foundationScored = true;
    c->savedFaceUp = true;
    c->cachedState = 5;
    c->cacheValid = false;
    EXPECT_FALSE(c->invalidateCache());
    EXPECT_EQ(c->cachedState, 5);  // nothing to clear when not valid
    c->cacheValid = true;
    EXPECT_TRUE(c->invalidateCache());
    EXPECT_EQ(c->cachedState, 0);
    // reset keeps the id, the pile id and savedFaceUp. It sets ownerId to -1, rank to 0 and the
    // card face down, marks the cache valid, clears every scored flag and drops the holder.
    c->reset();
    EXPECT_EQ(c->getId(), 42);
    EXPECT_EQ(c->getPileId(), 99);
    EXPECT_TRUE(c->savedFaceUp);
    EXPECT_EQ(c->ownerId, -1);
    EXPECT_EQ(c->rank, 0);
    EXPECT_FALSE(c->faceUp);
    EXPECT_TRUE(c->cacheValid);
    EXPECT_FALSE(c->columnScored || c->uncoveredScored || c->foundationScored);
    EXPECT_EQ(c->holder, nullptr);
}

}  // namespace
