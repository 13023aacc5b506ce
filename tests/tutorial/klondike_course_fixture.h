// The Klondike course's own course file driven piece by piece: a lesson's commands, a skip at
// any step, the whole table as text to compare, and every card of the game to count.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "client/card_stack.h"
#include "model/card.h"
#include "model/pile.h"
#include "model/player.h"
#include "support/course_runner.h"
#include "tutorial/lesson.h"

class KlondikeCourseTest : public CourseRunnerTest {
protected:
    void loadCourse() {
        std::string error;
        ASSERT_TRUE(readCourseFile(std::string(QV_COURSES_DIR) + "/klondike.course", course, error))
            << error;
    }
    // The index of the n-th command with this verb (n from 1); the end when there is none.
    size_t nth(const std::string& verb, int n) const {
        for (size_t i = 0; i < course.play.size(); ++i) {
            if (course.play[i][0] == verb && --n == 0) {
                return i;
            }
        }
        return course.play.size();
    }
    // Lesson `lesson` (from 1) begins at "start" or at the "next" after the lesson before.
    size_t lessonBegin(int lesson) const {
        return lesson == 1 ? nth("start", 1) : nth("next", lesson - 1);
    }
    size_t lessonContinue(int lesson) const { return nth("continue", lesson); }

    // Plays commands from `from` up to `to` (exclusive), or until `stop` holds before one.
    template <class Stop>
    size_t play(size_t from, size_t to, Stop stop) {
        for (size_t i = from; i < to; ++i) {
            if (stop()) {
                return i;
            }
            std::string failure;
            if (!runCommand(course.play[i], failure)) {
                ADD_FAILURE() << "klondike.course:" << course.playLines[i] << ": " << failure;
                return course.play.size();
            }
        }
        return to;
    }
    size_t play(size_t from, size_t to) {
        return play(from, to, [] { return false; });
    }
    bool command(const std::string& line) {
        std::vector<std::string> words;
        std::string word;
        for (std::istringstream in(line); in >> word;) {
            words.push_back(word);
        }
        std::string failure;
        const bool ok = runCommand(words, failure);
        EXPECT_TRUE(ok) << line << ": " << failure;
        return ok;
    }
    // Lessons before `lesson` skipped at their first step, `lesson` running.
    void skipTo(int lesson) {
        command("start");
        for (int i = 1; i < lesson; ++i) {
            command("skip");
            command("yes");
            command("next");
        }
    }

    // Every pile of the table, card by card from the bottom with its face.
    std::string table() const {
        std::string text;
        auto add = [&text](const char* name, int32_t index, const CMNPile* pile) {
            if (pile == nullptr) {
                return;
            }
            text += std::string(name) + std::to_string(index) + ":";
            for (const CMNCard* c : pile->cards) {
                text += " " + std::to_string(c->rank) + "/" + std::to_string(c->suit) +
                        (c->faceUp ? "+" : "-");
            }
            text += "\n";
        };
        for (const auto& p : game->players) {
            text += "player " + std::to_string(p->index) + "\n";
            add("stock", 0, p->stock.get());
            add("waste", 0, p->waste.get());
            for (size_t i = 0; i < p->columns.size(); ++i) {
                add("column", int32_t(i), p->columns[i].get());
            }
        }
        for (size_t k = 0; k < game->foundations.size(); ++k) {
            add("foundation", int32_t(k), game->foundations[k].get());
        }
        return text;
    }

    // Every card of the game: on a pile or in a flying stack; each must be there once.
    std::vector<const CMNCard*> allCards() const {
        std::vector<const CMNCard*> cards;
        std::set<const CMNPile*> seen;
        auto add = [&](const CMNPile* pile) {
            if (pile != nullptr && seen.insert(pile).second) {
                cards.insert(cards.end(), pile->cards.begin(), pile->cards.end());
            }
        };
        for (const auto& p : game->players) {
            for (CMNPile* pile : p->allPiles()) {
                add(pile);
            }
        }
        for (const auto& pile : game->foundations) {
            add(pile.get());
        }
        for (CLIObject3D* o : game->renderList()) {
            if (auto* s = dynamic_cast<CLICardStack*>(o); s != nullptr && !s->dead) {
                add(s);
            }
        }
        return cards;
    }
};
