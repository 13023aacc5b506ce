/*
 * Tests the timed feeding of middle piles from the frog pile in a seeded Ruvod Adad game. The
 * fixture deals the game, runs the count-down into play and marks every middle pile as just
 * touched, so each test starts from a known clock. Each test then moves gCurrentTime forward by
 * hand and calls update to let the game react.
 */
#include "model/basic_game_instance.h"

#include <gtest/gtest.h>

#include "foundation/app_clock.h"
#include "platform/random.h"

namespace {

struct RuvodGame : ::testing::Test {
    CMNBasicGameInstance game;
    void SetUp() override {
        qv::wfSrand(11);
        gCurrentTime = 500.0;
        ASSERT_TRUE(game.setupLocalGame(eGameRuvodAdad, eDifficultyNormal, 2));
        game.setGameState(eGameStateCountDown);
        gCurrentTime = gCurrentTime.load() + CMNGameInstance::kCountDownSeconds;
        game.setGameState(eGameStatePlay);
        // Touching every middle pile at the start of play makes the feed interval count from here
        // rather than from the deal.
        for (const auto& middle : game.middlePiles) {
            middle->lastTouched = gCurrentTime.load();
        }
    }
};

}  // namespace

TEST_F(RuvodGame, IdleMiddlePilesAreFedFaceUpFromTheFrogPile) {
    ASSERT_EQ(game.middlePiles.size(), 4u);
    const int32_t frogCards = game.frogPile->getNumCards();
    std::vector<int32_t> before;
    for (const auto& middle : game.middlePiles)
        before.push_back(middle->getNumCards());

    // Exactly the deal interval has passed, which is not yet longer than it, so nothing may be
    // fed.
    gCurrentTime = gCurrentTime.load() + game.options.middlePileDealSeconds;  // not yet longer
    game.update();
    EXPECT_EQ(game.frogPile->getNumCards(), frogCards);

    // Pile 1 is touched now, so after 0.5 s more only the other three have idled past the
    // interval: the frog pile loses 3 cards and pile 1 keeps its count.
    game.middlePiles[1]->lastTouched = gCurrentTime.load();  // just played on
    gCurrentTime = gCurrentTime.load() + 0.5;
    game.update();
    EXPECT_EQ(game.frogPile->getNumCards(), frogCards - 3);
    for (size_t i = 0; i < game.middlePiles.size(); ++i) {
        const CMNPile& middle = *game.middlePiles[i];
        EXPECT_EQ(middle.getNumCards(), before[i] + (i == 1 ? 0 : 1)) << i;
        EXPECT_TRUE(middle.topCard()->faceUp);
    }
    // No time passes, and the piles just fed count as touched, so a second update feeds nothing.
    game.update();  // fed piles count as touched now
    EXPECT_EQ(game.frogPile->getNumCards(), frogCards - 3);
}

TEST_F(RuvodGame, NothingIsFedOutsidePlay) {
    const int32_t frogCards = game.frogPile->getNumCards();
    // After endGame the state is no longer play, so even 60 s of idle time leaves the frog pile
    // whole.
    game.endGame(eEndRequested);
    gCurrentTime = gCurrentTime.load() + 60.0;
    game.update();
    EXPECT_EQ(game.frogPile->getNumCards(), frogCards);
}
