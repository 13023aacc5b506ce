/*
 * These tests draw with stencil shadows on through a real GL device. One checks how card planes
 * darken a white floor and how a second shadow darkens the first again. Another checks that
 * sprites shrink with distance, and an optional test writes a picture of every effect together.
 * SetUp turns the shadow setting on before any plane is made, because planes build their shadow at
 * creation, and TearDown turns it off again. openLookingDown sizes both the device and the host,
 * then views the origin from (0, 400, -400). at() reads the red channel of the floor pixel under a
 * point.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "platform/math/mat4.h"
#include "platform/random.h"
#include "scene/bonus_ball.h"
#include "scene/card_plane.h"
#include "scene/mesh_drawing.h"
#include "scene/particle_kinds.h"
#include "scene/particle_manager.h"
#include "scene/shadow_volume.h"
#include "scene_gl_support.h"
#include "support/fake_scene_host.h"

namespace {

using qv::gfx::RenderState;
using qvtest::blue;
using qvtest::green;
using qvtest::red;

class EffectsGlTest : public qvtest::SceneGlTest {
protected:
    void SetUp() override { gConfig.setValue(u"cfgUseStencilShadow", u"1"); }
    void TearDown() override {
        gConfig.setValue(u"cfgUseStencilShadow", u"0");
        SceneGlTest::TearDown();
    }
    void openLookingDown(uint32_t width, uint32_t height) {
        open(width, height);
        host.backBufferWidth = int32_t(width);
        // The host is given the same back-buffer size as the device.
        host.backBufferHeight = int32_t(height);
        device->setTransform(qv::gfx::TransformKind::View,
                             toDevice(qv::lookAtLH({0, 400, -400}, {0, 0, 0}, {0, 1, 0})));
    }
    // A flat floor at height 0 in one colour, unlit.
    void drawFloor(uint32_t argb) {
        // Two triangles of position plus colour. Lighting and culling are off so the colour shows
        // as given on either winding, and both are turned back on after the draw.
        struct V {
            float x, y, z;
            uint32_t c;
        };
        const float s = 600;
        const V quad[6] = {{-s, 0, -s, argb}, {-s, 0, s, argb}, {s, 0, s, argb},
                           {-s, 0, -s, argb}, {s, 0, s, argb},  {s, 0, -s, argb}};
        device->setTransform(qv::gfx::TransformKind::World, toDevice(qv::Mat4::identity()));
        device->setRenderState(RenderState::Lighting, 0);
        device->setRenderState(RenderState::CullMode, qv::gfx::v(qv::gfx::Cull::None));
        device->setTexture(0, 0);
        device->setVertexFormat(0x42);
        device->drawPrimitiveUp(qv::gfx::PrimitiveType::TriangleList, 2, quad, sizeof(V));
        device->setRenderState(RenderState::CullMode, qv::gfx::v(qv::gfx::Cull::CounterClockwise));
        device->setRenderState(RenderState::Lighting, 1);
    }
    std::unique_ptr<CLICardPlane> plane(float x) {
        auto p = std::make_unique<CLICardPlane>();
        p->device = device.get();
        p->game = &host;
        p->create(device.get());
        // Each plane hangs 150 above the floor at the given x. update(0) places it before its
        // first render.
        p->setPosition(x, 150, 0);
        p->update(0);
        return p;
    }
    int at(float x, float z) {
        int px = 0, py = 0;
        project({x, 0, z}, px, py);
        return red(pixel(px, py));
    }

    qvtest::FakeSceneHost host;
};

TEST_F(EffectsGlTest, ShadowsDarkenTheFloorAndAnEarlierShadowTwice) {
    openLookingDown(160, 120);
    auto first = plane(-60);
    auto second = plane(60);
    ASSERT_TRUE(first->shadow);

    beginFrame(0xff000000);
    drawFloor(0xffffffff);
    first->render(device.get());
    endFrameAndReadBack();
    // One shadow lowers the floor under the first plane from 255 to about 207 and leaves the other
    // spots white.
    EXPECT_NEAR(at(-60, 0), 207, 3);
    EXPECT_NEAR(at(60, 0), 255, 1);
    EXPECT_NEAR(at(-200, 0), 255, 1);

    beginFrame(0xff000000);
    drawFloor(0xffffffff);
    first->render(device.get());
    second->render(device.get());
    endFrameAndReadBack();
    // With both planes drawn, the spot under the first falls to about 168, close to 207 × 207 /
    // 255, which is the same darkening applied a second time.
    EXPECT_NEAR(at(-60, 0), 168, 4);
    EXPECT_NEAR(at(60, 0), 207, 3);
}

TEST_F(EffectsGlTest, SpritesShrinkWithDistance) {
    openLookingDown(160, 120);
    gCurrentTime = 1.0;
    ParticleManager manager(device.get());
    manager.addEmitter(std::make_unique<SparkParticleSystem>());
    ParticleSystem& sparks = *manager.emitters()[0];
    sparks.textureIndex = -1;  // plain squares
    // Each measurement takes one white particle from the pool, renders it alone, and then returns
    // it. It then counts the bright pixels along the screen row through the particle's projected
    // centre.
    const auto widthAt = [&](const qv::Vec3& where) {
        Particle* p = manager.takeParticle();
        *p = Particle{};
        p->position = where;
        p->life = 1;
        p->startColor = p->endColor = {1, 1, 1, 1};
        sparks.particles.push_back(p);
        beginFrame(0xff000000);
        manager.render(0);
        endFrameAndReadBack();
        sparks.particles.pop_back();
        manager.returnParticle(p);
        int px = 0, py = 0;
        project(where, px, py);
        int width = 0;
        for (int x = 0; x < int(desc.width); ++x) {
            width += red(pixel(x, py)) > 128;
        }
        return width;
    };
    // Eye distances of about 283 and 566 units.
    const int near = widthAt({0, 200, -200});
    const int far = widthAt({0, 0, 0});
    EXPECT_GT(far, 0);
    // The near sprite is about half as far from the eye, so it should be about twice as wide,
    // within 2 pixels.
    EXPECT_NEAR(near, 2 * far, 2) << near << " " << far;
}

// Not a check: the picture of every effect at once, for a person to look at.
TEST_F(EffectsGlTest, AllEffectsTogether) {
    // The environment variable names the output file; without it the test is skipped.
    const char* out = std::getenv("QV_EFFECTS_PICTURE");
    if (out == nullptr) {
        GTEST_SKIP() << "QV_EFFECTS_PICTURE names the picture to write";
    }
    openLookingDown(640, 480);
    qv::wfSrand(5);
    gCurrentTime = 20.0;
    ParticleManager manager(device.get());
    manager.preallocateParticles();
    CLIObject3D terrain;
    terrain.boundsMin = {-600, -1, -600};
    terrain.boundsMax = {600, 1, 600};
    host.terrain = &terrain;
    auto shadowPlane = plane(-170);
    shadowPlane->setPosition(-200, 40, 60);
    shadowPlane->update(0);
    auto ball = std::make_unique<CLIBonusBall>();
    ball->device = device.get();
    ball->game = &host;
    ball->particles = &manager;
    ball->extraBall = true;
    // A red suit shows best against the table.
    for (uint32_t seed = 1; seed < 20; ++seed) {
        qv::wfSrand(seed);
        ball->restoreDeviceObjects();
        if (ball->isRedSuit()) {
            break;
        }
    }
    ball->setPosition(-300, 60, -60);
    ball->velocity = {400, 20, 0};
    ball->setScale(2.0f);
    manager.spawnFirework(160, 0, 60);
    manager.spawnStarburst(-60, 40, 120);
    // Thirty steps of 0.02 s move the ball and age the effects. The burst starts at step 20, so it
    // is younger than the firework and starburst.
    for (int i = 0; i < 30; ++i) {
        if (i == 20) {
            manager.spawnBurst(140, 30, -150);
        }
        gCurrentTime = gCurrentTime.load() + 0.02;
        ball->update(0.02f);
        manager.update();
    }
    beginFrame(0xff203040);
    drawFloor(0xff4a7a52);
    ball->render(device.get());
    shadowPlane->render(device.get());
    manager.render(0);
    endFrameAndReadBack();
    ASSERT_TRUE(savePng(out));
}

}  // namespace
