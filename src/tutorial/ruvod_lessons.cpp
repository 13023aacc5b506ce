// The Ruvod course's lessons, in their order.
#include "tutorial/course_catalog.h"

void addRuvodLessons(CLITutorialManager&) {}
