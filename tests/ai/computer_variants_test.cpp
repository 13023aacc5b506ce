// Whole games of Golf, Ruvod Adad, 13 Do Daz Uzavud and Freecell played to their end by
// computer players alone, without a screen, as the Klondike games are: the solver manager plans
// one batch at a time on the test's thread (no solver thread, no sleeps), the clock is virtual
// and the seed fixed; the local player plays the hints it asks for, the others their planned
// moves through their think steps. Every move is checked against the variant's rules, written
// out here, before the game applies it; every card is accounted for after it; the game must
// end with a result.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/ai_trace.h"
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

// One rank away, without a wrap between king and ace; a discard's ace takes only a 2 and a
// king goes only onto a queen; a middle pile's king also takes only a queen.
bool oneRankAway(int onto, int played, bool middlePile) {
    if (onto == 1) {
        return played == 2;
    }
    if (middlePile && onto == 13) {
        return played == 12;
    }
    if (played == 13) {
        return onto == 12;
    }
    return played == onto + 1 || played + 1 == onto;
}

// Checks each move by the rules of the game's variant.
class CheckedVariant : public CheckedGame {
protected:
    void checkMove(const CMNPlayer* player, const CMNPile* from, const CMNPile* to,
                   const CMNPile* stack) override {
        ASSERT_NE(player, nullptr);
        ASSERT_NE(stack, nullptr);
        ASSERT_FALSE(stack->isEmpty());
        const bool fromShared = from->type == ePileFoundation;
        EXPECT_TRUE(fromShared || from->player == player) << "took from another's pile";
        if (from->type != ePileStock) {
            for (const CMNCard* c : stack->cards) {
                EXPECT_TRUE(c->faceUp) << "moved a face-down card";
            }
        }
        const CMNCard* bottom = stack->bottomCard();
        const CMNCard* top = to->topCard();
        switch (options.type) {
            case eGameGolf:
                EXPECT_EQ(to, player->waste.get()) << "Golf plays onto the own discard only";
                EXPECT_EQ(stack->getNumCards(), 1);
                if (from->type == ePileGolfColumn) {
                    ASSERT_NE(top, nullptr);
                    EXPECT_TRUE(oneRankAway(top->rank, bottom->rank, false))
                        << bottom->rank << " onto " << top->rank;
                } else {
                    EXPECT_EQ(from, player->stock.get()) << "source type " << from->type;
                }
                break;
            case eGameRuvodAdad:
                EXPECT_EQ(from->type, ePileFrogColumn);
                EXPECT_EQ(to->type, ePileFrogMiddle);
                EXPECT_EQ(stack->getNumCards(), 1);
                ASSERT_NE(top, nullptr);
                EXPECT_TRUE(top->faceUp);
                EXPECT_TRUE(oneRankAway(top->rank, bottom->rank, true))
                    << bottom->rank << " onto " << top->rank;
                break;
            case eGameThirteen:
            case eGameFreecell:
                checkFoundationOrColumnMove(player, from, to, stack);
                break;
            default:
                ADD_FAILURE() << "variant " << options.type;
        }
    }

    // 13 Do Daz Uzavud and Freecell: foundations built up by suit from the ace; columns built
    // down in alternating colour classes, any card into an empty column; Freecell's free cells
    // take one card and stacks are limited by the free space.
    void checkFoundationOrColumnMove(const CMNPlayer* player, const CMNPile* from,
                                     const CMNPile* to, const CMNPile* stack) {
        const CMNCard* bottom = stack->bottomCard();
        const CMNCard* top = to->topCard();
        for (size_t i = 1; i < stack->cards.size(); ++i) {
            EXPECT_EQ(stack->cards[i]->rank, stack->cards[i - 1]->rank - 1) << "out of order";
            EXPECT_NE(redClass(stack->cards[i]), redClass(stack->cards[i - 1]))
                << "stack colours do not alternate";
        }
        if (to->type == ePileFoundation) {
            EXPECT_EQ(stack->getNumCards(), 1);
            if (top == nullptr) {
                EXPECT_EQ(bottom->rank, 1) << "foundation must start with an ace";
            } else {
                EXPECT_TRUE(top->faceUp) << "a closed foundation takes nothing";
                EXPECT_EQ(bottom->suit, top->suit);
                EXPECT_EQ(bottom->rank, top->rank + 1);
            }
            return;
        }
        if (to->type == ePileFreeCell) {
            EXPECT_EQ(options.type, eGameFreecell);
            EXPECT_EQ(to->player, player);
            EXPECT_EQ(top, nullptr) << "a free cell holds one card";
            EXPECT_EQ(stack->getNumCards(), 1);
            return;
        }
        ASSERT_EQ(to->type, ePileColumn) << "target type " << to->type;
        EXPECT_EQ(to->player, player) << "played onto another's column";
        if (from->type != ePileColumn) {
            EXPECT_EQ(stack->getNumCards(), 1);
        }
        if (top != nullptr) {
            EXPECT_TRUE(top->faceUp);
            EXPECT_EQ(bottom->rank, top->rank - 1);
            EXPECT_NE(redClass(bottom), redClass(top));
        }
        if (options.type == eGameFreecell && from->type == ePileColumn) {
            // Empty cells and columns before the move (the source was not empty then); the
            // target counts itself when empty.
            int free = 0;
            for (const auto& c : player->freeCells) {
                free += c->isEmpty() ? 1 : 0;
            }
            for (const auto& c : player->columns) {
                free += c->isEmpty() && c.get() != from ? 1 : 0;
            }
            const int limit = top == nullptr ? free : free + 1;
            EXPECT_LE(stack->getNumCards(), limit) << "beyond the free space";
        }
    }
};

struct ComputerGame {
    int endReason = 0;
    int frames = 0;
    int moves = 0;
    int stockClicks = 0;
};

ComputerGame playComputerGame(int type, int players, int difficulty, uint32_t seed) {
    ComputerGame out;
    qv::wfSrand(seed);
    gCurrentTime = 1000.0;
    CheckedVariant game;
    EXPECT_TRUE(game.setupLocalGame(type, difficulty, players));
    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    // A card listed twice or held elsewhere makes the cards differ from the deal's.
    const std::multiset<const CMNCard*> dealt = aitest::cardsOnTable(game);
    CheckingListener listener(manager.moveReporter(),
                              [&game, &dealt] { return aitest::cardsOnTable(game) == dealt; });
    game.setMoveListener(&listener);
    game.setComputerMoveSource(&manager);

    AIHeadlessTable table(game, manager, aitest::kFrameSeconds, aitest::kMaxBatchesPerFrame);
    table.start();
    EXPECT_TRUE(manager.isStarted());
    const int frames = table.runToEnd(aitest::kMaxFrames);
    manager.stopGame();
    game.setMoveListener(nullptr);

    aitest::expectEndedWithEveryMoveReported(game, listener);
    out.endReason = game.endReason;
    out.frames = frames;
    out.moves = game.moves;
    out.stockClicks = game.stockClicks;
    return out;
}

struct VariantCase {
    int type;
    const char* name;
};

class ComputerVariant : public ::testing::TestWithParam<VariantCase> {
protected:
    // The profiler's samples would only slow the searches down here.
    void SetUp() override { gAIHotPathSamples = false; }
    void TearDown() override { gAIHotPathSamples = true; }

    qvtest::TempHome home_;
};

TEST_P(ComputerVariant, WholeGamesEndWithEveryMoveLegalAndEveryCardAccountedFor) {
    const VariantCase& variant = GetParam();
    for (int players = 1; players <= 4; ++players) {
        for (int difficulty = eDifficultyEasy; difficulty <= eDifficultyHard; ++difficulty) {
            SCOPED_TRACE(testing::Message() << variant.name << ", " << players
                                            << " players, difficulty " << difficulty);
            const ComputerGame game = playComputerGame(variant.type, players, difficulty,
                                                       2000u + 10u * players + difficulty);
            EXPECT_TRUE(game.endReason == eEndWentOut || game.endReason == eEndShotClock)
                << game.endReason;
            EXPECT_GT(game.moves, players) << "the computer players barely moved";
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ComputerVariant,
                         ::testing::Values(VariantCase{eGameGolf, "Golf"},
                                           VariantCase{eGameRuvodAdad, "RuvodAdad"},
                                           VariantCase{eGameThirteen, "Thirteen"},
                                           VariantCase{eGameFreecell, "Freecell"}),
                         [](const testing::TestParamInfo<VariantCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
