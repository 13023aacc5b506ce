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
