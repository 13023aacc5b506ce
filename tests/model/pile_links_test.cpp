// Links players keep to piles (the chain pile, a retained computer move) when the pile may
// belong to another player: every link is dropped when its pile goes, whichever goes first.
// The sanitizer build turns a read of a freed pile into a failure.
#include <gtest/gtest.h>

#include <memory>

#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace {

// Freecell, two players: the second player moves a card onto the first player's empty free
// cell, which the rules accept, so its chain pile lies in the first player's layout.
std::unique_ptr<CMNBasicGameInstance> freecellWithCrossedChainPile() {
    qv::wfSrand(1);
    auto game = std::make_unique<CMNBasicGameInstance>();
    EXPECT_TRUE(game->setupLocalGame(eGameFreecell, eDifficultyNormal, 2));
    game->setGameState(eGameStatePlay);
    CMNPlayer* first = game->getPlayer(0);
    CMNPlayer* second = game->getPlayer(1);
    int32_t points = 0;
    int32_t chain = 0;
    std::u16string text;
    EXPECT_TRUE(game->moveTopCards(second, second->getColumn(0), first->getFreeCell(0), 1, 1.0,
                                   points, chain, text, false, true));
    EXPECT_EQ(second->getChainPile(), first->getFreeCell(0));
    return game;
}

TEST(PileLinks, ChainPileInAnotherLayoutOutlivesNothingWhenTheGameGoes) {
    std::unique_ptr<CMNBasicGameInstance> game = freecellWithCrossedChainPile();
    game.reset();  // the first player's piles go before the second player
}

TEST(PileLinks, RemovedPlayersPilesLeaveNoLinkBehind) {
    std::unique_ptr<CMNBasicGameInstance> game = freecellWithCrossedChainPile();
    CMNPlayer* first = game->getPlayer(0);
    CMNPlayer* second = game->getPlayer(1);
    second->retainedFrom = second->getColumn(1);
    second->retainedTo = first->getColumn(2);
    second->retainedCount = 1;
    game->removePlayer(first->id);
    EXPECT_EQ(second->getChainPile(), nullptr);
    EXPECT_EQ(second->getChainPileId(), -1);
    EXPECT_EQ(second->retainedFrom, nullptr);
    EXPECT_EQ(second->retainedTo, nullptr);
    EXPECT_EQ(second->retainedCount, 0);
    game.reset();
}

TEST(PileLinks, RuvodAdadChainPileLookedUpInAnotherLayout) {
    // A chain pile known by id only (as after a restore) that names another player's column,
    // resolved by a going-out question, then the game goes.
    qv::wfSrand(3);
    auto game = std::make_unique<CMNBasicGameInstance>();
    ASSERT_TRUE(game->setupLocalGame(eGameRuvodAdad, eDifficultyNormal, 2));
    CMNPlayer* second = game->getPlayer(1);
    CMNPile* foreign = game->getPlayer(0)->getColumn(0);
    second->setChainPileId(foreign->id);
    EXPECT_FALSE(second->isGoingOutMove(second->getColumn(0), game->middlePiles[0].get()));
    EXPECT_EQ(second->getChainPile(), foreign);
    game.reset();  // the first player's piles go before the second player
}

}  // namespace
