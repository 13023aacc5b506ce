// The Freecell course's lessons, in their order.
#include "tutorial/course_catalog.h"

void addFreecellLessons(CLITutorialManager&) {}
