// The 13 Do Daz Uzavud course through the real host, headless: played through as a new player
// takes it, skipped before every step of the lessons whose table the next one continues, and
// the behaviours of its opponents and its spying lesson.
#include <gtest/gtest.h>

#include <sstream>

#include "model/card.h"
#include "model/pile.h"
#include "model/player.h"
#include "platform/random.h"
#include "support/course_runner.h"

namespace {

constexpr uint32_t kSeed = 11;

// Each step of lessons 1 to 7 as the player (or, in a wait, the clock) makes it.
const std::vector<std::vector<std::string>> kLessonSteps = {
    {"drag from=6:0:0 to=2:0:0", "drag from=6:0:0 to=2:1:0", "drag from=6:0:0 to=2:2:0",
     "drag from=6:0:0 to=2:3:0"},
    {"drag from=6:0:0 to=3:0:0", "drag from=2:0:0 to=3:0:0", "drag from=6:0:0 to=2:0:0",
     "drag from=6:0:0 to=3:1:0"},
    {"drag from=6:0:0 to=2:2:0", "drag from=2:0:0 to=2:2:0", "drag from=6:0:0 to=2:1:0",
     "drag from=2:2:0 card=0 to=2:1:0", "drag from=6:0:0 to=2:0:0"},
    {"press from=1:0:0", "drag from=4:0:0 to=3:2:0", "press from=1:0:0", "press from=1:0:0",
     "press from=1:0:0", "press from=1:0:0", "press from=1:0:0", "drag from=4:0:0 to=2:0:0",
     "drag from=4:0:0 to=2:0:0", "drag from=4:0:0 to=3:2:0", "press from=1:0:0", "press from=1:0:0",
     "press from=1:0:0", "press from=1:0:0", "press from=1:0:0", "press from=1:0:0",
     "drag from=4:0:0 to=3:2:0"},
    {"press from=1:0:0", "press from=1:0:0", "press from=1:0:0", "drag from=4:0:0 to=2:3:0",
     "drag from=4:0:0 to=2:2:0"},
    {"drag from=4:0:0 to=3:2:0", "run 6.5", "run 3.5", "drag from=2:2:0 to=3:2:0", "run 3.5",
     "drag from=2:1:0 to=3:2:0", "drag from=2:0:0 to=3:2:0", "run 3.5", "drag from=2:0:0 to=2:2:0",
     "drag from=2:0:0 to=3:2:0", "drag from=2:1:0 card=1 to=2:0:0", "drag from=2:1:0 to=3:2:0"},
    {"press from=1:0:0", "drag from=4:0:0 to=3:0:0", "run 3.5", "drag from=3:0:0 to=2:3:0",
     "drag from=6:0:0 to=2:3:0", "drag from=6:0:0 to=2:1:0", "drag from=2:0:0 card=0 to=2:1:0",
     "drag from=6:0:0 to=2:0:0"},
};

class ThirteenCourse : public CourseRunnerTest {
protected:
    void SetUp() override {
        CourseRunnerTest::SetUp();
        course.programCourse = 2;
    }

    void run(const std::string& command) {
        std::vector<std::string> words;
        std::stringstream in(command);
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
        std::string failure;
        EXPECT_TRUE(runCommand(words, failure)) << command << ": " << failure;
    }

    // A fresh course on the same deal, at the start of lesson `lesson` (1-based): the lessons
    // before it skipped at their first step.
    void startAt(int32_t lesson) {
        qv::wfSrand(kSeed);
        run("start");
        for (int32_t l = 1; l < lesson; ++l) {
            run("skip");
            run("yes");
            run("next");
        }
        ASSERT_EQ(manager->getCurrentIndex(), lesson - 1);
    }

    void playStep(int32_t lesson, int32_t step) {
        run(kLessonSteps[size_t(lesson - 1)][size_t(step - 1)]);
        run("run 1");
    }

    void playLesson(int32_t lesson) {
        for (size_t s = 1; s <= kLessonSteps[size_t(lesson - 1)].size(); ++s) {
            playStep(lesson, int32_t(s));
        }
        run("run 1");
    }

    // Every pile of every player and the shared foundations: cards bottom up with their faces.
    std::string table() const {
        std::string out;
        auto write = [&out](const CMNPile* pile) {
            out += std::to_string(pile->type) + "/" + std::to_string(pile->pileIndex) + ":";
            for (int32_t i = 0; i < pile->getNumCards(); ++i) {
                const CMNCard* c = pile->getCardAt(i);
                out += " " + std::to_string(c->rank) + "." + std::to_string(c->suit) +
                       (c->faceUp ? "u" : "d");
            }
            out += "\n";
        };
        for (int32_t p = 0; p < game->getPlayerCount(); ++p) {
            for (const CMNPile* pile : game->getPlayer(p)->allPiles()) {
                write(pile);
            }
        }
        for (int32_t f = 0; CMNPile* pile = game->getPile(ePileFoundation, f, nullptr); ++f) {
            write(pile);
        }
        return out;
    }

    // The table a played-out lesson leaves.
    std::string playedTable(int32_t lesson) {
        startAt(lesson);
        playLesson(lesson);
        EXPECT_TRUE(manager->getCurrentLesson()->completed) << "lesson " << lesson;
        return table();
    }
};

class ThirteenSkip : public ThirteenCourse, public testing::WithParamInterface<int32_t> {};

TEST_F(ThirteenCourse, PlaysThroughAsWritten) {
    playCourse("thirteen.course");
}

// Skipped before any step, a lesson leaves the table its played script leaves, and the next
// lesson plays through on it. The steps share one fixture: each starts the course afresh on
// the same deal.
TEST_P(ThirteenSkip, BeforeEveryStepLeavesThePlayedTableAndTheNextLessonCompletes) {
    const int32_t lesson = GetParam();
    const std::string played = playedTable(lesson);
    for (size_t step = 1; step <= kLessonSteps[size_t(lesson - 1)].size(); ++step) {
        SCOPED_TRACE("skipped before step " + std::to_string(step));
        startAt(lesson);
        for (int32_t s = 1; s < int32_t(step); ++s) {
            playStep(lesson, s);
        }
        ASSERT_EQ(manager->getCurrentLesson()->step, int32_t(step));
        run("skip");
        run("yes");
        run("run 2");  // a closing foundation turns over
        EXPECT_EQ(table(), played);
        run("next");
        playLesson(lesson + 1);
        EXPECT_TRUE(manager->getCurrentLesson()->completed);
    }
}

INSTANTIATE_TEST_SUITE_P(LessonsTheNextContinues, ThirteenSkip, testing::Range(1, 7),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "Lesson" + std::to_string(info.param);
                         });

TEST_F(ThirteenCourse, TheSkipQuestionHoldsAWaitThatRestartsAtThreeSeconds) {
    startAt(6);
    playStep(6, 1);
    run("skip");
    run("run 8");
    run("expect step=2 pile=3:2:0 count=4");
    run("no");
    run("run 2.9");
    run("expect step=2");
    run("run 0.2");
    run("expect step=3 pile=3:2:0 count=5 top=5:2");
}

TEST_F(ThirteenCourse, AStockClickCountsOnlyFromTheLocalPlayersId) {
    startAt(4);
    CMNPlayer impostor;
    impostor.index = 0;
    impostor.id = game->getPlayer(0)->id + 100;
    EXPECT_FALSE(manager->getCurrentLesson()->allowStockClick(&impostor));
    EXPECT_TRUE(manager->getCurrentLesson()->allowStockClick(game->getPlayer(0)));
    EXPECT_EQ(manager->getCurrentLesson()->step, 2);
}

TEST_F(ThirteenCourse, OnlyTheFirstTwoComputerPlayersMoveInTheScript) {
    startAt(6);
    CLILesson* lesson = manager->getCurrentLesson();
    CMNPile* waste = game->getPile(ePileWaste, 0, game->getPlayer(0));
    CMNPile* hearts = game->getPile(ePileFoundation, 2, nullptr);
    // The right card onto the right pile, by a player the script does not know.
    CMNPlayer stranger;
    stranger.index = 3;
    EXPECT_FALSE(lesson->allowMove(&stranger, waste, hearts, nullptr));
    EXPECT_EQ(lesson->step, 1);
    // Player 1's card while the script waits for the local player's.
    CMNPile* thirteen1 = game->getPile(ePileThirteen, 0, game->getPlayer(1));
    std::unique_ptr<CMNPile> five = thirteen1->takeCards(thirteen1->getNumCards() - 1);
    EXPECT_FALSE(lesson->allowMove(game->getPlayer(1), thirteen1, hearts, five.get()));
    thirteen1->moveAllFrom(*five);
    EXPECT_EQ(lesson->step, 1);
}

TEST_F(ThirteenCourse, TheSpyingLessonIsAShuffledGameTheComputerPlayersPlay) {
    startAt(8);
    EXPECT_FALSE(manager->opponentsScripted());
    const std::string dealt = table();
    // The solver plans on the calling thread, a batch a frame, so the play is repeatable.
    bool moved = false;
    for (int32_t frames = 0; frames < 1500 && !moved; ++frames) {
        solver.runBatch();
        frame();
        moved = table() != dealt;
    }
    EXPECT_TRUE(moved) << "the computer players did not move";
    run("expect state=2 completed=0 boxes=0");
}

}  // namespace
