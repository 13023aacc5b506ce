// The generated characters and the frog drawn for real: each, caught mid-move, fills the
// screen box its size and place give it. The picture is kept as characters_gl.png beside the
// test program for a look by eye.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/math/mat4.h"
#include "platform/text.h"
#include "scene/skinned_mesh_model.h"
#include "support/temp_home.h"

namespace qv::gfx::testing {
// Saves the read-back frame as characters_gl.png; the test ignores its result, so a failed write
// does not fail the test.
bool writePng(const std::string& path, const std::vector<uint32_t>& argb, uint32_t width,
              uint32_t height);
}

namespace {

using qv::Mat4;
using qv::Vec3;

// The window and back-buffer size; project() maps onto these, so every pixel box checked below
// depends on them.
constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 240;
// The clear colour; any pixel not exactly this value counts as drawn, both for coverage and for
// stray pixels.
constexpr uint32_t kBackground = 0xff30384a;

// Copies the math matrix into the device matrix byte for byte, so both must store their elements
// in the same order and type.
qv::gfx::Matrix4 toDevice(const Mat4& m) {
    qv::gfx::Matrix4 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// One model in the line-up: its file and animation, how far into that animation to pose it, its x
// slot along the line, its turn about y in radians, and the height in world units its screen box
// is measured against.
struct Placed {
    const char* file;
    int32_t animation;
    float fraction;  // of the set's length
    float x;
    float yaw;
    float height;
};

class ModelsGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so SDL's video subsystem is started once per test program although SetUp runs
        // for each test; a failure is remembered and reported every time.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        ASSERT_TRUE(videoUp) << SDL_GetError();
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        // A hidden OpenGL window of the back-buffer size gives the GL system a context without
        // showing anything.
        window = SDL_CreateWindow("models", 0, 0, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        system = std::make_unique<qv::gfx::GlSystem>(window);
        ASSERT_TRUE(system->ok());
        qv::gfx::PresentParams params;
        params.backBufferWidth = kWidth;
        params.backBufferHeight = kHeight;
        device = system->createDevice(params);
        ASSERT_NE(device, nullptr);
    }
    // Tears down in reverse order of creation: models first, then the device, the GL system and
    // finally the window.
    void TearDown() override {
        models.clear();
        device.reset();
        system.reset();
        if (window) {
            SDL_DestroyWindow(window);
        }
    }

    // Loads the model onto the device, picks its animation, finds that animation's last key time
    // among the draw element's sets, then steps at 1/60 s until the wanted fraction is reached or
    // playing stops; for example 0.4 of a set ending at 1000 steps until animationTime reaches
    // 400. The model is kept in models so it lives until TearDown.
    qv::scene::SkinnedMeshModel& pose(const Placed& p) {
        auto model = std::make_unique<qv::scene::SkinnedMeshModel>();
        model->setDevice(device.get(), &device->caps());
        model->setTexturesFolder(u"" QV_DATA_FOLDER "/");
        model->setFileName(qv::utf8ToUtf16(p.file));
        EXPECT_TRUE(model->loadFromFile(qv::utf8ToUtf16(std::string(QV_DATA_FOLDER "/") + p.file)));
        model->setAnimation(p.animation);
        // Stays 0 if there is no draw element or no matching set, which ends the stepping loop at
        // once.
        uint32_t last = 0;
        if (model->drawElement()) {
            for (const auto* set : model->drawElement()->animationSets) {
                // A later matching set overrides an earlier one.
                last = set->animationIndex == p.animation ? set->lastKeyTime : last;
            }
        }
        gFrameTime = 1.0 / 60;
        while (model->playing() && model->animationTime() < p.fraction * float(last)) {
            model->advanceTime();
        }
        models.push_back(std::move(model));
        return *models.back();
    }

    // The pixel a world point lands on.
    void project(const Vec3& p, float& x, float& y) const {
        // Turns the view-projection result, running from -1 to 1 on each axis, into pixels: y is
        // flipped because screen rows grow downwards, and the half-pixel shift puts pixel centres
        // on whole numbers, so a point straight ahead at x 0 lands on column 319.5.
        const Vec3 s = qv::transformCoord(p, view * projection);
        x = (s.x + 1) * 0.5f * kWidth - 0.5f;
        y = (1 - s.y) * 0.5f * kHeight - 0.5f;
    }

    qvtest::TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<qv::gfx::GlSystem> system;
    std::unique_ptr<qv::gfx::Device> device;
    std::vector<std::unique_ptr<qv::scene::SkinnedMeshModel>> models;
    // The camera sits in front of and above the line-up, looking at a point 24 units up;
    // left-handed, so +z points away from it.
    Mat4 view = qv::lookAtLH({0, 32, -125}, {0, 24, 0}, {0, 1, 0});
    // A vertical field of view of pi/4 radians with the window's aspect ratio.
    Mat4 projection =
        qv::perspectiveFovLH(0.785398f, float(kWidth) / float(kHeight), 1.0f, 1000.0f);
};

TEST_F(ModelsGlTest, CharactersAndFrogMidMoveFillTheirBoxes) {
    const float pi = 3.14159265f;
    // Characters face -z (towards the camera at yaw 0); the frog faces +z, so it turns round.
    const Placed placed[] = {
        {"lizard.x", qv::scene::kAnimWalk, 0.3f, -104, 0.5f, 55},
        {"punker.x", qv::scene::kAnimTaunt1, 0.45f, -52, 0, 55},
        {"surfer.x", qv::scene::kAnimCelebration, 0.4f, 0, 0, 55},
        {"cat.x", qv::scene::kAnimTaunt2, 0.5f, 52, -0.4f, 55},
        {"frog.x", qv::scene::kAnimJump, 0.4f, 104, pi + 0.5f, 15},
    };
    // The device gets the same view and projection that project() uses, so the measured boxes
    // match what is drawn.
    device->setTransform(qv::gfx::TransformKind::View, toDevice(view));
    device->setTransform(qv::gfx::TransformKind::Projection, toDevice(projection));
    // A key light from behind the camera and a weaker fill from the right.
    qv::gfx::Light key;
    key.direction = {0.25f, -0.45f, 1.0f};
    qv::gfx::Light fill;
    fill.diffuse = {0.45f, 0.45f, 0.5f, 0};
    fill.direction = {-1.0f, -0.2f, 0.3f};
    ASSERT_TRUE(device->setLight(0, key));
    ASSERT_TRUE(device->setLight(1, fill));
    ASSERT_TRUE(device->lightEnable(0, true));
    ASSERT_TRUE(device->lightEnable(1, true));
    device->setRenderState(qv::gfx::RenderState::NormalizeNormals, 1);
    device->setRenderState(qv::gfx::RenderState::Ambient, 0xff505050);
    ASSERT_EQ(device->beginScene(), qv::gfx::kOk);
    // Colour is cleared to kBackground and depth to 1, the far plane.
    device->clear(qv::gfx::clearflag::kTarget | qv::gfx::clearflag::kDepth, kBackground, 1, 0);
    for (const Placed& p : placed) {
        auto& model = pose(p);
        // Each model is turned about y by its yaw, then moved along x to its slot.
        EXPECT_EQ(model.render(qv::rotationY(p.yaw), qv::translation(p.x, 0, 0)), qv::gfx::kOk);
        // A zero face count would mean none of the model reached the device.
        EXPECT_GT(model.facesDrawn(), 0u) << p.file;
    }
    ASSERT_EQ(device->endScene(), qv::gfx::kOk);
    std::vector<uint32_t> pixels;
    qv::gfx::SurfaceDesc desc;
    ASSERT_TRUE(device->readBackBuffer(pixels, desc));
    qv::gfx::testing::writePng("characters_gl.png", pixels, desc.width, desc.height);

    // Each model covers a good part of the box between its feet and its head, about as wide
    // as a third of its height, and nothing is drawn far outside the boxes.
    std::vector<bool> inBox(pixels.size(), false);
    // First check: the box from the feet at y 0 to the head, a quarter of the height either side
    // (a lizard of height 55 at x -104 spans x -117.75 to -90.25), must have more than a third of
    // its pixels drawn.
    for (const Placed& p : placed) {
        float left, bottom, right, top;
        project({p.x - p.height * 0.25f, 0, 0}, left, bottom);
        project({p.x + p.height * 0.25f, p.height, 0}, right, top);
        uint32_t covered = 0, total = 0;
        // Pixel bounds are truncated to int and both ends are included.
        for (int y = int(top); y <= int(bottom); ++y) {
            for (int x = int(left); x <= int(right); ++x) {
                ++total;
                covered += pixels[size_t(y) * desc.width + size_t(x)] != kBackground;
            }
        }
        EXPECT_GT(covered, total / 3) << p.file;
        // Second, a wider box is marked as allowed: 0.8 heights to each side, 5 units below the
        // feet and 0.4 heights above the head, clamped to the screen.
        const float margin = p.height * 0.8f;
        project({p.x - margin, -5, 0}, left, bottom);
        project({p.x + margin, p.height + margin * 0.5f, 0}, right, top);
        for (int y = std::max(0, int(top)); y <= std::min(int(kHeight) - 1, int(bottom)); ++y) {
            for (int x = std::max(0, int(left)); x <= std::min(int(kWidth) - 1, int(right)); ++x) {
                inBox[size_t(y) * desc.width + size_t(x)] = true;
            }
        }
    }
    // A drawn pixel outside every allowed box counts as stray; there must be none.
    uint32_t stray = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        stray += !inBox[i] && pixels[i] != kBackground;
    }
    EXPECT_EQ(stray, 0u);
}

}  // namespace
