// The 13 Do Daz Uzavud course's last three lessons: playing against the computer players (their
// cards played by the script after a wait), going out, and spying on an opponent's cards in a
// shuffled game the computer players play themselves.
#include "model/game_types.h"
#include "model/player.h"
#include "tutorial/thirteen_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

using namespace thirteen;

namespace {

// Indexes of the shared foundations that lesson 6's hearts and lesson 7's clubs are built on.
constexpr int32_t kHeartsFoundation = 2;
constexpr int32_t kClubsFoundation = 0;
// The first wait lets the player watch the table; the later ones are shorter.
constexpr double kFirstWaitSeconds = 6.0;
constexpr double kWaitSeconds = 3.0;

// Language keys of the hints; kWatch marks the foundation a computer player is about to play onto.
constexpr std::u16string_view kDrag = u"tutorial.clickAndDrag";
constexpr std::u16string_view kToHere = u"tutorial.toHere";
constexpr std::u16string_view kDoubleClick = u"tutorial.doubleClick";
constexpr std::u16string_view kWatch = u"tutorial.waitForPlayer";

// Piles of the local player, plus type-only matches that let a move come from or go to any column
// or any foundation.
const PileRef kThirteen = own(ePileThirteen);
const PileRef kWaste = own(ePileWaste);
const PileRef kAnyColumn = anyOf(ePileColumn);
const PileRef kAnyFoundation = anyOf(ePileFoundation);

PileRef column(int32_t index) {
    return own(ePileColumn, index);
}

// The thirteen pile of a given player; the scripts use 1 and 2 for the two computer players.
PileRef thirteenOf(int32_t player) {
    return own(ePileThirteen, 0, player);
}

// Both scripts start from the table the lesson before left (kContinue) instead of dealing;
// `continues` is true for lesson 6, whose table lesson 7 picks up, and false for lesson 7.
LessonScript opponentsScript(std::u16string_view titleKey, bool continues) {
    LessonScript script;
    script.titleKey = titleKey;
    script.gameType = eGameThirteen;
    script.players = kPlayers;
    script.setup = LessonSetup::kContinue;
    script.continues = continues;
    return script;
}

// Steps and catch-ups are parallel lists: catch-up i is the table change that stands in for step
// i. Each step pushes an entry, even an empty one, so the two stay aligned.
void add(LessonScript& script, StepRow row, std::vector<CatchUp> catchUp = {}) {
    script.steps.push_back(std::move(row));
    script.catchUps.push_back(std::move(catchUp));
}

Card heart(int32_t rank) {
    return Card{rank, kHearts};
}

// The local player plays the heart of that rank from a column onto the hearts' foundation.
StepRow heartFromColumn(CLITutorialManager& m, int32_t rank, HintRow first) {
    // The goal names the card and the one it goes onto; for rank 7 that is the 7 of hearts onto
    // the 6. The source is any column, so the move counts whichever column holds the card.
    const Card card = heart(rank);
    return cardMove(m.getDoubleClickOnCardText(rank, kHearts, rank - 1, kHearts), &card, kAnyColumn,
                    kAnyFoundation, std::move(first));
}

// countHint offset 0 gives a card index equal to the foundation's count when the step begins, one
// past its top. For a foundation of 5 hearts that is index 5, the empty place where the computer
// player's card will land.
StepRow opponentHeart(int32_t player, int32_t rank, double seconds) {
    return opponentPlay(player, heart(rank), kHeartsFoundation, seconds,
                        countHint(kWatch, foundation(kHeartsFoundation), 0));
}

LessonScript againstPlayersScript(CLITutorialManager& m) {
    LessonScript s = opponentsScript(u"lesson.playingAgainstMultiPlayers", true);
    const PileRef hearts = foundation(kHeartsFoundation);
    const Card four = heart(4);
    add(s,
        cardMove(m.getDoubleClickOnCardText(4, kHearts, 3, kHearts), &four, kWaste, kAnyFoundation,
                 hint(kDoubleClick, kWaste, 0, false, 1)),
        {moveTop(kWaste, hearts)});
    StepRow first = opponentHeart(1, 5, kFirstWaitSeconds);
    // The first wait points instead at the top card (offset -1), the 4 of hearts just played from
    // the waste.
    first.hints[0] = countHint(kWatch, hearts, -1);
    // Skipped, the computer player's top thirteen card goes onto hearts, as the script would play
    // it.
    add(s, first, {moveTop(thirteenOf(1), hearts)});
    add(s, opponentHeart(2, 6, kWaitSeconds), {moveTop(thirteenOf(2), hearts)});
    // Offset -1 points at column 2's top card, the 7 of hearts.
    add(s, heartFromColumn(m, 7, countHint(kDoubleClick, column(2), -1)),
        {moveTop(column(2), hearts)});
    add(s, opponentHeart(1, 8, kWaitSeconds), {moveTop(thirteenOf(1), hearts)});
    add(s, heartFromColumn(m, 9, countHint(kDoubleClick, column(1), -1)),
        {moveTop(column(1), hearts)});
    add(s, heartFromColumn(m, 10, countHint(kDoubleClick, column(0), -1)),
        {moveTop(column(0), hearts)});
    add(s, opponentHeart(2, 11, kWaitSeconds), {moveTop(thirteenOf(2), hearts)});
    // No card is named and anyAt tests only index, so any pile kind at index 0 may go to index 2.
    // Count 1 asks for the single rank-11 spade dragged into the empty column 2. Hint index 0 on
    // that empty column uses its next-card position.
    StepRow alone = cardMove(m.getDragCardToEmptyTabText(11, kSpades), nullptr, anyAt(0), anyAt(2),
                             countHint(kDrag, column(0), -1), hint(kToHere, column(2), 0));
    alone.count = 1;
    add(s, alone, {moveTop(column(0), column(2))});
    // With the spade gone, the queen of hearts is hinted at column 0's bottom card, index 0.
    add(s, heartFromColumn(m, 12, hint(kDoubleClick, column(0), 0)), {moveTop(column(0), hearts)});
    StepRow three =
        cardMove(m.getDragThreeCardsToEmptyTabText(12, kClubs, 11, kDiamonds, 10, kSpades), nullptr,
                 anyAt(1), anyAt(0), hint(kDrag, column(1), 1), hint(kToHere, column(0), 0));
    three.count = 3;
    add(s, three, {moveTop(column(1), column(0), 3)});
    // The king fills the foundation: it closes as it does in play.
    add(s, heartFromColumn(m, 13, hint(kDoubleClick, column(1), 0)),
        {moveTop(column(1), hearts), closeFoundation(hearts)});
    return s;
}

LessonScript winningScript(CLITutorialManager& m) {
    // Lesson 8 deals a new game: skipping this one only removes its hints.
    LessonScript s = opponentsScript(u"lesson.winningTheGame", false);
    const Card threeOfClubs{3, kClubs}, fourOfClubs{4, kClubs}, threeOfDiamonds{3, kDiamonds},
        kingOfDiamonds{13, kDiamonds}, eightOfClubs{8, kClubs};
    const PileRef clubs = foundation(kClubsFoundation);
    // Offset -1 points at the stock's top card.
    add(s, stockClick(textOf(m, u"lesson.clickStockToDeal3"),
                      countHint(u"tutorial.clickStock", own(ePileStock), -1)));
    add(s, cardMove(m.getDoubleClickOnCardText(3, kClubs, 2, kClubs), &threeOfClubs, kWaste,
                    kAnyFoundation, hint(kDoubleClick, kWaste, 2, false, 3)));
    // Step 3: the computer player 1 plays the 4 of clubs onto the clubs foundation after the wait.
    add(s,
        opponentPlay(1, fourOfClubs, kClubsFoundation, kWaitSeconds, countHint(kWatch, clubs, 0)));
    // The local player takes that 4 back off the clubs foundation onto the 5 of diamonds on column
    // 3. Column 3 then holds three cards, so the 4 lands at index 3, where the next step's hint
    // points.
    add(s, cardMove(m.getDragOneCardToOtherText(4, kClubs, 5, kDiamonds), nullptr,
                    own(ePileFoundation, kClubsFoundation), anyAt(3), hint(kDrag, clubs, 3),
                    countHint(kToHere, column(3), -1)));
    // Fixed indexes follow the thirteen pile down. The 3 of diamonds is on top, hinted by count.
    // The king of diamonds is next at index 1, then the 8 of clubs at index 0, whose move empties
    // the pile.
    add(s,
        cardMove(m.getDragOneCardToOtherText(3, kDiamonds, 4, kClubs), &threeOfDiamonds, kThirteen,
                 column(3), countHint(kDrag, kThirteen, -1), hint(kToHere, column(3), 3)));
    add(s, cardMove(m.getDragCardToEmptyTabText(13, kDiamonds), &kingOfDiamonds, kThirteen,
                    column(1), hint(kDrag, kThirteen, 1), hint(kToHere, column(1), 0)));
    // The hint at column 0's card 0 marks the whole column as the stack. Moving it leaves column 0
    // empty for the last card.
    add(s,
        cardMove(
            m.getDragThreeCardsToOtherText(12, kClubs, 11, kDiamonds, 10, kSpades, 13, kDiamonds),
            nullptr, anyAt(0), anyAt(1), hint(kDrag, column(0), 0), hint(kToHere, column(1), 0)));
    add(s,
        cardMove(m.getDragCardToEmptyTabAndWinText(8, kClubs), &eightOfClubs, kThirteen, column(0),
                 hint(kDrag, kThirteen, 0), hint(u"tutorial.toHereForWin", column(0), 0)));
    return s;
}

}  // namespace

ThirteenOpponentLesson::ThirteenOpponentLesson(LessonScript lessonScript,
                                               CLITutorialManager& manager,
                                               std::vector<WaitGoal> waitGoals)
    : ThirteenScriptedLesson(std::move(lessonScript), manager), waits(std::move(waitGoals)) {}

// Goals for wait steps are set on entry because they name the live table's computer player; a
// missing player gives an empty name. Several entries for one step each set the goal, so the last
// wins.
void ThirteenOpponentLesson::onStepEntered(int32_t number) {
    for (const WaitGoal& w : waits) {
        if (w.step != number) {
            continue;
        }
        CMNPlayer* p = host->player(w.player);
        setGoal(manager->getWaitForPlayerText(p != nullptr ? p->name : std::u16string(),
                                              w.card.rank, w.card.suit, w.onto.rank, w.onto.suit));
    }
}

// Step numbers count from 1 in the order the steps were added. Steps 2, 3, 5 and 8 are the
// opponentHeart waits, each naming the heart played and the heart it lands on.
CLILessonThirteenInMiddlePlayingAgainstMultiPlayers::
    CLILessonThirteenInMiddlePlayingAgainstMultiPlayers(CLITutorialManager& m)
    : ThirteenOpponentLesson(againstPlayersScript(m), m,
                             {{2, 1, heart(5), heart(4)},
                              {3, 2, heart(6), heart(5)},
                              {5, 1, heart(8), heart(7)},
                              {8, 2, heart(11), heart(10)}}) {}

CLILessonThirteenInMiddleWinningTheGame::CLILessonThirteenInMiddleWinningTheGame(
    CLITutorialManager& m)
    : ThirteenOpponentLesson(winningScript(m), m, {{3, 1, {4, kClubs}, {3, kClubs}}}) {}

// Only the title is set here; the deal comes from setupDeal.
CLILessonThirteenInMiddleSpyingOnOthers::CLILessonThirteenInMiddleSpyingOnOthers(
    CLITutorialManager& m) {
    setTitle(textOf(m, u"lesson.spyingOnOthers"));
}

void CLILessonThirteenInMiddleSpyingOnOthers::setupDeal() {
    // Nothing may be in the air, nor the solver planning on the old table, when it goes.
    host->settleTable();
    host->stopSolver();
    // An empty preset swaps no cards, so the shuffled deal stays as dealt.
    host->newPresetGame(kPlayers, eGameThirteen, [] {});
}
