// The tutorial's courses: the lessons of each variant, in the order the lesson list shows them.
// Each variant's lessons live in their own file (klondike_lessons.cpp, freecell_lessons.cpp,
// thirteen_lessons.cpp, golf_lessons.cpp, ruvod_lessons.cpp).
#pragma once

#include <cstdint>

class CLITutorialManager;

// Adds the lessons of `gameType` to the manager; an unknown type adds none.
void buildTutorialCourse(CLITutorialManager& manager, int32_t gameType);

void addKlondikeLessons(CLITutorialManager& manager);
void addFreecellLessons(CLITutorialManager& manager);
void addThirteenLessons(CLITutorialManager& manager);
void addGolfLessons(CLITutorialManager& manager);
void addRuvodLessons(CLITutorialManager& manager);
