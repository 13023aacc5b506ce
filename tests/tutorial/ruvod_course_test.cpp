// The Ruvod Adad course headless through the real host: played through, and skipped before
// each step of the lessons whose table the next lesson continues.
#include <gtest/gtest.h>

#include "golf_ruvod_course_play.h"

namespace {

class RuvodCourse : public qvtest::VariantCourseTest {};

TEST_F(RuvodCourse, PlaysThroughEveryLesson) {
    playFile("ruvod.course");
}

}  // namespace

namespace {

using qvtest::ContinuedLesson;

const std::vector<std::string> kSeriesSteps = {
    "drag from=10:0:0 to=11:1:0", "drag from=10:1:0 to=11:1:0", "drag from=10:0:0 to=11:1:0",
    "drag from=10:2:0 to=11:1:0", "drag from=10:2:0 to=11:2:0", "drag from=10:3:0 to=11:2:0",
    "drag from=10:2:0 to=11:2:0", "drag from=10:3:0 to=11:2:0"};
// The opponents' cards come by script: a step that waits for one is played by waiting.
const std::vector<std::string> kOpponentSteps = {"drag from=10:0:0 to=11:3:0", "run 6.5", "run 3.5",
                                                 "drag from=10:1:0 to=11:3:0", "run 3.5", "run 3.5",
                                                 "drag from=10:1:0 to=11:0:0"};
const std::vector<std::string> kRaceSteps = {
    "drag from=10:3:0 to=11:2:0", "drag from=10:3:0 to=11:2:0", "drag from=10:1:0 to=11:2:0",
    "drag from=10:0:0 to=11:2:0", "drag from=10:0:0 to=11:2:0", "drag from=10:2:0 to=11:2:0",
    "drag from=10:2:0 to=11:2:0"};

const ContinuedLesson kCommonStacks{
    "CommonStacks",
    4,
    0,
    {"drag from=10:1:0 to=11:0:0", "drag from=10:4:0 to=11:3:0", "drag from=10:4:0 to=11:0:0",
     "drag from=10:4:0 to=11:3:0", "drag from=10:4:0 to=11:0:0", "drag from=10:4:0 to=11:3:0"},
    kSeriesSteps};
const ContinuedLesson kFrogSeries{"FrogSeries", 4, 1, kSeriesSteps, kOpponentSteps};
const ContinuedLesson kOpponents{"Opponents", 4, 2, kOpponentSteps, kRaceSteps};

class RuvodSkipTable : public qvtest::SkipTableTest {};

TEST_P(RuvodSkipTable, LeavesThePlayedTableAndTheNextLessonCompletes) {
    runSkipTable();
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RuvodSkipTable,
                         ::testing::ValuesIn(qvtest::everyStep({kCommonStacks, kFrogSeries,
                                                                kOpponents})),
                         qvtest::skipCaseName);

}  // namespace
