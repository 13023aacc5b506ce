// The Golf course's lessons: playing a series onto the discard pile, turning cards from the
// stock, finishing a game, and the bonus balls. Private to golf_lessons.cpp and its tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tutorial/scripted_lesson.h"

// A goal sentence built when its step begins: card names come from the current language.
using GolfGoal = std::function<std::u16string(CLITutorialManager&)>;

// A Golf lesson on the step engine. The table never holds still (the balls and the shot
// clock run), and a stock click counts only when it is the local player's own, told by id.
class GolfScriptedLesson : public ScriptedLesson {
public:
    GolfScriptedLesson(LessonScript script, std::u16string titleText, std::vector<GolfGoal> goals);

    void start() override;
    bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) override;
    bool allowStockClick(CMNPlayer* player) override;
    bool isGamePaused() override { return false; }

private:
    void showStepGoal();

    std::vector<GolfGoal> goals;
};

class CLILessonGolfPlayingInSeriesGolf : public GolfScriptedLesson {
public:
    explicit CLILessonGolfPlayingInSeriesGolf(std::u16string titleText);
};

class CLILessonGolfDealingFromStock : public GolfScriptedLesson {
public:
    explicit CLILessonGolfDealingFromStock(std::u16string titleText);
};

// Clears most of the table the lesson before left into the discard pile, whatever the player
// did there: every take starts at a fixed card index.
class CLILessonGolfWinningTheGame : public GolfScriptedLesson {
public:
    explicit CLILessonGolfWinningTheGame(std::u16string titleText);
    void setupDeal() override;
    void finish() override { finishRemovingOneHint(); }
};

// Waves of five balls until one is hit; a wave that all flies away unhit opens the try-again
// box, and closing it (or declining the skip question) sends the next wave.
class CLILessonGolfClickingOnBonusBalls : public CLILesson {
public:
    static constexpr int32_t kBallsPerWave = 5;

    explicit CLILessonGolfClickingOnBonusBalls(std::u16string titleText);

    void start() override;
    void update(float frameSeconds) override;
    bool isGamePaused() override { return false; }
    bool opponentsScripted() const override { return false; }
    bool allowBonusBalls() override { return step == 1; }
    void setupDeal() override {}
    void onSkipDialogOpened() override { skipDialogOpen = true; }
    void onSkipDialogClosed() override;
    void onBonusBallExpired() override;
    void onBonusBallHit() override;
    void onTryAgainClosedHook() override { wave(); }

    // The balls the lesson counts as still flying; a new wave adds to them and spawns them all.
    int32_t ballsAlive = 0;
    bool skipDialogOpen = false;

private:
    void wave();
};
