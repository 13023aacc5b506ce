// The animation clock and key tracks of skinned models: rates, the once-played clamp, the
// walk's wrap, interpolation, one-key and matrix-only tracks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/model_fixture.h"

namespace {

using qv::scene::ModelFrame;

// A frame F at (0, 5, 0) animated by the given sets.
std::string animated(const std::string& sets) {
    return "Frame F { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,5,0,1;; } }\n"
           "Mesh M { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;; }\n" +
           sets;
}

std::string positionSet(const std::string& name, int lastTick) {
    return "AnimationSet " + name + " { Animation { {F} AnimationKey { 2; 2; 0;3;0,0,0;;, " +
           std::to_string(lastTick) + ";3;" + std::to_string(lastTick) + ",0,0;;; } } }\n";
}

class AnimationTest : public qvtest::ModelFixture {
protected:
    ModelFrame& frameF() { return *model->drawElement()->root->findFrame("F"); }
    float fx() { return frameF().matRot[3][0]; }
};

TEST_F(AnimationTest, ClockAdvancesByRateAndFile) {
    const std::string sets = positionSet("walk", 1000) + positionSet("celebration", 1000);
    const struct {
        const char* file;
        int32_t animation;
        float ticks;
    } cases[] = {{"model.x", qv::scene::kAnimWalk, 0.84f},
                 {"model.x", qv::scene::kAnimCelebration, 1.0f},
                 {"frog.x", qv::scene::kAnimWalk, 4.0f},
                 {"frog.x", qv::scene::kAnimCelebration, 4.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(load(animated(sets), c.file));
        model->setAnimation(c.animation);
        gFrameTime = 0.02;
        model->advanceTime();
        EXPECT_NEAR(model->animationTime(), c.ticks, 1e-5f) << c.file << " " << c.animation;
        EXPECT_NEAR(fx(), c.ticks, 1e-4f) << "linear position key";
    }
}

TEST_F(AnimationTest, OncePlayedSetStopsAtItsEndAndWalkWraps) {
    ASSERT_TRUE(load(animated(positionSet("jump", 10) + positionSet("walk", 10))));
    model->setAnimation(qv::scene::kAnimJump);
    gFrameTime = 0.1;  // 4.2 ticks a frame
    for (int i = 0; i < 3; ++i) {
        model->advanceTime();
    }
    EXPECT_FALSE(model->playing());
    EXPECT_EQ(model->animationTime(), 10.0f);
    // At the clamped end the track reads 10 modulo 10: its first key.
    EXPECT_EQ(fx(), 0.0f);
    frameF().matRot[3][0] = 99;
    model->advanceTime();
    EXPECT_EQ(model->animationTime(), 10.0f);
    EXPECT_EQ(fx(), 99.0f) << "a stopped clock poses nothing";

    model->setAnimation(qv::scene::kAnimWalk);
    EXPECT_TRUE(model->playing());
    gFrameTime = 12.0 / 42.0;  // 12 ticks: the walk wraps to 2
    model->advanceTime();
    EXPECT_TRUE(model->playing());
    EXPECT_NEAR(fx(), 2.0f, 1e-4f);
}

TEST_F(AnimationTest, SetsOutsideTheTableAndOtherIndicesArentPlayed) {
    ASSERT_TRUE(load(animated(positionSet("Walk", 10) + positionSet("jump", 10))));
    model->setAnimation(qv::scene::kAnimWalk);  // "Walk" is not "walk"
    model->advanceTime();
    EXPECT_EQ(fx(), 0.0f);
    EXPECT_EQ(frameF().matRot[3][1], 5.0f);
}

TEST_F(AnimationTest, OneKeyTrackReadsItsKeyAtEveryTime) {
    // One rotation key of a quarter turn about y, stored with w negated as the loader expects.
    const float h = std::sqrt(0.5f);
    const std::string set = "AnimationSet walk { Animation { {F} AnimationKey { 0; 1; 0;4;" +
                            std::to_string(-h) + ",0," + std::to_string(h) + ",0;;; } } }\n";
    ASSERT_TRUE(load(animated(set)));
    model->setAnimation(qv::scene::kAnimWalk);
    for (double frame : {0.0, 0.3, 1.7}) {
        gFrameTime = frame;
        model->advanceTime();
        const qv::Mat4& m = frameF().matRot;
        ASSERT_FALSE(std::isnan(m[0][0]));
        // A quarter turn takes x to -z (left-handed, clockwise looking down y) ...
        EXPECT_NEAR(m[0][2], -1.0f, 1e-5f);
        EXPECT_NEAR(m[0][0], 0.0f, 1e-5f);
        // ... and the rest position is kept without position keys.
        EXPECT_EQ(m[3][1], 5.0f);
    }
}

TEST_F(AnimationTest, MatrixKeysStepToTheNearerKey) {
    const std::string set =
        "AnimationSet walk { Animation { {F} AnimationKey { 4; 3; "
        "0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;, 21;16;1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1;;, "
        "42;16;1,0,0,0,0,1,0,0,0,0,1,0,2,0,0,1;;; } } }\n";
    ASSERT_TRUE(load(animated(set)));
    // Frame lengths whose tick counts (42 a second) are exact in single precision.
    const struct {
        double seconds;
        float x;
    } cases[] = {{0.125, 0}, {0.25, 0}, {0.375, 1}, {0.5, 1}, {0.75, 1}, {0.875, 2}};
    for (const auto& c : cases) {
        model->setAnimation(qv::scene::kAnimWalk);
        gFrameTime = c.seconds;
        model->advanceTime();
        EXPECT_EQ(fx(), c.x) << c.seconds;
    }
}

TEST_F(AnimationTest, AnimationWithoutFrameIsSkipped) {
    ASSERT_TRUE(
        load(animated("AnimationSet walk { Animation { AnimationKey { 2; 2; 0;3;0,0,0;;, "
                      "10;3;9,9,9;;; } } }\n")));
    model->setAnimation(qv::scene::kAnimWalk);
    model->advanceTime();
    EXPECT_EQ(frameF().matRot[3][1], 5.0f);
}

TEST_F(AnimationTest, ScaleRotationAndPositionCompose) {
    // Scale 2 then a half turn about y, then the position key: x maps to -2x, moved by (1,0,0).
    const std::string set =
        "AnimationSet walk { Animation { {F}"
        " AnimationKey { 1; 1; 0;3;2,2,2;;; }"
        " AnimationKey { 0; 1; 0;4;0,0,1,0;;; }"
        " AnimationKey { 2; 1; 0;3;1,0,0;;; } } }\n";
    ASSERT_TRUE(load(animated(set)));
    model->setAnimation(qv::scene::kAnimWalk);
    model->advanceTime();
    const qv::Vec3 p = qv::transformCoord({1, 0, 0}, frameF().matRot);
    EXPECT_NEAR(p.x, -1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

}  // namespace
