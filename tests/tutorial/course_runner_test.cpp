// Two test lessons played headless through the real host: every action kind, a refusal with
// its try-again box, the congratulations and continue, and a skip while a card is in the air
// that leaves the table the played lesson would have left.
#include <gtest/gtest.h>

#include <fstream>

#include "support/course_runner.h"
#include "support/temp_home.h"

namespace {

// The lessons of klondike_common_stacks.course with another play in place of its own.
std::string courseWith(const std::string& play, const std::string& folder) {
    std::ifstream in(std::string(QV_COURSES_DIR) + "/klondike_common_stacks.course");
    std::string text;
    for (std::string line; std::getline(in, line) && line != "play";) {
        text += line + "\n";
    }
    const std::string path = folder + "/course.course";
    std::ofstream(path) << text << "\nplay\n" << play;
    return path;
}

class CourseRunner : public CourseRunnerTest {
protected:
    void play(const std::string& commands) {
        const std::string path = courseWith(commands, home.path());
        std::string error;
        ASSERT_TRUE(readCourseFile(path, course, error)) << error;
        for (size_t i = 0; i < course.play.size(); ++i) {
            std::string failure;
            const bool ok = runCommand(course.play[i], failure);
            std::string command;
            for (const std::string& word : course.play[i]) {
                command += word + " ";
            }
            ASSERT_TRUE(ok) << command << ": " << failure;
        }
    }
};

TEST_F(CourseRunner, PlaysBothLessonsThroughEveryActionKind) {
    playCourse("klondike_common_stacks.course");
}

TEST_F(CourseRunner, SkippingWithACardInTheAirLeavesThePlayedTable) {
    play(R"(
start
drag from=2:0:0 to=3:0:0
run 1
expect step=2
drag from=2:1:0 to=3:0:0     # released: the two is flying
skip
expect state=2
yes
expect state=5 index=1
expect pile=3:0:0 count=2 top=2:1
expect pile=2:1:0 count=1
expect pile=4:0:0 count=3
run 2
expect pile=3:0:0 count=2 hints=0
)");
}

TEST_F(CourseRunner, DecliningTheSkipKeepsTheLessonAndScriptedMovesWaitThreeSeconds) {
    play(R"(
start
skip
no
expect state=2 step=1
skip
yes
next
run 0.5
skip       # the opponent's move would come at 1 s; the question holds it
run 2
no
run 2.9
expect step=1
run 2.5
expect step=2
)");
}

}  // namespace
