// Klondike lessons 1 to 4: the fixed three-player deal, playing to the common stacks, building
// the tableaus, dealing from the stock and cycling through it.
#include "model/game_types.h"
#include "tutorial/klondike_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

using namespace klondike;

namespace {

// Suit numbers as the deal rows and the tests use them; the second field of each fixed-deal row is
// one of these, so a row starting {1, 2, ...} is the ace of hearts.
constexpr int32_t kDiamonds = 1, kHearts = 2, kClubs = 3, kSpades = 4;
// Face-card ranks; the other cards use their own value and the ace is rank 1, as the first
// lesson's test singleCardToFoundation(1, kHearts, 0) shows.
constexpr int32_t kJack = 11, kQueen = 12, kKing = 13;

// Gives a lesson frame with only its title key set; the KlondikeLesson constructor fills the
// frame's rows from the step list, so no rows are written here.
LessonScript frameOf(const char16_t* titleKey) {
    LessonScript frame;
    frame.titleKey = titleKey;
    return frame;
}

// Rows 1 to 38 set the local player's cards for lessons 1 to 5; rows 39 to 42 the cards the
// scripted opponents of lesson 5 play.
const std::vector<CardPlacement>& fixedDeal() {
    // Each row is rank, suit, pile type, pile index, card index and player, in the order setupDeal
    // passes them on. Pile type 2 is a tableau column and 1 the stock, as column() and stock()
    // build them. For example the first row puts the ace of hearts at card 0 of the local player's
    // column 0, the card lesson 1 asks to be double-clicked, and the king of spades at card 6 of
    // column 6 is the card lesson 2 first drags to that emptied column.
    static const std::vector<CardPlacement> rows = {
        {1, 2, 2, 0, 0, 0},   {2, 2, 2, 1, 1, 0},   {3, 2, 2, 1, 0, 0},  {11, 4, 2, 2, 2, 0},
        {8, 3, 2, 2, 1, 0},   {9, 3, 2, 2, 0, 0},   {4, 1, 2, 3, 3, 0},  {4, 2, 2, 3, 2, 0},
        {1, 1, 2, 3, 1, 0},   {1, 4, 2, 3, 0, 0},   {2, 1, 2, 4, 4, 0},  {6, 3, 2, 4, 3, 0},
        {7, 3, 2, 4, 2, 0},   {10, 3, 2, 4, 1, 0},  {12, 3, 2, 4, 0, 0}, {6, 1, 2, 5, 5, 0},
        {8, 1, 2, 5, 4, 0},   {8, 2, 2, 5, 3, 0},   {13, 4, 2, 6, 6, 0}, {10, 2, 2, 6, 5, 0},
        {9, 4, 2, 6, 4, 0},   {12, 1, 2, 6, 3, 0},  {11, 3, 2, 6, 2, 0}, {13, 3, 2, 6, 1, 0},
        {7, 1, 2, 6, 0, 0},   {5, 3, 1, 0, 23, 0},  {4, 3, 1, 0, 22, 0}, {1, 3, 1, 0, 21, 0},
        {11, 1, 1, 0, 20, 0}, {8, 4, 1, 0, 18, 0},  {9, 1, 1, 0, 15, 0}, {3, 3, 1, 0, 14, 0},
        {2, 3, 1, 0, 13, 0},  {13, 2, 1, 0, 12, 0}, {13, 1, 1, 0, 9, 0}, {5, 1, 1, 0, 6, 0},
        {3, 1, 1, 0, 3, 0},   {12, 4, 1, 0, 0, 0},  {10, 3, 2, 5, 5, 1}, {6, 3, 2, 6, 6, 1},
        {12, 3, 2, 2, 2, 2},  {7, 3, 2, 4, 4, 2},
    };
    // A function-local static, built on the first call and kept for the program's life, which lets
    // setupDeal's callback hold the rows by reference.
    return rows;
}

// Indices only: whatever the pile rules let through from one pile to the other.
KlondikeTest between(int32_t sourceIndex, int32_t targetIndex, bool byId = false) {
    // No card and no pile types are set, so besides the default local player only the two pile
    // indices are compared; whether the move itself is legal is left to the pile rules.
    KlondikeTest t;
    t.byId = byId;
    t.sourceIndex = sourceIndex;
    t.targetIndex = targetIndex;
    return t;
}

// Leaving foundationIndex empty accepts the card on any foundation; lesson 1 pins only its first
// step, the ace, to foundation 0.
KlondikeTest singleCardToFoundation(int32_t rank, int32_t suit,
                                    std::optional<int32_t> foundationIndex = std::nullopt) {
    KlondikeTest t;
    t.card = std::pair{rank, suit};
    t.targetType = ePileFoundation;
    t.targetIndex = foundationIndex;
    return t;
}

// byId makes the local player recognised by id rather than by index; the source must be the waste,
// but the card is not looked at, so only where the waste card goes is tested.
KlondikeTest fromWaste(int32_t targetType, std::optional<int32_t> targetIndex) {
    KlondikeTest t;
    t.byId = true;
    t.sourceType = ePileWaste;
    t.targetType = targetType;
    t.targetIndex = targetIndex;
    return t;
}

// Only the acting player, matched by id, is checked; no card or pile field is set for a stock
// click.
KlondikeTest stockClick() {
    KlondikeTest t;
    t.byId = true;
    return t;
}

}  // namespace

// Lesson 1: three hearts go home, the ace first onto foundation 0. Each catch-up repeats the
// step's move, so finishing early leaves the table as if the player had made it; the second also
// turns up the card left on top of column 1.
CLILessonKlondikePlayingToCommonStacks::CLILessonKlondikePlayingToCommonStacks(
    CLITutorialManager& m)
    : KlondikeLesson(
          frameOf(u"lesson.playingToCommonStacks"),
          u"The object of the game is to build the common card stacks up in suit from Ace to "
          u"King (A-2-3-4-5-6-7-8-9-10-J-Q-K).  There are 4 common card stacks for each player, "
          u"but all players can play to any of the common card stacks.",
          {
              stepOf([&m] { return m.getDoubleClickOnAceText(kHearts); }, StepAction::kMove,
                     hint(u"tutorial.doubleClick", column(0), -1, true), {},
                     singleCardToFoundation(1, kHearts, 0),
                     {moveCards(column(0), 0, foundation(0))}),
              stepOf([&m] { return m.getDoubleClickOnCardText(2, kHearts, 1, kHearts); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(1), -1, true), {},
                     singleCardToFoundation(2, kHearts),
                     {moveCards(column(1), 1, foundation(0), true)}),
              stepOf([&m] { return m.getDoubleClickOnCardText(3, kHearts, 2, kHearts); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", column(1), -2, true), {},
                     singleCardToFoundation(3, kHearts), {moveCards(column(1), 0, foundation(0))}),
          }) {}

void CLILessonKlondikePlayingToCommonStacks::setupDeal() {
    // Three players at the hardest level; the deal's rows land before the table is laid out.
    host->settleTable();
    // The solver stays stopped through lessons 1 to 5, whose opponent moves come only from
    // scripted steps; the spying lesson's setupDeal is where it starts again.
    host->stopSolver();
    const std::vector<CardPlacement>& rows = fixedDeal();
    // The callback copies the host pointer rather than capturing this, and holds the rows by
    // reference, which stays valid because fixedDeal returns a static.
    TutorialHost* h = host;
    host->newPresetGameAt(3, eGameKlondike, eDifficultyHard, [h, &rows]() {
        for (const CardPlacement& p : rows) {
            // Rows apply in table order: the local player's cards first, the scripted opponents'
            // four cards last.
            h->swapCardValues(p.rank, p.suit, p.pileType, p.pileIndex, p.cardIndex, p.player);
        }
    });
}

// Lesson 2: the king of spades moves from column 6 to the column lesson 1 emptied, then each card
// under it, turned up by the previous catch-up, goes onto a tableau card: for example the ten of
// hearts at card 5 of column 6 onto the jack of spades on top of column 2. The tests compare only
// the column indices.
CLILessonKlondikeBuildingTabStacks::CLILessonKlondikeBuildingTabStacks(CLITutorialManager& m)
    : KlondikeLesson(
          frameOf(u"lesson.buildingTabStacks"),
          u"The 7 card stacks at the bottom of your card area are called Tableaus, and they are "
          u"built down in alternating color from King to Ace (K-Q-J-10-9-8-7-6-5-4-3-2-A).  Only "
          u"a King can be played to an empty Tableau.",
          {
              stepOf([&m] { return m.getDragCardToEmptyTabText(kKing, kSpades); },
                     StepAction::kMove, hint(u"tutorial.clickAndDrag", column(6), -1, true),
                     hint(u"tutorial.toHere", column(0), -1, true), between(6, 0),
                     {moveCards(column(6), 6, column(0), true)}),
              stepOf([&m] { return m.getDragOneCardToOtherText(10, kHearts, kJack, kSpades); },
                     StepAction::kMove, hint(u"tutorial.clickAndDrag", column(6), -1, true),
                     hint(u"tutorial.toHere", column(2), -1, true), between(6, 2),
                     {moveCards(column(6), 5, column(2), true)}),
              stepOf([&m] { return m.getDragOneCardToOtherText(9, kSpades, 10, kHearts); },
                     StepAction::kMove, hint(u"tutorial.clickAndDrag", column(6), -1, true),
                     hint(u"tutorial.toHere", column(2), 0, true), between(6, 2),
                     {moveCards(column(6), 4, column(2), true)}),
              stepOf(
                  [&m] { return m.getDragOneCardToOtherText(kQueen, kDiamonds, kKing, kSpades); },
                  StepAction::kMove, hint(u"tutorial.clickAndDrag", column(6), -1, true),
                  hint(u"tutorial.toHere", column(0), -1, true), between(6, 0),
                  {moveCards(column(6), 3, column(0), true)}),
              stepOf(
                  [&m] {
                      // This step moves three cards at once: column 2 then holds five cards, so
                      // the hint at its count minus 3 lands on card 2, and the catch-up moves from
                      // card 2, taking the jack, ten and nine onto the queen in column 0.
                      return m.getDragThreeCardsToOtherText(kJack, kSpades, 10, kHearts, 9, kSpades,
                                                            kQueen, kDiamonds);
                  },
                  StepAction::kMove, hint(u"tutorial.clickAndDrag", column(2), -3, true),
                  hint(u"tutorial.toHere", column(0), 0, true), between(2, 0),
                  {moveCards(column(2), 2, column(0), true)}),
          }) {}

// Lesson 3: each stock click deals three cards, each deal step's catch-up dealing once, and the
// move steps take the waste's top card, their catch-ups also laying the local waste out again. The
// first move sends the ace of clubs to foundation 1; its hint points at waste card 2 with a fan of
// 3, the last of the three just dealt.
CLILessonKlondikeDealingFromStock::CLILessonKlondikeDealingFromStock(CLITutorialManager& m)
    : KlondikeLesson(
          frameOf(u"lesson.dealingFromStock"),
          u"At any time, you can deal 3 cards from the stock to the waste pile.",
          {
              stepOf([] { return keyText(u"lesson.clickStockToDeal3"); }, StepAction::kStockClick,
                     hint(u"tutorial.clickStock", stock(), -1, true), {}, stockClick(), {deal()}),
              stepOf([&m] { return m.getDoubleClickOnAceText(kClubs); }, StepAction::kMove,
                     hint(u"tutorial.doubleClick", waste(), 2, false, 3), {},
                     fromWaste(ePileFoundation, 1),
                     {moveCards(waste(), -1, foundation(1), false, true)}),
              stepOf([&m] { return m.getClickOnStockMultipleTimesText(3); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -1, true), {},
                     stockClick(), {deal()}),
              stepOf([&m] { return m.getClickOnStockMultipleTimesText(2); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -4, true), {},
                     stockClick(), {deal()}),
              stepOf([] { return keyText(u"lesson.clickOnStockOneMoreTime"); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -4, true), {},
                     stockClick(), {deal()}),
              stepOf([&m] { return m.getDragCardToEmptyTabText(kKing, kHearts); },
                     StepAction::kMove, hint(u"tutorial.clickAndDrag", waste(), 2, true, 3),
                     hint(u"tutorial.toHere", column(1), -1, true), fromWaste(ePileColumn, 1),
                     {moveCards(waste(), -1, column(1), false, true)}),
          }) {}

namespace {

// After lesson 3 the waste holds 10 cards, 2 of which go home in steps 1 and 2, the stock's 12
// follow in steps 3 to 6 and the queen leaves in step 7: the reload brings 19 cards back.
constexpr int32_t kReloadedStockTop = 18;

}  // namespace

// Lesson 4: two more clubs go home, the stock is dealt empty, the queen of spades goes onto the
// king of hearts, then the stock is reloaded and dealt again. The hint after the reload gives the
// absolute card index kReloadedStockTop, 18, the top of the 19 cards brought back (indices 0 to
// 18).
CLILessonKlondikeCyclingThroughStock::CLILessonKlondikeCyclingThroughStock(CLITutorialManager& m)
    : KlondikeLesson(
          frameOf(u"lesson.cyclingThroughStock"),
          u"Once the stock becomes empty, you can reload the stock to cycle back through the "
          u"cards.",
          {
              stepOf([&m] { return m.getDoubleClickOnCardText(2, kClubs, 1, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", waste(), -1, true, 2), {},
                     fromWaste(ePileFoundation, std::nullopt),
                     {moveCards(waste(), -1, foundation(1), false, true)}),
              stepOf([&m] { return m.getDoubleClickOnCardText(3, kClubs, 2, kClubs); },
                     StepAction::kMove, hint(u"tutorial.doubleClick", waste(), -2, true, 1), {},
                     fromWaste(ePileFoundation, std::nullopt),
                     {moveCards(waste(), -1, foundation(1), false, true)}),
              stepOf([&m] { return m.getClickOnStockMultipleTimesText(4); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -1, true), {},
                     stockClick(), {deal()}),
              stepOf([&m] { return m.getClickOnStockMultipleTimesText(3); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -4, true), {},
                     stockClick(), {deal()}),
              stepOf([&m] { return m.getClickOnStockMultipleTimesText(2); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -4, true), {},
                     stockClick(), {deal()}),
              stepOf([] { return keyText(u"lesson.clickOnStockOneMoreTime"); },
                     StepAction::kStockClick, hint(u"tutorial.clickStock", stock(), -4, true), {},
                     stockClick(), {deal()}),
              stepOf([&m] { return m.getDragOneCardToOtherText(kQueen, kSpades, kKing, kHearts); },
                     StepAction::kMove, hint(u"tutorial.clickAndDrag", waste(), 1, true, 3),
                     hint(u"tutorial.toHere", column(1), -1, true), fromWaste(ePileColumn, 1),
                     {moveCards(waste(), -1, column(1), false, true)}),
              stepOf([] { return keyText(u"lesson.clickOnStockToReload"); },
                     StepAction::kStockClick,
                     hint(u"tutorial.clickStockToReload", stock(), -1, false), {}, stockClick(),
                     {reload()}),
              stepOf([] { return keyText(u"lesson.clickOnStockOneMoreTime"); },
                     StepAction::kStockClick,
                     hint(u"tutorial.clickStock", stock(), kReloadedStockTop, false), {},
                     stockClick(), {deal()}),
              stepOf(
                  [&m] { return m.getDragOneCardToOtherText(kJack, kDiamonds, kQueen, kSpades); },
                  StepAction::kMove, hint(u"tutorial.clickAndDrag", waste(), 2, false, 3),
                  hint(u"tutorial.toHere", column(1), -1, true), fromWaste(ePileColumn, 1),
                  {moveCards(waste(), -1, column(1), false, true)}),
          }) {}
