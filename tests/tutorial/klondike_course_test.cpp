// The program's Klondike course played headless through the real host: every lesson's goals,
// hints, refusals and tables as a new player meets them.
#include <gtest/gtest.h>

#include "support/course_runner.h"

namespace {

using KlondikeCourse = CourseRunnerTest;

TEST_F(KlondikeCourse, PlaysEveryLessonThrough) {
    playCourse("klondike.course");
}

}  // namespace
