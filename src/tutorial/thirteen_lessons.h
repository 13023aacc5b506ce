// The 13 Do Daz Uzavud course: eight lessons on one live table. Lesson 1 lays out a preset deal
// for three players and lessons 2 to 7 continue it (a lesson skipped early plays the rest of
// its script at once, so the next one finds the table it expects); lesson 8 deals a shuffled
// game in which the computer players play and teaches spying on an opponent's cards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tutorial/lesson.h"
#include "tutorial/scripted_lesson.h"
#include "tutorial/spy_lesson.h"

class CLITutorialManager;

// The words the course's scripts are written in: cards, piles, hints, rows and catch-ups.
namespace thirteen {

inline constexpr int32_t kDiamonds = 1;
inline constexpr int32_t kHearts = 2;
inline constexpr int32_t kClubs = 3;
inline constexpr int32_t kSpades = 4;
// Every lesson's table has the local player and two computer players.
inline constexpr int32_t kPlayers = 3;

struct Card {
    int32_t rank, suit;
};

// The language text of a key through the manager's host; empty without one.
std::u16string textOf(CLITutorialManager& manager, std::u16string_view key);

// A pile of the local player (or of `player`) by kind and index.
PileRef own(int32_t type, int32_t index = 0, int32_t player = 0);
// A shared foundation by index.
PileRef foundation(int32_t index);
// Tested only by type: any column, any foundation. A scripted move flies to `index`.
PileRef anyOf(int32_t type, int32_t index = 0);
// Tested only by index, whatever the kind.
PileRef anyAt(int32_t index);

// A hint of the key on card `cardIndex` of the pile; `fromCount` counts from the pile's cards
// when the step begins.
HintRow hint(std::u16string_view key, PileRef pile, int32_t cardIndex, bool fromCount = false,
             int32_t fan = -1);
HintRow countHint(std::u16string_view key, PileRef pile, int32_t offset, int32_t fan = -1);

// A move of the local player: one named card, or (no card) any stack.
StepRow cardMove(std::u16string goal, const Card* card, PileRef from, PileRef to, HintRow first,
                 HintRow second = {});
StepRow stockClick(std::u16string goal, HintRow first);
// A computer player's card off its thirteen pile onto a foundation, played by the script
// after `seconds`.
StepRow opponentPlay(int32_t player, Card card, int32_t foundationIndex, double seconds,
                     HintRow first);

CatchUp moveTop(PileRef from, PileRef to, int32_t count = 1);
CatchUp dealThree();
CatchUp reload();
CatchUp closeFoundation(PileRef pile);

}  // namespace thirteen

// Lessons 1 to 7: a description set at start, play never on hold and zooming never refused.
class ThirteenScriptedLesson : public ScriptedLesson {
public:
    ThirteenScriptedLesson(LessonScript script, CLITutorialManager& manager,
                           std::u16string descriptionText = std::u16string());

    void start() override;
    // A stock click counts only when it is the local player's, told by the player's id.
    bool allowStockClick(CMNPlayer* player) override;
    bool isGamePaused() override { return false; }
    bool allowZoomIn(int32_t /*playerIndex*/) override { return true; }

private:
    std::u16string lessonDescription;
};

class CLILessonThirteenInMiddleRemove13InMiddleCards : public ThirteenScriptedLesson {
public:
    explicit CLILessonThirteenInMiddleRemove13InMiddleCards(CLITutorialManager& manager);
};

class CLILessonThirteenInMiddlePlayingToCommonStacks : public ThirteenScriptedLesson {
public:
    explicit CLILessonThirteenInMiddlePlayingToCommonStacks(CLITutorialManager& manager);
};

class CLILessonThirteenInMiddleBuildingTabStacks : public ThirteenScriptedLesson {
public:
    explicit CLILessonThirteenInMiddleBuildingTabStacks(CLITutorialManager& manager);
};

class CLILessonThirteenInMiddleDealingFromStock : public ThirteenScriptedLesson {
public:
    explicit CLILessonThirteenInMiddleDealingFromStock(CLITutorialManager& manager);
};

class CLILessonThirteenInMiddleCyclingThroughStock : public ThirteenScriptedLesson {
public:
    explicit CLILessonThirteenInMiddleCyclingThroughStock(CLITutorialManager& manager);

protected:
    // The reload step points where the stock's top card will lie: one below the waste's count.
    void onStepEntered(int32_t number) override;
};

// Lessons 6 and 7: the waits name the computer player of the live table.
class ThirteenOpponentLesson : public ThirteenScriptedLesson {
public:
    struct WaitGoal {
        int32_t step, player;
        thirteen::Card card, onto;
    };
    ThirteenOpponentLesson(LessonScript script, CLITutorialManager& manager,
                           std::vector<WaitGoal> waitGoals);

protected:
    void onStepEntered(int32_t number) override;

private:
    std::vector<WaitGoal> waits;
};

class CLILessonThirteenInMiddlePlayingAgainstMultiPlayers : public ThirteenOpponentLesson {
public:
    explicit CLILessonThirteenInMiddlePlayingAgainstMultiPlayers(CLITutorialManager& manager);
};

class CLILessonThirteenInMiddleWinningTheGame : public ThirteenOpponentLesson {
public:
    explicit CLILessonThirteenInMiddleWinningTheGame(CLITutorialManager& manager);
};

// Lesson 8: a shuffled game the computer players play; the player zooms in on player 1, holds
// for five seconds, then on player 2. Zooming is never refused: a wrong player or an early
// release asks for the same player again.
class CLILessonThirteenInMiddleSpyingOnOthers : public SpyLesson {
public:
    explicit CLILessonThirteenInMiddleSpyingOnOthers(CLITutorialManager& manager);
    void setupDeal() override;
};
