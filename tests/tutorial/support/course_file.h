// Hand-written course files for the runner: lessons in the lesson engine's terms, then the
// play that drives them. One statement a line, "#" starts a comment, words are separated by
// blanks and options are name=value:
//
//   lesson <title key> type=<t> players=<n> setup=continue|preset|shuffled|rearrange|solver
//          continues=<0|1> scripted=<0|1>
//   place <rank> <suit> <pile type> <pile index> <card index> <player>
//   step move|stock|wait|spy goal=<key> player=<i> id=<n> card=<rank>:<suit> count=<n>
//        from=<type>:<index>[:<player>] to=... seconds=<s> scripted=1
//        hint1=<key>@<pile>@<card> hint2=...   (card: top, n+<k>, n-<k> or a number;
//                                               an area hint: <key>@area@<k>)
//   catchup move from=<pile> to=<pile> count=<n> | deal player=<p> count=<n> |
//           reload player=<p> | layout from=<pile> | close from=<pile> |
//           frog player=<p> squares=<n>
//   play
//   <play commands, see course_runner.h>
#pragma once

#include <string>
#include <vector>

#include "tutorial/scripted_lesson.h"

struct CourseFile {
    // "course <game type>": the program's own course of that variant; no lesson lines then.
    int32_t programCourse = -1;
    std::vector<LessonScript> lessons;
    std::vector<std::vector<std::string>> play;  // each command as its words
    std::vector<int32_t> playLines;              // the file line of each command
};

// False, with the line and the reason in `error`, for a statement it does not know.
bool readCourseFile(const std::string& path, CourseFile& out, std::string& error);
// "2:3:1" as type 2, index 3, player 1 (player 0 when left out).
bool parsePileRef(const std::string& text, PileRef& out);
// Words split at blanks; "name=value" found by name.
std::string optionOf(const std::vector<std::string>& words, const std::string& name,
                     const std::string& fallback = std::string());
