// Undo, hints and the game screen's buttons of the client game, on a recording device with a
// virtual clock and a solver whose answers the test scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ai/ai_move.h"
#include "ai/game_planner.h"
#include "ai/solver_host.h"
#include "ai/solver_manager.h"
#include "client/animated_move.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "platform/random.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "support/client_game_fixture.h"
#include "support/fake_client_host.h"
#include "support/recording_table.h"
#include "support/table_checks.h"

namespace {

// Upper bound in milliseconds for waitForLoad; settle fails the test when a table load takes
// longer than this.
constexpr int kLoadTimeoutMs = 20000;

// Records the game screen's button calls, in order, as short texts.
class ButtonHost : public qvtest::FakeClientHost {
public:
    // Each button override only records its name and state, so a test can check both the order of
    // the calls and, through last, the final state of one button.
    void setUndoEnabled(bool on) override { note("undo", on); }
    void setHintEnabled(bool on) override { note("hint", on); }
    // Unlike the void setters, this returns the state it was given as well as recording it.
    bool setRedoEnabled(bool on) override {
        note("redo", on);
        return on;
    }
    void setGamePaused(bool on) override { note("paused", on); }
    void setChatButtonState(bool on) override { note("chat", on); }
    void setTutorialButtonState(bool on) override { note("tutorial", on); }
    void showHintButton(bool on) override { note("showHint", on); }
    void showUndoButton(bool on) override { note("showUndo", on); }
    // This call carries no flag, so it is recorded as a bare name; last cannot find it, and tests
    // search calls for it instead.
    void hideThinkingPrompt() override { calls.push_back("hideThinking"); }
    void onHintSearchFinished(bool found) override { note("hintFinished", found); }
    // Records "ray" and then lets the fake host fill the vectors, so a pick-ray query shows up in
    // the call order that refreshButtons is checked against.
    void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursor) override {
        calls.push_back("ray");
        FakeClientHost::getPickRay(origin, direction, cursor);
    }

    // Entries take the form name, space, then 1 or 0; note("undo", true) gives "undo 1". last
    // depends on this form.
    void note(const std::string& what, bool on) { calls.push_back(what + (on ? " 1" : " 0")); }
    // The last value pushed for a button.
    bool last(const std::string& what) const {
        // Scans from the newest entry so the latest state wins. The prefix includes the space, so
        // "hint" does not match "hintFinished 1".
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->rfind(what + " ", 0) == 0) {
                // The state is the entry's last character.
                return it->back() == '1';
            }
        }
        // A button that was never pushed reads as off.
        return false;
    }
    // Every call in order; tests clear it to look at a single step on its own.
    std::vector<std::string> calls;
};

// Answers the local player's hint with the test's scripted moves as they are when the search
// runs (none: the no-move answer), and leaves every other search unanswered.
class HintPlanner : public AIGamePlanner {
public:
    // Keeps a reference to the plan rather than a copy, so moves the test writes after the game is
    // made are seen when the search runs. The plan must outlive the planner.
    HintPlanner(AISolverHost& host, const std::vector<AIMove>& plan) : host_(host), plan_(plan) {}
    void buildSnapShots(const CMNGameInstance&) override {}
    // Takes the pending moves and drops them; the scripted answers do not depend on them.
    void applyPendingMoves() override {
        std::deque<AIPendingMove> moves;
        host_.queues.takePendingMoves(moves);
    }
    void getNextMovesForPlayer(uint8_t player) override {
        // Other players, and player 0 when no local search was requested, get pushNoMove with
        // true. An empty plan for the local hint passes false instead.
        if (player != 0 || !host_.isLocalPlayerRequested()) {
            host_.queues.pushNoMove(player, true);
            return;
        }
        // TheSolversNoMoveIsReportedAtOnce depends on this branch to end the hint as not found.
        if (plan_.empty()) {
            host_.queues.pushNoMove(player, false);
            return;
        }
        // The whole script is pushed as a single answer for player 0.
        AIMoveList moves(plan_.begin(), plan_.end());
        host_.queues.pushMoves(moves, player);
    }
    void reset() override {}

private:
    AISolverHost& host_;
    const std::vector<AIMove>& plan_;
};

// Fixture over the client game with the recording ButtonHost. Its solver builds a HintPlanner for
// every game it plans for.
class UndoHintTest : public qvtest::ClientGameFixture<ButtonHost> {
protected:
    void SetUp() override {
        // The planner factory is installed after prepare and before makeGame, so the game is made
        // with the scripted planner.
        prepare(5);
        // The lambda captures this, so every planner reads the fixture's current plan.
        solver.setPlannerFactory([this](AISolverHost& host, const CMNGameInstance&) {
            return std::make_unique<HintPlanner>(host, plan);
        });
        makeGame();
    }
    // A game in play, one-player Klondike unless asked otherwise.
    void startPlaying(int32_t difficulty = eDifficultyEasy, int32_t players = 1,
                      int32_t type = eGameKlondike) {
        game->newGame(players, type, difficulty, 0, false);
        // The new table loads asynchronously; settle waits for it before the state is changed.
        settle();
        game->setGameState(eGameStateCountDown);
        // Runs half a second past the countdown, in 0.1 s steps, so the state has switched to play
        // before the assertion.
        advance(CMNGameInstance::kCountDownSeconds + 0.5);
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
    }
    // Waits for the table's load and lets the update take it over.
    void settle() {
        // A failed ASSERT inside this void helper only returns from the helper; the calling test
        // keeps running.
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        // A single update takes over the loaded table.
        game->update();
    }
    // Moves the shared virtual clock and updates once per step. The loop adds step up repeatedly,
    // so with 0.1 the sum after ten steps falls just below 1.0, and advance(1.0) runs eleven
    // updates.
    void advance(double seconds, double step = 0.1) {
        for (double t = 0; t < seconds; t += step) {
            // The clock is read with load and then stored back; it is not an atomic add.
            gCurrentTime = gCurrentTime.load() + step;
            game->update();
        }
    }
    // Runs batches until one reports no work, at most ten, so a planner that keeps making work
    // cannot hang a test.
    void runSolver() {
        for (int i = 0; i < 10 && solver.runBatch(); ++i) {
        }
    }
    CMNPlayer* local() { return game->getLocalPlayer(); }
    // The card ids of every pile of the game, sorted; each card once.
    static std::vector<int32_t> cardIds(const CMNGameSnapshot& s) {
        std::vector<int32_t> ids;
        auto add = [&](const CMNPileRecord& p) {
            for (const auto& c : p.cards) {
                ids.push_back(c->cardId);
            }
        };
        for (const auto& p : s.players) {
            // The deck, stock, waste and thirteen pile of each player, followed by that player's
            // columns and free cells.
            for (const CMNPileRecord* pile : {&p->deck, &p->stock, &p->waste, &p->thirteenPile}) {
                add(*pile);
            }
            for (const auto& c : p->columns) {
                add(*c);
            }
            for (const auto& c : p->freeCells) {
                add(*c);
            }
        }
        // Foundations belong to the game rather than to a player, so they are added once.
        for (const auto& f : s.foundations) {
            add(*f);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The solver's scripted answer for the local hint; empty means a no-move answer. It has to be
    // set before requestHint.
    std::vector<AIMove> plan;
};

TEST_F(UndoHintTest, TheRingKeepsOneMoveToUndoAtATime) {
    startPlaying();
    // A fresh ring: no oldest entry, no newest entry, current at slot 0 and nothing to undo.
    EXPECT_EQ(game->undoOldest, -1);
    EXPECT_EQ(game->undoCurrent, 0);
    EXPECT_EQ(game->undoNewest, -1);
    EXPECT_FALSE(game->canUndo());

    const int32_t stockBefore = local()->stock->getNumCards();
    game->clickStock(local());
    // The waste after one deal is kept so the undo can be compared against it.
    const int32_t wasteAfterOne = local()->waste->getNumCards();
    game->clickStock(local());
    // Two moves wrapped the ring of two.
    EXPECT_EQ(game->undoOldest, 1);
    EXPECT_EQ(game->undoCurrent, 0);
    EXPECT_TRUE(game->canUndo());
    // The move pushed the undo button on.
    EXPECT_TRUE(host.last("undo"));

    const int32_t points = local()->points;
    // undoMove reads a record back, which reloads the table; settle waits for that load before the
    // piles are checked.
    ASSERT_TRUE(game->undoMove());
    settle();
    EXPECT_EQ(local()->waste->getNumCards(), wasteAfterOne);
    EXPECT_EQ(local()->stock->getNumCards() + wasteAfterOne, stockBefore);
    // Each undo subtracts kUndoHintCost from the points held just before it.
    EXPECT_EQ(local()->points, points - CLIGameInstance::kUndoHintCost);
    EXPECT_EQ(game->undosUsed, 1);
    // Once current meets oldest the ring has nothing left behind it, so undo stays off until a new
    // move is written.
    EXPECT_EQ(game->undoCurrent, game->undoOldest);
    EXPECT_FALSE(game->canUndo()) << "one undo until the next move";
    EXPECT_FALSE(host.last("undo"));

    game->clickStock(local());
    EXPECT_TRUE(game->canUndo());
}

TEST_F(UndoHintTest, AllowanceByDifficultyAndNoUndoOutsidePlay) {
    struct Case {
        int32_t difficulty;
        int32_t allowance;
        bool shown;
    };
    // Easy allows 4, normal 2 and hard 0. At 0 the hint and undo buttons are hidden, and neither
    // action is allowed even after a move.
    for (const Case& c : {Case{eDifficultyEasy, 4, true}, Case{eDifficultyNormal, 2, true},
                          Case{eDifficultyHard, 0, false}}) {
        // Clearing the calls means last reads only this game's pushes.
        game->clear();
        host.calls.clear();
        startPlaying(c.difficulty);
        EXPECT_EQ(game->getUndoHintAllowance(), c.allowance);
        EXPECT_EQ(host.last("showHint"), c.shown);
        EXPECT_EQ(host.last("showUndo"), c.shown);
        game->clickStock(local());
        EXPECT_EQ(game->canUndo(), c.shown) << "difficulty " << c.difficulty;
        EXPECT_EQ(game->canHint(), c.shown) << "difficulty " << c.difficulty;
    }
    // A ring with a move in it, outside play.
    game->gameState = eGameStateCountDown;
    // The state field is written directly, so the last case's move stays in the ring and only the
    // state differs.
    EXPECT_FALSE(game->canUndo());
    game->gameState = eGameStateOver;
    EXPECT_FALSE(game->canUndo());
    EXPECT_FALSE(game->canHint());
}

TEST_F(UndoHintTest, UndosRunOutAndTheButtonStaysOff) {
    startPlaying(eDifficultyNormal);
    // Normal allows two undos; each round makes a move and spends one of them.
    for (int i = 0; i < 2; ++i) {
        game->clickStock(local());
        ASSERT_TRUE(game->undoMove());
        settle();
    }
    // A new move would make undo possible again if any undos were left.
    game->clickStock(local());
    EXPECT_EQ(game->getUndosLeft(), 0);
    EXPECT_FALSE(game->canUndo());
    // Asking for the button directly still pushes it off once no undos are left.
    game->setUndoButtonEnabled(true);
    EXPECT_FALSE(host.last("undo"));
}

TEST_F(UndoHintTest, RefreshButtonsPushesEveryStateInOrder) {
    startPlaying();
    host.calls.clear();
    game->refreshButtons();
    // The exact sequence refreshButtons pushes: redo twice, off then on, and the pick ray at the
    // end. Any reordering inside refreshButtons fails this test.
    const std::vector<std::string> expected = {"hint 1",     "redo 0", "undo 0",   "tutorial 1",
                                               "chat 0",     "redo 1", "paused 0", "showHint 1",
                                               "showUndo 1", "ray"};
    EXPECT_EQ(host.calls, expected);

    host.calls.clear();
    // Opening the menu pauses play and switches the hint and tutorial buttons off.
    game->openGameMenu();
    EXPECT_TRUE(host.last("paused"));
    EXPECT_FALSE(host.last("hint"));
    EXPECT_FALSE(host.last("tutorial"));
}

TEST_F(UndoHintTest, ARecordTakenWithAStackInTheHandHoldsEveryCardOnce) {
    startPlaying();
    CMNGameSnapshot before;
    // The baseline card set, taken with nothing in hand.
    game->writeSnapshot(before, false);
    CMNPile* column = local()->getColumn(6);
    ASSERT_GE(column->getNumCards(), 2);
    const int32_t count = column->getNumCards();
    const bool topFaceUp = column->topCard()->faceUp;
    // Lifts all but the bottom card of column 6 into a stack held outside any pile, as a drag
    // does.
    std::unique_ptr<CMNPile> stack = column->takeCards(count - 1);

    CMNGameSnapshot during;
    // writeGame is given the held stack, so the record puts those cards back on the column they
    // came from: the column holds all count cards, and its top card keeps its face and the
    // column's pileId.
    game->writeGame(during, stack.get());
    EXPECT_EQ(cardIds(during), cardIds(before));
    const CMNPileRecord* source = during.findPileRecord(column->getId());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(static_cast<int32_t>(source->cards.size()), count);
    EXPECT_EQ(source->cards.back()->faceUp, topFaceUp);
    EXPECT_EQ(source->cards.back()->pileId, column->getId());
    // The cards go back to the column before the counters are written below.
    column->moveAllFrom(*stack);

    // Nonzero counters show that readSnapshot restores them instead of leaving them at zero.
    game->hintsUsed = 1;
    game->undosUsed = 2;
    game->writeSnapshot(during, false);
    game->hintsUsed = game->undosUsed = 0;
    ASSERT_TRUE(game->readSnapshot(during));
    EXPECT_EQ(game->hintsUsed, 1);
    EXPECT_EQ(game->undosUsed, 2);
    // Timers are anchored by the update after the load, not by readSnapshot itself.
    EXPECT_FALSE(game->timersAnchored);
    settle();
    EXPECT_TRUE(game->timersAnchored);
}

TEST_F(UndoHintTest, ARefusedRecordLeavesTheGameAndTheRing) {
    startPlaying();
    game->clickStock(local());
    game->clickStock(local());
    // Spoil the record the undo would read.
    auto& kept = const_cast<CMNGameSnapshot&>(game->undoRecord(game->undoOldest));
    kept.players.front()->columns.front()->cards.front()->rank = 99;
    const int32_t waste = local()->waste->getNumCards();
    const int32_t points = local()->points;
    const int32_t current = game->undoCurrent;
    EXPECT_FALSE(game->undoMove());
    // A refused record starts no reload, so the board stays loaded and no settle is needed.
    EXPECT_TRUE(game->isBoardLoaded()) << "no reload";
    EXPECT_EQ(local()->waste->getNumCards(), waste);
    EXPECT_EQ(local()->points, points);
    EXPECT_EQ(game->undosUsed, 0);
    // Neither the charge, the undo count nor the ring position moves.
    EXPECT_EQ(game->undoCurrent, current);
}

TEST_F(UndoHintTest, AHintNobodyAnswersTimesOut) {
    startPlaying();
    // requestHint turns hint mode on for both the game and the local player and pauses play.
    game->requestHint();
    EXPECT_TRUE(game->hintModeOn);
    EXPECT_TRUE(local()->hintMode);
    EXPECT_TRUE(game->isPaused());
    // HintPlanner only answers when runSolver is called. It is not called here, so the hint waits
    // with no answer.
    game->setHintWaiting();
    // Still waiting after 9.5 s; the timeout falls within the next second or so, which
    // advance(1.0) covers with eleven steps.
    advance(9.5);
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintWaiting) << "nothing planned keeps waiting";
    advance(1.0);
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintIdle);
    EXPECT_TRUE(host.calls.back() == "hintFinished 0");
    // A hint that timed out is not charged.
    EXPECT_EQ(game->hintsUsed, 0);
}

TEST_F(UndoHintTest, TheSolversNoMoveIsReportedAtOnce) {
    startPlaying();
    game->requestHint();
    game->setHintWaiting();
    // The plan is empty, so the planner pushes a no-move answer, and a single update ends the
    // hint.
    runSolver();
    advance(0.1);
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintIdle);
    EXPECT_EQ(host.calls.back(), "hintFinished 0");
}

TEST_F(UndoHintTest, AFoundHintIsChargedOnceReportedAfterASecondAndCanBeTakenBack) {
    startPlaying();
    // An ace on top of the first column for the solver's move to a foundation.
    CMNPile* column = local()->getColumn(0);
    game->swapCardValues(1, 1, ePileColumn, 0, column->getNumCards() - 1, 0);
    // A single move from column 0 to foundation 0. It is set before requestHint because the
    // planner reads the plan when the search runs.
    plan = {AIMove{aiMakePileByte(ePileColumn, 0), aiMakePileByte(ePileFoundation, 0), 1}};
    const int32_t points = local()->points;
    const int32_t columnCards = column->getNumCards();

    game->requestHint();
    // The hint stays requested until setHintWaiting; only then is the solver run.
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintRequested);
    game->setHintWaiting();
    runSolver();
    advance(0.1);
    // Once the answer arrives the move flies for 1.0 s, and the foundation stays empty until it
    // lands.
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintMoveFlying);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "hideThinking"), host.calls.end());
    ASSERT_EQ(game->flights().size(), 1u);
    EXPECT_EQ(game->flights()[0]->duration, 1.0);
    EXPECT_TRUE(game->foundations[0]->isEmpty());

    // The landing charges at once; the report waits a second.
    for (int i = 0; i < 30 && game->hintState == CLIGameInstance::eHintMoveFlying; ++i) {
        advance(0.05, 0.05);
    }
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintPausing);
    EXPECT_EQ(column->getNumCards(), columnCards - 1);
    EXPECT_EQ(game->foundations[0]->getNumCards(), 1);
    // After landing, points equal the start plus scored minus the cost, so adding the cost back
    // recovers scored.
    const int32_t scored = local()->points + CLIGameInstance::kUndoHintCost - points;
    EXPECT_GT(scored, 0);
    EXPECT_EQ(game->hintsUsed, 1);
    // The report comes about a second after landing: still pausing at 0.9 s, idle after another
    // 0.2 s.
    advance(0.9);
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintPausing);
    advance(0.2);
    EXPECT_EQ(game->hintState, CLIGameInstance::eHintIdle);
    EXPECT_EQ(host.calls.back(), "hintFinished 1");
    // The final total shows the cost taken only once.
    EXPECT_EQ(local()->points, points + scored - CLIGameInstance::kUndoHintCost) << "charged once";
    EXPECT_EQ(game->hintsUsed, 1);

    // Taking back reads the pre-hint record, which puts the ace back on column 0 and empties the
    // foundation; settle waits for that load.
    ASSERT_TRUE(game->takeBackHintMove());
    settle();
    EXPECT_FALSE(game->hintModeOn);
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(local()->getColumn(0)->getNumCards(), columnCards);
    EXPECT_EQ(local()->getColumn(0)->topCard()->rank, 1);
    EXPECT_TRUE(game->foundations[0]->isEmpty());
    // The move's score is removed, but the hint's cost stays.
    EXPECT_EQ(local()->points, points - CLIGameInstance::kUndoHintCost) << "the charge stays";
    EXPECT_EQ(game->hintsUsed, 1) << "the hint stays counted";
}

// The music across a hinted move taken back, and the controls beside it: a hinted move kept
// and an undo. Each road ends with the groove of the game's level playing; none stops it.
TEST_F(UndoHintTest, TheGroovePlaysOnAtTheGamesLevelThroughAHintTakenBack) {
    enum class Road { TakeBack, Keep, Undo };
    struct Case {
        const char* name;
        int32_t type;
        Road road;
        int32_t level;  // the game's level at the end of the road
    };
    const Case cases[] = {
        {"Klondike, hint taken back", eGameKlondike, Road::TakeBack, 1},
        {"Ruvod Adad, hint taken back", eGameRuvodAdad, Road::TakeBack, 1},
        {"Klondike, hint kept", eGameKlondike, Road::Keep, 1},
        {"Ruvod Adad, hint kept", eGameRuvodAdad, Road::Keep, 2},
        {"Ruvod Adad, undo", eGameRuvodAdad, Road::Undo, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->clear();
        startPlaying(eDifficultyEasy, 1, c.type);
        // host.playing holds 100 plus the music level; play begins at level 1, so 101.
        ASSERT_EQ(host.playing, 101) << "the groove starts with play";
        // The local player's scoring move: in Klondike an ace onto a foundation; in Ruvod Adad
        // a six onto a middle pile's five from the square before level 2 begins, so that the
        // move's hop raises the level.
        CMNPile* from = local()->getColumn(0);
        CMNPile* to = nullptr;
        if (c.type == eGameRuvodAdad) {
            to = game->middlePiles.at(0).get();
            qvtest::giveCardValue(*game, to->topCard(), 5, 1);
            qvtest::giveCardValue(*game, from->topCard(), 6, 2);
            to->topCard()->setFaceUp(true);
            from->topCard()->setFaceUp(true);
            plan = {
                AIMove{aiMakePileByte(ePileFrogColumn, 0), aiMakePileByte(ePileFrogMiddle, 0), 1}};
            // Progress is set one below the first music step, so the scoring move's progress
            // crosses it and the level becomes 2.
            local()->setProgress(CLIGameInstance::kProgressMusicSteps[0] - 1, true);
        } else {
            to = game->foundations.at(0).get();
            game->swapCardValues(1, 1, ePileColumn, 0, from->getNumCards() - 1, 0);
            plan = {AIMove{aiMakePileByte(ePileColumn, 0), aiMakePileByte(ePileFoundation, 0), 1}};
        }
        // The stop count before the move; none of the roads may add to it.
        const int32_t stops = host.musicStops;
        // The id is kept instead of the pile, because a reload replaces the pile objects.
        const int32_t targetId = to->getId();
        const int32_t targetCards = to->getNumCards();
        if (c.road == Road::Undo) {
            std::u16string text;
            int32_t points = 0, progress = 0;
            // The undo road plays the move directly through makeMove with a stack the game adopts,
            // so there is a move for undoMove to take back.
            CLICardStack* k = game->adoptStack(from->takeCards(from->getNumCards() - 1));
            ASSERT_TRUE(game->makeMove(local(), from, to, k, -1.0, points, progress, text, false,
                                       true, false));
        } else {
            game->requestHint();
            game->setHintWaiting();
            runSolver();
            // At most 60 steps of 0.05 s, 3 s in all, covering the 1 s flight and the 1 s pause.
            for (int i = 0; i < 60 && game->hintState != CLIGameInstance::eHintIdle; ++i) {
                advance(0.05, 0.05);
            }
            ASSERT_EQ(host.calls.back(), "hintFinished 1");
        }
        ASSERT_EQ(to->getNumCards(), targetCards + 1);
        // Only the Ruvod Adad move raises the level, to 2; Klondike's stays at 1.
        const int32_t raised = c.type == eGameRuvodAdad ? 2 : 1;
        ASSERT_EQ(game->getMusicLevel(), raised);
        ASSERT_EQ(host.playing, 100 + raised);

        switch (c.road) {
            case Road::TakeBack:
                ASSERT_TRUE(game->takeBackHintMove());
                break;
            case Road::Keep:
                game->keepHintMove();
                break;
            case Road::Undo:
                // The undo goes through the prompt so that the pause the prompt sets is lifted
                // after the load.
                game->openUndoPrompt();
                ASSERT_TRUE(game->undoMove());
                game->closeUndoPrompt(true);
                break;
        }
        settle();
        // A table read back has piles of its own, under the same ids.
        EXPECT_EQ(game->findPileById(targetId)->getNumCards(),
                  targetCards + (c.road == Road::Keep ? 1 : 0));
        // Two seconds let the music follow the restored level; it is 1 on every road except the
        // kept Ruvod Adad move, which keeps 2.
        advance(2.0);
        EXPECT_EQ(game->getMusicLevel(), c.level);
        EXPECT_EQ(host.playing, 100 + c.level) << "the groove of the game's level plays";
        EXPECT_EQ(host.musicStops, stops) << "the music never stopped";
    }
}

TEST_F(UndoHintTest, AHintLandsTheFlightsFirst) {
    startPlaying(eDifficultyNormal, 2);
    CMNPlayer* other = game->getPlayer(1);
    // Pushes the opponent's next think far off, so only the test's deal moves that player's cards.
    other->nextThinkTime = 1e9;
    const int32_t stock = other->stock->getNumCards();
    game->dealFromStock(other, false);
    ASSERT_FALSE(game->flights().empty());
    // requestHint lands every flight before it records, so both the piles and the pre-hint record
    // hold all three cards on the waste.
    game->requestHint();
    EXPECT_TRUE(game->flights().empty());
    EXPECT_EQ(other->waste->getNumCards(), 3);
    EXPECT_EQ(other->stock->getNumCards(), stock - 3);
    const CMNPileRecord* waste = game->preHintRecord().players[1]->waste.cards.empty()
                                     ? nullptr
                                     : &game->preHintRecord().players[1]->waste;
    ASSERT_NE(waste, nullptr);
    EXPECT_EQ(waste->cards.size(), 3u);
}

TEST_F(UndoHintTest, KeepingTheHintResumesPlay) {
    startPlaying();
    game->requestHint();
    game->keepHintMove();
    EXPECT_FALSE(game->hintModeOn);
    EXPECT_FALSE(local()->hintMode);
    EXPECT_FALSE(game->isPaused());
    EXPECT_TRUE(game->canHint());
}

TEST_F(UndoHintTest, TheUndoPromptPausesAndAnAcceptedUndoResumesAfterTheLoad) {
    startPlaying();
    game->clickStock(local());
    game->openUndoPrompt();
    EXPECT_TRUE(game->isPaused());
    // While the prompt is open, canUndo reads false.
    EXPECT_FALSE(game->canUndo());
    ASSERT_TRUE(game->undoMove());
    game->closeUndoPrompt(true);
    // An accepted undo leaves the game paused until the reload, which is marked by
    // liftPauseOnLoad.
    EXPECT_TRUE(game->liftPauseOnLoad);
    settle();
    EXPECT_FALSE(game->liftPauseOnLoad);
    EXPECT_FALSE(game->isPaused());

    game->clickStock(local());
    game->openUndoPrompt();
    // A declined prompt unpauses at once and leaves the move still undoable.
    game->closeUndoPrompt(false);
    EXPECT_FALSE(game->isPaused());
    EXPECT_TRUE(game->canUndo());
}

TEST_F(UndoHintTest, ARecordTakenMidFlightPutsEveryCardBackAsItWas) {
    game->newGame(2, eGameKlondike, eDifficultyNormal, 0, false);
    settle();
    // The solver is stopped so that no planner moves cards during the test.
    solver.stopGame();
    game->setGameState(eGameStatePlay);
    // The shot-clock deadline is set 1000 s ahead, so it cannot end the game during the test.
    game->shotClockDeadline = gCurrentTime.load() + 1000;
    ASSERT_EQ(game->options.drawCount, 3);
    CMNPlayer* other = game->getPlayer(1);
    other->nextThinkTime = 1e9;
    CMNGameSnapshot before;
    game->writeSnapshot(before, false);
    advance(2.5, 0.5);  // the piles settle

    // A move the column refuses on landing flies back...
    CMNPile* from = other->getColumn(6);
    CMNPile* to = other->getColumn(5);
    qvtest::giveCardValue(*game, to->topCard(), 9, 1);
    qvtest::giveCardValue(*game, from->topCard(), 8, 1);
    // The baseline is taken again after the card values change and before any move.
    game->writeSnapshot(before, false);
    ASSERT_TRUE(game->playMove(other, from, to, from->takeCards(from->getNumCards() - 1), false));
    // 0.55 s in 0.01 s steps, with the move's flight under way.
    advance(0.55, 0.01);
    // ...while a deal of three cascades onto the waste, its first card landed.
    game->dealFromStock(other, false);
    bool returning = false;
    bool midCascade = false;
    // Polls every 0.01 s, up to 60 times, for a moment when a flight is returning while the deal's
    // cascade is still flying and the waste already holds a card.
    for (int i = 0; i < 60 && !(returning && midCascade); ++i) {
        advance(0.01, 0.01);
        returning = false;
        bool cascadeFlying = false;
        for (const auto& f : game->flights()) {
            returning = returning || f->returning;
            cascadeFlying =
                cascadeFlying || (!f->returning && f->move.target == other->waste.get());
        }
        midCascade = cascadeFlying && !other->waste->isEmpty();
    }
    ASSERT_TRUE(returning && midCascade);

    CMNGameSnapshot during;
    game->writeSnapshot(during, false);
    // Every card once, on its pile, in its place, with its face as before the moves.
    auto places = [](CMNGameSnapshot& s) {
        // Maps each card id to its pile, index and face; a failed emplace means the card was seen
        // twice.
        std::map<int32_t, std::tuple<int32_t, size_t, bool>> out;
        std::vector<CMNPileRecord*> piles;
        for (const auto& p : s.players) {
            piles.insert(piles.end(), {&p->deck, &p->stock, &p->waste, &p->thirteenPile});
            for (const auto& c : p->columns) {
                piles.push_back(c.get());
            }
        }
        for (const auto& f : s.foundations) {
            piles.push_back(f.get());
        }
        for (CMNPileRecord* pile : piles) {
            for (size_t i = 0; i < pile->cards.size(); ++i) {
                const CMNCardRecord& c = *pile->cards[i];
                EXPECT_TRUE(out.emplace(c.cardId, std::tuple{pile->pileId, i, c.faceUp}).second)
                    << "card " << c.cardId << " twice";
            }
        }
        return out;
    };
    // The mid-flight record has to place every card exactly where the record taken before both
    // moves placed it.
    EXPECT_EQ(places(during), places(before));
    CMNGameSnapshot copy;
    game->writeSnapshot(copy, false);
    // The mid-flight record also has to read back.
    ASSERT_TRUE(game->readSnapshot(copy));
}

}  // namespace
