// The Klondike course's lessons (private to the course's files). Lessons 1 to 5 and 7 are
// step tables run by the lesson engine, with the tests and the catch-ups the engine's rows do
// not state kept beside them; lesson 6 is the shared spying lesson on the table lesson 5 left.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tutorial/scripted_lesson.h"
#include "tutorial/spy_lesson.h"

class CLITutorialManager;

// What a step accepts. Unset fields are not looked at.
struct KlondikeTest {
    // The players allowed to act, by index; with byId the local player is recognised by id.
    std::vector<int32_t> players{0};
    bool byId = false;
    // A single card of this rank and suit.
    std::optional<std::pair<int32_t, int32_t>> card;
    std::optional<int32_t> sourceType, sourceIndex, targetType, targetIndex;
};

// A step that finishing the lesson early plays at once when the player has not made it.
struct KlondikeCatchUp {
    enum Kind : int32_t { kMove, kDeal, kReload, kCloseFoundation };
    Kind kind = kMove;
    PileRef source;
    int32_t fromIndex = -1;  // the first card moved; -1 the top card
    PileRef target;
    bool turnUp = false;       // the source's new top card turns face up
    bool layoutWaste = false;  // the local waste is laid out, animated, afterwards
};

struct KlondikeStep {
    std::function<std::u16string()> goal;  // asked when the step begins
    StepRow row;  // hints, action and, for a scripted move, its piles and delay
    KlondikeTest test;
    std::vector<KlondikeCatchUp> catchUp;
};

// Shorthands the lesson tables are written in.
namespace klondike {

inline PileRef column(int32_t index, int32_t player = 0) {
    return {2, index, player};
}
inline PileRef stock() {
    return {1, 0, 0};
}
inline PileRef waste(int32_t player = 0) {
    return {4, 0, player};
}
inline PileRef foundation(int32_t index) {
    return {3, index, 0};
}
// A hint at a card index, or (fromCount) at the pile's count when the step begins plus `index`.
inline HintRow hint(std::u16string key, PileRef pile, int32_t index, bool fromCount,
                    int32_t fan = -1) {
    HintRow h;
    h.key = std::move(key);
    h.pile = pile;
    h.cardIndex = index;
    h.fromCount = fromCount;
    h.fan = fan;
    return h;
}
inline KlondikeCatchUp moveCards(PileRef source, int32_t fromIndex, PileRef target,
                                 bool turnUp = false, bool layoutWaste = false) {
    return {KlondikeCatchUp::kMove, source, fromIndex, target, turnUp, layoutWaste};
}
inline KlondikeCatchUp deal() {
    return {KlondikeCatchUp::kDeal, {}, -1, {}, false, false};
}
inline KlondikeCatchUp reload() {
    return {KlondikeCatchUp::kReload, {}, -1, {}, false, false};
}

// A step: its goal, its action with up to two hints, its tests and its catch-up.
inline KlondikeStep stepOf(std::function<std::u16string()> goal, StepAction action, HintRow first,
                           HintRow second, KlondikeTest test,
                           std::vector<KlondikeCatchUp> catchUp) {
    KlondikeStep s;
    s.goal = std::move(goal);
    s.row.action = action;
    s.row.hints[0] = std::move(first);
    s.row.hints[1] = std::move(second);
    s.test = std::move(test);
    s.catchUp = std::move(catchUp);
    return s;
}
// The step's scripted move: after `delay` seconds the player's pile's top card flies to the
// target.
inline KlondikeStep scripted(KlondikeStep s, int32_t player, PileRef source, PileRef target,
                             double delay) {
    s.row.playerIndex = player;
    s.row.source = source;
    s.row.target = target;
    s.row.seconds = delay;
    s.row.scripted = true;
    return s;
}
// The text of a lesson key; the name of a player of the table (empty when there is none).
std::u16string keyText(std::u16string_view key);
std::u16string playerNameOf(CLITutorialManager& manager, int32_t index);

}  // namespace klondike

class KlondikeLesson : public ScriptedLesson {
public:
    // `frame` names the title key and the set-up; its rows come from the steps.
    KlondikeLesson(LessonScript frame, std::u16string description,
                   std::vector<KlondikeStep> lessonSteps);

    void start() override;
    void finish() override;
    bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) override;
    bool allowStockClick(CMNPlayer* player) override;
    bool allowZoomIn(int32_t /*playerIndex*/) override { return true; }
    bool isGamePaused() override { return false; }

protected:
    bool accepts(const KlondikeTest& test, CMNPlayer* player, CMNPile* source, CMNPile* target,
                 CMNPile* stack) const;
    void playCatchUp(const KlondikeCatchUp& action);
    void showStepGoal();

    std::u16string descriptionText;
    std::vector<KlondikeStep> steps;

private:
    // The engine ends the step: the row's own player acts, every test of ours being made.
    bool acceptStep();
    static LessonScript withRows(LessonScript frame, const std::vector<KlondikeStep>& steps);
};

class CLILessonKlondikePlayingToCommonStacks : public KlondikeLesson {
public:
    explicit CLILessonKlondikePlayingToCommonStacks(CLITutorialManager& manager);
    void setupDeal() override;
};

class CLILessonKlondikeBuildingTabStacks : public KlondikeLesson {
public:
    explicit CLILessonKlondikeBuildingTabStacks(CLITutorialManager& manager);
};

class CLILessonKlondikeDealingFromStock : public KlondikeLesson {
public:
    explicit CLILessonKlondikeDealingFromStock(CLITutorialManager& manager);
};

class CLILessonKlondikeCyclingThroughStock : public KlondikeLesson {
public:
    explicit CLILessonKlondikeCyclingThroughStock(CLITutorialManager& manager);
};

class CLILessonKlondikePlayingAgainstMultiPlayers : public KlondikeLesson {
public:
    explicit CLILessonKlondikePlayingAgainstMultiPlayers(CLITutorialManager& manager);
};

// Zooming in on an opponent: press over a player's area and hold the button five seconds,
// player 1 first, then player 2, while the solver plays the computer players.
class CLILessonKlondikeSpyingOnOthers : public SpyLesson {
public:
    explicit CLILessonKlondikeSpyingOnOthers(CLITutorialManager& manager);
    void setupDeal() override;
};

class CLILessonKlondikeWinningTheGame : public KlondikeLesson {
public:
    explicit CLILessonKlondikeWinningTheGame(CLITutorialManager& manager);
    void setupDeal() override;
    bool allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target, CMNPile* stack) override;
    void finish() override { finishRemovingTwoHints(); }
};
