// The program's Freecell course played headless through the real host: every lesson's goals,
// hints and tables as the course file states them.
#include <gtest/gtest.h>

#include "support/course_runner.h"

namespace {

using FreecellCourse = CourseRunnerTest;

TEST_F(FreecellCourse, PlaysAllSevenLessonsThrough) {
    playCourse("freecell.course");
}

}  // namespace
