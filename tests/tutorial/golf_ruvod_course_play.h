// Plays the Golf and Ruvod Adad courses through the course runner, with the checks these two
// courses need beyond the runner's own: bonus balls, frogs, chains, owners, the lesson panel's
// side, whole piles, the goal's cards, and a snapshot of the table to compare a skipped lesson
// with a played one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/resources.h"
#include "foundation/string_table_entry.h"
#include "model/card.h"
#include "model/pile.h"
#include "model/player.h"
#include "platform/random.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/bonus_ball.h"
#include "scene/hint_pointer.h"
#include "screens/message_dlg.h"
#include "screens/tutorial_lesson_dlg.h"
#include "support/course_runner.h"
#include "tutorial/golf_lessons.h"
#include "tutorial/ruvod_lessons.h"
#include "tutorial/scripted_lesson.h"

namespace qvtest {

// The program's host, with the lesson panel's side and the hold prompt kept for the checks.
class WatchedTutorialHost : public ClientTutorialHost {
public:
    using ClientTutorialHost::ClientTutorialHost;
    void setLessonPanelHigh(bool high) override {
        panelHigh = high;
        ClientTutorialHost::setLessonPanelHigh(high);
    }
    void showHoldButtonPrompt(double seconds) override {
        holdPrompt = seconds;
        ClientTutorialHost::showHoldButtonPrompt(seconds);
    }
    bool panelHigh = false;
    double holdPrompt = -1;
};

// Everything a skipped lesson must leave as the played one does: every card of every pile in
// order with its face, the frogs, the owners of the middle piles and the local chain pile.
inline std::string tableSnapshot(CLIGameInstance& game) {
    std::ostringstream out;
    auto pile = [&out](const char* name, const CMNPile* p) {
        if (p == nullptr) {
            return;
        }
        out << name << ":";
        for (int32_t i = 0; i < p->getNumCards(); ++i) {
            const CMNCard* c = p->getCardAt(i);
            out << " " << c->rank << "/" << c->suit << (c->faceUp ? "u" : "d");
        }
        out << "\n";
    };
    for (const auto& p : game.players) {
        out << "player " << p->index << " progress " << p->progress << "\n";
        for (const auto& c : p->columns) {
            pile("column", c.get());
        }
        pile("stock", p->stock.get());
        pile("waste", p->waste.get());
    }
    for (const auto& m : game.middlePiles) {
        CMNPlayer* owner = m->getOwner();
        out << "owner " << (owner != nullptr ? owner->index : -1) << " ";
        pile("middle", m.get());
    }
    if (!game.middlePiles.empty()) {
        CMNPile* chain = game.players.front()->getChainPile();
        out << "chain " << (chain != nullptr ? chain->pileIndex : -1) << "\n";
    }
    return out.str();
}

class VariantCourseTest : public CourseRunnerTest {
protected:
    void SetUp() override {
        CourseRunnerTest::SetUp();
        auto watched = std::make_unique<WatchedTutorialHost>(*game, solver);
        watchedHost = watched.get();
        tutorialHost = std::move(watched);
        manager->setHost(tutorialHost.get());
        // The goals are checked by the card names in them: the English table, as shipped.
        std::ifstream in(std::string(QV_COURSES_DIR) + "/../../../data-src/lang/english.txt");
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        auto table = std::make_unique<WFStringTableEntry>();
        table->setName(u"english.txt");
        table->loadFromTextBytes(text);
        textSlot = gResourceFile.addEntry(std::move(table));
    }
    void TearDown() override {
        solver.stopThread();
        CourseRunnerTest::TearDown();
        gResourceFile.removeEntry(textSlot);
    }

    // Plays the file's commands, stopping at the first command that cannot be made.
    void playFile(const std::string& name) {
        std::string error;
        ASSERT_TRUE(readCourseFile(std::string(QV_COURSES_DIR) + "/" + name, course, error))
            << error;
        ASSERT_GE(course.programCourse, 0);
        for (size_t i = 0; i < course.play.size(); ++i) {
            std::string failure;
            const bool ok = command(course.play[i], failure);
            EXPECT_TRUE(ok) << name << ":" << course.playLines[i] << ": " << failure;
            if (!ok && course.play[i][0] != "expect") {
                return;
            }
        }
    }

    // Commands given as text, one a line; "course <type>" may open them.
    void playText(const std::string& text) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            line = line.substr(0, line.find('#'));
            std::vector<std::string> words;
            std::istringstream split(line);
            for (std::string w; split >> w;) {
                words.push_back(w);
            }
            if (words.empty()) {
                continue;
            }
            if (words[0] == "course") {
                course.programCourse = std::stoi(words[1]);
                continue;
            }
            std::string failure;
            ASSERT_TRUE(command(words, failure)) << line << ": " << failure;
        }
    }

    int32_t liveBalls() const {
        int32_t n = 0;
        for (CLIObject3D* o : game->renderList()) {
            auto* ball = dynamic_cast<CLIBonusBall*>(o);
            n += ball != nullptr && !ball->dead && !ball->extraBall ? 1 : 0;
        }
        return n;
    }

    bool frogHintShown() const {
        CLIHintPointer* hint = manager->getFrogHint();
        return hint != nullptr && !hint->dead;
    }

    bool command(const std::vector<std::string>& w, std::string& failure) {
        if (w[0] == "hit") {
            for (CLIObject3D* o : game->renderList()) {
                auto* ball = dynamic_cast<CLIBonusBall*>(o);
                if (ball != nullptr && !ball->dead && !ball->extraBall) {
                    ball->onLeftButtonDown({}, {0, -1, 0}, {});
                    return true;
                }
            }
            failure = "no ball to hit";
            return false;
        }
        if (w[0] == "age") {  // that many flying balls expire on the next frame
            int32_t n = std::stoi(w.at(1));
            for (CLIObject3D* o : game->renderList()) {
                auto* ball = dynamic_cast<CLIBonusBall*>(o);
                if (n > 0 && ball != nullptr && !ball->dead && !ball->extraBall) {
                    ball->creationSecond -= 60;
                    --n;
                }
            }
            return n == 0;
        }
        if (w[0] == "run") {
            // Frames of 0.1 s: the lessons' waits run long, and every step is timed by the
            // clock, not by frames. Drawing is slow under the sanitizers: only while balls
            // fly, now and then, since a bonus ball expires when it is drawn.
            const double seconds = w.size() > 1 ? std::stod(w[1]) : kRunFrame;
            double drawn = 0;
            for (double t = 0; t < seconds - 1e-9; t += kRunFrame) {
                const double dt = std::min(kRunFrame, seconds - t);
                gCurrentTime = gCurrentTime.load() + dt;
                game->update();
                manager->update(float(dt));
                root.frameMoveTree(float(dt));
                MessageDlg::deleteClosedBoxes();
                if (solver.isThreadRunning()) {  // the thinking keeps up with the clock
                    solver.waitUntilCaughtUp(std::chrono::milliseconds(kSolverCatchUpMs));
                }
                if (t - drawn >= 0.5 && liveBalls() > 0) {
                    game->render();
                    drawn = t;
                }
            }
            if (liveBalls() > 0) {
                game->render();
            }
            return true;
        }
        if (w[0] == "solverthread") {  // the computer players think, as in the program
            return solver.startThread();
        }
        if (w[0] == "mark") {  // the frog pile's count, for a later "fed" check
            frogPileMark = game->frogPile ? game->frogPile->getNumCards() : -1;
            return true;
        }
        if (w[0] != "expect") {
            return runCommand(w, failure);
        }
        auto check = [&](const std::string& name, const std::string& actual) {
            const std::string want = optionOf(w, name);
            if (!want.empty() && want != actual) {
                failure += name + " is " + actual + ", not " + want + "; ";
            }
        };
        check("balls", std::to_string(liveBalls()));
        check("panel", watchedHost->panelHigh ? "30" : "400");
        check("froghint", frogHintShown() ? "1" : "0");
        check("gamestate", std::to_string(game->gameState));
        if (!optionOf(w, "fed").empty()) {  // the dealer fed middle piles since the mark
            const int32_t now = game->frogPile ? game->frogPile->getNumCards() : -1;
            check("fed", now >= 0 && now < frogPileMark ? "1" : "0");
        }
        if (!optionOf(w, "opponentsmoved").empty()) {  // a computer player's frog has moved
            bool moved = false;
            for (const auto& p : game->players) {
                moved = moved || (p->index > 0 && p->progress > 0);
            }
            check("opponentsmoved", moved ? "1" : "0");
        }
        check("solver", solver.isStarted() ? "1" : "0");
        check("shotclock", manager->showShotClockCount() ? "1" : "0");
        if (CLILesson* l = manager->getCurrentLesson()) {
            check("lstep", std::to_string(l->step));
            check("done", l->completed ? "1" : "0");
            check("held", l->paused ? "1" : "0");
            if (auto* spy = dynamic_cast<CLILessonSpeedFrogSpyingOnOthers*>(l)) {
                check("stage", std::to_string(spy->spyStage));
            }
            if (auto* balls = dynamic_cast<CLILessonGolfClickingOnBonusBalls*>(l)) {
                check("alive", std::to_string(balls->ballsAlive));
            }
        }
        const std::string progress = optionOf(w, "progress");  // player:square,...
        if (!progress.empty()) {
            std::string have;
            for (const auto& p : game->players) {
                have += (have.empty() ? "" : ",") + std::to_string(p->progress);
            }
            check("progress", have);
        }
        if (!optionOf(w, "chain").empty()) {  // the local chain pile (middle index)
            CMNPile* chain = game->getPlayer(0)->getChainPile();
            check("chain", std::to_string(chain != nullptr ? chain->pileIndex : -1));
        }
        check("chaincount", std::to_string(game->getPlayer(0)->chainCount));
        if (!optionOf(w, "owners").empty()) {  // owner index of each middle pile, -1 none
            std::string have;
            for (const auto& m : game->middlePiles) {
                CMNPlayer* owner = m->getOwner();
                have += (have.empty() ? "" : ",") + std::to_string(owner ? owner->index : -1);
            }
            check("owners", have);
        }
        if (!optionOf(w, "cards").empty()) {  // the whole pile, bottom first; ? any card
            CMNPile* p = pileOf(optionOf(w, "pile"));
            std::string have;
            const std::string want = optionOf(w, "cards");
            std::vector<std::string> wanted;
            std::istringstream in(want);
            for (std::string c; std::getline(in, c, ',');) {
                wanted.push_back(c);
            }
            for (int32_t i = 0; p != nullptr && i < p->getNumCards(); ++i) {
                const CMNCard* c = p->getCardAt(i);
                const bool any = size_t(i) < wanted.size() && wanted[size_t(i)] == "?";
                have += (i > 0 ? "," : "") +
                        (any ? std::string("?")
                             : std::to_string(c->rank) + ":" + std::to_string(c->suit));
            }
            check("cards", have);
        }
        if (!optionOf(w, "goalcards").empty()) {  // the goal names these cards
            std::istringstream in(optionOf(w, "goalcards"));
            for (std::string c; std::getline(in, c, ',');) {
                const size_t colon = c.find(':');
                const std::u16string text = gResourceManager.getRankOfSuitText(
                    std::stoi(c.substr(0, colon)), std::stoi(c.substr(colon + 1)));
                if (text.empty() || dialog->lessonText.find(text) == std::u16string::npos) {
                    failure += "the goal does not name " + c + " (" +
                               qv::utf16ToUtf8(dialog->lessonText) + "); ";
                }
            }
        }
        std::vector<std::string> rest = {w[0]};
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i].rfind("cards=", 0) != 0) {
                rest.push_back(w[i]);
            }
        }
        std::string own;
        const bool ok = runCommand(rest, own);
        failure += own;
        return ok && failure.empty();
    }

    static constexpr double kRunFrame = 0.1;
    int32_t frogPileMark = -1;
    static constexpr int kSolverCatchUpMs = 5000;
    WatchedTutorialHost* watchedHost = nullptr;
    int32_t textSlot = -1;
};

}  // namespace qvtest

namespace qvtest {

// One lesson whose table the next continues: the actions that play each of its steps, and
// the next lesson's, which must still complete after any skip.
struct ContinuedLesson {
    const char* name;
    int32_t courseType;
    int32_t index;  // in the course
    std::vector<std::string> steps;
    std::vector<std::string> nextSteps;
};

// Skipping a lesson before step `skipBefore` must leave the table that playing it through
// leaves, and the next lesson must then complete.
class SkipTableTest : public VariantCourseTest,
                      public ::testing::WithParamInterface<std::pair<ContinuedLesson, int32_t>> {
protected:
    // From a fresh deal (the fixture's seed again) to the start of the lesson: the lessons
    // before it are skipped at once.
    void reachLesson(const ContinuedLesson& lesson) {
        manager->setState(TutorialCourse::eOff);  // the tutorial left, as the game screen does
        qv::wfSrand(11);
        playText("course " + std::to_string(lesson.courseType) + "\nstart\n");
        for (int32_t i = 0; i < lesson.index; ++i) {
            playText("skip\nyes\nnext\n");
        }
        playText("expect index=" + std::to_string(lesson.index) + " step=1\n");
    }
    void playSteps(const std::vector<std::string>& steps, size_t count) {
        for (size_t i = 0; i < count && i < steps.size(); ++i) {
            playText(steps[i] + "\nrun 0.3\n");
        }
    }

    void runSkipTable() {
        const auto& [lesson, skipBefore] = GetParam();
        reachLesson(lesson);
        playSteps(lesson.steps, lesson.steps.size());
        playText("expect completed=1\nrun 0.1\ncontinue\nexpect state=5\n");
        const std::string played = tableSnapshot(*game);

        reachLesson(lesson);
        playSteps(lesson.steps, size_t(skipBefore - 1));
        playText("expect completed=0 step=" + std::to_string(skipBefore) + "\nskip\nyes\n");
        playText("expect state=5\n");
        EXPECT_EQ(tableSnapshot(*game), played);

        playText("next\n");
        playSteps(lesson.nextSteps, lesson.nextSteps.size());
        playText("expect completed=1\n");
    }
};

// Every step of each lesson, as test parameters.
inline std::vector<std::pair<ContinuedLesson, int32_t>> everyStep(
    const std::vector<ContinuedLesson>& lessons) {
    std::vector<std::pair<ContinuedLesson, int32_t>> out;
    for (const ContinuedLesson& l : lessons) {
        for (int32_t k = 1; k <= static_cast<int32_t>(l.steps.size()); ++k) {
            out.emplace_back(l, k);
        }
    }
    return out;
}

inline std::string skipCaseName(
    const ::testing::TestParamInfo<std::pair<ContinuedLesson, int32_t>>& info) {
    return std::string(info.param.first.name) + "Step" + std::to_string(info.param.second);
}

}  // namespace qvtest
