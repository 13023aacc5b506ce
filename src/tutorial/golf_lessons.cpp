// The Golf course's lessons, in their order.
#include "tutorial/golf_lessons.h"

#include <algorithm>
#include <memory>

#include "model/game_types.h"
#include "model/pile.h"
#include "model/player.h"
#include "tutorial/course_catalog.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace {

// Suits are numbered 1 to 4 and the face cards 11 to 13, with the ace as rank 1. These are the
// values written into the placements and passed to the goal texts.
constexpr int32_t kDiamonds = 1, kHearts = 2, kClubs = 3, kSpades = 4;
constexpr int32_t kJack = 11, kQueen = 12, kKing = 13;

// Golf has one stock and one discard pile, both at index 0 for player 0. The third PileRef field
// is the player, which the column helper also leaves at 0.
const PileRef kStock{ePileStock, 0, 0};
const PileRef kDiscard{ePileDiscard, 0, 0};

PileRef column(int32_t index) {
    return PileRef{ePileColumn, index, 0};
}

// The local player's one card, whatever its pile: a golf column card can only go to the
// discard pile.
StepRow cardStep(int32_t rank, int32_t suit, int32_t col, int32_t hintIndex,
                 const char16_t* hintKey = u"tutorial.clickCard") {
    StepRow row;
    row.action = StepAction::kMove;
    row.playerIndex = 0;
    row.card = std::make_pair(rank, suit);
    row.count = 1;
    // The hint points at column col at card index hintIndex. The scripts count these indices from
    // 4, the top of a five-card column in the preset deal, down to 0. The row names the card by
    // rank and suit with a count of 1 and sets no source or target pile.
    row.hints[0] = HintRow{hintKey, column(col), hintIndex};
    return row;
}

// The stock's card `belowTop` places under its top one (0: the top card).
StepRow stockStep(int32_t belowTop) {
    StepRow row;
    row.action = StepAction::kStockClick;
    row.playerIndex = 0;
    // The hint's card index counts down from the stock's top: belowTop 0 gives -1 and belowTop 1
    // gives -2.
    row.hints[0] = HintRow{u"tutorial.clickStock", kStock, -1 - belowTop, true};
    return row;
}

// One catch-up that moves a single card from the column to the discard pile. Each scripted lesson
// lists its catch-ups one per step in step order, so playTop(col) sits where a card step on that
// column does.
std::vector<CatchUp> playTop(int32_t col) {
    return {CatchUp{CatchUp::kMove, column(col), kDiscard, 1}};
}

// One deal catch-up with no piles set, matching a stock-click step.
std::vector<CatchUp> turnStock() {
    return {CatchUp{CatchUp::kDeal, {}, {}, 1, 0}};
}

// Captures the four numbers by value. The card names are asked for only when the goal runs, so
// they follow the language current at that step.
GolfGoal onto(int32_t r1, int32_t s1, int32_t r2, int32_t s2) {
    return [=](CLITutorialManager& m) { return m.getClickOnCardToOtherText(r1, s1, r2, s2); };
}

// The key is a string literal with static storage, so the closure can keep the bare pointer. With
// no host the goal is empty.
GolfGoal textOf(const char16_t* key) {
    return [key](CLITutorialManager& m) {
        return m.getHost() != nullptr ? m.getHost()->text(key) : std::u16string();
    };
}

// Every Golf lesson is single-player on the Golf game type; only the title, the setup kind and
// whether the table carries over differ.
LessonScript golfScript(const char16_t* titleKey, LessonSetup setup, bool continues) {
    LessonScript script;
    script.titleKey = titleKey;
    script.gameType = eGameGolf;
    script.players = 1;
    script.setup = setup;
    script.continues = continues;
    return script;
}

// Lesson 1's deal: rows 13 and 14 both name the four of diamonds, so it ends at the bottom of
// column 0 and the card that lay there moves up one.
const std::vector<CardPlacement> kSeriesDeal = {
    {6, kHearts, ePileStock, 0, 15, 0},        {7, kSpades, ePileStock, 0, 14, 0},
    {3, kDiamonds, ePileStock, 0, 13, 0},      {kJack, kHearts, ePileStock, 0, 12, 0},
    {2, kClubs, ePileStock, 0, 11, 0},         {4, kSpades, ePileStock, 0, 2, 0},
    {kKing, kSpades, ePileStock, 0, 1, 0},     {2, kHearts, ePileStock, 0, 0, 0},
    {8, kSpades, ePileDiscard, 0, 0, 0},       {2, kSpades, ePileColumn, 0, 4, 0},
    {4, kClubs, ePileColumn, 0, 3, 0},         {kJack, kDiamonds, ePileColumn, 0, 2, 0},
    {4, kDiamonds, ePileColumn, 0, 1, 0},      {4, kDiamonds, ePileColumn, 0, 0, 0},
    {kQueen, kDiamonds, ePileColumn, 1, 4, 0}, {10, kDiamonds, ePileColumn, 1, 3, 0},
    {3, kSpades, ePileColumn, 1, 2, 0},        {3, kClubs, ePileColumn, 1, 1, 0},
    {1, kDiamonds, ePileColumn, 1, 0, 0},      {2, kDiamonds, ePileColumn, 2, 4, 0},
    {8, kHearts, ePileColumn, 2, 3, 0},        {10, kSpades, ePileColumn, 2, 2, 0},
    {1, kSpades, ePileColumn, 2, 1, 0},        {kQueen, kHearts, ePileColumn, 2, 0, 0},
    {kQueen, kSpades, ePileColumn, 3, 4, 0},   {1, kHearts, ePileColumn, 3, 3, 0},
    {5, kSpades, ePileColumn, 3, 2, 0},        {4, kHearts, ePileColumn, 3, 1, 0},
    {kKing, kHearts, ePileColumn, 3, 0, 0},    {1, kClubs, ePileColumn, 4, 4, 0},
    {9, kSpades, ePileColumn, 4, 3, 0},        {10, kHearts, ePileColumn, 4, 2, 0},
    {6, kClubs, ePileColumn, 4, 1, 0},         {9, kClubs, ePileColumn, 4, 0, 0},
    {7, kDiamonds, ePileColumn, 5, 4, 0},      {6, kSpades, ePileColumn, 5, 3, 0},
    {8, kDiamonds, ePileColumn, 5, 2, 0},      {kKing, kClubs, ePileColumn, 5, 1, 0},
    {6, kDiamonds, ePileColumn, 5, 0, 0},      {7, kClubs, ePileColumn, 6, 4, 0},
    {8, kClubs, ePileColumn, 6, 3, 0},         {9, kHearts, ePileColumn, 6, 2, 0},
    {5, kClubs, ePileColumn, 6, 1, 0},         {7, kHearts, ePileColumn, 6, 0, 0},
};

// Lesson 3 takes each column from this card index up, whatever lesson 2 left in it.
constexpr int32_t kEndGameTakes[7] = {0, 2, 1, 2, 0, 0, 0};
// setupDeal passes this to the stock's takeCards when the stock holds more cards than this number.
// The end-game script that follows has two stock-click steps.
constexpr int32_t kEndGameStockKept = 2;

}  // namespace

// Goals are indexed by step minus one. Each script here has as many goals as steps: 6, 13 and 7.
GolfScriptedLesson::GolfScriptedLesson(LessonScript lessonScript, std::u16string titleText,
                                       std::vector<GolfGoal> stepGoals)
    : ScriptedLesson(std::move(lessonScript), std::move(titleText)), goals(std::move(stepGoals)) {}

// Steps count from 1. Nothing changes when the lesson is done, the step is past the last goal or
// there is no manager. This runs after start and after each action the base class accepts, so the
// goal shown is the one for whichever step is current by then.
void GolfScriptedLesson::showStepGoal() {
    if (!completed && step >= 1 && step <= static_cast<int32_t>(goals.size()) &&
        manager != nullptr) {
        setGoal(goals[size_t(step - 1)](*manager));
    }
}

void GolfScriptedLesson::start() {
    ScriptedLesson::start();
    showStepGoal();
}

bool GolfScriptedLesson::allowMove(CMNPlayer* player, CMNPile* source, CMNPile* target,
                                   CMNPile* stack) {
    // The base class decides, and the goal is refreshed only for an accepted move.
    if (!ScriptedLesson::allowMove(player, source, target, stack)) {
        return false;
    }
    showStepGoal();
    return true;
}

bool GolfScriptedLesson::allowStockClick(CMNPlayer* player) {
    // Only the local player's clicks count, compared by id with player 0. A null player or a
    // missing local player is refused before the base class is asked.
    CMNPlayer* local = host->player(0);
    if (player == nullptr || local == nullptr || player->id != local->id ||
        !ScriptedLesson::allowStockClick(player)) {
        return false;
    }
    showStepGoal();
    return true;
}

namespace {

// The deal's discard pile starts with the eight of spades. The six plays run seven of diamonds
// onto it, six of spades onto that, then the seven and eight of clubs, the nine of hearts, and the
// eight of diamonds. They take the top cards of columns 5 and 6 from index 4 down.
LessonScript seriesScript() {
    LessonScript s = golfScript(u"lesson.playingInSeriesGolf", LessonSetup::kPresetDeal, true);
    s.placements = kSeriesDeal;
    s.steps = {cardStep(7, kDiamonds, 5, 4), cardStep(6, kSpades, 5, 3),
               cardStep(7, kClubs, 6, 4),    cardStep(8, kClubs, 6, 3),
               cardStep(9, kHearts, 6, 2),   cardStep(8, kDiamonds, 5, 2)};
    // One column play per step, on the same column as that step's card.
    s.catchUps = {playTop(5), playTop(5), playTop(6), playTop(6), playTop(6), playTop(5)};
    return s;
}

std::vector<GolfGoal> seriesGoals() {
    return {onto(7, kDiamonds, 8, kSpades), onto(6, kSpades, 7, kDiamonds),
            onto(7, kClubs, 6, kSpades),    onto(8, kClubs, 7, kClubs),
            onto(9, kHearts, 8, kClubs),    onto(8, kDiamonds, 9, kHearts)};
}

LessonScript stockScript() {
    // Continues from the table lesson 1 leaves, so the card indices assume the series was played.
    // For example, the five of clubs at index 1 of column 6 is the top card only after lesson 1
    // took indices 4 to 2.
    LessonScript s = golfScript(u"lesson.dealingFromStock", LessonSetup::kContinue, true);
    s.steps = {stockStep(0),
               cardStep(5, kClubs, 6, 1),
               stockStep(0),
               stockStep(1),  // the hint waits where the pending click leaves the top card
               cardStep(2, kDiamonds, 2, 4),
               cardStep(1, kClubs, 4, 4),
               cardStep(2, kSpades, 0, 4),
               stockStep(0),
               cardStep(kQueen, kDiamonds, 1, 4),
               cardStep(kKing, kClubs, 5, 1),
               cardStep(kQueen, kSpades, 3, 4),
               stockStep(0),
               cardStep(1, kHearts, 3, 3)};
    // Thirteen catch-ups, one per step: a deal for each stock step and a play from the card's
    // column for each card step.
    s.catchUps = {turnStock(), playTop(6),  turnStock(), turnStock(), playTop(2),
                  playTop(4),  playTop(0),  turnStock(), playTop(1),  playTop(5),
                  playTop(3),  turnStock(), playTop(3)};
    return s;
}

// The third goal asks for two stock clicks, covering the third and fourth steps, which are both
// stock clicks. The fourth goal repeats the one-more-click text.
std::vector<GolfGoal> stockGoals() {
    const GolfGoal oneMore = textOf(u"lesson.clickOnStockOneMoreTime");
    return {oneMore,
            onto(5, kClubs, 6, kHearts),
            [](CLITutorialManager& m) { return m.getClickOnStockMultipleTimesText(2); },
            oneMore,
            onto(2, kDiamonds, 3, kDiamonds),
            onto(1, kClubs, 2, kDiamonds),
            onto(2, kSpades, 1, kClubs),
            oneMore,
            onto(kQueen, kDiamonds, kJack, kHearts),
            onto(kKing, kClubs, kQueen, kDiamonds),
            onto(kQueen, kSpades, kKing, kClubs),
            oneMore,
            onto(1, kHearts, 2, kClubs)};
}

LessonScript endGameScript() {
    // Rearranges instead of continuing: setupDeal clears most of what lesson 2 left, this script
    // sets no catch-ups, and the table is not carried forward. The last step uses the win hint
    // key.
    LessonScript s = golfScript(u"lesson.winningTheGame", LessonSetup::kRearrange, false);
    s.steps = {cardStep(3, kClubs, 1, 1),
               cardStep(4, kHearts, 3, 1),
               stockStep(0),
               cardStep(kQueen, kHearts, 2, 0),
               cardStep(kKing, kHearts, 3, 0),
               stockStep(0),
               cardStep(1, kDiamonds, 1, 0, u"tutorial.clickCardAndWin")};
    return s;
}

std::vector<GolfGoal> endGameGoals() {
    const GolfGoal oneMore = textOf(u"lesson.clickOnStockOneMoreTime");
    // Goal i pairs with step i. The last goal uses the winning text for the ace of diamonds onto
    // the two of hearts.
    return {onto(3, kClubs, 4, kSpades),
            onto(4, kHearts, 3, kClubs),
            oneMore,
            onto(kQueen, kHearts, kKing, kSpades),
            onto(kKing, kHearts, kQueen, kHearts),
            oneMore,
            [](CLITutorialManager& m) {
                return m.getClickOnCardToOtherForWinText(1, kDiamonds, 2, kHearts);
            }};
}

}  // namespace

// Each constructor builds its script and goals fresh and passes the title through.
CLILessonGolfPlayingInSeriesGolf::CLILessonGolfPlayingInSeriesGolf(std::u16string titleText)
    : GolfScriptedLesson(seriesScript(), std::move(titleText), seriesGoals()) {}

CLILessonGolfDealingFromStock::CLILessonGolfDealingFromStock(std::u16string titleText)
    : GolfScriptedLesson(stockScript(), std::move(titleText), stockGoals()) {}

CLILessonGolfWinningTheGame::CLILessonGolfWinningTheGame(std::u16string titleText)
    : GolfScriptedLesson(endGameScript(), std::move(titleText), endGameGoals()) {}

void CLILessonGolfWinningTheGame::setupDeal() {
    // Nothing may be in the air while the cards change places.
    host->settleTable();
    // Without a discard or stock pile nothing moves, although the table has already been settled.
    CMNPile* discard = host->pile(ePileDiscard, 0, 0);
    CMNPile* stock = host->pile(ePileStock, 0, 0);
    if (discard == nullptr || stock == nullptr) {
        return;
    }
    // Each of columns 0 to 6 loses its cards from the fixed index up, but only when it has a card
    // at that index or beyond. For example, column 1 with four cards gives up indices 2 and 3,
    // while with two cards it keeps both.
    for (int32_t col = 0; col < 7; ++col) {
        CMNPile* pile = host->pile(ePileColumn, col, 0);
        if (pile != nullptr && kEndGameTakes[col] < pile->getNumCards()) {
            host->moveCardsNow(pile, discard, kEndGameTakes[col]);
        }
    }
    // Stock cards past the kept count are taken off, reversed and moved onto the discard pile. The
    // stock is laid out again only in that case, while the discard pile is laid out every time.
    if (kEndGameStockKept < stock->getNumCards()) {
        std::unique_ptr<CMNPile> turned = stock->takeCards(kEndGameStockKept);
        turned->reverse(true);
        discard->moveAllFrom(*turned);
        host->layoutPile(stock, false);
    }
    host->layoutPile(discard, true);
}

// Not scripted: the base lesson is default-built and only the title is set.
CLILessonGolfClickingOnBonusBalls::CLILessonGolfClickingOnBonusBalls(std::u16string titleText) {
    title = std::move(titleText);
}

void CLILessonGolfClickingOnBonusBalls::wave() {
    // Each wave puts the lesson back on step 1, adds five to the count and spawns the whole count;
    // from start, the first wave gives 5.
    step = 1;
    ballsAlive += kBallsPerWave;
    host->spawnBonusBalls(ballsAlive);
}

void CLILessonGolfClickingOnBonusBalls::start() {
    // The count is cleared before the first wave so it starts at exactly five.
    CLILesson::start();
    setGoal(host->text(u"lesson.clickOnBonusBalls"));
    ballsAlive = 0;
    wave();
}

void CLILessonGolfClickingOnBonusBalls::update(float /*frameSeconds*/) {
    // Try-again opens only on step 1, with the skip dialog closed and every counted ball gone.
    if (step == 1 && !skipDialogOpen && ballsAlive == 0) {
        showTryAgain();
    }
}

void CLILessonGolfClickingOnBonusBalls::onSkipDialogClosed() {
    // Closing the skip dialog sends the next wave.
    skipDialogOpen = false;
    wave();
}

void CLILessonGolfClickingOnBonusBalls::onBonusBallExpired() {
    // Clamped at zero so an extra expiry cannot make the count negative.
    ballsAlive = std::max(0, ballsAlive - 1);
}

void CLILessonGolfClickingOnBonusBalls::onBonusBallHit() {
    // Step 2 marks the lesson done. It also turns off allowBonusBalls and the try-again check,
    // since both look for step 1.
    step = 2;
    completed = true;
}

void addGolfLessons(CLITutorialManager& manager) {
    // Titles come from the host and are empty when there is none. The order of the addLesson calls
    // is the course order.
    auto title = [&manager](const char16_t* key) {
        return manager.getHost() != nullptr ? manager.getHost()->text(key) : std::u16string();
    };
    manager.addLesson(
        std::make_unique<CLILessonGolfPlayingInSeriesGolf>(title(u"lesson.playingInSeriesGolf")));
    manager.addLesson(
        std::make_unique<CLILessonGolfDealingFromStock>(title(u"lesson.dealingFromStock")));
    manager.addLesson(
        std::make_unique<CLILessonGolfWinningTheGame>(title(u"lesson.winningTheGame")));
    manager.addLesson(
        std::make_unique<CLILessonGolfClickingOnBonusBalls>(title(u"lesson.clickingOnBonusBalls")));
}
