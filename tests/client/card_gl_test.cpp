// Cards on the real OpenGL device: the face texture reaches the screen, and the owner's
// colour lies over it, fading with the time since the touch.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/card.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "model/player.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/math/mat4.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/mesh_drawing.h"
#include "support/temp_home.h"

namespace {

// Window and back buffer are both 128 x 128, so `pixels` holds 128 * 128 values and at() indexes
// it row by row.
constexpr uint32_t kSize = 128;

// Channels are taken from 0xAARRGGBB packing: red from bits 16 to 23, green from bits 8 to 15,
// blue from bits 0 to 7.
int red(uint32_t argb) {
    return int(argb >> 16 & 0xff);
}
int green(uint32_t argb) {
    return int(argb >> 8 & 0xff);
}
int blue(uint32_t argb) {
    return int(argb & 0xff);
}

class CardGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static local runs SDL_InitSubSystem once per process; every later test reuses the
        // first result.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        window =
            SDL_CreateWindow("cards", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The GL system is built on the window, and the device on the system; TearDown undoes
        // these steps in reverse.
        system = std::make_unique<qv::gfx::GlSystem>(window);
        ASSERT_TRUE(system->ok());
        qv::gfx::PresentParams params;
        params.backBufferWidth = kSize;
        params.backBufferHeight = kSize;
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
        // Resources cached by an earlier test are dropped before the resource manager is bound to
        // this test's new device.
        gResourceManager.releaseAll();
        gResourceManager.setDevice(device.get(), &device->caps());
        const std::u16string folder = qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/");
        gResourceManager.setTexturesFolder(folder);
        gResourceManager.createCardVertexBuffer();
        // Straight down on the card, its top edge up the screen.
        view = qv::lookAtLH({0, 100, 0}, {0, 0, 0}, {0, 0, 1});
        // One radian of view and aspect 1.0, matching the square window.
        projection = qv::perspectiveFovLH(1.0f, 1.0f, 1.0f, 1000.0f);
        device->setTransform(qv::gfx::TransformKind::View, toDevice(view));
        device->setTransform(qv::gfx::TransformKind::Projection, toDevice(projection));
        device->setRenderState(qv::gfx::RenderState::Ambient, 0xffffffffu);
        // Depth testing is off, so draw order alone decides which layer shows.
        device->setRenderState(qv::gfx::RenderState::ZEnable, 0);
        // The time base for touch(); the second test moves it forward to watch the colour fade.
        gCurrentTime = 10.0;
    }
    // The resource manager is unbound before the device is destroyed, the device before the
    // system, and the window last.
    void TearDown() override {
        gResourceManager.releaseAll();
        gResourceManager.setDevice(nullptr, nullptr);
        device.reset();
        system.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    void draw(CLICard& card) {
        // The back buffer is cleared to opaque black before each frame, so every pixel read comes
        // from this draw.
        device->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, 0xff000000, 1, 0);
        device->beginScene();
        card.render(device.get());
        device->endScene();
        qv::gfx::SurfaceDesc desc;
        ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    }
    // The pixel under a point of the card's face, u and v across it from its top left.
    uint32_t at(float u, float v) const {
        // The face spans x from -25 to 25 and z from 40 down to -40 at height 0. For example, u =
        // 0.5, v = 0.5 is the origin.
        const qv::Vec3 world{-25 + 50 * u, 0, 40 - 80 * v};
        const qv::Vec3 ndc = qv::transformCoord(world, view * projection);
        // NDC x = -1 maps to column 0 and NDC y = +1 to row 0. The centre (0, 0) lands on pixel
        // (64, 64).
        const int x = int((ndc.x + 1) * 0.5f * kSize);
        const int y = int((1 - ndc.y) * 0.5f * kSize);
        return pixels[size_t(y) * kSize + size_t(x)];
    }

    qvtest::TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<qv::gfx::GlSystem> system;
    std::unique_ptr<qv::gfx::Device> device;
    qv::Mat4 view, projection;
    std::vector<uint32_t> pixels;
};

TEST_F(CardGlTest, FaceTexelsReachTheScreen) {
    CLICard card;
    card.rank = 1;
    card.suit = 2;
    card.setFaceUp(true);
    card.restoreDeviceObjects();
    draw(card);
    const uint32_t heart = at(0.5f, 0.5f);
    EXPECT_GT(red(heart), 170);
    EXPECT_LT(green(heart), 110);
    // A spot on the face away from the centre pip, expected near white.
    const uint32_t paper = at(0.15f, 0.72f);
    EXPECT_GT(red(paper), 200);
    EXPECT_GT(green(paper), 200);
    EXPECT_GT(blue(paper), 200);
}

TEST_F(CardGlTest, OwnersColourLiesOverTheFaceAndFades) {
    CLICard card;
    CMNPlayer owner;
    owner.index = 1;  // blue
    card.lastPlayer = &owner;
    card.rank = 1;
    card.suit = 2;
    card.setFaceUp(true);
    card.restoreDeviceObjects();
    card.touch();
    // The colour texture is a light tint: the overlay's share is its alpha times the fade.
    auto tint = [this] {
        const uint32_t p = at(0.15f, 0.72f);
        return blue(p) - red(p);
    };
    draw(card);
    const int strong = tint();
    EXPECT_GT(strong, 25);
    gCurrentTime = 12.0;  // faded to its floor
    draw(card);
    const int faint = tint();
    EXPECT_LT(faint, strong - 15);
    // Later than the check at 12.0; after update(0) the tint must fall below the faint value seen
    // there.
    gCurrentTime = 12.6;
    card.update(0);
    draw(card);
    EXPECT_LT(tint(), faint);
}

}  // namespace
