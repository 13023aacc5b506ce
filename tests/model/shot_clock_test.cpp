// Game state and the shot clock on a test clock: count-down, first move, later moves, late
// moves, the final phase, the no-move cut and the end by the clock.
#include <gtest/gtest.h>

#include "model/basic_game_instance.h"
#include "model_fixture.h"
#include "platform/random.h"

namespace {

using modeltest::HandBuilt;

class ShotClock : public ::testing::Test {
protected:
    void start(int type, int difficulty, int players) {
        qv::wfSrand(8);
        ASSERT_TRUE(game.setupLocalGame(type, difficulty, players));
        gCurrentTime = 100.0;
        game.setGameState(eGameStateCountDown);
        gCurrentTime = 104.0;
        game.setGameState(eGameStatePlay);
    }
    // A scoring move made with `left` seconds (and a fraction) on the clock.
    void moveWithLeft(double left) {
        gCurrentTime = game.shotClockDeadline - left;
        game.updateShotClock();
    }
    double remaining() const { return game.shotClockDeadline - gCurrentTime.load(); }

    CMNBasicGameInstance game;
};

TEST_F(ShotClock, CountDownThenPlayGiveTheFullFirstMoveTime) {
    qv::wfSrand(8);
    ASSERT_TRUE(game.setupLocalGame(eGameKlondike, eDifficultyNormal, 1));
    int32_t left = 0;
    game.getShotClockSecondsLeft(left);
    EXPECT_EQ(left, 75);  // before play: the first-move time, not a running clock
    gCurrentTime = 100.0;
    game.setGameState(eGameStateCountDown);
    EXPECT_EQ(game.countDownStart, 100.0);
    EXPECT_EQ(game.countDownEnd, 104.0);
    EXPECT_EQ(game.shotClockDeadline, 175.0);
    game.lateMoveCount = 3;
    gCurrentTime = 104.25;
    game.setGameState(eGameStatePlay);
    EXPECT_EQ(game.playStart, 104.25);
    EXPECT_EQ(game.shotClockDeadline, 179.25);
    EXPECT_EQ(game.lateMoveCount, 0);
    EXPECT_FALSE(game.firstMovePending);
    for (const auto& f : game.foundations) {
        EXPECT_EQ(f->lastTouched, 104.25);
    }
    gCurrentTime = 150.5;
    game.getShotClockSecondsLeft(left);
    EXPECT_EQ(left, 28);  // truncated
}

TEST_F(ShotClock, LaterMovesLateMovesAndTheFinalPhase) {
    start(eGameKlondike, eDifficultyNormal, 1);
    // Steps of the sequence: seconds left at the move, then seconds the next move gets.
    struct Step {
        double left;
        double next;
        int late;
        bool final;
    };
    const Step steps[] = {
        {70.4, 75, 0, false},  // 70 left: 45 above the 25 s later time, raised to 50
        {58.9, 65, 0, false},  // 58: 33 raised to 40
        {30.0, 35, 0, false},  // 30: 5 raised to 10
        {25.5, 25, 0, true},   // 25 <= 25: the final phase begins
        {9.5, 25, 1, true},    // late; 25 - (1 / 2) x 5 is still 25 (integer division)
        {9.5, 20, 2, true},   {10.0, 20, 3, true},  // exactly 10 left counts as late
        {9.0, 15, 4, true},   {9.0, 15, 5, true},  {9.0, 10, 6, true},
        {0.5, 10, 7, true},   {-3.0, 10, 8, true},  // past the deadline: still a late move, never
                                                    // below 10 s
    };
    for (const Step& s : steps) {
        moveWithLeft(s.left);
        EXPECT_DOUBLE_EQ(remaining(), s.next) << s.left;
        EXPECT_EQ(game.getLateMoveCount(), s.late) << s.left;
        EXPECT_EQ(game.isAutoFinishing(), s.final) << s.left;
    }
}

TEST_F(ShotClock, FreecellSinglePlayerStepsOfTwenty) {
    start(eGameFreecell, eDifficultyHard, 1);
    EXPECT_DOUBLE_EQ(remaining(), 85.0);
    moveWithLeft(84.0);  // 84 - 25 = 59 raised to 60
    EXPECT_DOUBLE_EQ(remaining(), 85.0);
    moveWithLeft(44.0);  // 19 raised to 20
    EXPECT_DOUBLE_EQ(remaining(), 45.0);
}

TEST_F(ShotClock, FreecellFourPlayersLoseFiveSecondsPerLateMove) {
    start(eGameFreecell, eDifficultyNormal, 4);
    const double expected[] = {25, 20, 15, 10, 10, 10};
    for (int late = 0; late < 6; ++late) {
        game.lateMoveCount = late;
        EXPECT_DOUBLE_EQ(game.getLaterMoveSeconds(), expected[late]) << late;
    }
    // Two players in Klondike divide by 2: two late moves per 5 seconds.
    CMNBasicGameInstance other;
    qv::wfSrand(1);
    other.setupLocalGame(eGameKlondike, eDifficultyNormal, 2);
    other.lateMoveCount = 3;
    EXPECT_DOUBLE_EQ(other.getLaterMoveSeconds(), 15.0);  // base 20 - (3 / 2) x 5
}

TEST_F(ShotClock, GolfWithNoPossibleMoveGivesFiveSeconds) {
    start(eGameGolf, eDifficultyNormal, 2);
    CMNPlayer* first = game.getPlayer(0);
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    scratch->moveAllFrom(*first->stock);
    scratch->moveAllFrom(*first->waste);
    for (const auto& c : first->columns) {
        scratch->moveAllFrom(*c);
        hb.add(c.get(), 9, 3);
    }
    hb.add(first->waste.get(), 2, 1);
    EXPECT_FALSE(game.anyMovePossible());
    for (double t : {200.0, 203.5, 207.0}) {
        gCurrentTime = t;
        game.updateShotClock();
        EXPECT_EQ(game.shotClockDeadline, t + 5.0);
    }
    // Only the first player is looked at: the second player's full stock does not count.
    EXPECT_FALSE(game.getPlayer(1)->stock->isEmpty());
    hb.add(first->getColumn(3), 3, 2);
    EXPECT_TRUE(game.anyMovePossible());
    for (CMNPile* pile : modeltest::allGamePiles(game)) {
        if (pile->player == first) {
            scratch->moveAllFrom(*pile);
        }
    }
}

TEST_F(ShotClock, RuvodAdadNoMovePossibleOnlyWhenFrogPileIsEmpty) {
    start(eGameRuvodAdad, eDifficultyNormal, 1);
    EXPECT_TRUE(game.anyMovePossible());
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    scratch->moveAllFrom(*game.frogPile);
    CMNPlayer* p = game.getPlayer(0);
    for (const auto& c : p->columns) {
        scratch->moveAllFrom(*c);
    }
    EXPECT_FALSE(game.anyMovePossible());
    CMNCard* mid = game.middlePiles[2]->topCard();
    hb.add(p->getColumn(5), mid->rank == 13 ? 12 : mid->rank + 1, 1);
    EXPECT_TRUE(game.anyMovePossible());
    scratch->moveAllFrom(*p->getColumn(5));
}

TEST_F(ShotClock, PlayerWhoCanFinishStartsTheFinalPhase) {
    start(eGameKlondike, eDifficultyNormal, 1);
    CMNPlayer* p = game.getPlayer(0);
    HandBuilt hb(game);
    CMNPile* scratch = hb.pile(ePileDeck);
    for (CMNPile* pile : p->allPiles()) {
        scratch->moveAllFrom(*pile);
    }
    hb.add(p->getColumn(0), 9, 3);
    hb.add(p->getColumn(0), 8, 1);
    hb.add(p->getColumn(1), 5, 2, false);  // face down under face up: not a run
    hb.add(p->getColumn(1), 4, 3);
    hb.add(p->stock.get(), 2, 2, false);
    EXPECT_FALSE(p->canAutoFinish());
    scratch->pushCard(p->getColumn(1)->popCard());
    scratch->pushCard(p->getColumn(1)->popCard());
    EXPECT_TRUE(p->canAutoFinish());
    moveWithLeft(60.0);  // plenty left, yet the final phase gives exactly the later time
    EXPECT_TRUE(game.isAutoFinishing());
    EXPECT_DOUBLE_EQ(remaining(), 25.0);
    hb.add(p->waste.get(), 7, 1);  // stock and waste now hold two: no longer
    EXPECT_FALSE(p->canAutoFinish());
    for (CMNPile* pile : p->allPiles()) {
        scratch->moveAllFrom(*pile);
    }
}

TEST_F(ShotClock, ExpiredClockEndsThePlayOnUpdateAndPauseIsAFlag) {
    start(eGameGolf, eDifficultyEasy, 1);
    game.setPaused(true);
    EXPECT_TRUE(game.isPaused());
    game.setPaused(false);
    gCurrentTime = game.shotClockDeadline;
    game.update();
    EXPECT_EQ(game.getGameState(), eGameStatePlay);
    gCurrentTime = game.shotClockDeadline + 0.01;
    game.update();
    EXPECT_EQ(game.getGameState(), eGameStateOver);
    EXPECT_EQ(game.endReason, eEndShotClock);
    EXPECT_EQ(game.endTime, gCurrentTime.load());
}

}  // namespace
