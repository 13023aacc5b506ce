// The frog: hop times and straight flights, queued commands one after another, bounces down
// the pile, placing, pausing, and the calls it makes on the client game.
#include <gtest/gtest.h>

#include <memory>

#include "scene/frog.h"
#include "scene/particle_manager.h"
#include "support/character_fixture.h"

namespace {

using qv::Vec3;

CMNPlayer* const kOwner = reinterpret_cast<CMNPlayer*>(0x1234);

class FrogTest : public qvtest::CharacterFixture {
protected:
    std::unique_ptr<CLIFrog> makeFrog() {
        auto frog = std::make_unique<CLIFrog>(kOwner, resources.get());
        frog->game = &host;
        frog->create(device.get());
        frog->initDeviceObjects();
        frog->placeAt(0);
        return frog;
    }

    // Steps in small frames until the frog stands again; the flight's length in seconds.
    static float flyToLanding(CLIFrog& frog, float dt = 0.001f) {
        float elapsed = 0;
        for (int step = 0; step < 1000 && frog.state != kFrogStanding; ++step) {
            frog.update(dt);
            elapsed += dt;
        }
        return elapsed;
    }
};

TEST_F(FrogTest, HopTimeFollowsTheDistance) {
    const struct {
        float distance, seconds;
    } hops[] = {{30, 0.1f}, {60, 0.2f}, {61, 61.0f / 450}, {75, 0.1667f}, {90, 0.2f}, {200, 0.2f}};
    for (const auto& hop : hops) {
        host.track = {{0, {{0, 5, 0}, 1, 0}}, {1, {{hop.distance, 5, 0}, 0, 0}}};
        auto frog = makeFrog();
        EXPECT_EQ(frog->getModel()->currentAnimation(), qv::scene::kAnimStand);
        frog->queueHop(1);
        frog->update(0);
        ASSERT_EQ(frog->state, kFrogHopping);
        EXPECT_EQ(frog->getModel()->currentAnimation(), qv::scene::kAnimJump);
        // Same height: no vertical motion during the whole flight.
        EXPECT_EQ(frog->velocity.y, 0.0f);
        EXPECT_EQ(frog->acceleration.y, 0.0f);
        const float seconds = flyToLanding(*frog);
        EXPECT_NEAR(seconds, hop.seconds, 0.0025f) << hop.distance;
        EXPECT_EQ(frog->position, (Vec3{hop.distance, 5, 0}));
        EXPECT_EQ(frog->trackPosition, 1);
        EXPECT_EQ(frog->getModel()->currentAnimation(), qv::scene::kAnimStand);
    }
}

TEST_F(FrogTest, HopAsksForItsLandingAndLowersThoseAboveTheOldPlace) {
    host.track = {{3, {{0, 0, 0}, 3, 2}}, {4, {{0, 0, 40}, 1, 1}}, {5, {{40, 0, 40}, 0, 0}}};
    auto frog = makeFrog();
    host.lowered.clear();
    host.stackAskers.clear();
    // Placed on another square: it lets those above its old place drop and takes the level
    // the client game gives it there.
    frog->placeAt(3);
    EXPECT_EQ(frog->stackIndex, 2);
    EXPECT_EQ(frog->position, (Vec3{0, 30, 0}));
    ASSERT_EQ(host.lowered.size(), 1u);
    EXPECT_EQ(host.lowered[0].position, 0);
    EXPECT_EQ(host.lowered[0].level, 0);
    ASSERT_EQ(host.stackAskers.size(), 1u);
    EXPECT_EQ(host.stackAskers[0], kOwner);
    // Placed again on its own square: it keeps its level and asks nothing.
    frog->placeAt(3);
    EXPECT_EQ(frog->stackIndex, 2);
    EXPECT_EQ(host.lowered.size(), 1u);
    EXPECT_EQ(host.stackAskers.size(), 1u);
    host.lowered.clear();
    host.stackAskers.clear();
    frog->queueHop(4);
    frog->update(0);
    ASSERT_EQ(host.lowered.size(), 1u);
    EXPECT_EQ(host.lowered[0].position, 3);
    EXPECT_EQ(host.lowered[0].level, 2);
    ASSERT_EQ(host.stackAskers.size(), 1u);
    EXPECT_EQ(host.stackAskers[0], kOwner);
    EXPECT_EQ(frog->currentCommand.stackIndex, 1);
    flyToLanding(*frog);
    // Lands raised one level, turned towards the next point (+x).
    EXPECT_EQ(frog->position, (Vec3{0, 15, 40}));
    EXPECT_EQ(frog->stackIndex, 1);
    EXPECT_EQ(frog->trackPosition, 4);
    EXPECT_NEAR(frog->rotation.yaw, frogYawTowards({0, 15, 40}, {40, 0, 40}), 1e-6f);
}

TEST_F(FrogTest, LandingRaisesADustPuff) {
    host.track = {{0, {{0, 0, 0}, 1, 0}}, {1, {{30, 0, 0}, 0, 0}}};
    ParticleManager particles(device.get());
    auto frog = makeFrog();
    frog->particles = &particles;
    frog->queueHop(1);
    frog->update(0);
    EXPECT_TRUE(particles.emitters().empty());
    flyToLanding(*frog);
    ASSERT_EQ(particles.emitters().size(), 1u);
    EXPECT_EQ(particles.emitters()[0]->emitterPosition, (Vec3{30, 0, 0}));
}

TEST_F(FrogTest, SecondHopStartsInTheLandingUpdate) {
    host.track = {{0, {{0, 0, 0}, 1, 0}}, {1, {{30, 0, 0}, 0, 0}}, {2, {{60, 0, 0}, 0, 0}}};
    auto frog = makeFrog();
    frog->queueHop(1);
    frog->queueHop(2);
    frog->update(0);
    for (int step = 0; step < 200 && frog->currentCommand.trackPosition == 1; ++step) {
        frog->update(0.001f);
    }
    EXPECT_EQ(frog->trackPosition, 1);
    EXPECT_EQ(frog->state, kFrogHopping);
    EXPECT_EQ(frog->currentCommand.trackPosition, 2);
    EXPECT_EQ(frog->flightStart, (Vec3{30, 0, 0}));
}

TEST_F(FrogTest, BounceDropsOneLevelWithoutTurningOrAnimating) {
    host.track = {{5, {{10, 0, 10}, 3, 2}}};
    auto frog = makeFrog();
    frog->placeAt(5);
    ASSERT_EQ(frog->stackIndex, 2);
    frog->rotation.yaw = 1.25f;
    frog->getModel()->setAnimation(qv::scene::kAnimStatic);
    frog->auxFlag = false;
    frog->queueBounce(1);
    frog->update(0);
    EXPECT_EQ(frog->state, kFrogBouncing);
    EXPECT_FALSE(frog->auxFlag);
    // Flown in small steps the fall takes the 0.13 s it was aimed at.
    const float seconds = flyToLanding(*frog, 0.0005f);
    EXPECT_NEAR(seconds, 0.13f, 0.003f);
    EXPECT_EQ(frog->position, (Vec3{10, 15, 10}));
    EXPECT_EQ(frog->stackIndex, 1);
    EXPECT_EQ(frog->trackPosition, 5);
    EXPECT_EQ(frog->rotation.yaw, 1.25f);
}

TEST_F(FrogTest, OddCommandsZeroHopsAndPauses) {
    host.track = {{0, {{0, 0, 0}, 1, 0}}, {1, {{0, 0, 0}, 0, 0}}, {2, {{0, 0, 30}, 0, 0}}};
    auto frog = makeFrog();
    frog->rotation.yaw = 0.5f;
    // An unknown command is used up without effect.
    frog->commandQueue.push_back({3, 9, 9, {0, 0, 0}});
    frog->update(0.01f);
    EXPECT_EQ(frog->state, kFrogStanding);
    EXPECT_TRUE(frog->commandQueue.empty());
    EXPECT_EQ(frog->position, Vec3{});

    // A hop to where it stands lands at once and keeps its yaw.
    frog->queueHop(1);
    frog->update(0.01f);
    EXPECT_EQ(frog->state, kFrogStanding);
    EXPECT_EQ(frog->trackPosition, 1);
    EXPECT_EQ(frog->rotation.yaw, 0.5f);
    EXPECT_EQ(frog->velocity, Vec3{});

    // Paused mid-flight nothing moves; resumed it goes on.
    frog->queueHop(2);
    frog->update(0);
    frog->update(0.02f);
    const Vec3 at = frog->position;
    const float time = frog->getModel()->animationTime();
    frog->pause();
    frog->queueHop(5);
    frog->update(0.05f);
    EXPECT_EQ(frog->position, at);
    EXPECT_EQ(frog->getModel()->animationTime(), time);
    EXPECT_EQ(frog->commandQueue.size(), 1u);
    frog->shiftTime(3.0);
    frog->update(0.02f);
    EXPECT_GT(frog->position.z, at.z);

    // Placing forces standing and forgets the queue.
    frog->placeAt(2);
    EXPECT_EQ(frog->state, kFrogStanding);
    EXPECT_TRUE(frog->commandQueue.empty());
    EXPECT_EQ(frog->position, (Vec3{0, 0, 30}));
    EXPECT_EQ(frog->stackIndex, 0);
}

TEST_F(FrogTest, RenderLightsItsOwnDeviceAroundTheModel) {
    auto frog = makeFrog();
    frog->render(device.get());  // no own device yet: nothing but the draw
    frog->device = device.get();
    recorder().takeEvents();
    frog->render(device.get());
    ASSERT_FALSE(recorder().draws().empty());
    EXPECT_EQ(recorder().draws().front().state.get(qv::gfx::RenderState::Ambient), 0xffaaaaaau);
    EXPECT_EQ(device->renderState(qv::gfx::RenderState::Ambient), 0xff000000u);
    EXPECT_EQ(device->vertexFormat(), 0x112u);
    frog->releaseModel();
    EXPECT_EQ(frog->getModel(), nullptr);
    EXPECT_EQ(resources->freeFrogModelCount(), 1u);
}

}  // namespace
