// The lesson engine the lessons are written in: a lesson is a table set-up and a list of step
// rows. A row gives the goal, up to two hints and the action that ends the step: a move (with
// optional tests of the player, the moving card or count and the source and target piles), a
// stock click, a wait, or a spy (zoom onto a player's area and hold the button); a scripted
// opponent's move is a move row the script plays itself. Each row also lists its catch-up:
// what finishing the lesson early plays at once when the step has not been made, so that the
// next lesson finds the table its script expects.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tutorial/lesson.h"

// A pile by kind, index and owner (the player's index; shared piles ignore it).
struct PileRef {
    int32_t type = -1;
    int32_t index = 0;
    int32_t player = 0;
    bool isSet() const { return type >= 0; }
    // A test that leaves one side open: any pile of the kind, or any kind at the index (a
    // scripted move still flies to the pile that type and index name).
    bool anyIndex = false;
    bool anyType = false;
};

struct HintRow {
    std::u16string key;  // none when empty
    PileRef pile;
    int32_t cardIndex = -1;
    bool fromCount = false;  // the index is added to the pile's count when the step begins
    int32_t area = 0;
    int32_t fan = -1;
};

enum class StepAction : int32_t { kMove, kStockClick, kWait, kSpy };

struct StepRow {
    std::u16string goal;
    HintRow hints[2];
    StepAction action = StepAction::kMove;
    // Who acts: the player's index (the zone's owner for a spy), and optionally the id.
    int32_t playerIndex = 0;
    std::optional<int32_t> playerId;
    // The moving stack's bottom card (rank, suit) and size.
    std::optional<std::pair<int32_t, int32_t>> card;
    std::optional<int32_t> count;
    // Tested by type and index when set; a scripted move flies between them.
    PileRef source;
    PileRef target;
    // A wait's length, a spy's hold time, a scripted move's delay.
    double seconds = 0;
    bool scripted = false;
    // When set, the goal is made when the step begins (a text naming the players, say).
    std::function<std::u16string()> goalText;
};

struct CatchUp {
    enum Kind : int32_t { kMove, kDeal, kReload, kLayout, kClose, kFrogState, kReopen };
    Kind kind = kMove;
    PileRef source;  // moves, layouts, closing
    PileRef target;
    int32_t count = 1;  // cards moved from the top, cards dealt
    int32_t player = 0;
    int32_t squares = 0;
};

struct CardPlacement {
    int32_t rank, suit, pileType, pileIndex, cardIndex, player;
};

enum class LessonSetup : int32_t {
    kContinue,     // the table the lesson before left
    kPresetDeal,   // a new game with the placements made before the table is laid out
    kShuffled,     // a new shuffled game
    kRearrange,    // the cards on the table rearranged: placements and moves at once
    kStartSolver,  // the computer players plan on the unchanged table
};

struct LessonScript {
    std::u16string titleKey;
    int32_t gameType = 0;
    int32_t players = 1;
    LessonSetup setup = LessonSetup::kContinue;
    bool fillFoundations = false;  // before a rearrangement
    std::vector<CardPlacement> placements;
    std::vector<CatchUp> setupMoves;
    bool opponentsScripted = true;
    // The next lesson continues this table: an early finish plays the remaining catch-ups.
    bool continues = false;
    std::vector<StepRow> steps;
    std::vector<std::vector<CatchUp>> catchUps;  // one list per step row (may be shorter)
    int32_t difficulty = 0;  // a deal's difficulty; 0 leaves it to the host
};

class ScriptedLesson : public CLILesson {
public:
    ScriptedLesson(LessonScript script, std::u16string titleText);

    void start() override;
    void finish() override;
    void update(float frameSeconds) override;
    bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) override;
    bool allowStockClick(CMNPlayer* player) override;
    bool allowZoomIn(int32_t playerIndex) override;
    void onZoomOut() override;
    bool opponentsScripted() const override { return script.opponentsScripted; }
    void setupDeal() override;
    void pause() override { pauseScriptedOpponents(); }
    void resume() override { resumeScriptedOpponents(); }
    void onSkipDialogOpened() override { pause(); }
    void onSkipDialogClosed() override { resume(); }
    void onTryAgainShown() override { pause(); }
    void onTryAgainClosedHook() override { resume(); }

    const LessonScript& getScript() const { return script; }
    const StepRow* currentRow() const;
    bool isSpying() const { return spying; }

protected:
    // After a step's goal and hints are in place: a lesson may set what a row cannot hold
    // (a goal naming a player of the live table, a hint counted from another pile).
    virtual void onStepEntered(int32_t /*number*/) {}

private:
    void enterStep(int32_t number);
    void advance();
    void placeHints(const StepRow& row);
    bool matches(const StepRow& row, CMNPlayer* player, CMNPile* source, CMNPile* target,
                 CMNPile* stack) const;
    void playCatchUp(const CatchUp& action);
    CMNPile* pileOf(const PileRef& ref) const;

    LessonScript script;
    double waitUntil = 0;
    bool scriptedMoveMade = false;
    bool spying = false;
    bool spyHeld = false;
    double spyStart = 0;
};
