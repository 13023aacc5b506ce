// The program's Klondike course played headless through the real host: every lesson's goals,
// hints, refusals and tables as a new player meets them; a skip at any step of the lessons
// whose table the next one continues; the spy's hold; the end game's table.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "klondike_course_fixture.h"
#include "model/game_instance.h"
#include "tutorial/klondike_lessons.h"

namespace {

using KlondikeCourse = KlondikeCourseTest;

TEST_F(KlondikeCourse, PlaysEveryLessonThrough) {
    playCourse("klondike.course");
}

struct SkipCase {
    int lesson;
    int step;
};

class KlondikeSkip : public KlondikeCourseTest, public ::testing::WithParamInterface<SkipCase> {
protected:
    // A second game in the same test: the fixture torn down and set up afresh.
    void restart() {
        TearDown();
        root.children.clear();
        SetUp();
    }
};

// Skipped before any step, a lesson leaves the table its played end leaves, and the next
// lesson plays through on it.
TEST_P(KlondikeSkip, LeavesThePlayedTableAndTheNextLessonCompletes) {
    const auto [lesson, step] = GetParam();
    loadCourse();
    // The played table, once per lesson in this process: the deal and the play are seeded.
    static std::map<int, std::string> playedTables;
    if (playedTables.count(lesson) == 0) {
        play(0, lessonContinue(lesson) + 1);
        ASSERT_EQ(manager->getCurrentIndex(), lesson);
        command("run 1");  // a full stack's closing turn lands
        playedTables[lesson] = table();
        restart();
    }
    const std::string& played = playedTables[lesson];

    const size_t at = play(0, lessonContinue(lesson), [&] {
        const CLILesson* l = manager->getCurrentLesson();
        return manager->getCurrentIndex() == lesson - 1 && l != nullptr && l->step == step &&
               manager->getState() == TutorialCourse::eRunning;
    });
    ASSERT_LT(at, lessonContinue(lesson)) << "step " << step << " never came";
    command("skip");
    command("yes");
    command("expect state=5 index=" + std::to_string(lesson));
    command("run 1");
    EXPECT_EQ(table(), played);

    play(lessonBegin(lesson + 1), lessonContinue(lesson + 1));
    ASSERT_NE(manager->getCurrentLesson(), nullptr);
    EXPECT_TRUE(manager->getCurrentLesson()->completed);
}

std::vector<SkipCase> everyStep() {
    const int steps[] = {3, 5, 6, 10, 10};
    std::vector<SkipCase> cases;
    for (int lesson = 1; lesson <= 5; ++lesson) {
        for (int step = 1; step <= steps[lesson - 1]; ++step) {
            cases.push_back({lesson, step});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, KlondikeSkip, ::testing::ValuesIn(everyStep()),
                         [](const ::testing::TestParamInfo<SkipCase>& info) {
                             return "Lesson" + std::to_string(info.param.lesson) + "Step" +
                                    std::to_string(info.param.step);
                         });

}  // namespace
