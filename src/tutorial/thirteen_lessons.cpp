// The 13 Do Daz Uzavud course's lessons, in their order, and its first five lessons: the preset
// deal, playing out the middle cards, the common stacks, building the tableaus, dealing from
// the stock and cycling through it. Lessons 6 to 8 are in thirteen_lessons_opponents.cpp.
#include "tutorial/thirteen_lessons.h"

#include <memory>

#include "model/game_types.h"
#include "model/pile.h"
#include "model/player.h"
#include "tutorial/course_catalog.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace thirteen {

// Gives an empty string when the manager has no host yet.
std::u16string textOf(CLITutorialManager& manager, std::u16string_view key) {
    TutorialHost* host = manager.getHost();
    return host != nullptr ? host->text(key) : std::u16string();
}

PileRef own(int32_t type, int32_t index, int32_t player) {
    return PileRef{type, index, player};
}

// Foundations are looked up with owner 0.
PileRef foundation(int32_t index) {
    return PileRef{ePileFoundation, index, 0};
}

// Matches any pile of the kind, but a scripted move still goes to the pile at that index.
PileRef anyOf(int32_t type, int32_t index) {
    PileRef ref{type, index, 0};
    ref.anyIndex = true;
    return ref;
}

// Accepts a pile of any type at the index, which lets a tableau move be taken whatever kind the
// column turns out to be.
PileRef anyAt(int32_t index) {
    PileRef ref{ePileColumn, index, 0};
    ref.anyType = true;
    return ref;
}

HintRow hint(std::u16string_view key, PileRef pile, int32_t cardIndex, bool fromCount,
             int32_t fan) {
    HintRow row;
    row.key = key;
    row.pile = pile;
    row.cardIndex = cardIndex;
    row.fromCount = fromCount;
    row.fan = fan;
    return row;
}

// The offset counts from the pile's size when the step begins, so -1 is the top card at that
// moment.
HintRow countHint(std::u16string_view key, PileRef pile, int32_t offset, int32_t fan) {
    return hint(key, pile, offset, true, fan);
}

// A named card also fixes the stack size at 1. Without a card, the row tests neither the card nor
// the size.
StepRow cardMove(std::u16string goal, const Card* card, PileRef from, PileRef to, HintRow first,
                 HintRow second) {
    StepRow row;
    row.goal = std::move(goal);
    row.action = StepAction::kMove;
    if (card != nullptr) {
        // A step that names a card takes it alone.
        row.card = std::pair{card->rank, card->suit};
        row.count = 1;
    }
    row.source = from;
    row.target = to;
    row.hints[0] = std::move(first);
    row.hints[1] = std::move(second);
    return row;
}

StepRow stockClick(std::u16string goal, HintRow first) {
    StepRow row;
    row.goal = std::move(goal);
    row.action = StepAction::kStockClick;
    row.hints[0] = std::move(first);
    return row;
}

// card is a local copy, and cardMove only reads its rank and suit. The scripted move starts the
// given seconds after the step begins. It flies from the player's thirteen pile to
// foundationIndex, but any foundation accepts it.
StepRow opponentPlay(int32_t player, Card card, int32_t foundationIndex, double seconds,
                     HintRow first) {
    StepRow row = cardMove(std::u16string(), &card, own(ePileThirteen, 0, player),
                           anyOf(ePileFoundation, foundationIndex), std::move(first));
    row.playerIndex = player;
    row.scripted = true;
    row.seconds = seconds;
    return row;
}

// count cards are taken from the top of from.
CatchUp moveTop(PileRef from, PileRef to, int32_t count) {
    CatchUp c;
    c.kind = CatchUp::kMove;
    c.source = from;
    c.target = to;
    c.count = count;
    return c;
}

CatchUp dealThree() {
    CatchUp c;
    c.kind = CatchUp::kDeal;
    c.count = 3;
    return c;
}

CatchUp reload() {
    CatchUp c;
    c.kind = CatchUp::kReload;
    return c;
}

CatchUp closeFoundation(PileRef pile) {
    CatchUp c;
    c.kind = CatchUp::kClose;
    c.source = pile;
    return c;
}

}  // namespace thirteen

using namespace thirteen;

namespace {


constexpr std::u16string_view kDrag = u"tutorial.clickAndDrag";
constexpr std::u16string_view kToHere = u"tutorial.toHere";
constexpr std::u16string_view kDoubleClick = u"tutorial.doubleClick";
constexpr std::u16string_view kClickStock = u"tutorial.clickStock";

const PileRef kThirteen = own(ePileThirteen);
const PileRef kStock = own(ePileStock);
const PileRef kWaste = own(ePileWaste);

PileRef column(int32_t index) {
    return own(ePileColumn, index);
}

// A lesson that continues the table; its script is filled by the constructor.
LessonScript continuing(std::u16string_view titleKey) {
    // The script the lesson starts with before its rows are added: it is marked to continue, so
    // finishing early plays its catch-ups.
    LessonScript script;
    script.titleKey = titleKey;
    script.gameType = eGameThirteen;
    script.players = kPlayers;
    script.setup = LessonSetup::kContinue;
    script.continues = true;
    return script;
}

// Steps and catch-up lists are kept index for index. finish relies on this to pick list step-1 for
// the current step.
void add(LessonScript& script, StepRow row, std::vector<CatchUp> catchUp) {
    script.steps.push_back(std::move(row));
    script.catchUps.push_back(std::move(catchUp));
}

// Lesson 1's table: three players, each placement taking the place of the card it finds.
const CardPlacement kPresetDeal[] = {
    {2, kClubs, ePileThirteen, 0, 12, 0},     {13, kHearts, ePileThirteen, 0, 11, 0},
    {11, kDiamonds, ePileThirteen, 0, 10, 0}, {6, kClubs, ePileThirteen, 0, 9, 0},
    {1, kClubs, ePileThirteen, 0, 8, 0},      {9, kHearts, ePileThirteen, 0, 7, 0},
    {1, kDiamonds, ePileThirteen, 0, 6, 0},   {10, kSpades, ePileThirteen, 0, 5, 0},
    {12, kClubs, ePileThirteen, 0, 4, 0},     {12, kHearts, ePileThirteen, 0, 3, 0},
    {3, kDiamonds, ePileThirteen, 0, 2, 0},   {13, kDiamonds, ePileThirteen, 0, 1, 0},
    {8, kClubs, ePileThirteen, 0, 0, 0},      {4, kHearts, ePileStock, 0, 38, 0},
    {7, kHearts, ePileStock, 0, 37, 0},       {1, kHearts, ePileStock, 0, 36, 0},
    {5, kDiamonds, ePileStock, 0, 35, 0},     {12, kSpades, ePileStock, 0, 33, 0},
    {3, kClubs, ePileStock, 0, 32, 0},        {9, kDiamonds, ePileStock, 0, 30, 0},
    {10, kDiamonds, ePileStock, 0, 27, 0},    {12, kDiamonds, ePileStock, 0, 24, 0},
    {2, kHearts, ePileStock, 0, 23, 0},       {10, kHearts, ePileStock, 0, 22, 0},
    {11, kSpades, ePileStock, 0, 21, 0},      {3, kSpades, ePileStock, 0, 18, 0},
    {5, kSpades, ePileStock, 0, 15, 0},       {4, kDiamonds, ePileStock, 0, 12, 0},
    {11, kClubs, ePileStock, 0, 9, 0},        {5, kClubs, ePileStock, 0, 6, 0},
    {3, kHearts, ePileStock, 0, 3, 0},        {11, kHearts, ePileStock, 0, 0, 0},
    {5, kHearts, ePileThirteen, 0, 12, 1},    {8, kHearts, ePileThirteen, 0, 11, 1},
    {4, kClubs, ePileThirteen, 0, 10, 1},     {6, kHearts, ePileThirteen, 0, 12, 2},
    {11, kHearts, ePileThirteen, 0, 11, 2},
};

}  // namespace

// The title is looked up through the manager's host when the lesson is built, and is empty if
// there is no host yet.
ThirteenScriptedLesson::ThirteenScriptedLesson(LessonScript lessonScript,
                                               CLITutorialManager& manager,
                                               std::u16string descriptionText)
    : ScriptedLesson(lessonScript, textOf(manager, lessonScript.titleKey)),
      lessonDescription(std::move(descriptionText)) {}

void ThirteenScriptedLesson::start() {
    ScriptedLesson::start();
    if (!lessonDescription.empty()) {
        setDescription(lessonDescription);
    }
}

// Only the local player, host player 0 compared by id, may click the stock. Everything else goes
// through the base checks.
bool ThirteenScriptedLesson::allowStockClick(CMNPlayer* player) {
    CMNPlayer* local = host->player(0);
    if (player == nullptr || local == nullptr || player->id != local->id) {
        return false;
    }
    return ScriptedLesson::allowStockClick(player);
}

namespace {

// Each of the four cards sits on top of the thirteen pile when its turn comes: indices 12, 11, 10
// and 9 in the preset deal. Each one goes to the empty column i.
LessonScript removeMiddleCardsScript(CLITutorialManager& m) {
    LessonScript s = continuing(u"lesson.remove13InMiddleCards");
    s.setup = LessonSetup::kPresetDeal;
    s.placements.assign(std::begin(kPresetDeal), std::end(kPresetDeal));
    const Card cards[] = {{2, kClubs}, {13, kHearts}, {11, kDiamonds}, {6, kClubs}};
    for (int32_t i = 0; i < 4; ++i) {
        const Card& c = cards[i];
        add(s,
            cardMove(m.getDragCardToEmptyTabText(c.rank, c.suit), &c, kThirteen, anyAt(i),
                     hint(kDrag, kThirteen, 12 - i), hint(kToHere, column(i), 0)),
            {moveTop(kThirteen, column(i))});
    }
    return s;
}

// With four cards gone, the thirteen pile's top is index 8 (ace of clubs), then 7 and 6 once the
// cards above them have left.
LessonScript commonStacksScript(CLITutorialManager& m) {
    LessonScript s = continuing(u"lesson.playingToCommonStacks");
    const Card aceOfClubs{1, kClubs}, twoOfClubs{2, kClubs}, nineOfHearts{9, kHearts},
        aceOfDiamonds{1, kDiamonds};
    add(s,
        cardMove(m.getDoubleClickOnAceText(kClubs), &aceOfClubs, kThirteen, foundation(0),
                 hint(kDoubleClick, kThirteen, 8)),
        {moveTop(kThirteen, foundation(0))});
    add(s,
        cardMove(m.getDoubleClickOnCardText(2, kClubs, 1, kClubs), &twoOfClubs, anyOf(ePileColumn),
                 anyOf(ePileFoundation), hint(kDoubleClick, column(0), 0)),
        {moveTop(column(0), foundation(0))});
    add(s,
        cardMove(m.getDragCardToEmptyTabText(9, kHearts), &nineOfHearts, kThirteen, anyAt(0),
                 hint(kDrag, kThirteen, 7), hint(kToHere, column(0), 0)),
        {moveTop(kThirteen, column(0))});
    add(s,
        cardMove(m.getDoubleClickOnAceText(kDiamonds), &aceOfDiamonds, kThirteen, foundation(1),
                 hint(kDoubleClick, kThirteen, 6)),
        {moveTop(kThirteen, foundation(1))});
    return s;
}

// The second row's unset source accepts any pile. The fourth row names no card, so any stack
// dropped on column 1 counts; its catch-up moves three cards.
LessonScript buildingScript(CLITutorialManager& m) {
    LessonScript s = continuing(u"lesson.buildingTabStacks");
    const Card tenOfSpades{10, kSpades}, nineOfHearts{9, kHearts}, queenOfClubs{12, kClubs},
        queenOfHearts{12, kHearts};
    add(s,
        cardMove(m.getDragOneCardToOtherText(10, kSpades, 11, kDiamonds), &tenOfSpades, kThirteen,
                 anyAt(2), countHint(kDrag, kThirteen, -1), hint(kToHere, column(2), 0)),
        {moveTop(kThirteen, column(2))});
    add(s,
        cardMove(m.getDragOneCardToOtherText(9, kHearts, 10, kSpades), &nineOfHearts, PileRef{},
                 anyAt(2), countHint(kDrag, column(0), -1), hint(kToHere, column(2), 1)),
        {moveTop(column(0), column(2))});
    add(s,
        cardMove(m.getDragOneCardToOtherText(12, kClubs, 13, kHearts), &queenOfClubs, kThirteen,
                 anyAt(1), countHint(kDrag, kThirteen, -1), hint(kToHere, column(1), 0)),
        {moveTop(kThirteen, column(1))});
    add(s,
        cardMove(m.getDragThreeCardsToOtherText(11, kDiamonds, 10, kSpades, 9, kHearts, 12, kClubs),
                 nullptr, anyAt(2), anyAt(1), hint(kDrag, column(2), 0),
                 hint(kToHere, column(1), 1)),
        {moveTop(column(2), column(1), 3)});
    add(s,
        cardMove(m.getDragCardToEmptyTabText(12, kHearts), &queenOfHearts, kThirteen, anyAt(0),
                 countHint(kDrag, kThirteen, -1), hint(kToHere, column(0), 0)),
        {moveTop(kThirteen, column(0))});
    return s;
}

// `clicks` stock clicks counted down in the goals, each catching up as a deal of three.
void addClicks(LessonScript& s, CLITutorialManager& m, int32_t clicks) {
    for (int32_t left = clicks; left >= 1; --left) {
        const std::u16string goal = left >= 2 ? m.getClickOnStockMultipleTimesText(left)
                                              : textOf(m, u"lesson.clickOnStockOneMoreTime");
        // The first click of a run points at the stock's top; the later ones where the top
        // will be once the click before has dealt its three cards.
        add(s, stockClick(goal, countHint(kClickStock, kStock, left == clicks ? -1 : -4)),
            {dealThree()});
    }
}

// Steps and catch-ups follow the deal order of the preset stock: the clicks and waste moves assume
// the cards those placements put there.
LessonScript dealingScript(CLITutorialManager& m) {
    LessonScript s = continuing(u"lesson.dealingFromStock");
    const Card aceOfHearts{1, kHearts}, twoOfHearts{2, kHearts}, threeOfHearts{3, kHearts};
    add(s, stockClick(textOf(m, u"lesson.clickStockToDeal3"), countHint(kClickStock, kStock, -1)),
        {dealThree()});
    add(s,
        cardMove(m.getDoubleClickOnAceText(kHearts), &aceOfHearts, kWaste, foundation(2),
                 hint(kDoubleClick, kWaste, 2, false, 3)),
        {moveTop(kWaste, foundation(2))});
    addClicks(s, m, 5);
    add(s,
        cardMove(m.getDragOneCardToOtherText(11, kSpades, 12, kHearts), nullptr, kWaste, anyAt(0),
                 countHint(kDrag, kWaste, 2, 3), countHint(kToHere, column(0), -1)),
        {moveTop(kWaste, column(0))});
    add(s,
        cardMove(m.getDragOneCardToOtherText(10, kHearts, 11, kSpades), nullptr, kWaste, anyAt(0),
                 countHint(kDrag, kWaste, -1, 2), countHint(kToHere, column(0), 0)),
        {moveTop(kWaste, column(0))});
    add(s,
        cardMove(m.getDoubleClickOnCardText(2, kHearts, 1, kHearts), &twoOfHearts, kWaste,
                 anyOf(ePileFoundation), countHint(kDoubleClick, kWaste, -2, 1)),
        {moveTop(kWaste, foundation(2))});
    addClicks(s, m, 6);
    add(s,
        cardMove(m.getDoubleClickOnCardText(3, kHearts, 2, kHearts), &threeOfHearts, kWaste,
                 anyOf(ePileFoundation), countHint(kDoubleClick, kWaste, 2, 3)),
        {moveTop(kWaste, foundation(2))});
    return s;
}

// The reload row's hint is placed at the stock's top index, which fits an empty stock badly.
// onStepEntered therefore places the next hint itself.
LessonScript cyclingScript(CLITutorialManager& m) {
    LessonScript s = continuing(u"lesson.cyclingThroughStock");
    add(s, stockClick(textOf(m, u"lesson.clickStockToDeal3"), countHint(kClickStock, kStock, -1)),
        {dealThree()});
    add(s,
        stockClick(textOf(m, u"lesson.clickOnStockToReload"),
                   hint(u"tutorial.clickStockToReload", kStock, -1)),
        {reload()});
    add(s, stockClick(textOf(m, u"lesson.clickOnStockOneMoreTime"), hint(kClickStock, kStock, -1)),
        {dealThree()});
    add(s,
        cardMove(m.getDragOneCardToOtherText(5, kDiamonds, 6, kClubs), nullptr, kWaste, anyAt(3),
                 hint(kDrag, kWaste, 2, false, 3), countHint(kToHere, column(3), -1)),
        {moveTop(kWaste, column(3))});
    add(s,
        cardMove(m.getDragCardToEmptyTabText(7, kHearts), nullptr, kWaste, anyAt(2),
                 hint(kDrag, kWaste, 1, false, 2), hint(kToHere, column(2), 0)),
        {moveTop(kWaste, column(2))});
    return s;
}

}  // namespace

CLILessonThirteenInMiddleRemove13InMiddleCards::CLILessonThirteenInMiddleRemove13InMiddleCards(
    CLITutorialManager& m)
    : ThirteenScriptedLesson(
          removeMiddleCardsScript(m), m,
          u"The object of the game is to get rid of the 13 cards from the middle card stack.") {}

CLILessonThirteenInMiddlePlayingToCommonStacks::CLILessonThirteenInMiddlePlayingToCommonStacks(
    CLITutorialManager& m)
    : ThirteenScriptedLesson(
          commonStacksScript(m), m,
          u"The common card stacks build up in suit from Ace to King (A-2-3-4-5-6-7-8-9-10-J-Q-K)."
          u" There are 4 common card stacks for each player in the game, and all of the players"
          u" can play to any of them.") {}

CLILessonThirteenInMiddleBuildingTabStacks::CLILessonThirteenInMiddleBuildingTabStacks(
    CLITutorialManager& m)
    : ThirteenScriptedLesson(
          buildingScript(m), m,
          u"The 2 card stacks to the left and the 2 card stacks to the right of the 13 do daz"
          u" uzavud pile are called Tableaus. They are built down in alternating colour from King"
          u" to Ace (K-Q-J-10-9-8-7-6-5-4-3-2-A), and any card can be played to an empty"
          u" Tableau.") {}

CLILessonThirteenInMiddleDealingFromStock::CLILessonThirteenInMiddleDealingFromStock(
    CLITutorialManager& m)
    : ThirteenScriptedLesson(dealingScript(m), m) {}

CLILessonThirteenInMiddleCyclingThroughStock::CLILessonThirteenInMiddleCyclingThroughStock(
    CLITutorialManager& m)
    : ThirteenScriptedLesson(cyclingScript(m), m) {}

// Example: with 24 cards in the waste, the hint points at index 23, where the stock's top will be
// once the reload takes the whole waste.
void CLILessonThirteenInMiddleCyclingThroughStock::onStepEntered(int32_t number) {
    if (number != 3) {
        return;
    }
    // The reload has not happened yet: the stock is empty and will take the whole waste.
    CMNPile* waste = host->pile(ePileWaste, 0, 0);
    const int32_t top = waste != nullptr ? waste->getNumCards() - 1 : -1;
    showHint(kClickStock, &firstHint, host->pile(ePileStock, 0, 0), top);
}

// Lessons are added in course order. The last three are built from code that is not in this file's
// scope.
void addThirteenLessons(CLITutorialManager& m) {
    m.addLesson(std::make_unique<CLILessonThirteenInMiddleRemove13InMiddleCards>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddlePlayingToCommonStacks>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddleBuildingTabStacks>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddleDealingFromStock>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddleCyclingThroughStock>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddlePlayingAgainstMultiPlayers>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddleWinningTheGame>(m));
    m.addLesson(std::make_unique<CLILessonThirteenInMiddleSpyingOnOthers>(m));
}
