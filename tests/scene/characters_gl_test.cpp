// A character chasing another and a frog in mid-hop drawn for real through their own render
// operations: each fills the screen box its place and size give it. The picture is kept as
// chase_gl.png beside the test program for a look by eye.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/math/mat4.h"
#include "resources/resource_manager.h"
#include "scene/avatar.h"
#include "scene/frog.h"
#include "scene/skinned_mesh_model.h"
#include "support/fake_scene_host.h"
#include "support/temp_home.h"

namespace qv::gfx::testing {
// Writes ARGB pixels as a PNG file; the test uses it to keep the rendered picture.
bool writePng(const std::string& path, const std::vector<uint32_t>& argb, uint32_t width,
              uint32_t height);
}

namespace {

using qv::Mat4;
using qv::Vec3;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 240;
// The clear colour. In coverage, any pixel of another colour counts as drawn.
constexpr uint32_t kBackground = 0xff30384a;

// Mat4 and the device matrix share the same 4×4 float layout, so a byte copy converts one to the
// other.
qv::gfx::Matrix4 toDevice(const Mat4& m) {
    qv::gfx::Matrix4 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

class CharactersGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static local brings up SDL video once per test program. Later tests reuse that
        // result and do not initialise again.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        window =
            SDL_CreateWindow("chase", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        system = std::make_unique<qv::gfx::GlSystem>(window);
        ASSERT_TRUE(system->ok());
        qv::gfx::PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        // The back buffer matches the hidden window's size, so read-back pixels line up with the
        // kWidth and kHeight used by coverage.
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
        resources = std::make_unique<ResourceManager>();
        resources->setDevice(device.get(), &device->caps());
        resources->setXFilesFolder(u"" QV_DATA_FOLDER "/");
        resources->setTexturesFolder(u"" QV_DATA_FOLDER "/");
        // The skinned model factory lets setCharacterType load real character models from the data
        // folder.
        resources->setModelFactory(qv::scene::makeSkinnedModelFactory(*resources));
    }
    // Teardown goes in reverse order of setup: resources before the device, the device before the
    // GL system, and the window last.
    void TearDown() override {
        resources.reset();
        device.reset();
        system.reset();
        if (window) {
            SDL_DestroyWindow(window);
        }
    }

    std::unique_ptr<CLIAvatar> makeAvatar(int32_t type, Vec3 at) {
        auto avatar = std::make_unique<CLIAvatar>(resources.get());
        avatar->game = &host;
        avatar->create(device.get());
        avatar->setCharacterType(type);
        avatar->setModelScale(1.0f);
        avatar->followGround = false;
        avatar->position = at;
        return avatar;
    }

    // The share of the box around a foot point, `height` high and half as wide, that is drawn.
    float coverage(const std::vector<uint32_t>& pixels, const Vec3& feet, float height) const {
        float left, bottom, right, top;
        // The box corners are the projected lower-left and upper-right points. A height of 55, for
        // example, gives a box 27.5 wide, 13.75 either side of the feet. The loop clips the box to
        // the screen, and a box wholly off screen counts as 0.
        project({feet.x - height * 0.25f, feet.y, feet.z}, left, bottom);
        project({feet.x + height * 0.25f, feet.y + height, feet.z}, right, top);
        uint32_t covered = 0, total = 0;
        for (int y = std::max(0, int(top)); y <= std::min(int(kHeight) - 1, int(bottom)); ++y) {
            for (int x = std::max(0, int(left)); x <= std::min(int(kWidth) - 1, int(right)); ++x) {
                ++total;
                covered += pixels[size_t(y) * kWidth + size_t(x)] != kBackground;
            }
        }
        return total > 0 ? float(covered) / float(total) : 0;
    }

    void project(const Vec3& p, float& x, float& y) const {
        // Points are row vectors, so view is applied before projection. The -0.5 puts coordinates
        // on pixel centres, and y is flipped because screen rows run downward. Screen x = 0 maps
        // to 319.5.
        const Vec3 s = qv::transformCoord(p, view * projection);
        x = (s.x + 1) * 0.5f * kWidth - 0.5f;
        y = (1 - s.y) * 0.5f * kHeight - 0.5f;
    }

    qvtest::TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<qv::gfx::GlSystem> system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<ResourceManager> resources;
    qvtest::FakeSceneHost host;
    // These two matrices are set on the device before drawing, so project agrees with what was
    // drawn. The field of view is 45 degrees, in radians.
    Mat4 view = qv::lookAtLH({0, 40, -150}, {0, 24, 0}, {0, 1, 0});
    Mat4 projection =
        qv::perspectiveFovLH(0.785398f, float(kWidth) / float(kHeight), 1.0f, 1000.0f);
};

TEST_F(CharactersGlTest, ChasingCharacterAndHoppingFrogFillTheirBoxes) {
    auto chaser = makeAvatar(2, {-110, 0, 0});
    auto target = makeAvatar(4, {-40, 0, 10});
    host.followList = {chaser.get(), target.get()};
    // The target's velocity is set before fleeFrom, so its flight starts with a direction from the
    // first update.
    target->velocity = {10, 0, 0};
    target->fleeFrom(chaser.get());
    chaser->follow(target.get());

    // The frog leaves (40, 0, 0) for a point 60 to the right and 20 up, towards +x.
    host.track = {{0, {{40, 0, 0}, 1, 0}}, {1, {{100, 20, 0}, 0, 0}}};
    // The frog is set on track point 0 and given a hop to point 1. update(0) starts the hop before
    // any time passes.
    CLIFrog frog(nullptr, resources.get());
    frog.game = &host;
    frog.device = device.get();
    frog.create(device.get());
    frog.initDeviceObjects();
    frog.placeAt(0);
    frog.queueHop(1);
    frog.update(0);
    gFrameTime = 1.0 / 60;
    // Six frames of 1/60 s leave the frog mid-hop, between x = 50 and x = 90 of its 40 to 100
    // leap, while the chase goes on.
    for (int step = 0; step < 6; ++step) {
        chaser->update(1.0f / 60);
        target->update(1.0f / 60);
        frog.update(1.0f / 60);
    }
    ASSERT_EQ(frog.state, kFrogHopping);
    ASSERT_EQ(chaser->state, kAvatarChase);
    const Vec3 frogAt = frog.position;
    EXPECT_GT(frogAt.x, 50.0f);
    EXPECT_LT(frogAt.x, 90.0f);

    device->setTransform(qv::gfx::TransformKind::View, toDevice(view));
    device->setTransform(qv::gfx::TransformKind::Projection, toDevice(projection));
    // A single directional light with normalised normals shades the skinned models.
    qv::gfx::Light key;
    key.direction = {0.25f, -0.45f, 1.0f};
    ASSERT_TRUE(device->setLight(0, key));
    ASSERT_TRUE(device->lightEnable(0, true));
    device->setRenderState(qv::gfx::RenderState::NormalizeNormals, 1);
    ASSERT_EQ(device->beginScene(), qv::gfx::kOk);
    device->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, kBackground, 1, 0);
    chaser->render(device.get());
    target->render(device.get());
    frog.render(device.get());
    ASSERT_EQ(device->endScene(), qv::gfx::kOk);
    std::vector<uint32_t> pixels;
    qv::gfx::SurfaceDesc desc;
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    qv::gfx::testing::writePng("chase_gl.png", pixels, desc.width, desc.height);

    // Each figure must cover more than 30% of its box: 55 high for the characters, 15 for the
    // frog.
    EXPECT_GT(coverage(pixels, chaser->position, 55), 0.3f);
    EXPECT_GT(coverage(pixels, target->position, 55), 0.3f);
    EXPECT_GT(coverage(pixels, frogAt, 15), 0.3f);
    // Between the characters and the frog the table is bare.
    EXPECT_LT(coverage(pixels, {15, 0, 0}, 15), 0.02f);
}

}  // namespace
