// The Freecell lessons' own behaviours, driven by the moves of the hand-written course file:
// a lesson skipped before any of its steps leaves the table playing it leaves, scripted
// opponents held by the skip question, the spy's hold and release, the solver's play and a
// skip while its cards fly, and the short end game that shows no results.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <map>
#include <sstream>
#include <thread>

#include "client/animated_move.h"
#include "client/card_stack.h"
#include "model/card.h"
#include "model/game_instance.h"
#include "model/pile.h"
#include "platform/random.h"
#include "support/course_runner.h"
#include "tutorial/freecell_lessons.h"

namespace {

constexpr uint32_t kSeed = 11;
constexpr int32_t kPlayers = 3;
constexpr int32_t kColumns = 8;
constexpr int32_t kFreeCells = 4;
constexpr int32_t kFoundations = 12;
constexpr int32_t kStepLessons = 4;

class FreecellLessons : public CourseRunnerTest {
protected:
    void SetUp() override {
        CourseRunnerTest::SetUp();
        std::string error;
        ASSERT_TRUE(readCourseFile(std::string(QV_COURSES_DIR) + "/freecell.course", course, error))
            << error;
        // The course's commands of each lesson: from "start" or "next" to the next "next".
        for (const auto& words : course.play) {
            if (words[0] == "start" || words[0] == "next") {
                lessons.emplace_back();
            } else if (!lessons.empty()) {
                lessons.back().push_back(words);
            }
        }
        ASSERT_EQ(lessons.size(), 7u);
    }

    void run(const std::vector<std::string>& words) {
        std::string failure;
        const bool ok = runCommand(words, failure);
        std::string command;
        for (const std::string& w : words) {
            command += w + " ";
        }
        ASSERT_TRUE(ok) << command << ": " << failure;
    }
    void run(const std::string& line) {
        std::vector<std::string> words;
        std::stringstream in(line);
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
        run(words);
    }

    // The course dealt anew, its lessons before `lesson` (1 to 7) skipped at once.
    void startAt(int32_t lesson) {
        qv::wfSrand(kSeed);
        run("start");
        for (int32_t i = 1; i < lesson; ++i) {
            run("skip");
            run("yes");
            run("next");
        }
    }

    // The lesson's commands of the course until its step reaches `untilStep`, or all of them.
    void playLesson(int32_t lesson, int32_t untilStep = INT_MAX) {
        for (const auto& words : lessons[size_t(lesson - 1)]) {
            if (manager->getCurrentLesson()->step >= untilStep) {
                return;
            }
            run(words);
            if (HasFatalFailure()) {
                return;
            }
        }
    }

    // Every pile of every player and the foundations: cards in order with their faces.
    std::string table() const {
        std::string out;
        auto add = [&](CMNPile* pile) {
            out += std::to_string(pile->type) + ":" + std::to_string(pile->pileIndex);
            out += static_cast<CLICardStack*>(pile)->visible ? " " : "(hidden) ";
            for (int32_t c = 0; c < pile->getNumCards(); ++c) {
                const CMNCard* card = pile->getCardAt(c);
                out += std::to_string(card->rank) + "/" + std::to_string(card->suit) +
                       (card->faceUp ? "+ " : "- ");
            }
            out += "\n";
        };
        for (int32_t p = 0; p < kPlayers; ++p) {
            CMNPlayer* player = game->getPlayer(p);
            for (int32_t k = 0; k < kColumns; ++k) {
                add(game->getPile(ePileColumn, k, player));
            }
            for (int32_t k = 0; k < kFreeCells; ++k) {
                add(game->getPile(ePileFreeCell, k, player));
            }
        }
        for (int32_t k = 0; k < kFoundations; ++k) {
            add(game->getPile(ePileFoundation, k, nullptr));
        }
        return out;
    }

    // How often each card (rank and suit) lies on the table.
    std::map<std::pair<int32_t, int32_t>, int32_t> cardCounts() const {
        std::map<std::pair<int32_t, int32_t>, int32_t> counts;
        std::stringstream in(table());
        for (std::string word; in >> word;) {
            const size_t slash = word.find('/');
            if (slash != std::string::npos) {
                ++counts[{std::stoi(word.substr(0, slash)), std::stoi(word.substr(slash + 1))}];
            }
        }
        return counts;
    }

    CLILessonFreecellSpyingOnOthers* spy() const {
        return dynamic_cast<CLILessonFreecellSpyingOnOthers*>(manager->getCurrentLesson());
    }

    std::vector<std::vector<std::vector<std::string>>> lessons;
};

// Skipping a step lesson before each of its steps leaves the table playing it through leaves,
// and the next lesson's course then plays through on that table.
struct SkipCase {
    int32_t lesson;
    int32_t steps;
};

class FreecellSkip : public FreecellLessons, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(FreecellSkip, BeforeEachStepLeavesThePlayedTableAndTheNextLessonCompletes) {
    const SkipCase c = GetParam();
    startAt(c.lesson);
    playLesson(c.lesson);
    ASSERT_FALSE(HasFatalFailure());
    const std::string played = table();
    for (int32_t step = 1; step <= c.steps; ++step) {
        SCOPED_TRACE("skipped before step " + std::to_string(step));
        startAt(c.lesson);
        playLesson(c.lesson, step);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(manager->getCurrentLesson()->step, step);
        run("skip");
        run("yes");
        run("expect state=5");
        EXPECT_EQ(table(), played);
        run("next");
        playLesson(c.lesson + 1);
        ASSERT_FALSE(HasFatalFailure());
    }
}

INSTANTIATE_TEST_SUITE_P(StepLessons, FreecellSkip,
                         ::testing::Values(SkipCase{1, 8}, SkipCase{2, 11}, SkipCase{3, 11},
                                           SkipCase{4, 5}),
                         [](const auto& info) {
                             return "Lesson" + std::to_string(info.param.lesson);
                         });

TEST_F(FreecellLessons, TheSkipQuestionHoldsTheOpponentAndClosingItWaitsThreeSeconds) {
    startAt(5);
    playLesson(5, 3);  // the eight of diamonds accepted: player 1 is awaited in 6 s
    run("run 1");
    run("skip");
    run("run 10");
    run("expect step=3 pile=3:1 count=8");
    run("no");
    run("run 2.9");
    run("expect step=3 pile=3:1 count=8");
    run("run 1.5");
    run("expect step=4 pile=3:1 count=9 top=9:1");
}

// The spy: zoom onto an area, hold the button, release.
TEST_F(FreecellLessons, TheSpyMovesOnOnlyAfterFiveSecondsOnTheRightPlayer) {
    struct Case {
        int32_t zoomOn;
        double hold;
        const char* goalWhileHeld;  // words of the goal just before the release
        int32_t stageAfter;
    };
    const Case cases[] = {
        {2, 5.2, "Click_over", 1},  // the wrong player: allowed, but counts for nothing
        {1, 2.0, "Keep_holding_for_3_more_seconds.", 1},
        {1, 4.4, "Keep_holding_for_1_more_second.", 1},
        {1, 4.9, "Keep_holding_for_1_more_second.", 1},
        {1, 5.1, "Release_the_button_to_zoom_back_out.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.zoomOn) + " held " + std::to_string(c.hold));
        startAt(6);
        ASSERT_NE(spy(), nullptr);
        EXPECT_EQ(spy()->getSpyStage(), 1);
        run("zoom player=" + std::to_string(c.zoomOn));
        run("run " + std::to_string(c.hold));
        EXPECT_EQ(spy()->isWrongPlayer(), c.zoomOn != 1);
        run(std::string("expect says=") + c.goalWhileHeld);
        run("unzoom");
        run("run 0.02");
        EXPECT_EQ(spy()->getSpyStage(), c.stageAfter);
        EXPECT_FALSE(spy()->completed);
        // A fresh request for the player now asked for, with the hint over that area.
        run("expect hints=1 boxes=0 says=Click_over");
    }
}

TEST_F(FreecellLessons, TheSolverPlaysTheComputerPlayersAndASkipMidFlightKeepsEveryCard) {
    solver.startThread();
    startAt(6);
    const std::string table6 = table();
    // The solver plans on its own thread in real time; the table's clock is virtual.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (table() == table6 && std::chrono::steady_clock::now() < deadline) {
        run("run 0.1");
        std::this_thread::yield();
    }
    ASSERT_NE(table(), table6) << "the computer players did not move";
    // A computer player's card in the air (moves onto common stacks land at once).
    while (game->flights().empty() && std::chrono::steady_clock::now() < deadline) {
        run("run 0.02");
        std::this_thread::yield();
    }
    ASSERT_FALSE(game->flights().empty()) << "no computer player's card flew";
    run("skip");
    run("yes");
    run("next");
    int32_t cards = 0;
    for (const auto& [card, count] : cardCounts()) {
        EXPECT_EQ(count, kPlayers) << card.first << "/" << card.second;
        cards += count;
    }
    EXPECT_EQ(cards, kPlayers * 52);
    EXPECT_TRUE(game->flights().empty());
    run("expect step=1 pile=5:3 count=1 top=10:2");
    solver.stopThread();
}

TEST_F(FreecellLessons, GoingOutInTheLastLessonShowsNoResults) {
    startAt(7);
    playLesson(7, 7);  // up to the jack of clubs, the last card, accepted
    ASSERT_FALSE(HasFatalFailure());
    run("run 3");
    run("expect completed=1 state=2");
    EXPECT_EQ(game->getGameState(), eGameStatePlay);
    for (int32_t k = 0; k < kColumns; ++k) {
        EXPECT_EQ(game->getPile(ePileColumn, k, game->getPlayer(0))->getNumCards(), 0);
    }
}

}  // namespace
