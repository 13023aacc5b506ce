// Characters on the table: facing, the state table's animations, the character type and its
// pooled model, the ground steps, the walk area, and the closing chase with its catches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/random.h"
#include "scene/avatar.h"
#include "scene/frog.h"
#include "support/character_fixture.h"

namespace {

using qv::Vec3;
using qv::scene::SkinnedMeshModel;
// Comparing through std::remainder folds any difference into the range from -pi to pi, so pi and
// -pi count as the same angle. For dz = 1 the closed form atan2(-0, -1) gives -pi while the table
// expects +pi. The loop accepts both, and the exact check below then fixes the sign at +pi.
constexpr float kPi = std::numbers::pi_v<float>;

// Both facings, against their closed forms modulo 2 pi; the frog faces the other way.
TEST(Facing, YawBranchesMatchTheirAngles) {
    struct Case {
        float dx, dz, avatar;
    };
    // A zero in the avatar column means only the closed forms are checked, so the diagonal cases
    // test only the atan2 formulas.
    const Case cases[] = {
        {0, 1, kPi},          {0, -1, 0}, {1, 0, -kPi / 2}, {-1, 0, kPi / 2}, {0, 0, 0},
        {-1, 1, 3 * kPi / 4}, {2, 3, 0},  {-2, -3, 0},      {3, -2, 0},       {-3, 2, 0}};
    auto sameAngle = [](float a, float b) {
        return std::abs(std::remainder(a - b, 2 * kPi)) < 1e-5f;
    };
    for (const Case& c : cases) {
        // The two points differ in height (1 and 9) and sit away from the origin, so each yaw must
        // come from the x and z differences alone.
        const Vec3 from{5, 1, -7};
        const Vec3 to{5 + c.dx, 9, -7 + c.dz};
        const float avatar = yawTowards(from, to);
        // With no horizontal offset, yawTowards must give exactly 0 rather than whatever atan2(0,
        // 0) yields. The frog is not checked in this case.
        if (c.dx == 0 && c.dz == 0) {
            EXPECT_EQ(avatar, 0.0f);
            continue;
        }
        // The avatar faces along (-dx, -dz) and the frog along (dx, dz), so their yaws always
        // differ by pi.
        EXPECT_TRUE(sameAngle(avatar, std::atan2(-c.dx, -c.dz))) << c.dx << "," << c.dz;
        EXPECT_TRUE(sameAngle(frogYawTowards(from, to), std::atan2(c.dx, c.dz)))
            << c.dx << "," << c.dz;
        if (c.avatar != 0) {
            EXPECT_NEAR(avatar, c.avatar, 1e-6f);
        }
    }
}

class AvatarTest : public qvtest::CharacterFixture {
protected:
    // Ground following is turned off so that update keeps position.y where the test put it.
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
};

// Flee, walk and chase all share the walk animation. Clearing auxFlag before each setState shows
// that only a state found in the table sets it again.
TEST_F(AvatarTest, StatesSelectTheirAnimations) {
    auto avatar = makeAvatar(2, {});
    ASSERT_NE(avatar->getModel(), nullptr);
    EXPECT_EQ(avatar->getModel()->currentAnimation(), qv::scene::kAnimStand);
    const std::pair<int32_t, int32_t> table[] = {{kAvatarWalk, qv::scene::kAnimWalk},
                                                 {kAvatarStill, qv::scene::kAnimStatic},
                                                 {kAvatarJump, qv::scene::kAnimJump},
                                                 {kAvatarFallen, qv::scene::kAnimFall},
                                                 {kAvatarCelebrate, qv::scene::kAnimCelebration},
                                                 {kAvatarFlee, qv::scene::kAnimWalk},
                                                 {kAvatarStand, qv::scene::kAnimStand},
                                                 {kAvatarChase, qv::scene::kAnimWalk}};
    for (const auto& [state, animation] : table) {
        avatar->auxFlag = false;
        avatar->setState(state, 0);
        EXPECT_EQ(avatar->state, state);
        EXPECT_EQ(avatar->getModel()->currentAnimation(), animation) << state;
        EXPECT_TRUE(avatar->auxFlag);
    }
    // Unknown states are stored and leave the animation alone.
    avatar->auxFlag = false;
    // State 8 is not in the table. The animation is left over from kAvatarChase, the last row,
    // which is why walk is expected.
    avatar->setState(8, 0);
    EXPECT_EQ(avatar->state, 8);
    EXPECT_EQ(avatar->getModel()->currentAnimation(), qv::scene::kAnimWalk);
    EXPECT_FALSE(avatar->auxFlag);
}

TEST_F(AvatarTest, TauntFollowsTheRandomLowBit) {
    auto avatar = makeAvatar(1, {});
    int seen[2] = {0, 0};
    // Reseeding replays the same first draw for setState, so the low bit read here is the one that
    // picks the taunt. Across 16 seeds both taunts are expected to appear.
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        qv::wfSrand(seed);
        const int bit = qv::wfRand() & 1;
        qv::wfSrand(seed);
        avatar->setState(kAvatarTaunt, 0);
        EXPECT_EQ(avatar->getModel()->currentAnimation(),
                  bit == 0 ? qv::scene::kAnimTaunt1 : qv::scene::kAnimTaunt2);
        ++seen[bit];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// This avatar is never created and given no type. setState still stores the state, but with no
// model there is nothing to animate, so auxFlag stays false.
TEST_F(AvatarTest, WithoutModelOnlyTheStateIsKeptAndNothingRuns) {
    CLIAvatar avatar(resources.get());
    EXPECT_EQ(avatar.objectType, kObjectAvatar);
    EXPECT_FALSE(avatar.visible);
    avatar.setState(kAvatarJump, 0);
    EXPECT_EQ(avatar.state, kAvatarJump);
    EXPECT_FALSE(avatar.auxFlag);
    // An outside type takes no model, and update and render then do nothing.
    avatar.setCharacterType(7);
    EXPECT_EQ(avatar.getModel(), nullptr);
    // With a model, a velocity of 10 over one second would move it 10 along x. Staying at the
    // origin shows that update skipped the motion.
    avatar.velocity = {10, 0, 0};
    avatar.update(1.0f);
    EXPECT_EQ(avatar.position, Vec3{});
    // Taking the events first leaves only render's own draws in the recorder.
    recorder().takeEvents();
    avatar.render(device.get());
    EXPECT_TRUE(recorder().draws().empty());
}

// Type 3 is drawn at scale 5. Its bounds are the position (10, 0, 20) plus or minus 55 on every
// axis.
TEST_F(AvatarTest, CharacterTypeSwapsThePooledModelAndScale) {
    auto avatar = makeAvatar(3, {10, 0, 20});
    ASSERT_NE(avatar->getModel(), nullptr);
    EXPECT_EQ(avatar->getModel()->skinType(), 3);
    EXPECT_EQ(avatar->scale, 5.0f);
    Vec3 low, high;
    avatar->getWorldBounds(low, high);
    EXPECT_EQ(low, (Vec3{-45, -55, -35}));
    EXPECT_EQ(high, (Vec3{65, 55, 75}));

    avatar->setState(kAvatarJump, 0);
    // The type-3 model goes back to the pool, which now holds one free model. The new type-1 model
    // starts in the jump state that was set before the swap.
    avatar->setCharacterType(1);
    EXPECT_EQ(resources->freeCharacterModelCount(), 1u);
    ASSERT_NE(avatar->getModel(), nullptr);
    EXPECT_EQ(avatar->getModel()->skinType(), 1);
    EXPECT_EQ(avatar->scale, 1.0f);
    EXPECT_EQ(avatar->getModel()->currentAnimation(), qv::scene::kAnimJump);

    // Releasing the second model brings the pool to two free models.
    avatar->releaseModel();
    EXPECT_EQ(avatar->getModel(), nullptr);
    EXPECT_EQ(resources->freeCharacterModelCount(), 2u);
}

// Each step starts at y = 50, and update(0) snaps y to the ground height under (x, z). Points
// outside the raised steps give 0.
TEST_F(AvatarTest, FollowsTheGroundSteps) {
    auto avatar = makeAvatar(1, {});
    avatar->followGround = true;
    const struct {
        float x, z, height;
    } steps[] = {{-200, 200, 2.3f}, {0, 0, 4.6f}, {0, -100, 0}, {-200, 0, 0}};
    for (const auto& step : steps) {
        avatar->position = {step.x, 50, step.z};
        avatar->update(0);
        EXPECT_EQ(avatar->position.y, step.height) << step.x << "," << step.z;
    }
}

// The chaser at x = 294 runs towards (400, 0, 100), along (106, 0, 100). Speed 80 is spread over
// that whole run, and only then is the outward x dropped. That leaves z = 80 × 100 / 145.73, about
// 54.9.
TEST_F(AvatarTest, WalkAreaStopsOutwardMotionOnly) {
    auto chaser = makeAvatar(1, {294, 0, 0});
    auto target = makeAvatar(2, {400, 0, 100});
    chaser->follow(target.get());
    chaser->update(0);
    // The outward x is dropped after the run is scaled, so z keeps its own share.
    EXPECT_EQ(chaser->velocity.x, 0.0f);
    EXPECT_NEAR(chaser->velocity.z, 80.0f * 100 / std::hypot(106.0f, 100.0f), 1e-3f);

    // The runner flees at right angles to the pursuer's velocity (0, 0, 10), which means along +x.
    // At x = 294 that is outward, so both components end up zero. Back at the origin it runs at 80
    // along +x, with yaw -pi/2 as yawTowards gives for dx = 1.
    auto runner = makeAvatar(4, {294, 0, 0});
    target->velocity = {0, 0, 10};  // fleeing at right angles to it means +x
    runner->fleeFrom(target.get());
    runner->update(0);
    EXPECT_EQ(runner->velocity.x, 0.0f);
    EXPECT_EQ(runner->velocity.z, 0.0f);
    runner->position = {0, 0, 0};
    runner->update(0);
    EXPECT_NEAR(runner->velocity.x, 80.0f, 1e-4f);
    EXPECT_NEAR(runner->rotation.yaw, -kPi / 2, 1e-6f);

    // A pursuer standing still gives no direction: the runner stands.
    target->velocity = {};
    runner->update(0);
    EXPECT_EQ(runner->velocity, Vec3{});
}

// The first target is 19 away in z (and 7 up), close enough to be caught on the first zero-time
// update. The chaser then takes the next entry in followList, skipping itself and the target it
// just caught.
TEST_F(AvatarTest, CatchTakesTheNextTargetThenCelebrates) {
    auto chaser = makeAvatar(1, {0, 0, 0});
    auto first = makeAvatar(2, {0, 7, 19});
    auto second = makeAvatar(3, {-100, 0, 0});
    host.followList = {chaser.get(), first.get(), second.get()};
    chaser->follow(first.get());
    chaser->update(0);
    EXPECT_EQ(first->state, kAvatarFallen);
    EXPECT_EQ(first->velocity, Vec3{});
    EXPECT_EQ(chaser->getChaseTarget(), second.get());
    EXPECT_EQ(chaser->state, kAvatarChase);

    // From (-90, 0, 5) the second target is caught too. With no one left, the chaser stops and
    // celebrates, facing yaw 0.
    chaser->position = {-90, 0, 5};
    chaser->update(0);
    EXPECT_EQ(second->state, kAvatarFallen);
    EXPECT_EQ(chaser->state, kAvatarCelebrate);
    EXPECT_EQ(chaser->getModel()->currentAnimation(), qv::scene::kAnimCelebration);
    EXPECT_EQ(chaser->velocity, Vec3{});
    EXPECT_EQ(chaser->rotation.yaw, 0.0f);
}

// Straight down -z at speed 80 gives yaw 0, and half a second of update moves it 80 × 0.5 = 40.
TEST_F(AvatarTest, ChaseRunsAtTheTargetAndOutlivesIt) {
    auto chaser = makeAvatar(1, {0, 0, 0});
    auto target = makeAvatar(2, {0, 0, -200});
    chaser->follow(target.get());
    chaser->update(0);
    EXPECT_NEAR(chaser->velocity.z, -80.0f, 1e-4f);
    EXPECT_EQ(chaser->rotation.yaw, 0.0f);
    chaser->update(0.5f);
    EXPECT_NEAR(chaser->position.z, -40.0f, 1e-3f);

    // The target goes away mid-chase: the weak link empties and nobody is left.
    target.reset();
    EXPECT_EQ(chaser->getChaseTarget(), nullptr);
    chaser->update(0.02f);
    EXPECT_EQ(chaser->state, kAvatarCelebrate);
    EXPECT_EQ(chaser->velocity, Vec3{});
}

// The check after render reads the device's vertex format back to confirm render left it at 0x112.
TEST_F(AvatarTest, RenderDrawsAndRestoresTheVertexFormat) {
    auto avatar = makeAvatar(2, {30, 0, -40});
    avatar->rotation.yaw = kPi / 2;
    recorder().takeEvents();
    avatar->render(device.get());
    ASSERT_FALSE(recorder().draws().empty());
    EXPECT_EQ(device->vertexFormat(), 0x112u);
}

// Resources are invalidated before the avatar and restored before it. After the cycle the model
// has a draw element again and its clock is back at 0, but the walk animation is kept.
TEST_F(AvatarTest, DeviceLossReloadsTheModelAtTimeZeroKeepingTheAnimation) {
    auto avatar = makeAvatar(4, {});
    avatar->setState(kAvatarWalk, 0);
    gFrameTime = 0.1;
    avatar->update(0.1f);
    EXPECT_GT(avatar->getModel()->animationTime(), 0.0f);
    resources->invalidateModels();
    avatar->invalidateDeviceObjects();
    resources->restoreModels();
    avatar->restoreDeviceObjects();
    ASSERT_NE(avatar->getModel()->drawElement(), nullptr);
    EXPECT_EQ(avatar->getModel()->animationTime(), 0.0f);
    EXPECT_EQ(avatar->getModel()->currentAnimation(), qv::scene::kAnimWalk);
}

}  // namespace
