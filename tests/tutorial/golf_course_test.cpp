// The Golf course headless through the real host: played through, and skipped before each
// step of the lessons whose table the next lesson continues.
#include <gtest/gtest.h>

#include "golf_ruvod_course_play.h"

namespace {

class GolfCourse : public qvtest::VariantCourseTest {};

TEST_F(GolfCourse, PlaysThroughEveryLesson) {
    playFile("golf.course");
}

}  // namespace

namespace {

using qvtest::ContinuedLesson;

const ContinuedLesson kSeries{
    "Series",
    3,
    0,
    {"press from=2:5:0", "press from=2:5:0", "press from=2:6:0", "press from=2:6:0",
     "press from=2:6:0", "press from=2:5:0"},
    {"press from=1:0:0", "press from=2:6:0", "press from=1:0:0", "press from=1:0:0",
     "press from=2:2:0", "press from=2:4:0", "press from=2:0:0", "press from=1:0:0",
     "press from=2:1:0", "press from=2:5:0", "press from=2:3:0", "press from=1:0:0",
     "press from=2:3:0"}};
const ContinuedLesson kStock{
    "Stock",
    3,
    1,
    kSeries.nextSteps,
    {"press from=2:1:0", "press from=2:3:0", "press from=1:0:0", "press from=2:2:0",
     "press from=2:3:0", "press from=1:0:0", "press from=2:1:0"}};

class GolfSkipTable : public qvtest::SkipTableTest {};

TEST_P(GolfSkipTable, LeavesThePlayedTableAndTheNextLessonCompletes) {
    runSkipTable();
}

INSTANTIATE_TEST_SUITE_P(EveryStep, GolfSkipTable,
                         ::testing::ValuesIn(qvtest::everyStep({kSeries, kStock})),
                         qvtest::skipCaseName);

}  // namespace
