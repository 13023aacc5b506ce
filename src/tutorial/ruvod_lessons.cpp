// The Ruvod Adad course's lessons, in their order; the spying lesson is in
// ruvod_lessons_spy.cpp.
#include "tutorial/ruvod_lessons.h"

#include <memory>

#include "foundation/app_clock.h"
#include "model/game_types.h"
#include "model/pile.h"
#include "model/player.h"
#include "tutorial/course_catalog.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace {

constexpr int32_t kDiamonds = 1, kHearts = 2, kClubs = 3, kSpades = 4;
constexpr int32_t kJack = 11, kQueen = 12, kKing = 13;

// Rank first, then suit, in the order the goal texts and steps take them.
struct Card {
    int32_t rank, suit;
};

// A hint on frog column `col` of the local player, or on a middle pile: at a fixed card
// index, or counted from the pile's size when the step begins (-1 the top card, 0 the place
// above it).
HintRow onColumn(const char16_t* key, int32_t col, int32_t index, bool fromCount = false) {
    // Both helpers look the pile up with player 0, the local player's side.
    return HintRow{key, PileRef{ePileFrogColumn, col, 0}, index, fromCount};
}

HintRow onMiddle(const char16_t* key, int32_t pile, int32_t index, bool fromCount = false) {
    return HintRow{key, PileRef{ePileFrogMiddle, pile, 0}, index, fromCount};
}

// One card of that player from frog column `col` onto middle pile `pile`: card, column and
// pile are all tested.
StepRow frogStep(int32_t player, Card card, int32_t col, int32_t pile, HintRow first = {},
                 HintRow second = {}) {
    // One card moves per step. The source column is on the given player's side, while the middle
    // pile is looked up with player 0, like every middle pile here.
    StepRow row;
    row.action = StepAction::kMove;
    row.playerIndex = player;
    row.card = std::make_pair(card.rank, card.suit);
    row.count = 1;
    row.source = PileRef{ePileFrogColumn, col, player};
    row.target = PileRef{ePileFrogMiddle, pile, 0};
    row.hints[0] = std::move(first);
    row.hints[1] = std::move(second);
    return row;
}

// A computer player's card, played by the script `delay` seconds after its step begins.
StepRow opponentStep(int32_t player, Card card, int32_t pile, double delay, HintRow first) {
    // Opponents play from their column 0 and take a single hint, which each use below places on
    // the target pile.
    StepRow row = frogStep(player, card, 0, pile, std::move(first));
    row.scripted = true;
    row.seconds = delay;
    return row;
}

// One catch-up per step: it moves the column's top card onto the pile, which is what the step's
// move does.
std::vector<CatchUp> playTop(int32_t player, int32_t col, int32_t pile) {
    return {CatchUp{CatchUp::kMove, PileRef{ePileFrogColumn, col, player},
                    PileRef{ePileFrogMiddle, pile, 0}, 1}};
}

// The cards and count are copied into the closure, and the manager builds the text only when
// showStepGoal calls it.
RuvodGoal squares(Card card, Card onto, int32_t count) {
    return [=](CLITutorialManager& m, TutorialHost&) {
        return m.getDragCardForSquaresText(card.rank, card.suit, onto.rank, onto.suit, count);
    };
}

// A player missing from the host gives an empty name, so the goal text is still built.
std::u16string nameOf(TutorialHost& host, int32_t index) {
    const CMNPlayer* p = host.player(index);
    return p != nullptr ? p->name : std::u16string();
}

// The opponent's name is fetched when the goal is built, not when the lesson is made.
RuvodGoal waitFor(int32_t player, Card card, Card onto) {
    return [=](CLITutorialManager& m, TutorialHost& h) {
        return m.getWaitForPlayerText(nameOf(h, player), card.rank, card.suit, onto.rank,
                                      onto.suit);
    };
}

RuvodGoal interrupt(Card card, Card onto, int32_t player) {
    return [=](CLITutorialManager& m, TutorialHost& h) {
        return m.getDragCardToInterruptSeriesText(card.rank, card.suit, onto.rank, onto.suit,
                                                  nameOf(h, player));
    };
}

// Every lesson here is a three-player Ruvod Adad game; continues is false for the race alone.
LessonScript frogScript(const char16_t* titleKey, LessonSetup setup, bool continues) {
    LessonScript script;
    script.titleKey = titleKey;
    script.gameType = eGameRuvodAdad;
    script.players = 3;
    script.setup = setup;
    script.continues = continues;
    return script;
}

// Lesson 1's deal. Player -1: the card is sought among the shared piles only and placed on
// the middle pile. Positions not named keep the shuffle.
const std::vector<CardPlacement> kCommonStacksDeal = {
    {kQueen, kHearts, ePileColumn, 0, 5, 0}, {kQueen, kSpades, ePileColumn, 0, 4, 0},
    {kJack, kClubs, ePileColumn, 0, 3, 0},   {3, kHearts, ePileColumn, 0, 2, 0},
    {4, kHearts, ePileColumn, 0, 1, 0},      {4, kSpades, ePileColumn, 1, 5, 0},
    {kKing, kClubs, ePileColumn, 1, 4, 0},   {8, kSpades, ePileColumn, 1, 3, 0},
    {5, kHearts, ePileColumn, 1, 2, 0},      {2, kHearts, ePileColumn, 1, 1, 0},
    {kJack, kSpades, ePileColumn, 2, 5, 0},  {2, kDiamonds, ePileColumn, 2, 4, 0},
    {2, kClubs, ePileColumn, 2, 3, 0},       {5, kClubs, ePileColumn, 2, 2, 0},
    {6, kSpades, ePileColumn, 2, 1, 0},      {1, kSpades, ePileColumn, 3, 5, 0},
    {3, kDiamonds, ePileColumn, 3, 4, 0},    {2, kSpades, ePileColumn, 3, 3, 0},
    {1, kClubs, ePileColumn, 3, 2, 0},       {8, kHearts, ePileColumn, 4, 5, 0},
    {5, kSpades, ePileColumn, 4, 4, 0},      {9, kHearts, ePileColumn, 4, 3, 0},
    {4, kDiamonds, ePileColumn, 4, 2, 0},    {10, kDiamonds, ePileColumn, 4, 1, 0},
    {5, kClubs, ePileFrogMiddle, 0, 0, -1},  {kJack, kDiamonds, ePileFrogMiddle, 1, 0, -1},
    {1, kHearts, ePileFrogMiddle, 2, 0, -1}, {7, kClubs, ePileFrogMiddle, 3, 0, -1},
    {10, kSpades, ePileColumn, 0, 5, 1},     {9, kHearts, ePileColumn, 0, 4, 1},
    {5, kHearts, ePileColumn, 0, 5, 2},      {4, kClubs, ePileColumn, 0, 4, 2},
};

}  // namespace

// Goals are indexed by step, with goal i belonging to step i + 1, so a step past the list's end
// shows no new goal.
RuvodScriptedLesson::RuvodScriptedLesson(LessonScript lessonScript, std::u16string titleText,
                                         std::vector<RuvodGoal> stepGoals, Options lessonOptions)
    : ScriptedLesson(std::move(lessonScript), std::move(titleText)),
      goals(std::move(stepGoals)),
      options(std::move(lessonOptions)) {}

// Step 0 comes before the first step and steps past the list have no goal, so both are skipped. A
// completed lesson, or a missing manager or host, skips too. On step 3 the goal shown is goals[2].
void RuvodScriptedLesson::showStepGoal() {
    if (!completed && step >= 1 && step <= static_cast<int32_t>(goals.size()) &&
        manager != nullptr && host != nullptr) {
        setGoal(goals[size_t(step - 1)](*manager, *host));
    }
}

void RuvodScriptedLesson::start() {
    if (getScript().setup != LessonSetup::kContinue) {
        // A new deal clears the table and every hint on it: the frog hint must not outlive it.
        manager->removeHint();
    }
    // showStepGoal runs after the base start, so it reads the step that call leaves current.
    ScriptedLesson::start();
    // The panel is raised for lessons with panelLeft and lowered again in finish under the same
    // option.
    if (options.panelLeft) {
        host->setLessonPanelHigh(true);
    }
    showStepGoal();
    if (options.frogHintAtStart) {
        showFrogHint();
    }
}

void RuvodScriptedLesson::showFrogHint() {
    // While the table is not loaded the flag stays set, and update calls this again each frame
    // until the hint can be placed.
    frogHintWaiting = !host->tableLoaded();
    if (!frogHintWaiting) {
        manager->showFrogHint(0);
    }
}

void RuvodScriptedLesson::update(float frameSeconds) {
    const StepRow* row = currentRow();
    // A scripted move row is driven here instead of by the base update, which does not run on
    // those frames.
    if (row != nullptr && !completed && row->action == StepAction::kMove && row->scripted) {
        playOpponentMove(*row);
    } else {
        ScriptedLesson::update(frameSeconds);
    }
    if (frogHintWaiting) {
        showFrogHint();
    }
}

bool RuvodScriptedLesson::allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target,
                                    CMNPile* stack) {
    // A refused move returns at once and leaves the goal and frog hint as they were. An accepted
    // one refreshes the goal for the step current after the base check, and with frogHintEachStep
    // places the frog hint again.
    if (!ScriptedLesson::allowMove(player, source, target, stack)) {
        return false;
    }
    showStepGoal();
    if (options.frogHintEachStep && !completed) {
        showFrogHint();
    }
    return true;
}

void RuvodScriptedLesson::playOpponentMove(const StepRow& row) {
    // Three checks hold the move back: the opponents are paused, this step's card was already
    // requested, or the clock has not reached nextScriptedMoveTime.
    if (scriptPaused || opponentMoveStep == step || gCurrentTime.load() < nextScriptedMoveTime) {
        return;
    }
    CMNPile* from = host->pile(row.source.type, row.source.index, row.source.player);
    CMNPile* to = host->pile(row.target.type, row.target.index, row.target.player);
    const int32_t at = step;
    // The top card, at index getNumCards() - 1, is requested; an empty or missing column skips the
    // request.
    if (from != nullptr && from->getNumCards() > 0 &&
        host->requestMove(row.playerIndex, from, to, from->getNumCards() - 1) && step == at) {
        // Recording at only while the step is unchanged stops the same card being requested every
        // frame. It also leaves a following scripted step free when the card already landed and
        // step moved on.
        opponentMoveStep = at;
    }
}

void RuvodScriptedLesson::applyFixUp() {
    const FrogFixUp& f = options.fixUp;
    // Squares are set first and for every listed player, even if the local player turns out to be
    // missing below.
    for (const auto& [index, square] : f.progress) {
        host->setProgressNow(index, square);
    }
    // Player 0 is the local player for the chain pile, the chain count and pile ownership.
    CMNPlayer* local = host->player(0);
    if (local == nullptr) {
        return;
    }
    // A chain pile index with no pile on the table leaves the chain pile as it was, but the chain
    // count is still written.
    if (CMNPile* chain = host->pile(ePileFrogMiddle, f.chainPile, 0)) {
        local->setChainPile(chain);
    }
    local->chainCount = f.chainCount;
    for (int32_t index : f.ownedPiles) {
        if (CMNPile* pile = host->pile(ePileFrogMiddle, index, 0)) {
            pile->setOwner(local);
        }
    }
}

void RuvodScriptedLesson::finish() {
    // Read before the base finish. Early means the player left before completing, with at least
    // one step begun, so leaving at step 0 or after completion applies no fix-up.
    const bool early = !completed && step >= 1;
    ScriptedLesson::finish();  // the catch-up moves, the hints, the texts
    // Skipping lesson 3 during its fourth step, for example, puts player 0 on square 27 and
    // players 1 and 2 on square 3 after the catch-up moves.
    if (early && options.fixUpOnEarlyFinish) {
        applyFixUp();
    }
    if (options.panelLeft) {
        host->setLessonPanelHigh(false);
    }
    if (options.removeFrogHintAtFinish) {
        // The pending flag is cleared with the hint so a later update does not place it again.
        frogHintWaiting = false;
        manager->removeHint();
    }
}

namespace {

const char16_t* const kDrag = u"tutorial.clickAndDrag";
const char16_t* const kToHere = u"tutorial.toHere";
const char16_t* const kWait = u"tutorial.waitForPlayer";

LessonScript commonStacksScript() {
    LessonScript s = frogScript(u"lesson.playingToCommonStacks", LessonSetup::kPresetDeal, true);
    // Lesson 1 is the only lesson here that lays out a preset deal; the others continue on the
    // table it leaves.
    s.placements = kCommonStacksDeal;
    struct Row {
        Card card;
        int32_t col, pile, colHint, pileHint;
    };
    // Each row gives the card, its column, the middle pile it goes to and a fixed hint index on
    // each. The first row sends the 4 of spades from column 1 to pile 0, with hints at index 5 and
    // index 0.
    const Row rows[] = {{{4, kSpades}, 1, 0, 5, 0},   {{8, kHearts}, 4, 3, 5, 0},
                        {{5, kSpades}, 4, 0, 4, 1},   {{9, kHearts}, 4, 3, 3, 1},
                        {{4, kDiamonds}, 4, 0, 2, 2}, {{10, kDiamonds}, 4, 3, 1, 2}};
    for (const Row& r : rows) {
        s.steps.push_back(frogStep(0, r.card, r.col, r.pile, onColumn(kDrag, r.col, r.colHint),
                                   onMiddle(kToHere, r.pile, r.pileHint)));
        // Catch-ups are pushed alongside the steps, one each and in the same order.
        s.catchUps.push_back(playTop(0, r.col, r.pile));
    }
    return s;
}

std::vector<RuvodGoal> commonStacksGoals() {
    return {squares({4, kSpades}, {5, kClubs}, 1),    squares({8, kHearts}, {7, kClubs}, 1),
            squares({5, kSpades}, {4, kSpades}, 1),   squares({9, kHearts}, {8, kHearts}, 1),
            squares({4, kDiamonds}, {5, kSpades}, 1), squares({10, kDiamonds}, {9, kHearts}, 1)};
}

LessonScript seriesScript() {
    LessonScript s = frogScript(u"lesson.playingFrogSeries", LessonSetup::kContinue, true);
    struct Row {
        Card card;
        int32_t col, pile;
    };
    // Four cards go onto pile 1, then four onto pile 2, each taken from the top of its column.
    const Row rows[] = {{{kQueen, kHearts}, 0, 1}, {{kKing, kClubs}, 1, 1},
                        {{kQueen, kSpades}, 0, 1}, {{kJack, kSpades}, 2, 1},
                        {{2, kDiamonds}, 2, 2},    {{1, kSpades}, 3, 2},
                        {{2, kClubs}, 2, 2},       {{3, kDiamonds}, 3, 2}};
    for (const Row& r : rows) {
        s.steps.push_back(frogStep(0, r.card, r.col, r.pile, onColumn(kDrag, r.col, -1),
                                   onMiddle(kToHere, r.pile, -1)));
        s.catchUps.push_back(playTop(0, r.col, r.pile));
    }
    return s;
}

std::vector<RuvodGoal> seriesGoals() {
    // The count in the goals climbs 1, 2, 3 along a pile and stays at 3 for the fourth card; it
    // starts again at 1 when play moves to pile 2.
    return {squares({kQueen, kHearts}, {kJack, kDiamonds}, 1),
            squares({kKing, kClubs}, {kQueen, kHearts}, 2),
            squares({kQueen, kSpades}, {kKing, kClubs}, 3),
            squares({kJack, kSpades}, {kQueen, kSpades}, 3),
            squares({2, kDiamonds}, {1, kHearts}, 1),
            squares({1, kSpades}, {2, kDiamonds}, 2),
            squares({2, kClubs}, {1, kSpades}, 3),
            squares({3, kDiamonds}, {2, kClubs}, 3)};
}

constexpr double kFirstOpponentDelay = 6.0;
constexpr double kOpponentDelay = 3.0;

LessonScript opponentsScript() {
    LessonScript s = frogScript(u"lesson.playingAgainstMultiPlayers", LessonSetup::kContinue, true);
    // The player's moves alternate with pairs of scripted cards. The player lays the jack of clubs
    // on pile 3, player 1 adds the 10 of spades and 9 of hearts, and the player breaks in with the
    // 8 of spades. Then player 2 plays twice on pile 0 and the player breaks in with the 5 of
    // hearts. Every hint counts from the pile's size when its step begins.
    s.steps = {
        frogStep(0, {kJack, kClubs}, 0, 3, onColumn(kDrag, 0, -1, true),
                 onMiddle(kToHere, 3, -1, true)),
        opponentStep(1, {10, kSpades}, 3, kFirstOpponentDelay, onMiddle(kWait, 3, -1, true)),
        opponentStep(1, {9, kHearts}, 3, kOpponentDelay, onMiddle(kWait, 3, 0, true)),
        frogStep(0, {8, kSpades}, 1, 3, onColumn(kDrag, 1, -1, true),
                 onMiddle(kToHere, 3, -1, true)),
        opponentStep(2, {5, kHearts}, 0, kOpponentDelay, onMiddle(kWait, 0, -1, true)),
        opponentStep(2, {4, kClubs}, 0, kOpponentDelay, onMiddle(kWait, 0, 0, true)),
        frogStep(0, {5, kHearts}, 1, 0, onColumn(kDrag, 1, -1, true),
                 onMiddle(kToHere, 0, 0, true)),
    };
    // One catch-up per step, in order. An opponent's catch-up plays from its column 0, the column
    // opponentStep uses.
    s.catchUps = {playTop(0, 0, 3), playTop(1, 0, 3), playTop(1, 0, 3), playTop(0, 1, 3),
                  playTop(2, 0, 0), playTop(2, 0, 0), playTop(0, 1, 0)};
    return s;
}

std::vector<RuvodGoal> opponentsGoals() {
    // The waiting and interrupting goals name the opponent at index 1 or 2 through the host.
    return {
        squares({kJack, kClubs}, {10, kDiamonds}, 1), waitFor(1, {10, kSpades}, {kJack, kClubs}),
        waitFor(1, {9, kHearts}, {10, kSpades}),      interrupt({8, kSpades}, {9, kHearts}, 1),
        waitFor(2, {5, kHearts}, {4, kDiamonds}),     waitFor(2, {4, kClubs}, {5, kHearts}),
        interrupt({5, kHearts}, {4, kClubs}, 2)};
}

LessonScript raceScript() {
    LessonScript s = frogScript(u"lesson.racingToFinishLine", LessonSetup::kContinue, false);
    // Each first hint stands where lesson 1's deal put the card to play.
    s.steps = {
        frogStep(0, {2, kSpades}, 3, 2, onColumn(kDrag, 3, 3), onMiddle(kToHere, 2, -1, true)),
        frogStep(0, {1, kClubs}, 3, 2, onColumn(kDrag, 3, 2), onMiddle(kToHere, 2, 0, true)),
        frogStep(0, {2, kHearts}, 1, 2, onColumn(kDrag, 1, 1), onMiddle(kToHere, 2, 0, true)),
        frogStep(0, {3, kHearts}, 0, 2, onColumn(kDrag, 0, 2), onMiddle(kToHere, 2, 0, true)),
        frogStep(0, {4, kHearts}, 0, 2, onColumn(kDrag, 0, 1), onMiddle(kToHere, 2, 0, true)),
        frogStep(0, {5, kClubs}, 2, 2, onColumn(kDrag, 2, 2), onMiddle(kToHere, 2, 0, true)),
        frogStep(0, {6, kSpades}, 2, 2, onColumn(kDrag, 2, 1),
                 onMiddle(u"tutorial.toHereForWin", 2, 0, true)),
    };
    // The race lists no catch-ups, and raceOptions sets no fix-up.
    return s;
}

std::vector<RuvodGoal> raceGoals() {
    return {squares({2, kSpades}, {3, kDiamonds}, 1),
            squares({1, kClubs}, {2, kSpades}, 2),
            squares({2, kHearts}, {1, kClubs}, 3),
            squares({3, kHearts}, {2, kHearts}, 3),
            squares({4, kHearts}, {3, kHearts}, 3),
            squares({5, kClubs}, {4, kHearts}, 3),
            [](CLITutorialManager& m, TutorialHost&) {
                // The last goal uses the finish-line text instead of a square count, matching the
                // step's toHereForWin hint.
                return m.getDragCardForFinishLineText(6, kSpades, 5, kClubs);
            }};
}

RuvodScriptedLesson::Options commonStacksOptions() {
    RuvodScriptedLesson::Options o;
    o.panelLeft = true;
    o.frogHintAtStart = true;
    o.fixUpOnEarlyFinish = true;
    // An early finish of lesson 1 puts player 0 on square 6, sets chain pile 3 with count 1, and
    // gives player 0 piles 3 and 0.
    o.fixUp = FrogFixUp{{{0, 6}}, 3, 1, {3, 0}};
    return o;
}

RuvodScriptedLesson::Options seriesOptions() {
    RuvodScriptedLesson::Options o;
    o.panelLeft = true;
    o.frogHintAtStart = true;
    o.frogHintEachStep = true;
    o.fixUpOnEarlyFinish = true;
    // For lesson 2: square 24, chain pile 2 with count 4, and piles 2 and 1 owned.
    o.fixUp = FrogFixUp{{{0, 24}}, 2, 4, {2, 1}};
    return o;
}

RuvodScriptedLesson::Options opponentsOptions() {
    RuvodScriptedLesson::Options o;
    o.frogHintAtStart = true;  // it stays up through the race
    o.fixUpOnEarlyFinish = true;
    // Lesson 3 also moves both opponents to square 3, and sets chain pile 0 with count 1.
    o.fixUp = FrogFixUp{{{0, 27}, {1, 3}, {2, 3}}, 0, 1, {0, 3}};
    return o;
}

RuvodScriptedLesson::Options raceOptions() {
    RuvodScriptedLesson::Options o;
    o.panelLeft = true;
    // Only the race removes the frog hint at finish; it places none itself.
    o.removeFrogHintAtFinish = true;
    return o;
}

}  // namespace

CLILessonSpeedFrogPlayingToCommonStacks::CLILessonSpeedFrogPlayingToCommonStacks(
    std::u16string titleText)
    : RuvodScriptedLesson(commonStacksScript(), std::move(titleText), commonStacksGoals(),
                          commonStacksOptions()) {}

CLILessonSpeedFrogPlayingFrogSeries::CLILessonSpeedFrogPlayingFrogSeries(std::u16string titleText)
    : RuvodScriptedLesson(seriesScript(), std::move(titleText), seriesGoals(), seriesOptions()) {}

CLILessonSpeedFrogPlayingAgainstMultiPlayers::CLILessonSpeedFrogPlayingAgainstMultiPlayers(
    std::u16string titleText)
    : RuvodScriptedLesson(opponentsScript(), std::move(titleText), opponentsGoals(),
                          opponentsOptions()) {}

CLILessonSpeedFrogRacingToFinishLine::CLILessonSpeedFrogRacingToFinishLine(std::u16string titleText)
    : RuvodScriptedLesson(raceScript(), std::move(titleText), raceGoals(), raceOptions()) {}

void addRuvodLessons(CLITutorialManager& manager) {
    // Without a host the titles are empty strings; the keys match each script's titleKey.
    auto title = [&manager](const char16_t* key) {
        return manager.getHost() != nullptr ? manager.getHost()->text(key) : std::u16string();
    };
    // Lessons are added in course order, and the spying lesson comes last.
    manager.addLesson(std::make_unique<CLILessonSpeedFrogPlayingToCommonStacks>(
        title(u"lesson.playingToCommonStacks")));
    manager.addLesson(
        std::make_unique<CLILessonSpeedFrogPlayingFrogSeries>(title(u"lesson.playingFrogSeries")));
    manager.addLesson(std::make_unique<CLILessonSpeedFrogPlayingAgainstMultiPlayers>(
        title(u"lesson.playingAgainstMultiPlayers")));
    manager.addLesson(std::make_unique<CLILessonSpeedFrogRacingToFinishLine>(
        title(u"lesson.racingToFinishLine")));
    manager.addLesson(
        std::make_unique<CLILessonSpeedFrogSpyingOnOthers>(title(u"lesson.spyingOnOthers")));
}
