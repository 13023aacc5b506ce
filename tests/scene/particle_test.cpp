/*
 * Checks the particle manager and its emitter kinds against a fixed random seed and a global clock
 * set by hand. Each step sets gCurrentTime and runs one update, so emission, ageing and removal
 * follow only the chosen times, and particles come from a preallocated pool whose free count
 * reveals any that are not returned. Further tests pin each kind's parameters after init, colour
 * packing and trail point counts, and, on the recording fixture, how points stream into the vertex
 * buffer in chunks and how render states are set for the draws and restored afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/app_clock.h"
#include "platform/random.h"
#include "resources/resource_manager.h"
#include "scene/object_3d.h"
#include "scene/particle_kinds.h"
#include "scene/particle_manager.h"
#include "support/scene_fixture.h"

namespace {

class ParticleTest : public ::testing::Test {
protected:
    // Seed 7 makes counts and random colours repeatable; the clock starts at 100 s, the base the
    // kinds' lastUpdateTime is checked against.
    void SetUp() override {
        qv::wfSrand(7);
        gCurrentTime = 100.0;
        manager.preallocateParticles();
    }
    // Moves the clock to an absolute time and runs one update; the tests advance only through
    // this.
    void at(double seconds) {
        gCurrentTime = seconds;
        manager.update();
    }
    // The most recently added emitter; valid only while one exists.
    ParticleSystem& only() { return *manager.emitters().back(); }

    ParticleManager manager;
};

// The puff emits 8 at its first update; its emission lasts 0.1 s, so by 100.11 it is stopping, by
// 100.7 every particle has died and gone back to the pool, and the next update removes the empty
// emitter.
TEST_F(ParticleTest, DustPuffBurstsAboutEightAtOnceAndIsDeletedWhenRunOut) {
    manager.spawnDustPuff(1, 2, 3);
    at(100.0);
    EXPECT_EQ(only().particleCount(), 8u);
    EXPECT_EQ(manager.freeParticleCount(), ParticleManager::kPreallocatedParticles - 8);
    // Emission ends after 0.1 s; its particles fade within half a second.
    at(100.11);
    EXPECT_TRUE(only().stopping);
    at(100.7);
    EXPECT_EQ(only().particleCount(), 0u);
    at(100.71);
    EXPECT_TRUE(manager.emitters().empty());
    EXPECT_EQ(manager.freeParticleCount(), ParticleManager::kPreallocatedParticles);
}

// The emitter is placed 100 to 130 units above the point; all 200 particles appear in one update
// as heads whose speed equals velocitySpread.x, and none are added at 100.05, with rate and
// maximum both 200.
TEST_F(ParticleTest, StarburstEmitsAllTwoHundredOnceRisingAboveThePoint) {
    manager.spawnStarburst(0, 0, 0);
    const float y = only().emitterPosition.y;
    EXPECT_GE(y, 100.0f);
    EXPECT_LE(y, 130.0f);
    at(100.0);
    EXPECT_EQ(only().particleCount(), 200u);
    for (const Particle* p : only().particles) {
        EXPECT_EQ(p->head, 1);
        const float speed =
            std::sqrt(p->velocity.x * p->velocity.x + p->velocity.y * p->velocity.y +
                      p->velocity.z * p->velocity.z);
        EXPECT_NEAR(speed, only().velocitySpread.x, 1e-3);
    }
    at(100.05);
    EXPECT_EQ(only().particleCount(), 200u);
}

// Pausing at 100 and resuming at 110 shifts the emission start and each birth time by the 10 s
// spent paused and sets lastUpdateTime to now, so the smoke is still inside its 0.5 s emission and
// not stopping.
TEST_F(ParticleTest, PauseKeepsEmissionTimeAndBirthTimes) {
    manager.spawnBurst(0, 0, 0);
    at(100.0);
    ParticleSystem& smoke = only();
    const float start = smoke.emitStartTime;
    const float birth = smoke.particles.front()->birthTime;
    manager.pause();
    gCurrentTime = 110.0;
    manager.resume();
    EXPECT_FLOAT_EQ(smoke.emitStartTime, start + 10);
    EXPECT_FLOAT_EQ(smoke.particles.front()->birthTime, birth + 10);
    EXPECT_FLOAT_EQ(smoke.lastUpdateTime, 110.0f);
    at(110.1);
    EXPECT_FALSE(smoke.stopping);
}

// The trail's particle takes the object's velocity in speed units of 1000, so 1000 becomes 1. With
// an interval of 0.014 s nothing is added at 100.01; 45 steps of 0.02 s against a maximum of 40
// leave exactly 40, the oldest dropped, and the start red is the 0.5 passed to attachTrail.
TEST_F(ParticleTest, TrailWaitsItsIntervalDropsItsOldestAndStopsWithItsObject) {
    auto ball = std::make_unique<CLIObject3D>();
    ball->velocity = {1000, 0, 0};
    manager.attachTrail(ball.get(), 0.5f, 0, 0, 1);
    ParticleSystem& trail = only();
    // Lowered so no particle dies before the cap is reached.
    trail.lifeDecay = 0.1f;  // long enough lives to reach the limit
    at(100.0);
    ASSERT_EQ(trail.particleCount(), 1u);
    EXPECT_FLOAT_EQ(trail.particles.front()->velocity.x, 1.0f);
    at(100.01);
    EXPECT_EQ(trail.particleCount(), 1u);
    double t = 100.0;
    for (int i = 0; i < 45; ++i) {
        t += 0.02;
        ball->position.x += 1;
        at(t);
    }
    EXPECT_EQ(trail.particleCount(), 40u);
    EXPECT_GT(trail.particles.front()->birthTime, 100.05f);
    EXPECT_FLOAT_EQ(trail.particles.back()->startColor.r, 0.5f);

    // Destroying the ball empties the trail's object link, which the next update treats as a stop.
    ball.reset();
    at(t + 0.02);
    EXPECT_TRUE(trail.stopping);
    // The oldest still goes, and nothing new comes.
    EXPECT_EQ(trail.particleCount(), 39u);
    // 20 s later every particle has died; the following update removes the emitter.
    at(t + 20);
    at(t + 20.1);
    EXPECT_TRUE(manager.emitters().empty());
}

// Detaching an object without a trail leaves both emitters; detaching a removes only its trail,
// and the remaining dust puff follows no object.
TEST_F(ParticleTest, DetachTrailDeletesOnlyTheObjectsTrail) {
    CLIObject3D a;
    CLIObject3D b;
    manager.attachTrail(&a, 1, 1, 1, 1);
    manager.spawnDustPuff(0, 0, 0);
    manager.detachTrail(&b);
    EXPECT_EQ(manager.emitters().size(), 2u);
    manager.detachTrail(&a);
    ASSERT_EQ(manager.emitters().size(), 1u);
    EXPECT_TRUE(manager.emitters()[0]->followedObject.empty());
}

// All 100 rockets (head 1) appear at the first update; at 100.02 each leaves one spark (head 0)
// born at the current time with the first particle's life. Once maxParticles is capped at the
// current count, the rockets keep moving but no further sparks are added.
TEST_F(ParticleTest, FireworkRocketAtCapacityFliesWithoutLeavingSparks) {
    manager.spawnFirework(0, 0, 0);
    at(100.0);
    ParticleSystem& firework = only();
    ASSERT_EQ(firework.particleCount(), 100u);
    at(100.02);
    // Every rocket left one spark; the sparks born now were not aged.
    size_t sparks = 0;
    for (const Particle* p : firework.particles) {
        if (p->head == 0) {
            ++sparks;
            EXPECT_FLOAT_EQ(p->birthTime, 100.02f);
            EXPECT_FLOAT_EQ(p->life, firework.particles.front()->life);
        }
    }
    EXPECT_EQ(sparks, 100u);

    const size_t full = firework.particleCount();
    firework.maxParticles = static_cast<uint32_t>(full);
    const Particle* rocket = firework.particles.front();
    const qv::Vec3 before = rocket->position;
    at(100.04);
    EXPECT_EQ(firework.particleCount(), full);
    EXPECT_NE(rocket->position.y, before.y);
}

// What init sets for each kind; lastUpdate is an offset from the 100 s clock, -1 for most kinds
// and -100 for starburst and trail.
TEST_F(ParticleTest, KindsTakeTheirParameters) {
    struct Case {
        std::unique_ptr<ParticleSystem> emitter;
        const char16_t* texture;
        float decay;
        int32_t rate;
        uint32_t max;
        float duration, size, speedUnit, fade, steps, length, gravity, minLife, interval;
        float lastUpdate;  // relative to now
    };
    Case cases[] = {
        {std::make_unique<SparkParticleSystem>(), u"particle.bmp", 2, 10, 1000, 0.09f, 10, 1000,
         0.8f, 1, -0.1f, -10, 0, 1, -1},
        {std::make_unique<SmokeParticleSystem>(), u"smoke.particle.bmp", 0.4f, 10, 20, 0.5f, 100,
         1000, 0.2f, 1, -0.5f, -10, 0, 1, -1},
        {std::make_unique<DustParticleSystem>(), u"smoke.particle.bmp", 2, 8, 1000, 0.1f, 40, 1000,
         0.2f, 1, -0.5f, -10, 0, 1, -1},
        {std::make_unique<FireworkParticleSystem>(), u"particle.bmp", 2, 100, 1000, 1, 3, 0, 1, 0,
         -0.1f, -70, 0.1f, 1, -1},
        {std::make_unique<StarburstParticleSystem>(), u"particle.bmp", 1, 200, 200, 1, 7, 0, 1, 0,
         -0.1f, 0, 0.1f, 1, -100},
        {std::make_unique<TrailParticleSystem>(nullptr), u"smoke.particle.bmp", 4, 1, 40, 40, 18,
         1000, 1, 1, -0.1f, -10, 0, 0.014f, -100},
    };
    for (Case& c : cases) {
        ParticleSystem& e = *c.emitter;
        e.init(&manager);
        // Labels failures with the first three characters of the texture name, each UTF-16 unit
        // cast to char.
        SCOPED_TRACE(std::string(c.texture, c.texture + 3));
        EXPECT_EQ(e.textureName, c.texture);
        EXPECT_FLOAT_EQ(e.lifeDecay, c.decay);
        EXPECT_EQ(e.emitRate, c.rate);
        EXPECT_EQ(e.maxParticles, c.max);
        EXPECT_FLOAT_EQ(e.emitDuration, c.duration);
        EXPECT_FLOAT_EQ(e.pointSize, c.size);
        EXPECT_FLOAT_EQ(e.trailSpeedUnit, c.speedUnit);
        EXPECT_FLOAT_EQ(e.trailFade, c.fade);
        EXPECT_FLOAT_EQ(e.trailSteps, c.steps);
        EXPECT_FLOAT_EQ(e.trailLength, c.length);
        EXPECT_FLOAT_EQ(e.gravity, c.gravity);
        EXPECT_FLOAT_EQ(e.minLife, c.minLife);
        EXPECT_FLOAT_EQ(e.updateInterval, c.interval);
        EXPECT_FLOAT_EQ(e.lastUpdateTime, c.lastUpdate + 100.0f);
        EXPECT_EQ(e.vbBase, 2048u);
        EXPECT_EQ(e.vbFlush, 512u);
        EXPECT_FLOAT_EQ(e.pointScaleC, 1.0f);
        EXPECT_TRUE(e.alive);
        EXPECT_FALSE(e.stopping);
    }
    // Firework and starburst colours are one random colour, unchanged at zero life.
    for (int k = 3; k <= 4; ++k) {
        const ParticleSystem& e = *cases[k].emitter;
        EXPECT_GE(e.startColor.r, 0.2f);
        EXPECT_LE(e.startColor.r, 1.2f);
        EXPECT_FLOAT_EQ(e.endColor.g, e.startColor.g);
    }
}

// Components clamp to 0..1 and scale to a byte: 0.5 gives 127.5, rounded to 128. packColor orders
// the bytes alpha, red, green, blue, so alpha 0.2 is 51 = 0x33, then ff, 80, 00.
TEST(ParticlePacking, ColourBytesAndTrailPoints) {
    EXPECT_EQ(packColorComponent(1.2f), 255u);
    EXPECT_EQ(packColorComponent(-0.1f), 0u);
    EXPECT_EQ(packColorComponent(0.5f), 128u);
    EXPECT_EQ(packColor({1, 0.5f, 0, 0.2f}), 0x33ff8000u);

    struct Case {
        float s, steps;
        uint32_t points;
    };
    // Trail point counts at a speed unit of 1000; each boundary is checked on both sides, such as
    // 999 against 1000 and 20249 against 20250, and zero steps give one point at any speed.
    for (const Case& c : {Case{0, 0, 1}, Case{1e9f, 0, 1}, Case{999, 1, 2}, Case{1000, 1, 3},
                          Case{8999, 1, 4}, Case{9000, 1, 5}, Case{12250, 1, 6}, Case{16000, 1, 7},
                          Case{20249, 1, 7}, Case{20250, 1, 8}, Case{0, 1.5f, 3}}) {
        EXPECT_EQ(trailPointCount(c.s, 1000, c.steps), c.points) << c.s << " " << c.steps;
    }
    // The chunk at offset 0 discards the buffer's contents; later offsets append without
    // overwriting what is already there.
    EXPECT_EQ(chunkLockFlags(0), qv::gfx::lockflag::kDiscard);
    EXPECT_EQ(chunkLockFlags(512), qv::gfx::lockflag::kNoOverwrite);
}

class ParticleRecordingTest : public qvtest::RecordingSceneTest {};

// An emitter holding still particles of the given colour and trail.
void fill(ParticleManager& manager, ParticleSystem& e, size_t count, float life) {
    for (size_t i = 0; i < count; ++i) {
        // Taken from the manager's pool and reset, so earlier contents do not reach the draws.
        Particle* p = manager.takeParticle();
        *p = Particle{};
        p->position = {static_cast<float>(i), 0, 0};
        p->life = life;
        p->startColor = {1, 1, 1, 1};
        p->endColor = {0, 0, 0, 0};
        e.particles.push_back(p);
    }
}

// 700 still particles make 1400 points in chunks of 512: the first frame draws at 0, 512 and 1024
// with 512, 512 and 376 points. The buffer holds 2048, so the next frame starts at 1536, wraps to
// 0 after one chunk and continues at 512. Point sprites, One/InvSrcColor blending and no depth
// writes hold only during the draws; afterwards sprites are off and alpha blending and depth
// writes are back.
TEST_F(ParticleRecordingTest, PointsStreamInChunksThatWrapWithADiscard) {
    ParticleManager manager(device.get());
    gCurrentTime = 5.0;
    manager.addEmitter(std::make_unique<DustParticleSystem>());
    ParticleSystem& dust = *manager.emitters()[0];
    ASSERT_NE(dust.vertexBuffer, 0u);
    // Still particles draw two points each: 700 particles are 1400 points.
    fill(manager, dust, 700, 0.5f);
    takeDraws();
    manager.render(0);
    std::vector<qv::gfx::RecordedDraw> draws = takeDraws();
    ASSERT_EQ(draws.size(), 3u);
    const uint32_t starts[] = {0, 512, 1024};
    const uint32_t counts[] = {512, 512, 376};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(draws[i].call.type, qv::gfx::PrimitiveType::PointList);
        EXPECT_EQ(draws[i].call.startVertex, starts[i]);
        EXPECT_EQ(draws[i].call.primitiveCount, counts[i]);
    }
    // First point of the first particle: half life between white and nothing, then the
    // trail point faded by 0.2.
    EXPECT_EQ(draws[0].vertexColor(0), 0x80808080u);
    // Half life of 0.5 times the 0.2 fade is 0.1, packed as 26 = 0x1a.
    EXPECT_EQ(draws[0].vertexColor(1), 0x1a1a1a1au);
    EXPECT_EQ(draws[0].state.get(qv::gfx::RenderState::SrcBlend), qv::gfx::v(qv::gfx::Blend::One));
    EXPECT_EQ(draws[0].state.get(qv::gfx::RenderState::DestBlend),
              qv::gfx::v(qv::gfx::Blend::InvSrcColor));
    EXPECT_EQ(draws[0].state.get(qv::gfx::RenderState::PointSpriteEnable), 1u);
    EXPECT_EQ(draws[0].state.get(qv::gfx::RenderState::ZWriteEnable), 0u);

    // The next frame continues after the last chunk and wraps to the start.
    manager.render(0);
    draws = takeDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].call.startVertex, 1536u);
    EXPECT_EQ(draws[1].call.startVertex, 0u);
    EXPECT_EQ(draws[2].call.startVertex, 512u);
    EXPECT_EQ(device->renderState(qv::gfx::RenderState::PointSpriteEnable), 0u);
    EXPECT_EQ(device->renderState(qv::gfx::RenderState::SrcBlend),
              qv::gfx::v(qv::gfx::Blend::SrcAlpha));
    EXPECT_EQ(device->renderState(qv::gfx::RenderState::DestBlend),
              qv::gfx::v(qv::gfx::Blend::InvSrcAlpha));
    EXPECT_EQ(device->renderState(qv::gfx::RenderState::ZWriteEnable), 1u);
}

// A trail blends with SrcAlpha instead of the additive One and has a texture bound. A spark made
// when its texture cannot be found keeps textureIndex -1 and draws untextured, and after
// invalidateDeviceObjects the trail draws nothing.
TEST_F(ParticleRecordingTest, TrailCountsItsAlphaAndEmittersWithoutTextureOrBufferStillCope) {
    ParticleManager manager(device.get());
    CLIObject3D object;
    manager.attachTrail(&object, 1, 0, 0, 1);
    ParticleSystem& trail = *manager.emitters()[0];
    fill(manager, trail, 1, 1);
    takeDraws();
    manager.render(0);
    std::vector<qv::gfx::RecordedDraw> draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.get(qv::gfx::RenderState::SrcBlend),
              qv::gfx::v(qv::gfx::Blend::SrcAlpha));

    EXPECT_NE(draws[0].state.texture[0], 0u);

    // Without its texture an emitter draws plain sprites.
    gResourceManager.setTexturesFolder(u"/nonexistent/");
    manager.addEmitter(std::make_unique<SparkParticleSystem>());
    ParticleSystem& plain = *manager.emitters()[1];
    EXPECT_EQ(plain.textureIndex, -1);
    fill(manager, plain, 1, 1);
    // render draws only the group it is given, so the trail in group 0 is left out of this draw.
    plain.renderGroup = 1;
    takeDraws();
    manager.render(1);
    draws = takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.texture[0], 0u);

    trail.invalidateDeviceObjects();
    manager.render(0);
    EXPECT_TRUE(takeDraws().empty());
}

}  // namespace
