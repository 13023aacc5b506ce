// The Freecell course's last three lessons: computer players who play onto the same foundation
// on a timed script, spying on their areas while the solver plays them, and a rebuilt table the
// player wins with four cards. None of them plays its remaining moves when left early.
#include "model/game_types.h"
#include "tutorial/freecell_lessons.h"
#include "tutorial/tutorial_host.h"
#include "tutorial/tutorial_manager.h"

using namespace freecell;

namespace {

constexpr int32_t kJack = 11, kQueen = 12, kKing = 13;
constexpr int32_t kDiamonds = 1, kHearts = 2, kClubs = 3;

constexpr char16_t kDoubleClick[] = u"tutorial.doubleClick";
constexpr char16_t kWaitForPlayer[] = u"tutorial.waitForPlayer";

// The first opponent move waits six seconds; each later one waits three.
constexpr double kFirstWaitSeconds = 6.0;
constexpr double kWaitSeconds = 3.0;

// Gives the same defaults as scriptOf in freecell_lessons.cpp: Freecell with three players.
LessonScript scriptOf(const char16_t* titleKey) {
    LessonScript script;
    script.titleKey = titleKey;
    script.gameType = eGameFreecell;
    script.players = 3;
    return script;
}

// The computer player's top card of its pile flies onto foundation k after the delay.
StepRow opponentMove(int32_t player, int32_t rank, int32_t suit, const PileRef& source,
                     int32_t foundationIndex, double delay) {
    // scripted marks a move the lesson makes by itself after seconds. The player and source say
    // whose pile the card leaves; for example, player 1's column 5 holds the nine of diamonds that
    // kDeal gave it.
    StepRow row = oneCard(rank, suit, source, anyFoundation(foundationIndex), player);
    row.scripted = true;
    row.seconds = delay;
    return row;
}

std::function<std::u16string()> doubleClickGoal(CLITutorialManager* m, int32_t r1, int32_t s1,
                                                int32_t r2, int32_t s2) {
    return [m, r1, s1, r2, s2] { return m->getDoubleClickOnCardText(r1, s1, r2, s2); };
}

std::function<std::u16string()> waitGoal(CLITutorialManager* m, int32_t player, int32_t r1,
                                         int32_t s1, int32_t r2, int32_t s2) {
    // The player name is looked up each time the goal text is made, not when the script is built.
    // It is empty when there is no host or no such player.
    return [m, player, r1, s1, r2, s2] {
        return m->getWaitForPlayerText(freecellPlayerName(*m, player), r1, s1, r2, s2);
    };
}

// No setup is set, so this plays on lesson 4's table, where foundation 1 holds diamonds up to the
// six.
LessonScript multiPlayersScript(CLITutorialManager& manager) {
    CLITutorialManager* m = &manager;
    LessonScript s = scriptOf(u"lesson.playingAgainstMultiPlayers");
    auto local = [&](int32_t rank, int32_t suit) {
        return oneCard(rank, suit, {}, anyFoundation());
    };
    addStep(s, local(7, kDiamonds), doubleClickGoal(m, 7, kDiamonds, 6, kDiamonds),
            hintFromCount(kDoubleClick, column(1), -1));
    addStep(s, local(8, kDiamonds), doubleClickGoal(m, 8, kDiamonds, 7, kDiamonds),
            hintFromCount(kDoubleClick, column(1), -1));
    // Player 1 plays its nine of diamonds (index 5 of its column 5) and then player 2 plays its
    // ten. Meanwhile the hints point at foundation 1.
    addStep(s, opponentMove(1, 9, kDiamonds, column(5, 1), 1, kFirstWaitSeconds),
            waitGoal(m, 1, 9, kDiamonds, 8, kDiamonds),
            hintFromCount(kWaitForPlayer, foundation(1), -1));
    addStep(s, opponentMove(2, 10, kDiamonds, column(5, 2), 1, kWaitSeconds),
            waitGoal(m, 2, 10, kDiamonds, 9, kDiamonds),
            hintFromCount(kWaitForPlayer, foundation(1), 0));
    // The king of diamonds tops column 3 and covers the jack, so it is parked in free cell 3
    // first. It comes home last, from index 0 of that cell.
    addStep(
        s, oneCard(kKing, kDiamonds, sourceIndex(3), freeCell(3)),
        [m] { return m->getDragCardToFreeCellText(kKing, kDiamonds); },
        hintFromCount(u"tutorial.clickAndDrag", column(3), -1),
        hintAt(u"tutorial.toHere", freeCell(3), -1));
    addStep(s, local(kJack, kDiamonds), doubleClickGoal(m, kJack, kDiamonds, 10, kDiamonds),
            hintFromCount(kDoubleClick, column(3), -1));
    // Player 1's queen of diamonds sits at index 4 of its column 5 and is uncovered once its nine
    // has gone up.
    addStep(s, opponentMove(1, kQueen, kDiamonds, column(5, 1), 1, kWaitSeconds),
            waitGoal(m, 1, kQueen, kDiamonds, kJack, kDiamonds),
            hintFromCount(kWaitForPlayer, foundation(1), -1));
    addStep(s, local(kKing, kDiamonds), doubleClickGoal(m, kKing, kDiamonds, kQueen, kDiamonds),
            hintAt(kDoubleClick, freeCell(3), 0));
    return s;
}

// kReopen names only the foundation, in source; the target and count keep their defaults.
CatchUp reopen(int32_t foundationIndex) {
    CatchUp c;
    c.kind = CatchUp::kReopen;
    c.source = foundation(foundationIndex);
    return c;
}

LessonScript winningScript(CLITutorialManager& manager) {
    CLITutorialManager* m = &manager;
    LessonScript s = scriptOf(u"lesson.winningTheGame");
    s.setup = LessonSetup::kRearrange;
    s.fillFoundations = true;
    // Hearts and clubs come back onto the table; their top cards are dealt out one by one.
    s.setupMoves = {reopen(1),
                    reopen(2),
                    catchUp(foundation(2), column(2, 1)),
                    catchUp(foundation(2), freeCell(0, 2)),
                    catchUp(foundation(2), column(4)),
                    catchUp(foundation(2), column(4, 2)),
                    catchUp(foundation(1), column(3)),
                    catchUp(foundation(1), freeCell(3, 1)),
                    catchUp(foundation(1), column(2)),
                    catchUp(foundation(1), freeCell(3))};
    auto local = [&](int32_t rank, int32_t suit) {
        return oneCard(rank, suit, {}, anyFoundation());
    };
    // The steps rely on the setup order above, where each catch-up takes its foundation's current
    // top. The fourth card out of foundation 1 is the ten of hearts played here from free cell 3,
    // and the fourth out of foundation 2 is the ten of clubs player 2 plays from its column 4.
    addStep(s, local(10, kHearts), doubleClickGoal(m, 10, kHearts, 9, kHearts),
            hintAt(kDoubleClick, freeCell(3), 0));
    addStep(s, local(kJack, kHearts), doubleClickGoal(m, kJack, kHearts, 10, kHearts),
            hintAt(kDoubleClick, column(2), 0));
    // Player 1's queen of hearts comes from its free cell 3, where the second setup move out of
    // foundation 1 put it.
    addStep(s, opponentMove(1, kQueen, kHearts, freeCell(3, 1), 1, kWaitSeconds),
            waitGoal(m, 1, kQueen, kHearts, kJack, kHearts),
            hintFromCount(kWaitForPlayer, foundation(1), -1));
    addStep(s, local(kKing, kHearts), doubleClickGoal(m, kKing, kHearts, kQueen, kHearts),
            hintAt(kDoubleClick, column(3), 0));
    addStep(s, opponentMove(2, 10, kClubs, column(4, 2), 2, kWaitSeconds),
            waitGoal(m, 2, 10, kClubs, 9, kClubs),
            hintFromCount(kWaitForPlayer, foundation(2), -1));
    // The last step has its own text and hint key, which tell the player that this jack of clubs
    // wins the game.
    addStep(
        s, local(kJack, kClubs),
        [m] { return m->getDoubleClickAndWinText(kJack, kClubs, 10, kClubs); },
        hintAt(u"tutorial.doubleClickAndWin", column(4), 0));
    return s;
}

}  // namespace

CLILessonFreecellPlayingAgainstMultiPlayers::CLILessonFreecellPlayingAgainstMultiPlayers(
    CLITutorialManager& manager)
    : FreecellLesson(manager, multiPlayersScript(manager)) {}

CLILessonFreecellWinningTheGame::CLILessonFreecellWinningTheGame(CLITutorialManager& manager)
    : FreecellLesson(manager, winningScript(manager)) {}

// Spying.

CLILessonFreecellSpyingOnOthers::CLILessonFreecellSpyingOnOthers(CLITutorialManager& manager) {
    // The lesson is built without a step script; only the title comes from the host, and it is
    // empty when there is no host.
    TutorialHost* h = manager.getHost();
    setTitle(h != nullptr ? h->text(u"lesson.spyingOnOthers") : std::u16string());
}

void CLILessonFreecellSpyingOnOthers::setupDeal() {
    // Starting the solver is the whole setup: no cards are placed or moved, so the table stays as
    // it was.
    host->startSolver();
}
