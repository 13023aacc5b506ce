// Moves and scoring: per-variant tables of points, chain, pot and the shot-clock deadline
// after each move, the chain sequences of Golf and Ruvod Adad, stock clicks and the move
// listener.
#include <gtest/gtest.h>

#include "model/basic_game_instance.h"
#include "model_fixture.h"
#include "platform/random.h"

namespace {

using modeltest::HandBuilt;

// Names the piles a case lays cards on. select turns each name into player 0's pile or the shared
// pile.
enum Sel { Stock, Waste, Thirteen, Col0, Col1, Col2, Col3, Fnd0, Fnd1, Cell0, Mid0, Mid1 };
// Bit flags decoded into a card's uncoveredScored, columnScored and foundationScored; kU | kF sets
// two.
enum Mark { kNoMark = 0, kU = 1, kC = 2, kF = 4 };

// One card laid on a pile; by default face up and with no scoring marks.
struct Place {
    Sel sel;
    int rank, suit;
    bool up = true;
    int marks = kNoMark;
};

// points is expected both as the move's returned points and as the player's total, since the total
// is reset to 0 before each move. potDelta is the pot after the move, counted from 0.
struct ScoreCase {
    const char* name;
    std::vector<Place> layout;
    Sel from, to;
    int count;
    bool accepted;
    int points;
    int potDelta;
    bool restarts;  // the move scored for the first time and restarted the shot clock
    std::u16string text = u"";
    int chainBefore = 0;
};

// Shared piles are looked up with a null owner; columns, free cell, stock, waste and thirteen pile
// belong to player 0.
CMNPile* select(CMNGameInstance& g, Sel s) {
    CMNPlayer* p = g.getPlayer(0);
    switch (s) {
        case Stock:
            return p->stock.get();
        case Waste:
            return p->waste.get();
        case Thirteen:
            return p->thirteenPile.get();
        case Col0:
            return p->getColumn(0);
        case Col1:
            return p->getColumn(1);
        case Col2:
            return p->getColumn(2);
        case Col3:
            return p->getColumn(3);
        case Fnd0:
            return g.getPile(ePileFoundation, 0, nullptr);
        case Fnd1:
            return g.getPile(ePileFoundation, 1, nullptr);
        case Cell0:
            return p->getFreeCell(0);
        case Mid0:
            return g.getPile(ePileFrogMiddle, 0, nullptr);
        case Mid1:
            return g.getPile(ePileFrogMiddle, 1, nullptr);
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

// Play starts at 1000 s and each case's move is made 12 s later.
constexpr double kPlayStart = 1000.0;
constexpr double kMoveTime = 1012.0;

// A one-player game of the variant with every pile emptied except the stock (and the frog
// pile), so that the cases lay out exactly the cards they need. The full stock keeps the
// Klondike final phase away; Freecell gets an unordered column for the same reason.
class ScoringTable {
public:
    // Seed 11 fixes the deal. Every card except those in the stock and the frog pile goes to a
    // scratch deck pile.
    ScoringTable(int type, int difficulty) : hb_(game_) {
        qv::wfSrand(11);
        game_.setupLocalGame(type, difficulty, 1);
        CMNPile* scratch = hb_.pile(ePileDeck);
        for (CMNPile* pile : modeltest::allGamePiles(game_)) {
            if (pile != game_.getPlayer(0)->stock.get() && pile != game_.frogPile.get()) {
                scratch->moveAllFrom(*pile);
            }
        }
        scratch_ = scratch;
        if (type == eGameFreecell) {
            CMNPile* last = game_.getPlayer(0)->getColumn(7);
            // 3 under 9 of the same suit: column 7 holds an unordered pair.
            hb_.add(last, 3, 1);
            hb_.add(last, 9, 1);
        }
    }
    ~ScoringTable() {
        for (CMNPile* pile : modeltest::allGamePiles(game_)) {
            scratch_->moveAllFrom(*pile);  // hand-made cards go back with the scratch pile
        }
    }

    // Lays out the case, resets chain, points, pot and final phase, and enters play at 1000 s,
    // first checking the unchanged deadline. It then moves at 1012 s and compares every result.
    void run(const ScoreCase& c, double unchangedDeadline, double restartedDeadline) {
        SCOPED_TRACE(c.name);
        std::vector<CMNPile*> touched;
        for (const Place& pl : c.layout) {
            CMNPile* pile = select(game_, pl.sel);
            ASSERT_NE(pile, nullptr);
            CMNCard* card = hb_.add(pile, pl.rank, pl.suit, pl.up);
            card->uncoveredScored = pl.marks & kU;
            card->columnScored = pl.marks & kC;
            card->foundationScored = pl.marks & kF;
            touched.push_back(pile);
        }
        CMNPlayer* p = game_.getPlayer(0);
        // The chain pile is cleared, so only chainCount carries the case's chain into the move.
        p->chainCount = c.chainBefore;
        p->setChainPile(nullptr);
        p->points = 0;
        game_.pot = 0;
        game_.finalPhase = false;
        gCurrentTime = kPlayStart;
        game_.setGameState(eGameStatePlay);
        ASSERT_EQ(game_.shotClockDeadline, unchangedDeadline);
        gCurrentTime = kMoveTime;
        // points starts at -1, so a refused case expecting 0 shows that the move wrote the points
        // even when it refused.
        int32_t points = -1, chain = 0;
        std::u16string text;
        const bool ok = game_.moveTopCards(p, select(game_, c.from), select(game_, c.to), c.count,
                                           1.0, points, chain, text, false, true);
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(p->points, c.points);
        EXPECT_EQ(game_.pot, c.potDelta);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(game_.shotClockDeadline, c.restarts ? restartedDeadline : unchangedDeadline);
        for (CMNPile* pile : modeltest::allGamePiles(game_)) {
            // Stock, frog pile and column 7 are kept, so each case starts from the same table.
            // Everything else returns to scratch.
            if (pile != p->stock.get() && pile != game_.frogPile.get() && pile != p->getColumn(7)) {
                scratch_->moveAllFrom(*pile);
            }
        }
    }

    CMNBasicGameInstance& game() { return game_; }

private:
    CMNBasicGameInstance game_;
    HandBuilt hb_;
    CMNPile* scratch_ = nullptr;
};

// One player at normal difficulty: the first move has 75 s (Freecell 85 s). A move at 12 s
// into play with the clock restarted keeps 63 s (73 s), raised to whole steps above the 25 s
// later-move time: 1012 + 65 (1012 + 85).
constexpr double kUnchanged = kPlayStart + 75;
// kRestarted is 1077. Freecell passes its own 1085 and 1097.
constexpr double kRestarted = kMoveTime + 65;

TEST(Scoring, Klondike) {
    // Each row: name, layout, from, to, count, accepted, points, pot after, restarts, and for some
    // rows text and chainBefore.
    const ScoreCase cases[] = {
        {"waste to column", {{Waste, 8, 1}, {Col0, 9, 3}}, Waste, Col0, 1, true, 50, 0, true},
        {"column to foundation", {{Col0, 1, 3}}, Col0, Fnd0, 1, true, 500, 100, true},
        {"foundation back to column",
         {{Fnd0, 1, 3}, {Fnd0, 2, 3, true, kF}, {Col0, 3, 1}},
         Fnd0,
         Col0,
         1,
         true,
         -700,
         0,
         false},
        {"again onto a foundation: pot grows, clock kept",
         {{Col0, 1, 3, true, kF}},
         Col0,
         Fnd0,
         1,
         true,
         500,
         100,
         false},
        {"column to column",
         {{Col0, 5, 3, false}, {Col0, 7, 1}, {Col1, 8, 4}},
         Col0,
         Col1,
         1,
         true,
         20,
         0,
         true},
        {"7 between two black 8s",
         {{Col0, 8, 3}, {Col0, 7, 1}, {Col1, 8, 4}},
         Col0,
         Col1,
         1,
         true,
         0,
         0,
         false},
        {"king from column to empty column", {{Col0, 13, 1}}, Col0, Col1, 1, true, 0, 0, false},
        {"wild card scores nothing",
         {{Col0, 9, 3}, {Waste, 4, 5}},
         Waste,
         Col0,
         1,
         true,
         0,
         0,
         false},
        {"refused by the column",
         {{Waste, 7, 1}, {Col0, 8, 2}},
         Waste,
         Col0,
         1,
         false,
         0,
         0,
         false},
        {"count beyond the pile",
         {{Waste, 8, 1}, {Col0, 9, 3}},
         Waste,
         Col0,
         2,
         false,
         0,
         0,
         false},
    };
    // One table serves every case. run clears its piles between cases, and the stock stays as
    // dealt.
    ScoringTable table(eGameKlondike, eDifficultyNormal);
    for (const auto& c : cases) {
        table.run(c, kUnchanged, kRestarted);
    }
}

TEST(Scoring, Freecell) {
    // The first two rows differ only in the kU mark on the 9, so uncovering it the first time adds
    // 50: 550 against 500.
    const ScoreCase cases[] = {
        {"column to foundation uncovering a card",
         {{Col0, 9, 2}, {Col0, 1, 3}},
         Col0,
         Fnd0,
         1,
         true,
         550,
         100,
         true},
        {"second uncover brings nothing",
         {{Col0, 9, 2, true, kU}, {Col0, 1, 3}},
         Col0,
         Fnd0,
         1,
         true,
         500,
         100,
         true},
        {"onto an empty column: no placement bonus",
         {{Col0, 9, 2, true, kU}, {Col0, 5, 3}},
         Col0,
         Col1,
         1,
         true,
         0,
         0,
         false},
        {"first placement on a column",
         {{Col0, 13, 2, true, kU}, {Col0, 5, 3}, {Col1, 6, 1}},
         Col0,
         Col1,
         1,
         true,
         50,
         0,
         true},
        {"placement already scored",
         {{Col0, 13, 2, true, kU}, {Col0, 5, 3, true, kC}, {Col1, 6, 1}},
         Col0,
         Col1,
         1,
         true,
         0,
         0,
         false},
        {"free cell to foundation", {{Cell0, 1, 1}}, Cell0, Fnd0, 1, true, 500, 100, true},
        {"foundation to column",
         {{Fnd0, 1, 3}, {Fnd0, 2, 3}, {Col1, 3, 1}},
         Fnd0,
         Col1,
         1,
         true,
         -700,
         0,
         false},
        {"foundation to foundation", {{Fnd0, 1, 3}}, Fnd0, Fnd1, 1, true, 0, 0, false},
    };
    ScoringTable table(eGameFreecell, eDifficultyNormal);
    for (const auto& c : cases) {
        // Freecell's first move has 85 s and its restarted clock 1012 + 85.
        table.run(c, kPlayStart + 85, kMoveTime + 85);
    }
}

// Twelve kings of suit 1 under top make a 13-card thirteen pile, which the move leaves at 12.
std::vector<Place> thirteenPile(Place top) {
    std::vector<Place> v(12, Place{Thirteen, 13, 1});
    v.push_back(top);
    return v;
}

TEST(Scoring, ThirteenDoDazUzavud) {
    // Both thirteen-pile rows add the same 2 * 300 to the move's own 500 or 50.
    const ScoreCase cases[] = {
        {"thirteen pile to foundation leaving 12", thirteenPile({Thirteen, 1, 3}), Thirteen, Fnd0,
         1, true, 2 * 300 + 500, 100, true},
        {"thirteen pile to empty column", thirteenPile({Thirteen, 5, 3}), Thirteen, Col0, 1, true,
         2 * 300 + 50, 0, true},
        {"column to column, first placement",
         {{Col0, 9, 3}, {Col1, 8, 1}},
         Col1,
         Col0,
         1,
         true,
         50,
         0,
         true},
        {"column to column, already placed",
         {{Col0, 9, 3}, {Col1, 8, 1, true, kC}},
         Col1,
         Col0,
         1,
         true,
         0,
         0,
         false},
        {"waste to foundation", {{Waste, 1, 2}}, Waste, Fnd0, 1, true, 500, 100, true},
        {"foundation to column",
         {{Fnd0, 1, 2}, {Fnd0, 2, 2}, {Col0, 3, 3}},
         Fnd0,
         Col0,
         1,
         true,
         -700,
         0,
         false},
        {"thirteen pile refuses anything", {{Waste, 1, 2}}, Waste, Thirteen, 1, false, 0, 0, false},
    };
    ScoringTable table(eGameThirteen, eDifficultyNormal);
    for (const auto& c : cases) {
        table.run(c, kUnchanged, kRestarted);
    }
}

TEST(Scoring, Golf) {
    // Golf's column plays pay 699 at chain 1 and 1099 at chain 3 (chainBefore 2), 200 per step. A
    // stock card pays 500 with no chain text, though chainBefore is 4.
    const ScoreCase cases[] = {
        {"first column play",
         {{Waste, 5, 1}, {Col0, 4, 3}},
         Col0,
         Waste,
         1,
         true,
         699,
         0,
         true,
         u" (x1)"},
        {"third column play in a row",
         {{Waste, 5, 1}, {Col0, 6, 3}},
         Col0,
         Waste,
         1,
         true,
         1099,
         0,
         true,
         u" (x3)",
         2},
        {"a king", {{Waste, 12, 1}, {Col0, 13, 3}}, Col0, Waste, 1, true, 2199, 0, true, u" (x1)"},
        {"stock card resets the chain",
         {{Waste, 12, 1}},
         Stock,
         Waste,
         1,
         true,
         500,
         0,
         true,
         u"",
         4},
        {"rank gap refused",
         {{Waste, 5, 1}, {Col0, 9, 3}},
         Col0,
         Waste,
         1,
         false,
         0,
         0,
         false,
         u"",
         2},
        {"nothing onto a golf column",
         {{Waste, 5, 1}, {Col0, 9, 3}},
         Waste,
         Col0,
         1,
         false,
         0,
         0,
         false},
    };
    ScoringTable table(eGameGolf, eDifficultyNormal);
    for (const auto& c : cases) {
        table.run(c, kUnchanged, kRestarted);
    }
}

TEST(Scoring, RuvodAdad) {
    // A Ruvod Adad play onto a middle pile adds 100 to the pot like a foundation play, while a
    // discard adds nothing.
    const ScoreCase cases[] = {
        {"frog column to middle pile",
         {{Mid0, 5, 1}, {Col0, 4, 3}},
         Col0,
         Mid0,
         1,
         true,
         500,
         100,
         true},
        {"a king onto a middle pile",
         {{Mid0, 12, 1}, {Col0, 13, 3}},
         Col0,
         Mid0,
         1,
         true,
         2000,
         100,
         true},
        {"already played card: pot only",
         {{Mid0, 5, 1}, {Col0, 4, 3, true, kF}},
         Col0,
         Mid0,
         1,
         true,
         500,
         100,
         false},
        {"discard to middle pile scores nothing",
         {{Mid0, 5, 1}, {Waste, 6, 3}},
         Waste,
         Mid0,
         1,
         true,
         0,
         0,
         false},
        {"whole frog column onto an empty one",
         {{Col0, 4, 3}, {Col0, 9, 3}},
         Col0,
         Col1,
         2,
         true,
         0,
         0,
         false},
        {"part of a frog column refused",
         {{Col0, 4, 3}, {Col0, 9, 3}},
         Col0,
         Col1,
         1,
         false,
         0,
         0,
         false},
    };
    ScoringTable table(eGameRuvodAdad, eDifficultyNormal);
    for (const auto& c : cases) {
        table.run(c, kUnchanged, kRestarted);
    }
}

TEST(Scoring, RuvodAdadChainFactorAndProgress) {
    struct Case {
        int difficulty;
        int factors[4];
    };
    // Hard caps the chain factor at 3, Normal and Easy at 2.
    const Case cases[] = {{eDifficultyHard, {1, 2, 3, 3}},
                          {eDifficultyNormal, {1, 2, 2, 2}},
                          {eDifficultyEasy, {1, 2, 2, 2}}};
    // 500, 699, 899, 1099: points rise 200 per move after the second even where the factor stays
    // at 2.
    const int points[4] = {500, 699, 899, 1099};  // the count, not the capped factor
    for (const auto& c : cases) {
        ScoringTable table(eGameRuvodAdad, c.difficulty);
        CMNGameInstance& g = table.game();
        CMNPlayer* p = g.getPlayer(0);
        HandBuilt hb(g);
        // The 10 on the middle pile takes 9, 8, 7 and 6 from columns 0 to 3 in turn, each one
        // below the last.
        hb.add(g.middlePiles[0].get(), 10, 1);
        for (int i = 0; i < 4; ++i) {
            hb.add(p->getColumn(i), 9 - i, 3);
        }
        g.setGameState(eGameStatePlay);
        int progress = 0;
        for (int i = 0; i < 4; ++i) {
            int32_t pts = 0, chain = 0;
            std::u16string text;
            ASSERT_TRUE(g.moveTopCards(p, p->getColumn(i), g.middlePiles[0].get(), 1, 1.0, pts,
                                       chain, text, false, true));
            EXPECT_EQ(chain, c.factors[i]) << c.difficulty << " move " << i;
            EXPECT_EQ(pts, points[i]);
            progress += c.factors[i];
            // progress sums the factors: Normal ends at 1 + 2 + 2 + 2 = 7, Hard at 9.
            EXPECT_EQ(p->progress, progress);
        }
        // A play onto another middle pile breaks the chain.
        hb.add(g.middlePiles[1].get(), 3, 1);
        hb.add(p->getColumn(4), 2, 2);
        int32_t pts = 0, chain = 0;
        std::u16string text;
        ASSERT_TRUE(g.moveTopCards(p, p->getColumn(4), g.middlePiles[1].get(), 1, 1.0, pts, chain,
                                   text, false, true));
        EXPECT_EQ(chain, 1);
        EXPECT_EQ(pts, 500);
        // Five middle-pile plays add 100 each, so the pot reaches 500.
        EXPECT_EQ(g.pot, 500);
    }
}

TEST(Scoring, RuvodAdadChainNeedsThePlayerToStillOwnTheMiddlePile) {
    ScoringTable table(eGameRuvodAdad, eDifficultyHard);
    CMNGameInstance& g = table.game();
    CMNPlayer* p = g.getPlayer(0);
    HandBuilt hb(g);
    CMNPile* middle = g.middlePiles[0].get();
    hb.add(middle, 10, 1);
    hb.add(p->getColumn(0), 9, 3);
    hb.add(p->getColumn(1), 8, 3);
    g.setGameState(eGameStatePlay);
    int32_t pts = 0, chain = 0;
    std::u16string text;
    ASSERT_TRUE(g.moveTopCards(p, p->getColumn(0), middle, 1, 1.0, pts, chain, text, false, true));
    ASSERT_EQ(p->getChainPile(), middle);
    middle->setOwner(nullptr);  // the frog pile fed it meanwhile
    ASSERT_TRUE(g.moveTopCards(p, p->getColumn(1), middle, 1, 1.0, pts, chain, text, false, true));
    // Losing the owner ends the chain: the second play counts as chain 1 for 500, and progress is
    // 1 + 1 = 2.
    EXPECT_EQ(p->chainCount, 0);
    EXPECT_EQ(chain, 1);
    EXPECT_EQ(pts, 500);
    EXPECT_EQ(p->progress, 2);
}

TEST(Moves, EveryColumnPlacementRestartsTheShotClockOnce) {
    // The 7 has been placed on a column before; a placement still restarts the clock. Made
    // with 8 s left at the shortest later-move time, it is one late move, and the clock gets
    // the 10 s of the final phase.
    ScoringTable table(eGameKlondike, eDifficultyNormal);
    CMNGameInstance& g = table.game();
    CMNPlayer* p = g.getPlayer(0);
    HandBuilt hb(g);
    hb.add(p->getColumn(0), 8, 3);
    hb.add(p->getColumn(1), 9, 4);
    // Already marked as placed on a column, yet the move still earns 20 and restarts the clock.
    hb.add(p->getColumn(1), 7, 1, true)->columnScored = true;
    gCurrentTime = kPlayStart;
    g.setGameState(eGameStatePlay);
    g.lateMoveCount = 6;  // later-move time 25 - 3 x 5 = 10 s
    // 8 s remain when the move is made.
    gCurrentTime = g.shotClockDeadline - 8.0;
    int32_t pts = 0, chain = 0;
    std::u16string text;
    ASSERT_TRUE(
        g.moveTopCards(p, p->getColumn(1), p->getColumn(0), 1, 1.0, pts, chain, text, false, true));
    EXPECT_EQ(pts, 20);
    // The late move raises lateMoveCount from 6 to 7, sets the 10 s deadline and enters the final
    // phase.
    EXPECT_EQ(g.lateMoveCount, 7);
    EXPECT_EQ(g.shotClockDeadline, gCurrentTime.load() + 10.0);
    EXPECT_TRUE(g.finalPhase);
}

TEST(Moves, RefusedOutsidePlay) {
    // gameState is written directly, without setGameState, so only the state itself decides the
    // refusal.
    for (int state : {eGameStateNone, eGameStateCountDown, eGameStateOver}) {
        ScoringTable table(eGameKlondike, eDifficultyNormal);
        CMNGameInstance& g = table.game();
        CMNPlayer* p = g.getPlayer(0);
        HandBuilt hb(g);
        hb.add(p->getColumn(0), 1, 3);
        g.gameState = state;
        const std::string before = modeltest::fingerprint(g);
        int32_t pts = 0, chain = 0;
        std::u16string text;
        EXPECT_FALSE(g.moveTopCards(p, p->getColumn(0), g.foundations[0].get(), 1, 1.0, pts, chain,
                                    text, false, true));
        EXPECT_EQ(modeltest::fingerprint(g), before);
        EXPECT_EQ(p->getColumn(0)->getNumCards(), 1);
    }
}

// Records every applied move in the order the game reports them.
struct Recorder : CMNMoveListener {
    struct Entry {
        CMNPile* from;
        CMNPile* to;
        int count;
        bool stock;
    };
    void onMoveApplied(CMNPlayer*, CMNPile* from, CMNPile* to, int32_t count,
                       bool stockClick) override {
        entries.push_back({from, to, count, stockClick});
    }
    std::vector<Entry> entries;
};

TEST(Moves, StockClicksDrawTurnBackAndReport) {
    qv::wfSrand(4);
    CMNBasicGameInstance g;
    g.setupLocalGame(eGameKlondike, eDifficultyNormal, 1);
    Recorder rec;
    g.setMoveListener(&rec);
    g.setGameState(eGameStatePlay);
    CMNPlayer* p = g.getPlayer(0);
    std::vector<int> stockOrder;
    // Stock cards from bottom to top; the last entry is the top card.
    for (CMNCard* c : p->stock->cards) {
        stockOrder.push_back(c->cardId);
    }
    // 24 cards: eight clicks of three, each arriving face up in reversed order.
    const int topId = p->stock->topCard()->cardId;
    g.clickStock(p);
    EXPECT_EQ(p->waste->getNumCards(), 3);
    // A click takes stock indices 21, 22 and 23. The former top (23) lands at the bottom of the
    // waste and index 21 ends on top.
    EXPECT_EQ(p->waste->topCard()->cardId, stockOrder[21]);
    EXPECT_EQ(p->waste->bottomCard()->cardId, topId);
    EXPECT_TRUE(p->waste->topCard()->faceUp);
    for (int i = 1; i < 8; ++i) {
        g.clickStock(p);
    }
    EXPECT_TRUE(p->stock->isEmpty());
    EXPECT_EQ(p->waste->getNumCards(), 24);
    // Klondike stock clicks score nothing.
    EXPECT_EQ(p->points, 0);
    // The ninth click turns the waste back: face down, in the stock's old order.
    g.clickStock(p);
    ASSERT_EQ(p->stock->getNumCards(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(p->stock->getCardAt(i)->cardId, stockOrder[i]);
        EXPECT_FALSE(p->stock->getCardAt(i)->faceUp);
    }
    // Nine reports: eight draws of 3 and one turn-back of all 24 cards from the waste.
    ASSERT_EQ(rec.entries.size(), 9u);
    EXPECT_TRUE(rec.entries[0].stock);
    EXPECT_EQ(rec.entries[0].count, 3);
    EXPECT_EQ(rec.entries[8].from, p->waste.get());
    EXPECT_EQ(rec.entries[8].count, 24);
    // An ordinary move is reported as one, not as a stock click.
    rec.entries.clear();
    int32_t pts = 0, chain = 0;
    std::u16string text;
    HandBuilt hb(g);
    // The waste is empty after the turn-back, so the ace is its only card.
    hb.add(p->waste.get(), 1, 3);  // an ace the empty foundation takes
    ASSERT_TRUE(g.moveTopCards(p, p->waste.get(), g.foundations[0].get(), 1, 1.0, pts, chain, text,
                               false, true));
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_FALSE(rec.entries[0].stock);
    EXPECT_EQ(rec.entries[0].from, p->waste.get());
    EXPECT_EQ(rec.entries[0].to, g.foundations[0].get());
    EXPECT_EQ(rec.entries[0].count, 1);
}

TEST(Moves, GolfStockClickMovesOneCard) {
    qv::wfSrand(4);
    CMNBasicGameInstance g;
    g.setupLocalGame(eGameGolf, eDifficultyNormal, 1);
    g.setGameState(eGameStatePlay);
    CMNPlayer* p = g.getPlayer(0);
    // Each stock card counts 500, or 2000 for a king.
    int expected = 0;  // a king from the stock is a single king: 2000
    for (CMNCard* c : p->stock->cards) {
        expected += c->rank == 13 ? 2000 : 500;
    }
    for (int i = 0; i < 16; ++i) {
        g.clickStock(p);
        // The waste starts with one card and gains exactly one per click, so 16 clicks empty the
        // stock.
        EXPECT_EQ(p->waste->getNumCards(), 2 + i);
        EXPECT_TRUE(p->waste->topCard()->faceUp);
    }
    EXPECT_EQ(p->points, expected);
    const std::string before = modeltest::fingerprint(g);
    g.clickStock(p);  // empty stock: nothing, the discard never goes back
    EXPECT_EQ(modeltest::fingerprint(g), before);
}

TEST(Moves, FoundationClosesWhenFullAndColumnTurnsUp) {
    ScoringTable table(eGameKlondike, eDifficultyNormal);
    CMNGameInstance& g = table.game();
    CMNPlayer* p = g.getPlayer(0);
    HandBuilt hb(g);
    for (int r = 1; r <= 12; ++r) {
        hb.add(g.foundations[0].get(), r, 4);
    }
    hb.add(p->getColumn(0), 5, 1, false);
    hb.add(p->getColumn(0), 13, 4);
    g.setGameState(eGameStatePlay);
    int32_t pts = 0, chain = 0;
    std::u16string text;
    ASSERT_TRUE(g.moveTopCards(p, p->getColumn(0), g.foundations[0].get(), 1, 1.0, pts, chain, text,
                               false, true));
    EXPECT_EQ(g.foundations[0]->getNumCards(), 13);
    // The completed foundation is turned over: the ace lies on top face down, and the king at the
    // bottom keeps the player as lastPlayer.
    EXPECT_EQ(g.foundations[0]->topCard()->rank, 1);
    EXPECT_FALSE(g.foundations[0]->topCard()->faceUp);
    // Taking the king turns up the face-down 5 beneath it.
    EXPECT_TRUE(p->getColumn(0)->topCard()->faceUp);
    EXPECT_EQ(g.foundations[0]->topCard()->lastPlayer, nullptr);
    EXPECT_EQ(g.foundations[0]->bottomCard()->lastPlayer, p);
    EXPECT_EQ(p->foundationCards, 1);
}

TEST(Moves, FindAcceptingPileLooksAtTheOtherSharedPiles) {
    ScoringTable table(eGameKlondike, eDifficultyNormal);
    CMNGameInstance& g = table.game();
    HandBuilt hb(g);
    hb.add(g.foundations[0].get(), 1, 3);
    hb.add(g.foundations[1].get(), 1, 1);
    CMNPile* stack = hb.pile(ePileColumn);
    hb.add(stack, 2, 1);
    // A red 2 asked from foundations[0] (ace of suit 3) is sent to foundations[1] (ace of suit 1).
    // Asked from foundations[1] it stays there, and from a column it gets no pile.
    EXPECT_EQ(g.findAcceptingPile(stack, g.foundations[0].get()), g.foundations[1].get());
    EXPECT_EQ(g.findAcceptingPile(stack, g.foundations[1].get()), g.foundations[1].get());
    EXPECT_EQ(g.findAcceptingPile(stack, g.getPlayer(0)->getColumn(0)), nullptr);
    EXPECT_EQ(g.findAcceptingPile(nullptr, g.foundations[0].get()), nullptr);
    for (const auto& f : g.foundations) {
        hb.pile(ePileDeck)->moveAllFrom(*f);
    }
}

}  // namespace
