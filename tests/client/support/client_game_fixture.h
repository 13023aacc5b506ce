// A client game over the recording device, with its solver, camera, particles and a test host,
// the clock at 100 s and the random generator seeded: the common fixture of the client game's
// tests. A test's own set-up runs between `prepare` and `makeGame` when it must (a planner
// factory, say); most call `SetUpGame` with their seed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "ai/solver_manager.h"
#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "platform/random.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "support/fake_client_host.h"
#include "support/recording_table.h"

namespace qvtest {

template <class Host = FakeClientHost>
class ClientGameFixture : public RecordingTableTest {
protected:
    void SetUpGame(uint32_t seed) {
        prepare(seed);
        makeGame();
    }
    void prepare(uint32_t seed) {
        RecordingTableTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        gConfig.setValue(u"localCharacter", u"0");
        gConfig.setValue(u"playername", u"");
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        solver.setSleepFunction(nullptr);
    }
    void makeGame() {
        game = std::make_unique<CLIGameInstance>();
        game->setHost(&host);
        game->setDevice(device.get());
        game->setCamera(&camera);
        game->setParticles(&particles);
        game->setSolver(&solver);
        game->oneTimeInit();
    }
    void TearDown() override {
        game.reset();
        solver.stopGame();
        RecordingTableTest::TearDown();
    }

    AISolverManager solver;
    CameraController camera;
    ParticleManager particles;
    Host host;
    std::unique_ptr<CLIGameInstance> game;
};

}  // namespace qvtest
