// Speed of the table: one frame of a laid-out four-player game (the update of every scene
// object and player, then the board and the render list drawn to a recording device).
// Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "platform/gfx/recording_backend.h"
#include "platform/random.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/skinned_mesh_model.h"

namespace {

void BM_ClientFourPlayerFrame(benchmark::State& state) {
    qv::gfx::RecordingSystem system;
    qv::gfx::PresentParams params;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    std::unique_ptr<qv::gfx::Device> device = system.createDevice(params);
    auto& backend = qv::gfx::RecordingSystem::backendOf(*device);
    gResourceManager.setDevice(device.get(), &device->caps());
    const std::u16string folder = qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/");
    gResourceManager.setTexturesFolder(folder);
    gResourceManager.setXFilesFolder(folder);
    gResourceManager.setModelFactory(qv::scene::makeSkinnedModelFactory(gResourceManager));
    // The pools keep their models from an earlier run: on to this run's device.
    gResourceManager.restoreModels();
    qv::wfSrand(3);
    gCurrentTime = 10.0;
    CameraController camera;
    camera.device = device.get();
    {
        CLIGameInstance game;
        game.setSolver(nullptr);  // nobody plans: the frame's own cost only
        game.setDevice(device.get());
        game.setCamera(&camera);
        game.oneTimeInit();
        game.initDeviceObjects();
        game.restoreDeviceObjects();
        game.newGame(4, eGameFreecell, 2, 0, false);
        game.waitForLoad(60000);
        game.setGameState(eGameStatePlay);
        double now = 10.0;
        for (auto _ : state) {
            now += 1.0 / 60;
            gCurrentTime = now;
            game.update();
            game.renderBoard(device.get());
            game.render();
            backend.takeEvents();
        }
        state.counters["objects"] = double(game.renderList().size());
    }
    gResourceManager.invalidateModels();
    gResourceManager.releaseAll();
    gResourceManager.setDevice(nullptr, nullptr);
}
BENCHMARK(BM_ClientFourPlayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
