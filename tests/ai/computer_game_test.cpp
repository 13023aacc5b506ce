// Whole Klondike games played to their end by computer players alone, without a screen: the
// solver manager plans one batch at a time on the test's thread (no solver thread, no sleeps),
// the clock is virtual and the seed fixed. The local player plays the hints it asks for, the
// others their planned moves. Every move is checked against Klondike's rules before the game
// applies it, every card is accounted for after it, and the game must end with a result.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "ai/headless_table.h"
#include "ai/solver_manager.h"
#include "computer_game_harness.h"
#include "foundation/app_clock.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace {

using aitest::CheckedGame;
using aitest::CheckingListener;
using aitest::redClass;

// Checks each move by Klondike's rules.
class CheckedKlondike : public CheckedGame {
protected:
    void checkMove(const CMNPlayer* player, const CMNPile* from, const CMNPile* to,
                   const CMNPile* stack) override {
        ASSERT_NE(player, nullptr);
        ASSERT_NE(stack, nullptr);
        ASSERT_FALSE(stack->isEmpty());
        const bool fromShared = from->type == ePileFoundation;
        EXPECT_TRUE(fromShared || from->player == player) << "took from another's pile";
        EXPECT_TRUE(from->type == ePileColumn || from->type == ePileWaste || fromShared)
            << "source type " << from->type;
        for (const CMNCard* c : stack->cards) {
            EXPECT_TRUE(c->faceUp) << "moved a face-down card";
        }
        for (size_t i = 1; i < stack->cards.size(); ++i) {
            const CMNCard* below = stack->cards[i - 1];
            const CMNCard* above = stack->cards[i];
            EXPECT_EQ(above->rank, below->rank - 1) << "stack out of order";
            EXPECT_NE(redClass(above), redClass(below)) << "stack colours do not alternate";
        }
        const CMNCard* bottom = stack->bottomCard();
        const CMNCard* top = to->topCard();
        if (to->type == ePileFoundation) {
            EXPECT_EQ(stack->getNumCards(), 1);
            if (top == nullptr) {
                EXPECT_EQ(bottom->rank, 1) << "foundation must start with an ace";
            } else {
                EXPECT_EQ(bottom->suit, top->suit);
                EXPECT_EQ(bottom->rank, top->rank + 1);
            }
        } else if (to->type == ePileColumn) {
            EXPECT_EQ(to->player, player) << "played onto another's column";
            if (from->type != ePileColumn) {
                EXPECT_EQ(stack->getNumCards(), 1);
            }
            if (top == nullptr) {
                EXPECT_EQ(bottom->rank, 13) << "an empty column takes only a king";
            } else {
                EXPECT_TRUE(top->faceUp);
                EXPECT_EQ(bottom->rank, top->rank - 1);
                EXPECT_NE(redClass(bottom), redClass(top));
            }
        } else {
            ADD_FAILURE() << "target type " << to->type;
        }
    }
};

// Each deck's 52 cards exactly once, each held by the pile that lists it.
bool everyDeckOnce(const CMNGameInstance& game, int decks) {
    std::map<std::pair<int, int>, int> seen;
    for (const CMNCard* c : aitest::cardsOnTable(game)) {
        if (c == nullptr) {
            return false;
        }
        ++seen[{c->rank, c->suit}];
    }
    if (seen.size() != 52) {
        return false;
    }
    for (const auto& [card, n] : seen) {
        if (card.first < 1 || card.first > 13 || card.second < 1 || card.second > 4 || n != decks) {
            return false;
        }
    }
    return true;
}

struct ComputerGame {
    int endReason = 0;
    int frames = 0;
    int moves = 0;
    int stockClicks = 0;
    int foundationCards = 0;
    int refusedUnsettled = 0;
};

// Plans one batch at a time on this thread, or, threaded, on the solver thread while this
// thread plays: each frame starts once the thread has caught up, and the frame's moves and
// reports then run beside the batches they wake (the game is not repeatable then, but every
// check holds all the same).
ComputerGame playComputerKlondike(int players, int difficulty, uint32_t seed,
                                  bool threaded = false) {
    ComputerGame out;
    qv::wfSrand(seed);
    gCurrentTime = 1000.0;
    CheckedKlondike game;
    EXPECT_TRUE(game.setupLocalGame(eGameKlondike, difficulty, players));
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    CheckingListener listener(manager.moveReporter(),
                              [&game, players] { return everyDeckOnce(game, players); });
    game.setMoveListener(&listener);
    game.setComputerMoveSource(&manager);
    if (threaded) {
        EXPECT_TRUE(manager.startThread());
    }

    // Threaded, each frame waits for the solver thread to catch up before it plays.
    AIHeadlessTable table(game, manager, aitest::kFrameSeconds, aitest::kMaxBatchesPerFrame);
    table.start();
    const int frames = table.runToEnd(aitest::kMaxFrames);
    manager.stopGame();
    EXPECT_TRUE(manager.stopThread());
    game.setMoveListener(nullptr);

    aitest::expectEndedWithEveryMoveReported(game, listener);
    // A click on an empty stock and waste applies nothing.
    EXPECT_LE(listener.applied, game.moves + game.stockClicks);
    out.endReason = game.endReason;
    out.frames = frames;
    out.moves = game.moves;
    out.stockClicks = game.stockClicks;
    out.refusedUnsettled = game.refusedUnsettled;
    for (const auto& f : game.foundations) {
        out.foundationCards += f->getNumCards();
    }
    return out;
}

class ComputerKlondike : public ::testing::TestWithParam<int> {
protected:
    qvtest::TempHome home_;
};

TEST_P(ComputerKlondike, WholeGameEndsWithEveryMoveLegalAndEveryCardAccountedFor) {
    const int players = GetParam();
    int foundationCards = 0;
    for (int difficulty = eDifficultyEasy; difficulty <= eDifficultyHard; ++difficulty) {
        SCOPED_TRACE(testing::Message() << players << " players, difficulty " << difficulty);
        const ComputerGame game =
            playComputerKlondike(players, difficulty, 1000u + 10u * players + difficulty);
        EXPECT_TRUE(game.endReason == eEndWentOut || game.endReason == eEndShotClock)
            << game.endReason;
        EXPECT_GT(game.moves, 0);
        foundationCards += game.foundationCards;
    }
    // The computer players got somewhere: a deal may defeat them, but not all three.
    EXPECT_GT(foundationCards, 12 * players);
}

INSTANTIATE_TEST_SUITE_P(Players, ComputerKlondike, ::testing::Values(1, 2, 3, 4));

// The same seed plays the same game: the planning is deterministic.
TEST(ComputerKlondikeReplay, SameSeedSameGame) {
    qvtest::TempHome home;
    const ComputerGame a = playComputerKlondike(3, eDifficultyHard, 5);
    const ComputerGame b = playComputerKlondike(3, eDifficultyHard, 5);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.stockClicks, b.stockClicks);
    EXPECT_EQ(a.foundationCards, b.foundationCards);
    EXPECT_EQ(a.endReason, b.endReason);
}

// The same games with the planning on the real solver thread while the players take and play
// the moves on this one: start, reports, hints and stop across the two threads.
TEST(ComputerKlondikeThreaded, GameEndsWithEveryMoveLegal) {
    qvtest::TempHome home;
    const ComputerGame game = playComputerKlondike(3, eDifficultyHard, 503u, /*threaded=*/true);
    EXPECT_TRUE(game.endReason == eEndWentOut || game.endReason == eEndShotClock) << game.endReason;
    EXPECT_GT(game.moves, 0);
}

}  // namespace
