// Computer players: the pacing tables and the paced delay, the conditions of the think step,
// and planned moves played into the game (stale plans, shared piles taken by others, stock
// clicks, empty plans, moves refused until their piles settle).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "model/computer_pacing.h"
#include "model_fixture.h"
#include "platform/random.h"

namespace {

// Packs a pile type into the low four bits and a pile index into the bits above, the byte form the
// planned moves use to name piles; for example, type 2 with index 3 gives 2 | 48 = 50. An index of
// 16 or more no longer fits in the byte after the cast.
constexpr uint8_t pileByte(int32_t type, int32_t index) {
    return static_cast<uint8_t>(type | (index << 4));
}

// Hands out scripted planned moves and counts the requests to plan again.
class ScriptedPlans : public CMNComputerMoveSource {
public:
    // Every request is logged before it is answered, so tests can count asks even when nothing is
    // queued; an empty queue answers with the fixed triple 255, 255, 255, which
    // ThinkWaitsForItsTurn expects the player to take as nothing planned.
    CMNPlannedMove nextPlannedMove(int32_t playerIndex) override {
        asked.push_back(playerIndex);
        if (plans.empty()) {
            return {255, 255, 255};
        }
        // Queued plans come out first in, first out, so a test pushes them in the order the player
        // should play them.
        const CMNPlannedMove move = plans.front();
        plans.pop_front();
        return move;
    }
    // Only logs the player index; StalePlansAskForANewPlan reads this log to see that a plan was
    // thrown away.
    void replanForPlayer(int32_t playerIndex) override { replans.push_back(playerIndex); }

    std::deque<CMNPlannedMove> plans;
    std::vector<int32_t> asked;
    std::vector<int32_t> replans;
};

// A headless game that, like the client, refuses a computer move whose piles have not settled.
class SettlingGame : public CMNBasicGameInstance {
public:
    // Every call is counted, refused ones included. When either pile was touched too recently, the
    // lifted stack's cards go back onto the source before the stack pile is deleted, so the table
    // looks as it did before the lift, and false tells the player the move did not happen.
    bool playMove(CMNPlayer* player, CMNPile* from, CMNPile* to, std::unique_ptr<CMNPile> stack,
                  bool reverse) override {
        ++playMoves;
        if (!havePilesSettled(from, to)) {
            from->moveAllFrom(*stack);
            deletePile(std::move(stack));
            return false;
        }
        return CMNBasicGameInstance::playMove(player, from, to, std::move(stack), reverse);
    }
    // Lets a test stand in for a table that is still loading by clearing idle;
    // ThinkWaitsForItsTurn expects no planning while it is false.
    bool isIdle() const override { return idle; }

    // Counts attempts, played and refused alike, so MoveRefusedUntilItsPilesSettleIsRetried can
    // see a retry happen.
    int playMoves = 0;
    bool idle = true;
};

// Moves a card of the game onto the top of a pile, face up.
void bringToTop(CMNGameInstance& game, int32_t rank, int32_t suit, int32_t playerIndex,
                CMNPile* target) {
    // Finds the card by rank, suit and owning player, erases it straight from its holder's card
    // list, turns it face up and pushes it onto the target. The ASSERTs end the helper early if
    // the card or its holder is missing.
    CMNCard* card = game.findCard(rank, suit, playerIndex);
    ASSERT_NE(card, nullptr);
    CMNPile* holder = card->holder;
    ASSERT_NE(holder, nullptr);
    auto& list = holder->cards;
    list.erase(std::find(list.begin(), list.end(), card));
    card->faceUp = true;
    target->pushCard(card);
}

class ComputerPlayerTest : public ::testing::Test {
protected:
    // Seeds the random source with 11 so every test sees the same deal, plugs the scripted plans
    // in before play starts, and puts the clock at 100 s. Player 1 becomes the computer, with a
    // think time of 0 so that its first tick may think at once.
    void start(int type, int players = 2, int difficulty = eDifficultyNormal) {
        qv::wfSrand(11);
        ASSERT_TRUE(game_.setupLocalGame(type, difficulty, players));
        game_.setComputerMoveSource(&plans_);
        gCurrentTime = 100.0;
        game_.setGameState(eGameStatePlay);
        cpu_ = game_.getPlayer(1);
        cpu_->isComputer = true;
        cpu_->nextThinkTime = 0.0;
        // Every pile settled long ago.
        for (CMNPile* pile : modeltest::allGamePiles(game_)) {
            // With the clock at 100 s, a touch time of 0 makes every pile older than any settle
            // interval under 100 s, so no move is refused for settling unless a test touches a
            // pile itself.
            pile->lastTouched = 0.0;
        }
    }
    // One frame of the client's tick for the computer player.
    void tick() {
        // update skips thinking while the gate is set, so the gate is cleared first, as the client
        // does each frame.
        cpu_->thinkGate = false;
        cpu_->update(0.0);
    }

    SettlingGame game_;
    ScriptedPlans plans_;
    CMNPlayer* cpu_ = nullptr;
};

// Each row gives a variant, a difficulty, whether the delay follows a stock click, the expected
// lowest and highest delay, the jitter in seconds and the two standing thresholds. Klondike normal
// after a click narrows to 2 to 3 s with 1.5 s of jitter, against 2 to 7 s with 3 s for the other
// normal rows. Freecell ignores the click, and golf and the difficulties 0 and 4 give all zeros.
TEST(ComputerPacing, TablesByVariantDifficultyAndClick) {
    struct Case {
        int type;
        int difficulty;
        bool click;
        double lo, hi, jitter;
        float sLo, sHi;
    };
    const Case cases[] = {
        {eGameKlondike, eDifficultyEasy, false, 3, 8, 3.5, -0.2f, -0.1f},
        {eGameKlondike, eDifficultyNormal, true, 2, 3, 1.5, -0.05f, 0.05f},
        {eGameKlondike, eDifficultyHard, false, 1, 6, 2.5, 0.0f, 0.1f},
        {eGameFreecell, eDifficultyNormal, true, 2, 7, 3.0, -0.05f, 0.05f},  // click ignored
        {eGameThirteen, eDifficultyHard, true, 1, 2, 1.0, 0.1f, 0.3f},
        {eGameThirteen, eDifficultyEasy, false, 3, 8, 3.5, -0.4f, -0.1f},
        {eGameRuvodAdad, eDifficultyNormal, true, 2, 7, 3.0, 0.0f, 0.15f},
        {eGameRuvodAdad, eDifficultyHard, false, 1, 6, 2.5, 0.1f, 0.2f},
        {eGameGolf, eDifficultyEasy, false, 0, 0, 0, 0, 0},
        {eGameKlondike, 0, false, 0, 0, 0, 0, 0},
        {eGameKlondike, 4, true, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " difficulty " << c.difficulty
                                        << " click " << c.click);
        EXPECT_EQ(getMinThinkDelay(c.type, c.difficulty, c.click), c.lo);
        EXPECT_EQ(getMaxThinkDelay(c.type, c.difficulty, c.click), c.hi);
        EXPECT_EQ(getThinkJitter(c.type, c.difficulty, c.click), c.jitter);
        EXPECT_EQ(getStandingLow(c.type, c.difficulty), c.sLo);
        EXPECT_EQ(getStandingHigh(c.type, c.difficulty), c.sHi);
    }
}

// The base delay moves in a straight line from lo to hi as the standing goes from the low to the
// high threshold, and is clamped outside them. With leads taken over 26000 points: -1300 is -0.05,
// the low threshold, so 2 s; 0 is halfway, 2 + 0.5 × 5 = 4.5 s; 650 is 0.025, three quarters of
// the way, 2 + 3.75 = 5.75 s; 2600 is 0.1, past the high threshold, so 7 s.
TEST_F(ComputerPlayerTest, DelayFollowsStandingAndShrinksWithTheFirstPlayersCards) {
    start(eGameKlondike);
    CMNPlayer* first = game_.getPlayer(0);
    ASSERT_FLOAT_EQ(first->getCompletion(), 1.0f);  // nothing played yet
    struct Case {
        int32_t lead;  // points over the first player
        double base;   // delay before the random share
    };
    // Normal: lo 2, hi 7, standing thresholds -0.05 and 0.05 (of 26000 points).
    const Case cases[] = {{-5200, 2.0}, {-1300, 2.0}, {0, 4.5}, {650, 5.75}, {2600, 7.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        // Only the lead matters, so the computer's points are set relative to the first player's.
        cpu_->points = first->points + c.lead;
        for (int i = 0; i < 50; ++i) {
            const double d = game_.getComputerThinkDelay(cpu_, false);
            const double share = d - c.base;
            // Jitter 3 s at full completion: 0, 1 or 2 whole seconds.
            EXPECT_GE(share, -1e-6);
            EXPECT_LE(share, 2.0 + 1e-6);
            // The share must be a whole number of seconds, within a small tolerance for floating
            // rounding.
            EXPECT_NEAR(share, std::round(share), 1e-6);
        }
    }
    // Empty the first player's stock, waste and columns: completion 0, so hi = lo and no share.
    modeltest::HandBuilt scratch(game_);
    // A hand-built deck pile parks the first player's cards off the table, so completion can be
    // driven down to 0.
    CMNPile* away = scratch.pile(ePileDeck);
    away->moveAllFrom(*first->stock);
    for (const auto& column : first->columns) {
        away->moveAllFrom(*column);
    }
    ASSERT_FLOAT_EQ(first->getCompletion(), 0.0f);
    // The same 2600-point lead that gave a 7 s base above now gives exactly lo, 2 s, on every
    // draw, since completion 0 leaves no range and no random share.
    cpu_->points = first->points + 2600;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(game_.getComputerThinkDelay(cpu_, false), 2.0);
    }
    // Puts the parked cards back on the stock so the player is not left without cards; the columns
    // stay empty.
    first->stock->moveAllFrom(*away);
}

// Golf has no pacing at all: its standing is NaN and the delay is 0 with or without a stock click,
// matching the all-zero golf row of the tables.
TEST_F(ComputerPlayerTest, GolfPlaysWithoutDelayAndStandingIsNotANumber) {
    start(eGameGolf);
    EXPECT_TRUE(std::isnan(game_.getStanding(cpu_)));
    EXPECT_EQ(game_.getComputerThinkDelay(cpu_, false), 0.0);
    EXPECT_EQ(game_.getComputerThinkDelay(cpu_, true), 0.0);
}

// Standing is measured against the first player: (18 − 9) / 45 for the computer, and 0 for the
// first player measured against itself.
TEST_F(ComputerPlayerTest, StandingByVariant) {
    start(eGameRuvodAdad);
    game_.getPlayer(0)->progress = 9;
    cpu_->progress = 18;
    EXPECT_FLOAT_EQ(game_.getStanding(cpu_), 9.0f / 45.0f);
    EXPECT_FLOAT_EQ(game_.getStanding(game_.getPlayer(0)), 0.0f);
}

// Here the standing is the difference in cards left on the two players' thirteen piles, divided by
// 13. Taking four from the computer's pile gives 4/13, and taking one from the first player's pile
// brings it back to 3/13.
TEST_F(ComputerPlayerTest, ThirteenDoDazUzavudStandingIsTheLeadOnTheThirteenPile) {
    start(eGameThirteen);
    modeltest::HandBuilt hb(game_);
    CMNPile* played = hb.pile(ePileDeck);
    for (int i = 0; i < 4; ++i) {
        played->pushCard(cpu_->thirteenPile->popCard(true));
    }
    EXPECT_FLOAT_EQ(game_.getStanding(cpu_), 4.0f / 13.0f);  // ahead: fewer cards left
    played->pushCard(game_.getPlayer(0)->thirteenPile->popCard(true));
    EXPECT_FLOAT_EQ(game_.getStanding(cpu_), 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(game_.getStanding(game_.getPlayer(0)), 0.0f);
}

// Each row blocks thinking in one way, ticks, and checks that no plan was asked for. All five
// conditions are then undone, so the next row is blocked only by its own condition. A think time
// equal to the current time still blocks, so the clock must have passed it.
TEST_F(ComputerPlayerTest, ThinkWaitsForItsTurn) {
    start(eGameKlondike);
    struct Case {
        const char* name;
        std::function<void()> block;
    };
    const Case cases[] = {
        {"not playing", [&] { game_.gameState = eGameStateCountDown; }},
        {"paused", [&] { game_.setPaused(true); }},
        {"flight running", [&] { cpu_->thinkBusy = true; }},
        {"table loading", [&] { game_.idle = false; }},
        {"think time not past", [&] { cpu_->nextThinkTime = gCurrentTime.load(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.block();
        tick();
        EXPECT_TRUE(plans_.asked.empty());
        game_.gameState = eGameStatePlay;
        game_.setPaused(false);
        cpu_->thinkBusy = false;
        game_.idle = true;
        cpu_->nextThinkTime = 0.0;
    }
    // The gate: the client clears it before each tick.
    cpu_->thinkGate = true;
    cpu_->update(0.0);
    EXPECT_TRUE(plans_.asked.empty());
    tick();
    // tick clears the gate, so the computer, player 1, asks once.
    EXPECT_EQ(plans_.asked, std::vector<int32_t>{1});
    // Nothing planned: the player asks again on the next frame.
    EXPECT_EQ(cpu_->nextThinkTime, gCurrentTime.load());
}

// The plan moves one card, the ace just put on column 2, to the first foundation. After playing
// it, the next think time is pushed out by a normal Klondike delay, and nothing is replanned.
TEST_F(ComputerPlayerTest, PlannedMoveIsPlayedAndPaced) {
    start(eGameKlondike);
    CMNPile* column = cpu_->getColumn(2);
    bringToTop(game_, 1, 3, 1, column);  // the ace of suit 3 on top of column 2
    const int before = column->getNumCards();
    plans_.plans.push_back({pileByte(ePileColumn, 2), pileByte(ePileFoundation, 0), 1});
    tick();
    EXPECT_EQ(column->getNumCards(), before - 1);
    ASSERT_EQ(game_.foundations[0]->getNumCards(), 1);
    EXPECT_EQ(game_.foundations[0]->topCard()->rank, 1);
    // Somewhere between lo and hi, plus a random share of at most 2 s.
    EXPECT_GE(cpu_->nextThinkTime, gCurrentTime.load() + 2.0);
    EXPECT_LE(cpu_->nextThinkTime, gCurrentTime.load() + 7.0 + 2.0);
    EXPECT_TRUE(plans_.replans.empty());
}

// The planned foundation already holds another player's ace, so the move lands on foundation 0
// instead; a move that still finds a place does not count as stale.
TEST_F(ComputerPlayerTest, FoundationTakenByAnotherGoesToOneThatAccepts) {
    start(eGameKlondike);
    CMNPile* column = cpu_->getColumn(0);
    bringToTop(game_, 1, 2, 1, column);
    bringToTop(game_, 1, 4, 0, game_.foundations[3].get());  // someone filled the planned place
    plans_.plans.push_back({pileByte(ePileColumn, 0), pileByte(ePileFoundation, 3), 1});
    tick();
    EXPECT_EQ(game_.foundations[3]->getNumCards(), 1);
    ASSERT_EQ(game_.foundations[0]->getNumCards(), 1);
    EXPECT_EQ(game_.foundations[0]->topCard()->suit, 2);
    EXPECT_TRUE(plans_.replans.empty());
}

// A king sits on top of column 1, three cards in all. Each row holds a plan the table cannot
// honour, and each must ask for a new plan, leave the think time at now so the next frame tries
// again, and leave the table exactly as it was.
TEST_F(ComputerPlayerTest, StalePlansAskForANewPlan) {
    start(eGameKlondike);
    CMNPile* column = cpu_->getColumn(1);
    bringToTop(game_, 13, 1, 1, column);
    const std::string before = modeltest::fingerprint(game_);
    struct Case {
        const char* name;
        CMNPlannedMove move;
    };
    const Case cases[] = {
        {"source too short", {pileByte(ePileColumn, 1), pileByte(ePileColumn, 3), 7}},
        {"no such pile", {pileByte(ePileColumn, 9), pileByte(ePileColumn, 3), 1}},
        {"target refuses", {pileByte(ePileColumn, 1), pileByte(ePileFoundation, 0), 1}},
    };
    // Three cards in the column is what makes the first row's count of 7 too many.
    ASSERT_EQ(column->getNumCards(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plans_.replans.clear();
        plans_.plans.push_back(c.move);
        // The previous row left the think time at now, so the clock moves on 0.1 s to let this
        // tick think.
        gCurrentTime = gCurrentTime.load() + 0.1;
        tick();
        EXPECT_EQ(plans_.replans, std::vector<int32_t>{1});
        EXPECT_EQ(cpu_->nextThinkTime, gCurrentTime.load());
        EXPECT_EQ(modeltest::fingerprint(game_), before);
    }
}

// Each row lays out a fresh two-player game of its variant, seeded with 3, and calls
// buildMovesList with one queued plan. It returns whether it dealt from the stock, and when it
// did, the stock shrinks by the draw count. Hint mode never clicks and reports noPlan instead;
// Freecell, which has no stock, never clicks; golf clicks only once its columns are cleared.
TEST_F(ComputerPlayerTest, EmptyPlanClicksTheStockOnlyWhereAStockHelps) {
    struct Case {
        int type;
        bool hint;
        bool clicks;
        bool noPlan;
        bool columnsCleared = false;
    };
    const Case cases[] = {
        {eGameKlondike, false, true, false},
        {eGameThirteen, false, true, false},
        {eGameFreecell, false, false, false},
        {eGameKlondike, true, false, true},
        {eGameGolf, false, false, false},
        // Cleared golf columns: dealing the rest of the stock is the way out.
        {eGameGolf, false, true, false, true},
        {eGameGolf, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " hint " << c.hint);
        SettlingGame game;
        ScriptedPlans plans;
        qv::wfSrand(3);
        ASSERT_TRUE(game.setupLocalGame(c.type, eDifficultyNormal, 2));
        game.setComputerMoveSource(&plans);
        game.setGameState(eGameStatePlay);
        CMNPlayer* p = game.getPlayer(1);
        modeltest::HandBuilt hb(game);
        CMNPile* scratch = hb.pile(ePileDeck);
        // Moving every golf column card to the scratch pile leaves the player with only the stock
        // to play from.
        if (c.columnsCleared) {
            for (const auto& column : p->columns) {
                scratch->moveAllFrom(*column);
            }
        }
        p->hintMode = c.hint;
        plans.plans.push_back({0, 0, 0});
        // A variant without a stock has a null stock pointer, so it counts as zero cards.
        const int stock = p->stock ? p->stock->getNumCards() : 0;
        bool noPlan = false;
        bool stockClick = false;
        EXPECT_EQ(p->buildMovesList(noPlan, stockClick), c.clicks);
        EXPECT_EQ(noPlan, c.noPlan);
        // A click made for want of a plan is not reported as a planned stock click;
        // PlannedStockClickWaitsTheShorterClickDelay shows the flag set only when the plan itself
        // names the stock.
        EXPECT_FALSE(stockClick);
        EXPECT_EQ(p->stock ? p->stock->getNumCards() : 0,
                  c.clicks ? stock - game.options.drawCount : stock);
    }
}

// A plan from the stock to the waste is played as a stock click: buildMovesList reports it, sets
// stockClick and deals drawCount cards. The click delay for hard Klondike is then checked on its
// own.
TEST_F(ComputerPlayerTest, PlannedStockClickWaitsTheShorterClickDelay) {
    start(eGameKlondike, 2, eDifficultyHard);
    const int stock = cpu_->stock->getNumCards();
    plans_.plans.push_back({pileByte(ePileStock, 0), pileByte(ePileWaste, 0), 3});
    bool noPlan = false;
    bool stockClick = false;
    EXPECT_TRUE(cpu_->buildMovesList(noPlan, stockClick));
    EXPECT_TRUE(stockClick);
    EXPECT_EQ(cpu_->stock->getNumCards(), stock - game_.options.drawCount);
    // Hard, after a click: lo 1, hi 2, jitter 1 s (a share of 0 below one second).
    for (int i = 0; i < 20; ++i) {
        const double d = game_.getComputerThinkDelay(cpu_, true);
        EXPECT_GE(d, 1.0);
        EXPECT_LE(d, 2.0);
    }
}

// A just-touched source makes the game refuse the move. The player keeps the source as
// retainedFrom and retries that move each frame, without asking the plan source again, until the
// piles settle.
TEST_F(ComputerPlayerTest, MoveRefusedUntilItsPilesSettleIsRetried) {
    start(eGameKlondike);
    CMNPile* column = cpu_->getColumn(4);
    bringToTop(game_, 1, 1, 1, column);
    // Touched at the current time, the column cannot count as settled for any positive interval.
    column->lastTouched = gCurrentTime.load();  // just touched
    plans_.plans.push_back({pileByte(ePileColumn, 4), pileByte(ePileFoundation, 1), 1});
    tick();
    EXPECT_EQ(game_.playMoves, 1);
    EXPECT_EQ(cpu_->retainedFrom, column);
    EXPECT_EQ(game_.foundations[1]->getNumCards(), 0);
    EXPECT_EQ(column->topCard()->rank, 1);  // the card went back
    // Next frame, still not settled: retried from the retained move, the source not asked.
    gCurrentTime = gCurrentTime.load() + 0.1;
    tick();
    EXPECT_EQ(game_.playMoves, 2);
    EXPECT_EQ(plans_.asked.size(), 1u);
    // Once settled the retained move is played.
    gCurrentTime = gCurrentTime.load() + game_.settleInterval + 0.5;
    tick();
    EXPECT_EQ(game_.playMoves, 3);
    EXPECT_EQ(plans_.asked.size(), 1u);
    EXPECT_EQ(cpu_->retainedFrom, nullptr);
    EXPECT_EQ(game_.foundations[1]->getNumCards(), 1);
}

// Settling needs both piles to be strictly older than settleInterval. With an interval of 1, an
// age of 1.5 s passes, while an age of exactly 1.0 s on either pile fails, in either argument
// order.
TEST_F(ComputerPlayerTest, SettleTestNeedsBothPilesOldEnough) {
    start(eGameKlondike);
    CMNPile* a = cpu_->getColumn(0);
    CMNPile* b = cpu_->getColumn(1);
    game_.settleInterval = 1.0;
    a->lastTouched = b->lastTouched = gCurrentTime.load() - 1.5;
    EXPECT_TRUE(game_.havePilesSettled(a, b));
    b->lastTouched = gCurrentTime.load() - 1.0;  // exactly the interval: not yet
    EXPECT_FALSE(game_.havePilesSettled(a, b));
    EXPECT_FALSE(game_.havePilesSettled(b, a));
}

}  // namespace
