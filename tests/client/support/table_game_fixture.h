// A client game over the recording device with fixed-metric fonts in the heads-up display's
// place, a high-score file in the test's own home, and a settable clock: the fixture of the
// heads-up display's and the end of game's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/solver_manager.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "client/hud_resources.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/resources.h"
#include "model/high_score_file.h"
#include "platform/random.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "support/fake_client_host.h"
#include "support/recording_font.h"
#include "support/recording_table.h"

namespace qvtest {

class TableGameTest : public RecordingTableTest {
protected:
    static constexpr int kLoadTimeoutMs = 20000;

    void SetUp() override {
        RecordingTableTest::SetUp();
        openResourceFile(QV_DATA_FOLDER);
        gConfig.setValue(u"localCharacter", u"0");
        gConfig.setValue(u"playername", u"Alexandria");
        gCurrentTime = 100.0;
        qv::wfSrand(3);
        highScores.setFolder(qv::utf8ToUtf16(home.path()));
        highScores.open();
        gHighScoreFile = &highScores;
        solver.setSleepFunction(nullptr);
        host.gdiFont = &large;
        host.smallFont = &small;
        game = std::make_unique<CLIGameInstance>();
        game->setHost(&host);
        game->setDevice(device.get());
        game->setCamera(&camera);
        game->setParticles(&particles);
        game->setSolver(&solver);
        game->oneTimeInit();
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        if (realHudFonts) {
            return;
        }
        for (auto f :
             {HudResources::kTitleFont, HudResources::kArialFont, HudResources::kArialWhiteFont,
              HudResources::kPromptFont, HudResources::kResultFont}) {
            auto font = std::make_unique<RecordingFont>();
            fonts[f] = font.get();
            game->hud()->replaceFont(f, std::move(font));
        }
    }
    void TearDown() override {
        game.reset();
        solver.stopGame();
        gHighScoreFile = nullptr;
        RecordingTableTest::TearDown();
    }
    // A new series, laid out, its load taken over by the window thread.
    void start(int32_t players, int32_t type) {
        game->newGame(players, type, 2, 0, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        game->update();
    }
    void startPlay() {
        game->setGameState(eGameStateCountDown);
        game->setGameState(eGameStatePlay);
    }
    CLIPlayer* player(int32_t i) { return static_cast<CLIPlayer*>(game->getPlayer(i)); }
    // Steps the clock to `until` and updates the game at every step.
    void runTo(double until, double step = 0.05) {
        while (gCurrentTime.load() + step <= until + 1e-9) {
            gCurrentTime = gCurrentTime.load() + step;
            game->update();
        }
    }
    RecordingFont* font(HudResources::Font f) { return fonts[f]; }
    // The texts a font drew since the last call.
    std::vector<std::u16string> textsOf(RecordingFont& f) {
        std::vector<std::u16string> out;
        for (const auto& d : f.takeDraws()) {
            out.push_back(d.text);
        }
        return out;
    }

    // Set before SetUp, the heads-up display keeps its own bitmap fonts, which draw on the
    // device; otherwise fixed-metric recording fonts take their places.
    bool realHudFonts = false;
    HighScoreFile highScores;
    AISolverManager solver;
    CameraController camera;
    ParticleManager particles;
    RecordingFont large{20};
    RecordingFont small{7};
    RecordingFont* fonts[5] = {};
    FakeClientHost host;
    std::unique_ptr<CLIGameInstance> game;
};

}  // namespace qvtest
