/*
 * These tests cover the bonus ball: scoring by the bonus counter, bouncing inside the terrain
 * bounds, expiry after four whole seconds, the order of its random draws, its trail colour, its
 * shadow setting, a missing suit mesh, and initMaterial. The fixture fixes the clock at 10.75 and
 * seeds the random source, then gives the host a flat terrain spanning ±500 in x and z. make()
 * returns a reference into a vector of heap-owned balls, which stays valid as more balls are
 * added. It also calls restoreDeviceObjects, which draws the ball's suit, position and velocity.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "platform/random.h"
#include "resources/resource_manager.h"
#include "scene/bonus_ball.h"
#include "scene/particle_kinds.h"
#include "scene/particle_manager.h"
#include "scene/shadow_volume.h"
#include "support/fake_scene_host.h"
#include "support/scene_fixture.h"

namespace {

class BonusBallTest : public qvtest::RecordingSceneTest {
protected:
    void SetUp() override {
        RecordingSceneTest::SetUp();
        // A start time of 10.75 gives every ball a creationSecond of 10.
        gCurrentTime = 10.75;
        qv::wfSrand(1234);
        // Only positions inside these bounds bounce: a ball at x = 600 falls straight through.
        terrain.boundsMin = {-500, -1, -500};
        terrain.boundsMax = {500, 1, 500};
        host.terrain = &terrain;
    }
    // The stencil-shadow setting is global, so it is reset here. The balls are cleared first,
    // while the particle manager they point at still exists.
    void TearDown() override {
        gConfig.setValue(u"cfgUseStencilShadow", u"0");
        balls.clear();
        particles.clear();
        RecordingSceneTest::TearDown();
    }
    CLIBonusBall& make(bool extra) {
        balls.push_back(std::make_unique<CLIBonusBall>());
        CLIBonusBall& ball = *balls.back();
        ball.device = device.get();
        ball.game = &host;
        ball.particles = &particles;
        ball.extraBall = extra;
        ball.restoreDeviceObjects();
        return ball;
    }

    qvtest::FakeSceneHost host;
    CLIObject3D terrain;
    ParticleManager particles{nullptr};
    std::vector<std::unique_ptr<CLIBonusBall>> balls;
};

TEST_F(BonusBallTest, HitsScoreByTheCounterAndAPressOnADeadBallDoesNothing) {
    struct Case {
        int32_t counter;
        bool extra;
        int32_t points;
        std::u16string label;
        int32_t counterAfter, progressAfter;
    };
    // Each case is a counter value, an extra-ball flag, the expected points and label, and the
    // expected counter and progress afterwards. A counter of 0 scores 200 and a counter of 1
    // scores 300 with " (x2)". A counter of 2 on an extra ball scores 1200 with " (x3)". A plain
    // hit adds 1 to the counter and to progress; the extra ball adds 3 and 2.
    for (const Case& c : {Case{0, false, 200, u"", 1, 1}, Case{1, false, 300, u" (x2)", 2, 1},
                          Case{2, true, 1200, u" (x3)", 5, 2}}) {
        host.player.bonusCount = c.counter;
        host.player.progress = 0;
        host.player.points = 1000;
        host.popups.clear();
        CLIBonusBall& ball = make(c.extra);
        ball.onLeftButtonDown({}, {}, {});
        EXPECT_TRUE(ball.dead);
        ASSERT_EQ(host.popups.size(), 1u);
        EXPECT_EQ(host.popups[0].points, c.points);
        EXPECT_EQ(host.popups[0].label, c.label);
        EXPECT_EQ(host.player.bonusCount, c.counterAfter);
        EXPECT_EQ(host.player.progress, c.progressAfter);
        EXPECT_EQ(host.player.points, 1000 + c.points);
        ASSERT_FALSE(host.hits.empty());
        // host.hits records whether each hit ball was an extra ball.
        EXPECT_EQ(host.hits.back(), c.extra);

        // A second press on the now dead ball must add no popup and no points.
        ball.onLeftButtonDown({}, {}, {});
        EXPECT_EQ(host.popups.size(), 1u);
        EXPECT_EQ(host.player.points, 1000 + c.points);
    }
    EXPECT_EQ(host.tutorialHits, 3);
    EXPECT_TRUE(host.gameEnds.empty());
    // Every hit burst into sparks and smoke; the extra ball's trail went with it.
    size_t trails = 0;
    for (const auto& e : particles.emitters()) {
        trails += dynamic_cast<TrailParticleSystem*>(e.get()) != nullptr;
    }
    EXPECT_EQ(trails, 0u);
    EXPECT_EQ(particles.emitters().size(), 6u);
}

TEST_F(BonusBallTest, BouncesOnTheTableOnlyAndRaisesDustWhenHard) {
    struct Case {
        float x, vy;
        float vyAfter;
        bool dust;
    };
    // A hard fall (vy = -100) on the table bounces back at half speed, scales x velocity from 10
    // to 7, and raises dust. A soft fall (-40) bounces to 20 with no dust. At x = 600, outside the
    // terrain, the velocity is left untouched.
    for (const Case& c :
         {Case{0, -100, 50, true}, Case{0, -40, 20, false}, Case{600, -100, -100, false}}) {
        // Emitters are cleared on each pass so the count reflects only this case's dust.
        particles.removeAllEmitters();
        CLIBonusBall& ball = make(false);
        ball.position = {c.x, 1.5f, 0};
        ball.velocity = {10, c.vy, 10};
        ball.update(0);
        EXPECT_FLOAT_EQ(ball.velocity.y, c.vyAfter);
        EXPECT_FLOAT_EQ(ball.velocity.x, c.vyAfter == c.vy ? 10.0f : 7.0f);
        EXPECT_EQ(particles.emitters().size(), c.dust ? 1u : 0u);
    }
}

// Created at 10.75, the ball is still alive at exactly 14.0 and dies at 14.01. The extra ball's
// trail emitter, the only one, is removed with it. A further render must not report the expiry
// again.
TEST_F(BonusBallTest, ExpiresInTheFirstRenderAfterFourWholeSeconds) {
    CLIBonusBall& ball = make(true);
    EXPECT_EQ(ball.creationSecond, 10);
    EXPECT_EQ(particles.emitters().size(), 1u);
    gCurrentTime = 14.0;
    ball.render(device.get());
    EXPECT_FALSE(ball.dead);
    gCurrentTime = 14.01;
    ball.render(device.get());
    EXPECT_TRUE(ball.dead);
    EXPECT_EQ(host.expiries, std::vector<bool>{true});
    EXPECT_EQ(host.tutorialExpiries, 1);
    EXPECT_TRUE(particles.emitters().empty());
    ball.render(device.get());
    EXPECT_EQ(host.expiries.size(), 1u);
}

TEST_F(BonusBallTest, StartDrawsSuitThenPositionThenVelocity) {
    for (const bool extra : {false, true}) {
        qv::wfSrand(99);
        // The same seed is replayed three times: once to predict the suit, once to predict the
        // following draws, and once for make itself.
        int draws[9];
        for (int& d : draws) {
            d = qv::wfRand();
        }
        // The suit takes one to three draws; find how many it used.
        int used = 1;
        const char16_t* suit = u"Heart.x";
        // A first draw divisible by 4 gives a heart after one draw. Otherwise a second draw
        // divisible by 4 gives a spade, and else a third draw chooses club or diamond.
        if (draws[0] % 4 != 0) {
            used = 2;
            suit = u"Spade.x";
            if (draws[1] % 4 != 0) {
                used = 3;
                suit = draws[2] % 4 == 0 ? u"Club.x" : u"Diamond.x";
            }
        }
        qv::wfSrand(99);
        int more[9 + 3];
        for (int& d : more) {
            d = qv::wfRand();
        }
        qv::wfSrand(99);
        CLIBonusBall& ball = make(extra);
        EXPECT_EQ(ball.meshFile, suit);
        // Position and velocity take the six draws that follow the suit's, r[0] to r[5]. An extra
        // ball, for example, starts at x = -550 + r[0] % 100, somewhere from -550 to -451.
        const int* r = more + used;
        if (!extra) {
            EXPECT_EQ(ball.position, (qv::Vec3{float(-450 + r[0] % 100), float(100 + r[1] % 100),
                                               float(r[2] % 300)}));
            EXPECT_EQ(ball.velocity, (qv::Vec3{float(100 + r[3] % 200), float(-(10 + r[4] % 200)),
                                               float(-200 + r[5] % 400)}));
            EXPECT_FLOAT_EQ(ball.scale, 1.0f);
        } else {
            EXPECT_EQ(ball.position, (qv::Vec3{float(-550 + r[0] % 100), float(20 + r[1] % 50),
                                               float(r[2] % 300)}));
            EXPECT_EQ(ball.velocity, (qv::Vec3{float(450 + r[3] % 100), float(-(40 + r[4] % 80)),
                                               float(-200 + r[5] % 400)}));
            EXPECT_FLOAT_EQ(ball.scale, 0.6f);
        }
    }
}

TEST_F(BonusBallTest, ExtraBallTrailTakesItsSuitColourAndARestoreKeepsOne) {
    bool seenRed = false, seenBlack = false;
    // Seeds are tried until both a red and a black suit have appeared, up to 39 tries. Restoring a
    // second time must still leave exactly one trail emitter.
    for (uint32_t seed = 1; seed < 40 && !(seenRed && seenBlack); ++seed) {
        particles.removeAllEmitters();
        qv::wfSrand(seed);
        CLIBonusBall& ball = make(true);
        ball.restoreDeviceObjects();
        ASSERT_EQ(particles.emitters().size(), 1u);
        const ParticleColor c = particles.emitters()[0]->startColor;
        if (ball.isRedSuit()) {
            seenRed = true;
            EXPECT_FLOAT_EQ(c.r, 0.5f);
            EXPECT_FLOAT_EQ(c.g, 0.0f);
        } else {
            seenBlack = true;
            EXPECT_FLOAT_EQ(c.r, 0.25f);
            EXPECT_FLOAT_EQ(c.b, 0.25f);
        }
    }
    EXPECT_TRUE(seenRed && seenBlack);
}

// The shadow is built only if the setting is on when the ball is made, so the first ball has none.
// releaseMesh clears the shadow's quad but keeps meshIndex for the next restore.
TEST_F(BonusBallTest, ShadowFollowsTheSetting) {
    CLIBonusBall& plain = make(false);
    EXPECT_FALSE(plain.shadow);
    gConfig.setValue(u"cfgUseStencilShadow", u"1");
    CLIBonusBall& shadowed = make(false);
    ASSERT_TRUE(shadowed.shadow);
    EXPECT_GT(shadowed.shadow->vertexCount, 0u);
    EXPECT_NE(shadowed.shadow->quad, 0u);
    // Letting go of device objects keeps the mesh for the restore.
    const int32_t mesh = shadowed.meshIndex;
    shadowed.releaseMesh();
    EXPECT_EQ(shadowed.shadow->quad, 0u);
    EXPECT_EQ(shadowed.meshIndex, mesh);
}

// With no suit mesh found, meshIndex is -1 and no shadow is built even though shadows are on.
// Render then draws nothing, and "no mesh" is logged.
TEST_F(BonusBallTest, MissingSuitMeshLeavesAnInvisibleBallWithoutShadow) {
    gConfig.setValue(u"cfgUseStencilShadow", u"1");
    gResourceManager.setXFilesFolder(u"/nonexistent/");
    CLIBonusBall& ball = make(false);
    EXPECT_EQ(ball.meshIndex, -1);
    EXPECT_FALSE(ball.shadow);
    takeDraws();
    ball.render(device.get());
    EXPECT_TRUE(takeDraws().empty());
    EXPECT_NE(log().find("no mesh"), std::string::npos);
}

// initMaterial gives diffuse and ambient the same colour and zeroes specular and power, whatever
// they held before.
TEST(InitMaterial, SetsDiffuseAndAmbientOnly) {
    qv::gfx::Material m;
    m.specular = {1, 1, 1, 1};
    m.power = 3;
    initMaterial(m, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(m.diffuse, (qv::gfx::ColorValue{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(m.ambient, m.diffuse);
    EXPECT_EQ(m.specular, qv::gfx::ColorValue{});
    EXPECT_EQ(m.power, 0.0f);
}

}  // namespace
