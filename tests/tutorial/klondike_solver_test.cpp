// Klondike lesson 6 lets the computer players play by themselves, planned on the solver's
// thread; a skip while one of their cards is in the air loses and doubles no card, and
// lesson 7 stops them before it rebuilds the table.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "klondike_course_fixture.h"

namespace {

class KlondikeSolver : public KlondikeCourseTest {
protected:
    // Each frame starts once the solver thread has caught up with what it was asked.
    void solverFrame() {
        EXPECT_TRUE(solver.waitUntilCaughtUp(std::chrono::seconds(20)));
        frame();
    }
    void expectEveryCardOnce() {
        const std::vector<const CMNCard*> cards = allCards();
        std::set<int32_t> ids;
        for (const CMNCard* c : cards) {
            EXPECT_TRUE(ids.insert(c->cardId).second) << "card " << c->cardId << " twice";
        }
        EXPECT_EQ(cards.size(), 156u);
    }
};

TEST_F(KlondikeSolver, OpponentsPlayInLessonSixAndASkipInFlightKeepsEveryCard) {
    ASSERT_TRUE(solver.startThread());
    loadCourse();
    skipTo(6);
    const std::string before = table();
    bool inFlight = false;
    for (int i = 0; i < 3000 && !inFlight; ++i) {
        solverFrame();
        inFlight = !game->flights().empty() && table() != before;
    }
    ASSERT_TRUE(inFlight) << "no computer player's card in the air";
    command("skip");
    command("yes");
    expectEveryCardOnce();
    command("next");
    EXPECT_TRUE(game->flights().empty());
    expectEveryCardOnce();
    command("expect index=6 step=1 pile=1:0:0 count=2 top=11:2");
    // Stopped: nothing moves any more but what the player plays.
    const std::string rebuilt = table();
    for (int i = 0; i < 150; ++i) {
        solverFrame();
    }
    EXPECT_EQ(table(), rebuilt);
    EXPECT_TRUE(solver.stopThread());
}

}  // namespace
