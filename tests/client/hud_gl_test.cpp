// The heads-up display on the real OpenGL device: the scoreboard's panel and texts stay in the
// panel at the top right, and the count-down's ink stays in the box its measure gives it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/solver_manager.h"
#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "foundation/resources.h"
#include "pixel_probe.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/math/mat4.h"
#include "platform/random.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/d3d_font.h"
#include "scene/mesh_drawing.h"
#include "scene/particle_manager.h"
#include "support/fake_client_host.h"
#include "support/temp_home.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kPanelLeft = kWidth - 128;
constexpr int32_t kPanelBottom = 18 + 3 * 18;  // header, two players and the bonus row

// Anything drawn over the black clear, the panel's dark blue included.
bool lit(uint32_t argb) {
    const int r = int(argb >> 16 & 0xff), g = int(argb >> 8 & 0xff), b = int(argb & 0xff);
    return std::max({r, g, b}) > 12;
}
// The scoreboard's white text.
bool white(uint32_t argb) {
    const int r = int(argb >> 16 & 0xff), g = int(argb >> 8 & 0xff), b = int(argb & 0xff);
    return std::min({r, g, b}) > 150;
}

class HudGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        window =
            SDL_CreateWindow("hud", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        system = std::make_unique<qv::gfx::GlSystem>(window);
        ASSERT_TRUE(system->ok());
        qv::gfx::PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
        openResourceFile(QV_DATA_FOLDER);
        gResourceManager.releaseAll();
        gResourceManager.setDevice(device.get(), &device->caps());
        const std::u16string folder = qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/");
        gResourceManager.setTexturesFolder(folder);
        gResourceManager.setXFilesFolder(folder);
        for (CD3DFont* f : {&large, &small}) {
            f->InitDeviceObjects(device.get());
            f->RestoreDeviceObjects();
        }
        gCurrentTime = 100.0;
        qv::wfSrand(3);
        solver.setSleepFunction(nullptr);
        host.width = kWidth;
        host.height = kHeight;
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
    }
    void TearDown() override {
        game.reset();
        solver.stopGame();
        for (CD3DFont* f : {&large, &small}) {
            f->InvalidateDeviceObjects();
            f->DeleteDeviceObjects();
        }
        gResourceManager.releaseAll();
        gResourceManager.setDevice(nullptr, nullptr);
        device.reset();
        system.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    // The table's objects lie behind a camera that looks down under the table: only the
    // screen texts and panels are left to see.
    void draw(bool table = false) {
        const qv::Mat4 projection = qv::perspectiveFovLH(1.0472f, 1.333f, 1.0f, 3500.0f);
        device->setTransform(qv::gfx::TransformKind::Projection, toDevice(projection));
        if (!table) {
            const qv::Mat4 view = qv::lookAtLH({0, -5000, 0}, {0, -6000, 0}, {0, 0, 1});
            device->setTransform(qv::gfx::TransformKind::View, toDevice(view));
        }
        device->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, 0xff000000, 1, 0);
        device->beginScene();
        if (table) {
            camera.device = device.get();
            camera.update();
            game->renderBoard(device.get());
        }
        game->render();
        device->endScene();
        qv::gfx::SurfaceDesc desc;
        ASSERT_TRUE(device->readBackBuffer(pixels, desc));
        ASSERT_EQ(desc.width, uint32_t(kWidth));
        if (const char* shot = std::getenv("QV_HUD_SHOT")) {
            qv::gfx::testing::writePng(shot, pixels, kWidth, kHeight);
        }
    }
    bool litAt(int32_t x, int32_t y) const { return lit(pixels[size_t(y) * kWidth + size_t(x)]); }

    qvtest::TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<qv::gfx::GlSystem> system;
    std::unique_ptr<qv::gfx::Device> device;
    CD3DFont small{u"Arial", 9, CD3DFont::kBold};
    CD3DFont large{u"Arial", 48, CD3DFont::kBold};
    AISolverManager solver;
    CameraController camera;
    ParticleManager particles;
    qvtest::FakeClientHost host;
    std::unique_ptr<CLIGameInstance> game;
    std::vector<uint32_t> pixels;
};

TEST_F(HudGlTest, ScoreboardAndCountDownInkStayInTheirBoxes) {
    game->newGame(2, eGameGolf, 2, 0, false);
    ASSERT_TRUE(game->waitForLoad(20000));
    game->update();
    game->setGameState(eGameStateCountDown);
    gCurrentTime = 101.5;  // "three"
    draw();

    int32_t w = 0, h = 0;
    large.GetTextExtent(gResourceManager.getText(u"chooseGameDlg.three"), w, h);
    // The title font's glyphs may reach a little past the measure of the large font.
    const int32_t left = kWidth / 2 - w / 2 - 8, right = kWidth / 2 + w / 2 + 8;
    const int32_t top = kHeight / 3 - h / 2 - 8, bottom = kHeight / 3 + h / 2 + 8;
    int inPanel = 0, inTitle = 0, stray = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (!litAt(x, y)) {
                continue;
            }
            if (x >= kPanelLeft && y < kPanelBottom) {
                ++inPanel;
            } else if (x >= left && x <= right && y >= top && y <= bottom) {
                ++inTitle;
            } else {
                ++stray;
            }
        }
    }
    EXPECT_GT(inPanel, 128 * kPanelBottom * 9 / 10);  // the panel covers its box
    EXPECT_GT(inTitle, 20);
    EXPECT_EQ(stray, 0);
    // White text in each row of the panel, none below it.
    for (int32_t row = 0; row < 4; ++row) {
        int text = 0;
        for (int32_t y = row * 18; y < row * 18 + 18; ++y) {
            for (int32_t x = kPanelLeft; x < kWidth; ++x) {
                text += white(pixels[size_t(y) * kWidth + size_t(x)]) ? 1 : 0;
            }
        }
        EXPECT_GT(text, 5) << "row " << row;
    }
    // The panel's left edge is where the scoreboard starts.
    EXPECT_FALSE(litAt(kPanelLeft - 2, 30));
    EXPECT_TRUE(litAt(kPanelLeft + 2, 30));
}

}  // namespace

TEST_F(HudGlTest, ResultsAndTablesShowAfterTheEnd) {
    game->newGame(2, eGameGolf, 2, 0, false);
    ASSERT_TRUE(game->waitForLoad(20000));
    game->update();
    game->setGameState(eGameStateCountDown);
    game->setGameState(eGameStatePlay);
    game->getPlayer(1)->setPoints(700);
    game->endGame(eEndRequested);
    for (int i = 0; i < 40; ++i) {
        gCurrentTime = gCurrentTime.load() + 0.05;
        game->update();
    }
    ASSERT_EQ(game->presentationStep, CLIGameInstance::kPresentationDone);
    draw();
    // The high-score panel in its box, and the white prompt on the line at 0.8 of the height
    // with no other white text below the middle.
    EXPECT_TRUE(litAt(30, 105));
    int prompt = 0, elsewhere = 0;
    for (int32_t y = kHeight / 2; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (!white(pixels[size_t(y) * kWidth + size_t(x)])) {
                continue;
            }
            ++(std::abs(y - kHeight * 8 / 10) < 30 ? prompt : elsewhere);
        }
    }
    EXPECT_GT(prompt, 200);
    EXPECT_EQ(elsewhere, 0);
    // The same over the table, for the eye (QV_HUD_SHOT=<file.png>).
    draw(true);
}
