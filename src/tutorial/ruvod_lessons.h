// The Ruvod Adad course's lessons: playing onto the common middle piles, frog series, the
// opponents' series and how to break them, the race to the finish line, and spying on the
// others. Private to ruvod_lessons*.cpp and their tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tutorial/scripted_lesson.h"
#include "tutorial/spy_lesson.h"

using RuvodGoal = std::function<std::u16string(CLITutorialManager&, TutorialHost&)>;

// What an early finish sets straight after its catch-up moves: the frogs' squares, the local
// player's chain pile (a middle pile) and chain count, and the middle piles the local player
// owns.
struct FrogFixUp {
    std::vector<std::pair<int32_t, int32_t>> progress;  // player index, square
    int32_t chainPile = -1;
    int32_t chainCount = 0;
    std::vector<int32_t> ownedPiles;
};

// A Ruvod Adad lesson on the step engine: goals built when their step begins (names and cards
// in the current language), the table never held, every stock click refused.
class RuvodScriptedLesson : public ScriptedLesson {
public:
    struct Options {
        bool panelLeft = false;         // the lesson panel stands left while it runs
        bool frogHintEachStep = false;  // the frog hint is placed again at every step
        bool frogHintAtStart = false;
        bool removeFrogHintAtFinish = false;
        bool fixUpOnEarlyFinish = false;
        FrogFixUp fixUp;
    };

    RuvodScriptedLesson(LessonScript script, std::u16string titleText, std::vector<RuvodGoal> goals,
                        Options options);

    void start() override;
    void finish() override;
    void update(float frameSeconds) override;
    bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) override;
    bool isGamePaused() override { return false; }

private:
    void showStepGoal();
    void applyFixUp();
    // The frog stands on the table once it is laid out: until then its hint waits.
    void showFrogHint();
    // The opponent's card of a scripted step, once its time has come. An opponent's card may
    // land in the same call, and its landing begins the next step: that step's move is still
    // to come.
    void playOpponentMove(const StepRow& row);

    std::vector<RuvodGoal> goals;
    Options options;
    bool frogHintWaiting = false;
    int32_t opponentMoveStep = 0;  // the step whose opponent card is on its way
};

class CLILessonSpeedFrogPlayingToCommonStacks : public RuvodScriptedLesson {
public:
    explicit CLILessonSpeedFrogPlayingToCommonStacks(std::u16string titleText);
};

class CLILessonSpeedFrogPlayingFrogSeries : public RuvodScriptedLesson {
public:
    explicit CLILessonSpeedFrogPlayingFrogSeries(std::u16string titleText);
};

// The computer players' series come by script; the lesson holds them while a box or the skip
// question is open.
class CLILessonSpeedFrogPlayingAgainstMultiPlayers : public RuvodScriptedLesson {
public:
    explicit CLILessonSpeedFrogPlayingAgainstMultiPlayers(std::u16string titleText);
};

class CLILessonSpeedFrogRacingToFinishLine : public RuvodScriptedLesson {
public:
    explicit CLILessonSpeedFrogRacingToFinishLine(std::u16string titleText);
};

// A new shuffled game that the computer players play freely: the player looks at player 1's
// area, then player 2's, holding the button down five seconds each time. The shot clock's
// count shows, and the table is not timed.
class CLILessonSpeedFrogSpyingOnOthers : public SpyLesson {
public:
    explicit CLILessonSpeedFrogSpyingOnOthers(std::u16string titleText);

    bool isTimedPlay() override { return false; }
    bool showShotClockCount() override { return true; }
    void setupDeal() override;
};
