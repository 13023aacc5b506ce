// The Freecell course's lessons, in their order, and its first four lessons: one preset deal
// on which the player plays aces and low cards home, builds down on the columns, parks cards in
// the free cells and moves runs. Each lesson leaves the table the next one's script expects;
// finished early, it plays its remaining moves at once.
#include "tutorial/freecell_lessons.h"

#include <memory>

#include "model/game_types.h"
#include "model/player.h"
#include "tutorial/course_catalog.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

namespace freecell {

// A pile ref names a pile by type, index and owning player. The player defaults to 0, the local
// player, so column(5, 1) is player 1's column 5 and column(5) is the local one.
PileRef column(int32_t k, int32_t player) {
    return PileRef{ePileColumn, k, player};
}

PileRef freeCell(int32_t k, int32_t player) {
    return PileRef{ePileFreeCell, k, player};
}

// The player is fixed at 0 because the foundations are shared. A move by player 1 or 2 in the
// later lessons targets the same foundation(1) as the local player's moves.
PileRef foundation(int32_t k) {
    return PileRef{ePileFoundation, k, 0};
}

// anyIndex lets the step accept a drop on any foundation. k stays in the ref as the foundation
// that scripted moves use; those always pass their own index, so the default 0 matters only as a
// placeholder.
PileRef anyFoundation(int32_t k) {
    PileRef ref = foundation(k);
    ref.anyIndex = true;
    return ref;
}

// anyType leaves only the index to be tested, so the source matches by index alone. The drag steps
// below use it for the pile the card leaves.
PileRef sourceIndex(int32_t k) {
    PileRef ref = column(k);
    ref.anyType = true;
    return ref;
}

// With anyIndex set, the 0 handed to column is not what the step tests, so any column counts as
// the source. The building lesson uses this for the ace of spades and the five of diamonds, which
// are double-clicked.
PileRef anyColumn() {
    PileRef ref = column(0);
    ref.anyIndex = true;
    return ref;
}

// The index is fixed when the script is built, so it suits piles whose layout is known ahead. An
// example is index 0 of a free cell, which holds one card.
HintRow hintAt(std::u16string_view key, const PileRef& pile, int32_t cardIndex) {
    HintRow hint;
    hint.key = std::u16string(key);
    hint.pile = pile;
    hint.cardIndex = cardIndex;
    return hint;
}

// With fromCount set, cardIndex becomes an offset from the pile's count when the step begins.
// Column 4 starts with the six cards kDeal gives it (indices 0 to 5), so hintFromCount(key,
// column(4), -1) points at 6 - 1 = 5, the ace of clubs. It keeps following the top as cards leave.
HintRow hintFromCount(std::u16string_view key, const PileRef& pile, int32_t fromCount) {
    HintRow hint = hintAt(key, pile, fromCount);
    hint.fromCount = true;
    return hint;
}

StepRow oneCard(int32_t rank, int32_t suit, const PileRef& source, const PileRef& target,
                int32_t player) {
    // A named card is a stack of exactly that one card.
    StepRow row = cards(1, source, target);
    // The named card tells this move apart from other one-card moves. cards() never sets it, for
    // moves where only the count matters.
    row.card = std::make_pair(rank, suit);
    // Computer players' moves pass 1 or 2 here; the local player's steps keep the default 0.
    row.playerIndex = player;
    return row;
}

// Only the action, the count and both piles are set here. The goal and the hints come from
// addStep, and the card and player come from oneCard.
StepRow cards(int32_t count, const PileRef& source, const PileRef& target) {
    StepRow row;
    row.action = StepAction::kMove;
    row.count = count;
    row.source = source;
    row.target = target;
    return row;
}

// count is the number of cards the catch-up moves. The shortcut lesson passes 2 to 5 so that each
// catch-up matches the run its drag moves.
CatchUp catchUp(const PileRef& source, const PileRef& target, int32_t count) {
    CatchUp move;
    move.kind = CatchUp::kMove;
    move.source = source;
    move.target = target;
    move.count = count;
    return move;
}

// The goal is stored as a getter rather than a string, so it is called only when the step begins.
// It then sees the manager's texts and player names as they are at that moment.
void addStep(LessonScript& script, StepRow row, std::function<std::u16string()> goal, HintRow first,
             HintRow second, std::vector<CatchUp> catchUps) {
    row.goalText = std::move(goal);
    row.hints[0] = std::move(first);
    row.hints[1] = std::move(second);
    // steps and catchUps are always pushed together, so catchUps[i] is the list for steps[i]. A
    // step with no catch-up still pushes an empty list, which keeps the two indices aligned.
    script.steps.push_back(std::move(row));
    script.catchUps.push_back(std::move(catchUps));
}

}  // namespace freecell

using namespace freecell;

namespace {

// These are the rank numbers used by kDeal, oneCard and the goal texts; ranks 2 to 10 are written
// as plain numbers.
constexpr int32_t kAce = 1, kJack = 11, kQueen = 12, kKing = 13;
// These are the suit numbers, passed the same way; a card is a (rank, suit) pair of these values.
constexpr int32_t kDiamonds = 1, kHearts = 2, kClubs = 3, kSpades = 4;

// Text keys for the hint rows, looked up through the host. One key serves every step that shows
// that gesture.
constexpr char16_t kDoubleClick[] = u"tutorial.doubleClick";
constexpr char16_t kClickAndDrag[] = u"tutorial.clickAndDrag";
constexpr char16_t kToHere[] = u"tutorial.toHere";

// Every Freecell script plays Freecell with three players: the local one plus the two computer
// players whose columns the later lessons use. The rest of the script keeps its defaults.
LessonScript scriptOf(const char16_t* titleKey) {
    LessonScript script;
    script.titleKey = titleKey;
    script.gameType = eGameFreecell;
    script.players = 3;
    return script;
}

// The preset deal: the local player's columns hold the cards the four lessons play, and the
// two computer players' fifth columns the cards they play in the fifth lesson.
const CardPlacement kDeal[] = {
    {10, kSpades, ePileColumn, 0, 6, 0},      {6, kDiamonds, ePileColumn, 1, 6, 0},
    {9, kClubs, ePileColumn, 1, 5, 0},        {6, kClubs, ePileColumn, 1, 4, 0},
    {8, kSpades, ePileColumn, 1, 3, 0},       {7, kDiamonds, ePileColumn, 1, 2, 0},
    {8, kDiamonds, ePileColumn, 1, 1, 0},     {kJack, kHearts, ePileColumn, 1, 0, 0},
    {4, kHearts, ePileColumn, 2, 6, 0},       {kAce, kSpades, ePileColumn, 2, 5, 0},
    {8, kHearts, ePileColumn, 2, 4, 0},       {7, kClubs, ePileColumn, 2, 3, 0},
    {5, kDiamonds, ePileColumn, 2, 2, 0},     {6, kHearts, ePileColumn, 2, 1, 0},
    {kQueen, kClubs, ePileColumn, 2, 0, 0},   {kQueen, kHearts, ePileColumn, 3, 6, 0},
    {kKing, kDiamonds, ePileColumn, 3, 5, 0}, {kJack, kDiamonds, ePileColumn, 3, 4, 0},
    {3, kSpades, ePileColumn, 3, 3, 0},       {kAce, kClubs, ePileColumn, 4, 5, 0},
    {2, kHearts, ePileColumn, 4, 4, 0},       {3, kDiamonds, ePileColumn, 4, 3, 0},
    {kJack, kSpades, ePileColumn, 4, 2, 0},   {10, kDiamonds, ePileColumn, 4, 1, 0},
    {5, kClubs, ePileColumn, 4, 0, 0},        {5, kHearts, ePileColumn, 5, 5, 0},
    {7, kHearts, ePileColumn, 5, 4, 0},       {9, kDiamonds, ePileColumn, 5, 3, 0},
    {kJack, kClubs, ePileColumn, 5, 2, 0},    {kAce, kDiamonds, ePileColumn, 6, 5, 0},
    {2, kDiamonds, ePileColumn, 6, 4, 0},     {2, kClubs, ePileColumn, 6, 3, 0},
    {kAce, kHearts, ePileColumn, 6, 2, 0},    {4, kDiamonds, ePileColumn, 6, 1, 0},
    {4, kSpades, ePileColumn, 6, 0, 0},       {kKing, kHearts, ePileColumn, 7, 5, 0},
    {9, kDiamonds, ePileColumn, 5, 5, 1},     {kQueen, kDiamonds, ePileColumn, 5, 4, 1},
    {10, kDiamonds, ePileColumn, 5, 5, 2},
};

}  // namespace

// The script is moved into the base before the body runs. The title key is therefore read back
// through getScript() and not from the moved-from parameter. With no host, the title stays empty.
FreecellLesson::FreecellLesson(CLITutorialManager& manager, LessonScript script)
    : ScriptedLesson(std::move(script), std::u16string()) {
    TutorialHost* h = manager.getHost();
    setTitle(h != nullptr ? h->text(getScript().titleKey) : std::u16string());
}

// The host and the player may each be missing; either case yields an empty name rather than a null
// dereference.
std::u16string freecellPlayerName(CLITutorialManager& manager, int32_t playerIndex) {
    TutorialHost* h = manager.getHost();
    CMNPlayer* p = h != nullptr ? h->player(playerIndex) : nullptr;
    return p != nullptr ? p->name : std::u16string();
}

namespace {

LessonScript commonStacksScript(CLITutorialManager& m) {
    LessonScript s = scriptOf(u"lesson.playingToCommonStacks");
    // Only this lesson lays out a table, using kDeal. The three lessons after it set no setup and
    // play on the cards it leaves.
    s.setup = LessonSetup::kPresetDeal;
    s.difficulty = eDifficultyHard;  // four free cells each
    s.placements.assign(std::begin(kDeal), std::end(kDeal));
    s.continues = true;
    // Each getter copies this pointer, so it stays usable after commonStacksScript returns. The
    // getters rely on the manager outliving the lesson that holds them.
    CLITutorialManager* p = &m;
    // ace and onto return a fresh getter for each step, with that step's card numbers captured, so
    // each step's text is built when the step begins.
    auto ace = [p](int32_t suit) { return [p, suit] { return p->getDoubleClickOnAceText(suit); }; };
    auto onto = [p](int32_t r1, int32_t s1, int32_t r2, int32_t s2) {
        return [p, r1, s1, r2, s2] { return p->getDoubleClickOnCardText(r1, s1, r2, s2); };
    };
    // An offset of -1 always points at the column's current top card, whatever earlier steps have
    // taken from it.
    auto top = [](int32_t k) { return hintFromCount(kDoubleClick, column(k), -1); };
    // The catch-up takes the ace of clubs from the top of column 4 and puts it on foundation 0,
    // which becomes the clubs foundation for step four.
    addStep(s, oneCard(kAce, kClubs, {}, foundation(0)), ace(kClubs), top(4), {},
            {catchUp(column(4), foundation(0))});
    addStep(s, oneCard(kAce, kDiamonds, {}, foundation(1)), ace(kDiamonds), top(6), {},
            {catchUp(column(6), foundation(1))});
    // The player may drop on any foundation, but the catch-up must use foundation 1, where step
    // two put the ace of diamonds. With its ace gone, column 6's top is now the two of diamonds at
    // index 4.
    addStep(s, oneCard(2, kDiamonds, {}, anyFoundation()), onto(2, kDiamonds, kAce, kDiamonds),
            top(6), {}, {catchUp(column(6), foundation(1))});
    addStep(s, oneCard(2, kClubs, {}, anyFoundation()), onto(2, kClubs, kAce, kClubs), top(6), {},
            {catchUp(column(6), foundation(0))});
    // The ace of hearts, at column 6's index 2, opens foundation 2.
    addStep(s, oneCard(kAce, kHearts, {}, foundation(2)), ace(kHearts), top(6), {},
            {catchUp(column(6), foundation(2))});
    // Back to column 4: with the ace of clubs gone, the two of hearts at index 4 is now the top
    // card.
    addStep(s, oneCard(2, kHearts, {}, anyFoundation()), onto(2, kHearts, kAce, kHearts), top(4),
            {}, {catchUp(column(4), foundation(2))});
    addStep(s, oneCard(3, kDiamonds, {}, anyFoundation()), onto(3, kDiamonds, 2, kDiamonds), top(4),
            {}, {catchUp(column(4), foundation(1))});
    // After this step column 6 holds only the four of spades. Column 4 holds the five of clubs,
    // ten of diamonds and jack of spades, which are the cards the building lesson starts from.
    addStep(s, oneCard(4, kDiamonds, {}, anyFoundation()), onto(4, kDiamonds, 3, kDiamonds), top(6),
            {}, {catchUp(column(6), foundation(1))});
    return s;
}

// Goal getters of the building lessons, bound to the manager.
struct Goals {
    // Goals keeps only a reference, and each getter copies &m into its lambda. The getters
    // therefore stay valid after g, a local of the script function, is gone.
    CLITutorialManager& m;
    std::function<std::u16string()> drag(int32_t r1, int32_t s1, int32_t r2, int32_t s2) const {
        CLITutorialManager* p = &m;
        return [p, r1, s1, r2, s2] { return p->getDragOneCardToOtherText(r1, s1, r2, s2); };
    }
    std::function<std::u16string()> toEmpty(int32_t r, int32_t s) const {
        CLITutorialManager* p = &m;
        return [p, r, s] { return p->getDragCardToEmptyTabText(r, s); };
    }
    std::function<std::u16string()> toFreeCell(int32_t r, int32_t s) const {
        CLITutorialManager* p = &m;
        return [p, r, s] { return p->getDragCardToFreeCellText(r, s); };
    }
    std::function<std::u16string()> doubleClick(int32_t r1, int32_t s1, int32_t r2,
                                                int32_t s2) const {
        CLITutorialManager* p = &m;
        return [p, r1, s1, r2, s2] { return p->getDoubleClickOnCardText(r1, s1, r2, s2); };
    }
    std::function<std::u16string()> ace(int32_t suit) const {
        CLITutorialManager* p = &m;
        return [p, suit] { return p->getDoubleClickOnAceText(suit); };
    }
};

// Hint builders for the gestures: the From forms follow the pile's count when the step begins, and
// the At forms name a fixed index.
HintRow dragFrom(const PileRef& pile, int32_t fromCount) {
    return hintFromCount(kClickAndDrag, pile, fromCount);
}

HintRow dragFromAt(const PileRef& pile, int32_t cardIndex) {
    return hintAt(kClickAndDrag, pile, cardIndex);
}

HintRow toHere(const PileRef& pile, int32_t fromCount) {
    return hintFromCount(kToHere, pile, fromCount);
}

HintRow toHereAt(const PileRef& pile, int32_t cardIndex) {
    return hintAt(kToHere, pile, cardIndex);
}

HintRow doubleClickTop(const PileRef& pile) {
    return hintFromCount(kDoubleClick, pile, -1);
}

// No setup is set, so this script begins on the table the first lesson leaves.
LessonScript buildingScript(CLITutorialManager& m) {
    LessonScript s = scriptOf(u"lesson.buildingTabStacks");
    s.continues = true;
    const Goals g{m};
    // Column 6's last card, the four of spades, goes onto the five of hearts that tops column 5.
    // This empties column 6 for the queen in the next step.
    addStep(s, oneCard(4, kSpades, sourceIndex(6), column(5)), g.drag(4, kSpades, 5, kHearts),
            dragFrom(column(6), -1), toHere(column(5), -1), {catchUp(column(6), column(5))});
    addStep(s, oneCard(kQueen, kHearts, sourceIndex(3), column(6)), g.toEmpty(kQueen, kHearts),
            dragFrom(column(3), -1), toHereAt(column(6), -1), {catchUp(column(3), column(6))});
    // The jack lands on the queen at index 0 of column 6, so the drop hint is fixed at 0. The ten
    // of diamonds then aims at index 1, the jack.
    addStep(s, oneCard(kJack, kSpades, sourceIndex(4), column(6)),
            g.drag(kJack, kSpades, kQueen, kHearts), dragFrom(column(4), -1),
            toHereAt(column(6), 0), {catchUp(column(4), column(6))});
    addStep(s, oneCard(10, kDiamonds, sourceIndex(4), column(6)),
            g.drag(10, kDiamonds, kJack, kSpades), dragFrom(column(4), -1), toHereAt(column(6), 1),
            {catchUp(column(4), column(6))});
    // The five of clubs is now column 4's only card. It goes onto the six of diamonds, the top of
    // the seven cards kDeal puts in column 1.
    addStep(s, oneCard(5, kClubs, sourceIndex(4), column(1)), g.drag(5, kClubs, 6, kDiamonds),
            dragFrom(column(4), -2), toHere(column(1), -1), {catchUp(column(4), column(1))});
    addStep(s, oneCard(4, kHearts, sourceIndex(2), column(1)), g.drag(4, kHearts, 5, kClubs),
            dragFrom(column(2), -1), toHere(column(1), 0), {catchUp(column(2), column(1))});
    // The ace of spades is column 2's top once the four of hearts has left. anyColumn lets it be
    // double-clicked there, and the catch-up sends it to foundation 3.
    addStep(s, oneCard(kAce, kSpades, anyColumn(), foundation(3)), g.ace(kSpades),
            doubleClickTop(column(2)), {}, {catchUp(column(2), foundation(3))});
    // Column 4 is empty once the five of clubs has left, so the eight of hearts starts a run there
    // at index 0. The seven of clubs and six of hearts follow at indices 1 and 2.
    addStep(s, oneCard(8, kHearts, sourceIndex(2), column(4)), g.toEmpty(8, kHearts),
            dragFrom(column(2), -1), toHereAt(column(4), 0), {catchUp(column(2), column(4))});
    addStep(s, oneCard(7, kClubs, sourceIndex(2), column(4)), g.drag(7, kClubs, 8, kHearts),
            dragFrom(column(2), -1), toHereAt(column(4), 1), {catchUp(column(2), column(4))});
    // Between drags, the five of diamonds goes up onto foundation 1, which has held diamonds up to
    // the four since the first lesson.
    addStep(s, oneCard(5, kDiamonds, anyColumn(), anyFoundation()),
            g.doubleClick(5, kDiamonds, 4, kDiamonds), doubleClickTop(column(2)), {},
            {catchUp(column(2), foundation(1))});
    addStep(s, oneCard(6, kHearts, sourceIndex(2), column(4)), g.drag(6, kHearts, 7, kClubs),
            dragFrom(column(2), -1), toHereAt(column(4), 2), {catchUp(column(2), column(4))});
    return s;
}

// Column 1 now ends with the six of diamonds, five of clubs and four of hearts. The top two are
// parked in free cells 3 and 2, which frees the six for the foundation.
LessonScript freeCellsScript(CLITutorialManager& m) {
    LessonScript s = scriptOf(u"lesson.playingFreecells");
    s.continues = true;
    const Goals g{m};
    addStep(s, oneCard(4, kHearts, sourceIndex(1), freeCell(3)), g.toFreeCell(4, kHearts),
            dragFrom(column(1), -1), toHereAt(freeCell(3), -1), {catchUp(column(1), freeCell(3))});
    addStep(s, oneCard(5, kClubs, sourceIndex(1), freeCell(2)), g.toFreeCell(5, kClubs),
            dragFrom(column(1), -1), toHereAt(freeCell(2), -1), {catchUp(column(1), freeCell(2))});
    addStep(s, oneCard(6, kDiamonds, {}, anyFoundation()),
            g.doubleClick(6, kDiamonds, 5, kDiamonds), doubleClickTop(column(1)), {},
            {catchUp(column(1), foundation(1))});
    addStep(s, oneCard(9, kClubs, sourceIndex(1), column(6)), g.drag(9, kClubs, 10, kDiamonds),
            dragFrom(column(1), -1), toHere(column(6), -1), {catchUp(column(1), column(6))});
    // Column 4's run (8H, 7C, 6H) is split the same way: the six and seven go to free cells 1 and
    // 0, and the eight goes onto the nine of clubs.
    addStep(s, oneCard(6, kHearts, sourceIndex(4), freeCell(1)), g.toFreeCell(6, kHearts),
            dragFrom(column(4), -1), toHereAt(freeCell(1), -1), {catchUp(column(4), freeCell(1))});
    addStep(s, oneCard(7, kClubs, sourceIndex(4), freeCell(0)), g.toFreeCell(7, kClubs),
            dragFrom(column(4), -1), toHereAt(freeCell(0), -1), {catchUp(column(4), freeCell(0))});
    addStep(s, oneCard(8, kHearts, sourceIndex(4), column(6)), g.drag(8, kHearts, 9, kClubs),
            dragFrom(column(4), -1), toHere(column(6), -1), {catchUp(column(4), column(6))});
    // The parked cards return in reverse order, from free cell 0 up to 3, each at index 0 of its
    // cell. Together they build column 6 down to the four of hearts.
    addStep(s, oneCard(7, kClubs, freeCell(0), column(6)), g.drag(7, kClubs, 8, kHearts),
            dragFromAt(freeCell(0), 0), toHere(column(6), 0), {catchUp(freeCell(0), column(6))});
    addStep(s, oneCard(6, kHearts, freeCell(1), column(6)), g.drag(6, kHearts, 7, kClubs),
            dragFromAt(freeCell(1), 0), toHere(column(6), 0), {catchUp(freeCell(1), column(6))});
    addStep(s, oneCard(5, kClubs, freeCell(2), column(6)), g.drag(5, kClubs, 6, kHearts),
            dragFromAt(freeCell(2), 0), toHere(column(6), 0), {catchUp(freeCell(2), column(6))});
    addStep(s, oneCard(4, kHearts, freeCell(3), column(6)), g.drag(4, kHearts, 5, kClubs),
            dragFromAt(freeCell(3), 0), toHere(column(6), 0), {catchUp(freeCell(3), column(6))});
    return s;
}

// Each drag moves one card more than the one before. Each catch-up passes the same count so that
// the whole run moves, as it did in the drag.
LessonScript shortcutScript(CLITutorialManager& m) {
    LessonScript s = scriptOf(u"lesson.shortcutMoves");
    s.continues = true;
    CLITutorialManager* p = &m;
    // Column 5's five of hearts and four of spades go onto the six of clubs, which is column 1's
    // top after the free cell lesson.
    addStep(s, cards(2, sourceIndex(5), column(1)),
            [p] { return p->getDragTwoCardsToOtherText(5, kHearts, 4, kSpades, 6, kClubs); },
            dragFrom(column(5), -2), toHere(column(1), -1), {catchUp(column(5), column(1), 2)});
    addStep(s, cards(3, sourceIndex(1), column(5)),
            [p] {
                return p->getDragThreeCardsToOtherText(6, kClubs, 5, kHearts, 4, kSpades, 7,
                                                       kHearts);
            },
            dragFrom(column(1), -1), toHere(column(5), -1), {catchUp(column(1), column(5), 3)});
    addStep(s, cards(4, sourceIndex(5), column(1)),
            [p] {
                return p->getDragFourCardsToOtherText(7, kHearts, 6, kClubs, 5, kHearts, 4, kSpades,
                                                      8, kSpades);
            },
            dragFrom(column(5), -1), toHere(column(1), -1), {catchUp(column(5), column(1), 4)});
    // The nine of diamonds is left on column 5 once the run of four has gone. It moves to column
    // 4, which was emptied when its eight went to column 6.
    addStep(s, oneCard(9, kDiamonds, sourceIndex(5), column(4)),
            [p] { return p->getDragCardToEmptyTabText(9, kDiamonds); }, dragFrom(column(5), -1),
            toHere(column(4), -1), {catchUp(column(5), column(4), 1)});
    // Column 1 now holds 8S, 7H, 6C, 5H and 4S over three other cards, eight in all. A fromCount
    // of -5 therefore points at 8 - 5 = 3, the eight of spades at the foot of the run.
    addStep(s, cards(5, sourceIndex(1), column(4)),
            [p] {
                return p->getDragOverFourCardsToOtherText(8, kSpades, 7, kHearts, 4, kSpades, 9,
                                                          kDiamonds);
            },
            dragFrom(column(1), -5), toHere(column(4), -1), {catchUp(column(1), column(4), 5)});
    return s;
}

}  // namespace

CLILessonFreecellPlayingToCommonStacks::CLILessonFreecellPlayingToCommonStacks(
    CLITutorialManager& manager)
    : FreecellLesson(manager, commonStacksScript(manager)) {}

CLILessonFreecellBuildingTabStacks::CLILessonFreecellBuildingTabStacks(CLITutorialManager& manager)
    : FreecellLesson(manager, buildingScript(manager)) {}

CLILessonFreecellPlayingFreecells::CLILessonFreecellPlayingFreecells(CLITutorialManager& manager)
    : FreecellLesson(manager, freeCellsScript(manager)) {}

CLILessonFreecellShortcutMoves::CLILessonFreecellShortcutMoves(CLITutorialManager& manager)
    : FreecellLesson(manager, shortcutScript(manager)) {}

// Each script after the first expects the table its predecessor leaves. Reordering these calls
// would break the lessons' steps, not just the order of the list.
void addFreecellLessons(CLITutorialManager& manager) {
    manager.addLesson(std::make_unique<CLILessonFreecellPlayingToCommonStacks>(manager));
    manager.addLesson(std::make_unique<CLILessonFreecellBuildingTabStacks>(manager));
    manager.addLesson(std::make_unique<CLILessonFreecellPlayingFreecells>(manager));
    manager.addLesson(std::make_unique<CLILessonFreecellShortcutMoves>(manager));
    manager.addLesson(std::make_unique<CLILessonFreecellPlayingAgainstMultiPlayers>(manager));
    manager.addLesson(std::make_unique<CLILessonFreecellSpyingOnOthers>(manager));
    manager.addLesson(std::make_unique<CLILessonFreecellWinningTheGame>(manager));
}
