// The tutorial manager's course, its forwarding and defaults, the try-again box, the
// congratulations, the goal reminder and the frog hint, over a fake fake.
#include <gtest/gtest.h>

#include <thread>

#include "support/tutorial_fixture.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

namespace {

// The zoom last: its refusal opens the box, which changes the answers after it.
struct Answers {
    // There is one field for each manager query, in the order answers() asks them.
    bool move, stock, end, paused, timed, scripted, clock, balls, zoom;
    bool operator==(const Answers&) const = default;
};

// Every query is asked for player p. allowMove gets null piles, and allowGameEnd and allowZoomIn
// get fixed arguments.
Answers answers(CLITutorialManager& m, CMNPlayer* p) {
    return Answers{m.allowMove(p, nullptr, nullptr, nullptr),
                   m.allowStockClick(p),
                   m.allowGameEnd(5),
                   m.isGamePaused(),
                   m.isTimedPlay(),
                   m.opponentsScripted(),
                   m.showShotClockCount(),
                   m.allowBonusBalls(),
                   m.allowZoomIn(0)};
}

// These are the manager's answers with no running lesson: the three permissions and game end are
// allowed, paused, timed and scripted are true, and the shot clock count and bonus balls are off.
constexpr Answers kDefaults{true, true, true, true, true, true, false, false, true};

class ManagerTest : public TutorialTest {};

TEST_F(ManagerTest, DefaultsHoldUnlessALessonRunsUnpaused) {
    EXPECT_EQ(answers(*manager, &local), kDefaults) << "no lesson";
    buildCourse(2);
    probes[0]->moves = false;
    EXPECT_EQ(answers(*manager, &local), kDefaults) << "built, not running";
    EXPECT_FALSE(manager->lessonRunning());
    run();
    EXPECT_TRUE(manager->lessonRunning());
    // With moves false and the lesson running, the probe's own answers come through: the
    // permissions and game end are false, paused, timed and scripted are false, and the clock and
    // balls are true.
    EXPECT_EQ(answers(*manager, &other),
              (Answers{false, false, false, false, false, false, true, true, false}));
    // A refused zoom opens the box; while it is open slots 12 to 16 give the defaults.
    ASSERT_TRUE(probes[0]->paused);
    // After the box opens, paused, timed, scripted, clock and balls all return to their defaults,
    // while the permissions still come from the refusing probe.
    EXPECT_EQ(answers(*manager, &other),
              (Answers{false, false, false, true, true, true, false, false, false}));
    // In each of these other states the lesson is still current and still refusing, yet only the
    // defaults come back.
    for (int32_t state : {1, 3, 4, 5}) {
        manager->setState(state);
        EXPECT_EQ(answers(*manager, &local), kDefaults) << "state " << state;
    }
}

// The notification is forwarded only after run(). Completion does not stop it.
TEST_F(ManagerTest, NotificationsReachOnlyARunningLesson) {
    buildCourse(1);
    manager->onBonusBallHit();
    EXPECT_EQ(probes[0]->balls, 0);
    run();
    manager->onBonusBallHit();
    EXPECT_EQ(probes[0]->balls, 1);
    probes[0]->completed = true;  // a completed lesson keeps answering
    manager->onBonusBallHit();
    EXPECT_EQ(probes[0]->balls, 2);
}

TEST_F(ManagerTest, CourseRunsThroughItsStatesAndTheLastSkipEndsIt) {
    // Text keys the fake host lacks show as "<key>", as the dialog title below does. The token is
    // replaced from the game name: "Start %*%nameOfGame%*%" becomes "Start Golf".
    fake.texts[u"tutorial.gettingStartedPlaying"] = u"Start %*%nameOfGame%*%";
    fake.texts[u"quilvarine.golf"] = u"Golf";
    buildCourse(2);
    EXPECT_EQ(manager->getGettingStartedText(), u"Start Golf");
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    EXPECT_EQ(manager->getState(), TutorialCourse::eOff);
    EXPECT_EQ(manager->getLessonTitle(1), u"L2");
    run();
    EXPECT_EQ(probes[0]->deals, 1);
    EXPECT_TRUE(dialog->title.find(u"<tutorial.lessonIndexOfTotal>") == 0);
    manager->nextLesson();
    EXPECT_EQ(probes[0]->finishes, 1);
    EXPECT_TRUE(probes[0]->title.empty());
    EXPECT_EQ(manager->getState(), TutorialCourse::eNextReady);
    EXPECT_TRUE(manager->isLessonAdvanced());
    EXPECT_EQ(manager->getCurrentLesson(), probes[1]);
    run();
    // A nextLesson on the last lesson ends the course. The state becomes eAllDone, there is no
    // current lesson, and the index becomes -1.
    manager->nextLesson();
    EXPECT_EQ(manager->getState(), TutorialCourse::eAllDone);
    EXPECT_EQ(manager->getCurrentLesson(), nullptr);
    EXPECT_EQ(manager->getCurrentIndex(), -1);
    manager->clearLessons();
    EXPECT_FALSE(manager->isLessonAdvanced());
    EXPECT_EQ(manager->getLessonCount(), 0);
}

// Continue or skip with a card still in the air: the table settles before the lesson
// finishes, so nothing lands unscripted under the next one.
TEST_F(ManagerTest, TheNextLessonSettlesTheTableFirst) {
    buildCourse(2);
    run();
    const int before = fake.settles;
    manager->nextLesson();
    // There is exactly one settle per nextLesson, and the lesson is finished once.
    EXPECT_EQ(fake.settles, before + 1);
    EXPECT_EQ(probes[0]->finishes, 1);
}

TEST_F(ManagerTest, LessonIndexTextReadsThreeOfFour) {
    fake.texts[u"tutorial.lessonIndexOfTotal"] =
        u"%*%currentLessonIndex%*% of %*%totalNumLessons%*%: %*%nameOfLesson%*%";
    buildCourse(4);
    // Two rounds of run and nextLesson leave index 2, so the third run shows "3 of 4: L3": the
    // index is shown 1-based out of the four lessons.
    for (int i = 0; i < 2; ++i) {
        run();
        manager->nextLesson();
    }
    run();
    EXPECT_EQ(dialog->title, u"3 of 4: L3");
}

TEST_F(ManagerTest, UnknownGameTypeBuildsNothingAndKeepsTheToken) {
    fake.texts[u"tutorial.gettingStartedPlaying"] = u"Start %*%nameOfGame%*%";
    bool asked = false;
    manager->setCourseBuilder([&](CLITutorialManager&, int32_t) { asked = true; });
    CMNGameOptions options;
    options.type = 7;
    // Type 7 never calls the builder, so no lessons exist and the getting-started token stays
    // unreplaced.
    manager->buildLessons(options);
    EXPECT_FALSE(asked);
    EXPECT_EQ(manager->getGettingStartedText(), u"Start %*%nameOfGame%*%");
    EXPECT_EQ(manager->getCurrentLesson(), nullptr);
}

TEST_F(ManagerTest, CongratulationsShowOnceAndOnlyWithTheBoxClosed) {
    fake.texts[u"lesson.currentGoal"] = u"Goal:";
    fake.texts[u"tutorial.congratsCompletingLesson"] = u"Well done";
    buildCourse(1);
    run();
    EXPECT_EQ(dialog->textBox->backgroundColour, CLITutorialManager::kRunningBackground);
    probes[0]->setGoal(u"Play the ace");
    EXPECT_EQ(dialog->lessonText, u"Goal:\nPlay the ace");
    probes[0]->showTryAgain();
    probes[0]->completed = true;
    // Completion while the try-again box is open does not switch the dialog. Only the first update
    // after the box is closed and deleted does.
    manager->update(0.02f);
    EXPECT_FALSE(dialog->continueMode) << "not while the box is open";
    box()->onOk();
    MessageDlg::deleteClosedBoxes();
    manager->update(0.02f);
    EXPECT_EQ(dialog->lessonText, u"Well done");
    EXPECT_TRUE(dialog->continueMode);
    // The switch also moves focus to the dialog's button and applies the completed colours.
    EXPECT_EQ(host.focusControl(), dialog->button);
    EXPECT_EQ(dialog->textBox->backgroundColour, CLITutorialManager::kCompletedBackground);
    EXPECT_EQ(dialog->textBox->textColour, CLITutorialManager::kCompletedText);
    dialog->setText(u"changed");
    // The congratulations are set once, so a later update leaves text set by others in place.
    manager->update(0.02f);
    EXPECT_EQ(dialog->lessonText, u"changed");
}

TEST_F(ManagerTest, TwoRefusalsOpenOneBoxAndOnlyTheLocalPlayersDo) {
    fake.texts[u"lesson.currentGoal"] = u"Goal:";
    buildCourse(1);
    run();
    probes[0]->moves = false;
    probes[0]->setGoal(u"Click the stock");
    // Refusals for the other player or a null player open no box. The local player's two refusals
    // open exactly one box and pause the host and the frog once each.
    EXPECT_FALSE(manager->allowMove(&other, nullptr, nullptr, nullptr));
    EXPECT_FALSE(manager->allowMove(nullptr, nullptr, nullptr, nullptr)) << "the dealer";
    EXPECT_EQ(boxes(), 0);
    EXPECT_FALSE(manager->allowMove(&local, nullptr, nullptr, nullptr));
    EXPECT_FALSE(manager->allowStockClick(&local));
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(fake.pauses, 1);
    EXPECT_EQ(fake.frogPauses, 1);
    MessageDlg* open = box();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->title, u"<lesson.tryAgain>");
    // The message is the goal heading, a newline and the goal text, as set through setGoal.
    EXPECT_EQ(open->messageText, u"Goal:\nClick the stock");
    EXPECT_EQ(open->kind, MessageDlg::kExclamation);
    open->onOk();
    MessageDlg::deleteClosedBoxes();
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(fake.resumes, 1);
    EXPECT_FALSE(probes[0]->paused);
}

TEST_F(ManagerTest, ScriptedOpponentsWaitThreeSecondsAfterTheBox) {
    buildCourse(1);
    run();
    probes[0]->nextScriptedMoveTime = 51.0;
    probes[0]->showTryAgain();
    EXPECT_TRUE(probes[0]->scriptPaused);
    const int before = probes[0]->updates;
    manager->update(0.02f);
    EXPECT_EQ(probes[0]->updates, before) << "no update while the box is open";
    gCurrentTime = 70.0;
    box()->onOk();
    EXPECT_FALSE(probes[0]->scriptPaused);
    // The opponents resume 3 seconds after the box is closed, at 70 + 3 = 73, not relative to the
    // earlier 51.
    EXPECT_DOUBLE_EQ(probes[0]->nextScriptedMoveTime, 73.0);
}

TEST_F(ManagerTest, GoalReminderStopsTheMusicAndWhoeverRestartsItClearsTheFlag) {
    buildCourse(2);
    run();
    manager->showGoalReminder();
    EXPECT_EQ(fake.musicStops, 1);
    EXPECT_EQ(boxes(), 1);
    box()->onOk();
    EXPECT_EQ(fake.musicRestarts, 1);
    EXPECT_FALSE(manager->musicStopped);
    // A reminder while the skip question is open shows no box; the next start restarts.
    manager->onSkipDialogOpened();
    manager->showGoalReminder();
    // With the skip question open, the reminder shows no box.
    EXPECT_EQ(boxes(), 0);
    manager->nextLesson();
    run();
    EXPECT_EQ(fake.musicRestarts, 2);
    // A completed lesson gets no reminder box.
    probes[1]->completed = true;
    manager->showGoalReminder();
    EXPECT_EQ(boxes(), 0);
    manager->onSkipDialogClosed();
    // Closing the skip question restarts the music and is forwarded to the lesson.
    EXPECT_EQ(fake.musicRestarts, 3);
    EXPECT_EQ(probes[1]->skipCloses, 1);
}

TEST_F(ManagerTest, FrogHintFollowsTheLocalFrog) {
    fake.texts[u"tutorial.playersFrog"] = u"%*%playerName%*%'s frog";
    manager->showFrogHint(1);
    ASSERT_NE(manager->getFrogHint(), nullptr);
    // For another player the hint names that player. For index 0 the text is the yourFrog key.
    EXPECT_EQ(manager->getFrogHint()->hintText, u"Brann's frog");
    manager->showFrogHint(0);
    CLIHintPointer* first = manager->getFrogHint();
    EXPECT_EQ(first->hintText, u"<tutorial.yourFrog>");
    EXPECT_EQ(first->getPosition(), (qv::Vec3{15, 45, 135}));
    EXPECT_EQ(first->getTargetPosition(), (qv::Vec3{15, 25, 35}));
    manager->update(0.02f);
    EXPECT_EQ(manager->getFrogHint(), first) << "the frog has not moved";
    fake.frog = {12, 20, 30};
    // Once the frog has moved, an update replaces the hint and marks the old one dead, so only one
    // hint stays live.
    manager->update(0.02f);
    ASSERT_NE(manager->getFrogHint(), first);
    EXPECT_TRUE(first->dead);
    EXPECT_EQ(fake.liveHints(), 1);
    // Setting eOff drops the frog hint.
    manager->setState(TutorialCourse::eOff);
    EXPECT_EQ(manager->getFrogHint(), nullptr);
    EXPECT_EQ(fake.liveHints(), 0);
}

TEST_F(ManagerTest, AFrogHintTheTableDroppedIsForgotten) {
    manager->showFrogHint(0);
    ASSERT_NE(manager->getFrogHint(), nullptr);
    fake.hints.clear();  // a new game clears the scene
    // The manager forgets a hint that the host no longer holds, so the later update and removeHint
    // create and remove nothing.
    EXPECT_EQ(manager->getFrogHint(), nullptr);
    fake.frog = {12, 20, 30};
    manager->update(0.02f);  // the moved frog makes no new hint for a hint that is gone
    manager->removeHint();
    EXPECT_TRUE(fake.hints.empty());
}

TEST_F(ManagerTest, TheLoadingThreadReadsWhileLessonsStartAndClear) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // The loader thread reads opponentsScripted through the free function while the main thread
    // builds, starts, opens a box, advances and clears the course 40 times.
    std::thread loader([&] {
        while (!stop.load()) {
            (void)tutorial::opponentsScripted(manager.get());
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 40; ++i) {
        buildCourse(2);
        run();
        probes.back()->showTryAgain();
        manager->nextLesson();
        manager->clearLessons();
        probes.clear();
        MessageDlg::deleteClosedBoxes();
    }
    // Waiting for at least one read makes sure the reads overlapped the loop before the thread is
    // stopped.
    while (reads.load() == 0) {
        std::this_thread::yield();
    }
    stop = true;
    loader.join();
    // With no lessons left, the default (true) comes back.
    EXPECT_TRUE(manager->opponentsScripted());
}

}  // namespace
