#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/mat4.h"

namespace {

using qv::Mat4;
using qv::Vec3;

constexpr float kPi = 3.14159265358979f;

void expectMatrixNear(const Mat4& actual, const float expected[16]) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected[i], 1e-5f)
            << "element " << i / 4 << "," << i % 4;
    }
}

void expectVecNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Matrix, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
    // A quarter turn of view: cot(45°) = 1 vertically, halved for an aspect of 2.
    const Mat4 p = qv::perspectiveFovLH(kPi / 2, 2.0f, 1.0f, 11.0f);
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0};
    expectMatrixNear(p, expected);
    EXPECT_NEAR(qv::transformCoord({0, 0, 1}, p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(qv::transformCoord({0, 0, 11}, p).z, 1.0f, 1e-6f);
    // A point on the top edge of the view lands on y = 1.
    EXPECT_NEAR(qv::transformCoord({0, 4, 4}, p).y, 1.0f, 1e-6f);
}

TEST(Matrix, LookAtPutsTheTargetStraightAhead) {
    // From +x towards the origin: forward is -x, so right (up × forward) is +z.
    const Mat4 view = qv::lookAtLH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
    const float expected[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1};
    expectMatrixNear(view, expected);
    expectVecNear(qv::transformCoord({0, 0, 0}, view), {0, 0, 5});
    expectVecNear(qv::transformCoord({5, 0, 1}, view), {1, 0, 0});
    expectVecNear(qv::transformCoord({5, 2, 0}, view), {0, 2, 0});
}

TEST(Matrix, InverseOfShearedScaledMovedMatrix) {
    const float rows[16] = {2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    const Mat4 m = Mat4::fromRows(rows);
    Mat4 inv;
    ASSERT_TRUE(qv::inverse(m, inv));
    // Upper 3x3 inverted by hand; the translation row is -t × that inverse.
    const float expected[16] = {0.5f, -0.5f, 0,     0, 0,     1,     0,      0,
                                0,    0,     0.25f, 0, -0.5f, -1.5f, -0.75f, 1};
    expectMatrixNear(inv, expected);
    EXPECT_NEAR(qv::determinant(m), 8.0f, 1e-6f);

    const float singular[16] = {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4 untouched;
    EXPECT_FALSE(qv::inverse(Mat4::fromRows(singular), untouched));
    EXPECT_EQ(untouched, Mat4::identity());
}

TEST(Matrix, RotationsTurnAxesTheLeftHandedWay) {
    struct Case {
        Mat4 rotation;
        Vec3 in, out;
    };
    const Case cases[] = {
        {qv::rotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {qv::rotationY(kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {qv::rotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {qv::rotationAxis({0, 2, 0}, kPi / 2), {1, 0, 0}, {0, 0, -1}},
        // Roll, then pitch, then yaw: the order shows in where each axis ends.
        {qv::rotationYawPitchRoll(kPi / 2, kPi / 2, 0), {0, 0, 1}, {0, -1, 0}},
        {qv::rotationYawPitchRoll(0, kPi / 2, kPi / 2), {1, 0, 0}, {0, 0, 1}},
        {qv::rotationYawPitchRoll(kPi / 2, 0, kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {qv::translation(1, 2, 3) * qv::scaling(2), {1, 1, 1}, {4, 6, 8}},
    };
    for (const Case& c : cases) {
        expectVecNear(qv::transformCoord(c.in, c.rotation), c.out);
    }
    // The direction form ignores the translation row.
    expectVecNear(qv::transformNormal({1, 0, 0}, qv::translation(5, 5, 5)), {1, 0, 0});
}

TEST(Matrix, TransposeAndProductOrder) {
    const Mat4 a = qv::rotationY(0.4f) * qv::translation(1, 2, 3);
    EXPECT_EQ(qv::transpose(qv::transpose(a)), a);
    // Row vectors: A × B applies A first, so the translation happens after the rotation.
    expectVecNear(qv::transformCoord({0, 0, 0}, a), {1, 2, 3});
}

TEST(Vector, NormalizingZeroGivesZero) {
    EXPECT_EQ(qv::normalize(Vec3{0, 0, 0}), (Vec3{0, 0, 0}));
    expectVecNear(qv::normalize(Vec3{3, 0, 4}), {0.6f, 0, 0.8f});
    expectVecNear(qv::cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    EXPECT_FLOAT_EQ(qv::dot({1, 2, 3}, {4, 5, 6}), 32.0f);
}

}  // namespace
