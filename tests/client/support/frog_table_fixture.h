// Ruvod Adad's frogs as they move in the program: they hop and drop only with their animated
// models, which the tests that watch them lend the resource manager's pool and take back after.
// `FrogTableTest` is a single-player Ruvod Adad game, easy, in play, whose computer seats never
// play (the test runs no solver batch), so that only the test moves the frogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "client/client_game.h"
#include "client/client_player.h"
#include "foundation/app_clock.h"
#include "resources/resource_manager.h"
#include "scene/skinned_mesh_model.h"
#include "support/client_game_fixture.h"

namespace qvtest {

inline void useFrogModels() {
    gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
}

inline void dropFrogModels() {
    gResourceManager.setModelFactory(nullptr);
    gResourceManager.dropModels();
}

class FrogTableTest : public ClientGameFixture<> {
protected:
    static constexpr int kFrogLoadTimeoutMs = 20000;

    void startInPlay(uint32_t seed, int32_t seats) {
        SetUpGame(seed);
        useFrogModels();
        game->newGame(seats, eGameRuvodAdad, eDifficultyEasy, 0, false);
        settle();
        game->setGameState(eGameStateCountDown);
        advance(CMNGameInstance::kCountDownSeconds + 0.5);
        ASSERT_EQ(game->getGameState(), eGameStatePlay);
    }
    void TearDown() override {
        ClientGameFixture<>::TearDown();
        dropFrogModels();
    }
    // The table (laid out again) loaded and updated once.
    void settle() {
        ASSERT_TRUE(game->waitForLoad(kFrogLoadTimeoutMs));
        game->update();
    }
    void advance(double seconds, double step = 0.05) {
        for (double t = 0; t < seconds; t += step) {
            frame(step);
        }
    }
    void frame(double step = 0.05) {
        gCurrentTime = gCurrentTime.load() + step;
        game->update();
    }
    CLIPlayer* seat(int32_t index) { return static_cast<CLIPlayer*>(game->getPlayer(index)); }
};

}  // namespace qvtest
