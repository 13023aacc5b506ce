// The 13 Do Daz Uzavud course through the real host, headless: played through as a new player
// takes it, skipped before every step of the lessons whose table the next one continues, and
// the behaviours of its opponents and its spying lesson.
#include <gtest/gtest.h>

#include "support/course_runner.h"

namespace {

class ThirteenCourse : public CourseRunnerTest {};

TEST_F(ThirteenCourse, PlaysThroughAsWritten) {
    playCourse("thirteen.course");
}

}  // namespace
