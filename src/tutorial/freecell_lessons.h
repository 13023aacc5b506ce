// The Freecell course's lessons: the first four teach the moves on one preset table (common
// stacks, building down, free cells, runs), the last three the other players (scripted
// opponents, spying on their areas while the solver plays them, and the short end game).
// Private to the tutorial library; freecell_lessons.cpp holds lessons 1 to 4 and the course,
// freecell_lessons_opponents.cpp lessons 5 to 7.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/scripted_lesson.h"
#include "tutorial/spy_lesson.h"

class CLITutorialManager;

// What every Freecell lesson answers beyond its script: the camera may always zoom, and the
// game is never shown as paused.
class FreecellLesson : public ScriptedLesson {
public:
    FreecellLesson(CLITutorialManager& manager, LessonScript script);

    bool allowZoomIn(int32_t /*playerIndex*/) override { return true; }
    void onZoomOut() override {}
    bool isGamePaused() override { return false; }
};

class CLILessonFreecellPlayingToCommonStacks : public FreecellLesson {
public:
    explicit CLILessonFreecellPlayingToCommonStacks(CLITutorialManager& manager);
};

class CLILessonFreecellBuildingTabStacks : public FreecellLesson {
public:
    explicit CLILessonFreecellBuildingTabStacks(CLITutorialManager& manager);
};

class CLILessonFreecellPlayingFreecells : public FreecellLesson {
public:
    explicit CLILessonFreecellPlayingFreecells(CLITutorialManager& manager);
};

class CLILessonFreecellShortcutMoves : public FreecellLesson {
public:
    explicit CLILessonFreecellShortcutMoves(CLITutorialManager& manager);
};

class CLILessonFreecellPlayingAgainstMultiPlayers : public FreecellLesson {
public:
    explicit CLILessonFreecellPlayingAgainstMultiPlayers(CLITutorialManager& manager);
};

// No step script: the solver plays the computer players on the table lesson 5 left while the
// player zooms onto player 1's area and holds the button five seconds, then player 2's.
class CLILessonFreecellSpyingOnOthers : public SpyLesson {
public:
    explicit CLILessonFreecellSpyingOnOthers(CLITutorialManager& manager);
    void setupDeal() override;
};

class CLILessonFreecellWinningTheGame : public FreecellLesson {
public:
    explicit CLILessonFreecellWinningTheGame(CLITutorialManager& manager);
};

// The name of the game's player with that index (empty when there is none).
std::u16string freecellPlayerName(CLITutorialManager& manager, int32_t playerIndex);

// The pieces the Freecell scripts are written with.
namespace freecell {

// The local player's column and free cell, a player's own, the shared foundation.
PileRef column(int32_t k, int32_t player = 0);
PileRef freeCell(int32_t k, int32_t player = 0);
PileRef foundation(int32_t k);
// Tests of one half: any foundation (a scripted move flies to foundation k), the source by
// its index only, any column as the source.
PileRef anyFoundation(int32_t k = 0);
PileRef sourceIndex(int32_t k);
PileRef anyColumn();

// A hint at a fixed card index, or at the pile's count plus `fromCount` when the step begins.
HintRow hintAt(std::u16string_view key, const PileRef& pile, int32_t cardIndex);
HintRow hintFromCount(std::u16string_view key, const PileRef& pile, int32_t fromCount);

// A move of one named card by a player, or of a number of cards whatever they are.
StepRow oneCard(int32_t rank, int32_t suit, const PileRef& source, const PileRef& target,
                int32_t player = 0);
StepRow cards(int32_t count, const PileRef& source, const PileRef& target);

CatchUp catchUp(const PileRef& source, const PileRef& target, int32_t count = 1);

// Appends the row with its goal (made when the step begins) and its catch-up, if any.
void addStep(LessonScript& script, StepRow row, std::function<std::u16string()> goal, HintRow first,
             HintRow second = {}, std::vector<CatchUp> catchUps = {});

}  // namespace freecell
