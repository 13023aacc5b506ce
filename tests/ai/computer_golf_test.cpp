// A Golf computer player that clears its layout: played through the headless table on the
// virtual clock, it plays its last column cards, deals the rest of its stock and so goes out,
// which ends the game with reason 1 and pays it the pot.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/ai_trace.h"
#include "ai/headless_table.h"
#include "ai/solver_manager.h"
#include "computer_game_harness.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "net/game_messages.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace {

// Moves the card of that value from the player's deck onto the pile.
void place(CMNPlayer& p, CMNPile& pile, int32_t rank, int32_t suit, bool up) {
    auto& deck = p.deck->cards;
    const auto it = std::find_if(deck.begin(), deck.end(),
                                 [&](CMNCard* c) { return c->rank == rank && c->suit == suit; });
    ASSERT_NE(it, deck.end());
    CMNCard* card = *it;
    deck.erase(it);
    card->setFaceUp(up);
    pile.pushCard(card);
}

TEST(ComputerGolf, PlayerWhoClearsTheLayoutGoesOutWithThePot) {
    qvtest::TempHome home;
    gAIHotPathSamples = false;
    qv::wfSrand(5);
    gCurrentTime = 1000.0;
    CMNBasicGameInstance game;
    ASSERT_TRUE(game.setupLocalGame(eGameGolf, eDifficultyNormal, 1));
    CMNPlayer& p = *game.players[0];
    // Two column cards that go onto the discard one after the other, and two in the stock.
    p.collectCards();
    place(p, *p.waste, 5, 1, true);
    place(p, *p.columns[2], 4, 3, true);
    place(p, *p.columns[5], 3, 2, true);
    place(p, *p.stock, 12, 4, false);
    place(p, *p.stock, 8, 1, false);

    AISolverManager manager;
    manager.setSleepFunction(nullptr);
    game.setMoveListener(&manager.moveReporter());
    game.setComputerMoveSource(&manager);
    {
        AIHeadlessTable table(game, manager, aitest::kFrameSeconds, aitest::kMaxBatchesPerFrame);
        table.start();
        table.runToEnd(aitest::kMaxFrames);
        manager.stopGame();
    }
    game.setMoveListener(nullptr);
    game.setComputerMoveSource(nullptr);
    gAIHotPathSamples = true;

    EXPECT_EQ(game.getGameState(), eGameStateOver);
    EXPECT_EQ(game.endReason, eEndWentOut);
    EXPECT_TRUE(p.stock->isEmpty());
    EXPECT_EQ(p.waste->getNumCards(), 5);
    ASSERT_NE(game.resultMessage, nullptr);
    EXPECT_EQ(game.resultMessage->pot, game.pot);
    EXPECT_EQ(game.winner, &p);
}

}  // namespace
