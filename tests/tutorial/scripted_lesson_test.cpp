// The lesson engine's answers to the questions a row does not script: zooms outside a spy step,
// and which player a stock step takes.
#include <gtest/gtest.h>

#include "support/tutorial_fixture.h"
#include "tutorial/scripted_lesson.h"

namespace {

class ScriptedLessonTest : public TutorialTest {
protected:
    // A one-lesson course of the given rows, the lesson running.
    void runRows(std::vector<StepRow> rows) {
        // The rows are captured by value, so they outlive this call and are still there whenever
        // buildLessons invokes the builder.
        manager->setCourseBuilder([rows](CLITutorialManager& m, int32_t) {
            LessonScript script;
            script.steps = rows;
            m.addLesson(std::make_unique<ScriptedLesson>(script, u"Rows"));
        });
        CMNGameOptions options;
        options.type = 4;
        manager->buildLessons(options);
        run();
    }
    int32_t step() const { return manager->getCurrentLesson()->step; }
};

// The player index defaults to 0, the local player; the spy row below sets it to 1.
StepRow row(StepAction action, int32_t player = 0) {
    StepRow made;
    made.action = action;
    made.playerIndex = player;
    return made;
}

// Each pass checks that every player's zoom is allowed and opens no box. It then advances the
// step: a move for step 1, and a second of time for the wait in step 2.
TEST_F(ScriptedLessonTest, ZoomsAreAllowedOutsideASpyStep) {
    runRows({row(StepAction::kMove), row(StepAction::kWait), row(StepAction::kStockClick)});
    for (int32_t expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(step(), expected);
        for (int32_t player : {0, 1, 2}) {
            EXPECT_TRUE(manager->allowZoomIn(player)) << "step " << expected;
        }
        EXPECT_EQ(boxes(), 0);
        manager->onZoomOut();
        if (expected == 1) {
            EXPECT_TRUE(manager->allowMove(&local, nullptr, nullptr, nullptr));
        } else if (expected == 2) {
            // Moving the clock a full second ahead lets the wait row end on the next update.
            gCurrentTime = gCurrentTime.load() + 1.0;
            manager->update(0.02f);
        }
    }
    EXPECT_EQ(step(), 3);
}

TEST_F(ScriptedLessonTest, ASpyStepRefusesAnotherPlayersArea) {
    StepRow spy = row(StepAction::kSpy, 1);
    spy.seconds = 1;
    runRows({spy});
    // The spy row points at player 1, so zooming on player 2 is refused and one box opens.
    EXPECT_FALSE(manager->allowZoomIn(2));
    EXPECT_EQ(boxes(), 1);
}

TEST_F(ScriptedLessonTest, AStockStepNamingAnIdTakesOnlyThatPlayersClick) {
    StepRow stock = row(StepAction::kStockClick);
    stock.playerId = 7;
    runRows({stock, row(StepAction::kMove)});
    local.id = 8;
    // A click from a player whose id differs from the row's id is refused, and the step stays
    // where it is.
    EXPECT_FALSE(manager->allowStockClick(&local));
    EXPECT_EQ(step(), 1);
    local.id = 7;
    EXPECT_TRUE(manager->allowStockClick(&local));
    EXPECT_EQ(step(), 2);
}

}  // namespace
