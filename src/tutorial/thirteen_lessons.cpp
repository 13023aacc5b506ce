// The Thirteen course's lessons, in their order.
#include "tutorial/course_catalog.h"

void addThirteenLessons(CLITutorialManager&) {}
