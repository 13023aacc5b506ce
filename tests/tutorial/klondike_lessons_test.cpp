// The Klondike lessons' own behaviours beyond the course file: the spy's hold over each
// opponent's area, the scripted opponents held by the skip question, and the short end game.
#include <gtest/gtest.h>

#include "klondike_course_fixture.h"
#include "model/game_instance.h"
#include "resources/resource_manager.h"
#include "tutorial/klondike_lessons.h"

namespace {

class KlondikeLessons : public KlondikeCourseTest {
protected:
    CLILessonKlondikeSpyingOnOthers* spy() const {
        return dynamic_cast<CLILessonKlondikeSpyingOnOthers*>(manager->getCurrentLesson());
    }
    std::u16string holdText(int seconds) { return manager->getHoldForSecondsText(seconds); }
    bool goalEndsWith(const std::u16string& text) const {
        const std::u16string& goal = manager->getCurrentLesson()->goal;
        return goal.size() >= text.size() &&
               goal.compare(goal.size() - text.size(), text.size(), text) == 0;
    }
};

TEST_F(KlondikeLessons, SpyHoldsFiveSecondsOnTheRightPlayerOnly) {
    loadCourse();
    skipTo(6);
    ASSERT_NE(spy(), nullptr);
    EXPECT_EQ(spy()->getSpyStage(), 1);
    EXPECT_EQ(liveHints(), 1);

    struct Row {
        int player;
        double heldSeconds;
        int stageAfter;
    };
    // Wrong player first, then released early twice, then held long enough.
    for (const Row& row : {Row{2, 1.0, 1}, Row{1, 4.4, 1}, Row{1, 4.9, 1}, Row{1, 5.1, 3}}) {
        SCOPED_TRACE(testing::Message() << "player " << row.player << " held " << row.heldSeconds);
        command("zoom player=" + std::to_string(row.player));
        EXPECT_EQ(spy()->isWrongPlayer(), row.player != 1);
        if (row.player == 1) {
            EXPECT_EQ(spy()->getSpyStage(), 2);
            EXPECT_EQ(liveHints(), 0);
        }
        command("run " + std::to_string(row.heldSeconds));
        command("unzoom");
        EXPECT_EQ(spy()->getSpyStage(), row.stageAfter);
        EXPECT_EQ(liveHints(), 1);
        // Every goal of a stage that points at a player starts a fresh five seconds.
        EXPECT_DOUBLE_EQ(spy()->getHoldDeadline() - gCurrentTime.load(), 5.0);
        EXPECT_TRUE(goalEndsWith(u"  " + holdText(5)));
        EXPECT_NE(manager->getCurrentLesson()->goal.find(manager->getClickOverPlayerText(
                      game->getPlayer(row.stageAfter == 1 ? 1 : 2)->name)),
                  std::u16string::npos);
    }
    EXPECT_FALSE(manager->getCurrentLesson()->completed);
    command("zoom player=2");
    command("run 5.1");
    command("unzoom");
    EXPECT_EQ(spy()->getSpyStage(), 5);
    EXPECT_TRUE(manager->getCurrentLesson()->completed);
}

TEST_F(KlondikeLessons, HoldTextCountsDownByHalfSecondsToTheReleaseText) {
    loadCourse();
    skipTo(6);
    command("zoom player=1");
    struct Row {
        double untilSecondsLeft;
        std::u16string text;
    };
    const double deadline = spy()->getHoldDeadline();
    for (const Row& row : {Row{4.98, holdText(5)}, Row{4.52, holdText(5)}, Row{4.48, holdText(4)},
                           Row{1.52, holdText(2)}, Row{1.48, holdText(1)}, Row{0.02, holdText(1)},
                           Row{-0.02, gResourceManager.getText(u"lesson.releaseToZoomOut")}}) {
        while (deadline - gCurrentTime.load() > row.untilSecondsLeft + 1e-9) {
            frame();
        }
        EXPECT_EQ(manager->getCurrentLesson()->goal, row.text) << row.untilSecondsLeft;
    }
}

TEST_F(KlondikeLessons, SkipQuestionHoldsTheScriptedOpponentAndClosingGivesThreeSeconds) {
    loadCourse();
    skipTo(5);
    command("dclick from=4:0:0");
    command("run 1");
    command("dclick from=4:0:0");
    command("run 1");
    command("expect step=3");
    command("skip");
    command("run 10");  // far past the six seconds: the question holds the opponent
    command("expect step=3 pile=2:6:1 count=7");
    command("no");
    command("run 2.9");
    command("expect step=3 pile=2:6:1 count=7");
    command("run 0.3");
    command("expect step=4");
    command("run 1");  // the column's new top card turns over
    command("expect pile=2:6:1 count=6");
}

TEST_F(KlondikeLessons, EndGameShowsFiveFoundationsDealsTwoAndEndsWithoutResults) {
    loadCourse();
    skipTo(7);
    int visible = 0;
    for (const auto& f : game->foundations) {
        visible += static_cast<CLICardStack*>(f.get())->visible ? 1 : 0;
    }
    EXPECT_EQ(visible, 5);
    for (size_t k = 5; k < game->foundations.size(); ++k) {
        EXPECT_EQ(game->foundations[k]->getNumCards(), 13) << k;
        EXPECT_FALSE(game->foundations[k]->cards.back()->faceUp) << k;
    }
    // The course file's end game from here, with its table, its deal of two and its win.
    play(lessonBegin(7) + 1, course.play.size() - 2);
    EXPECT_TRUE(manager->getCurrentLesson()->completed);
    command("run 3");
    EXPECT_EQ(game->gameState, eGameStatePlay);
    EXPECT_EQ(allCards().size(), 156u);
}

TEST_F(KlondikeLessons, EndGameTakesPlayerTwosKingOfDiamondsInAnyStepWithoutMovingOn) {
    loadCourse();
    skipTo(7);
    CLILesson* lesson = manager->getCurrentLesson();
    CMNPlayer* local = game->getPlayer(0);
    CMNPlayer* second = game->getPlayer(2);
    CMNPile* column = game->getPile(ePileColumn, 4, second);
    CMNPile* foundation = game->getPile(ePileFoundation, 0, local);
    // The king lies at the bottom of player 2's column 4; a stack that shows it alone.
    std::unique_ptr<CMNPile> king = game->createPile();
    king->pushCard(column->getCardAt(0));
    for (int32_t step : {1, 2}) {
        ASSERT_EQ(lesson->step, step);
        EXPECT_TRUE(lesson->allowMove(second, column, foundation, king.get())) << step;
        EXPECT_EQ(lesson->step, step);
        // The stock click is taken from the local player in the first step only.
        EXPECT_FALSE(lesson->allowStockClick(second));
        EXPECT_EQ(lesson->allowStockClick(local), step == 1);
    }
    king->popCard();
}

}  // namespace
