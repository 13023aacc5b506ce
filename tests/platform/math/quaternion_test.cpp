#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/quat.h"

namespace {

using qv::Mat4;
using qv::Quat;

constexpr float kPi = 3.14159265358979f;

float degrees(float d) {
    return d * kPi / 180;
}

Quat aboutZ(float deg) {
    return qv::quatRotationAxis({0, 0, 1}, degrees(deg));
}

// The same rotation: q and -q both count.
void expectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::fabs(qv::dot(a, b)), 1.0f, 1e-5f)
        << "(" << a.x << " " << a.y << " " << a.z << " " << a.w << ") vs (" << b.x << " " << b.y
        << " " << b.z << " " << b.w << ")";
}

void expectMatrixNear(const Mat4& a, const Mat4& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f);
        }
    }
}

TEST(Quaternion, MatrixRoundTripOnEveryBranch) {
    // Large angles make the trace negative, so each largest-diagonal branch runs.
    const Mat4 rotations[] = {qv::rotationYawPitchRoll(0.3f, 0.5f, 0.7f), qv::rotationX(3.0f),
                              qv::rotationY(3.0f), qv::rotationZ(3.0f),
                              qv::rotationYawPitchRoll(2.5f, -1.0f, 2.0f)};
    for (const Mat4& m : rotations) {
        expectMatrixNear(qv::rotationMatrix(qv::quatFromMatrix(m)), m);
    }
    expectMatrixNear(qv::rotationMatrix(qv::quatRotationAxis({0, 1, 0}, 0.8f)),
                     qv::rotationY(0.8f));
}

TEST(Quaternion, ProductAppliesTheRightFactorFirst) {
    const Quat yaw = qv::quatRotationAxis({0, 1, 0}, 0.6f);
    const Quat pitch = qv::quatRotationAxis({1, 0, 0}, 0.4f);
    expectMatrixNear(qv::rotationMatrix(yaw * pitch), qv::rotationX(0.4f) * qv::rotationY(0.6f));
}

TEST(Quaternion, SlerpTakesTheShortArc) {
    expectSameRotation(qv::slerp(aboutZ(0), aboutZ(90), 0.5f), aboutZ(45));
    // The far copy of the end rotation still gives the short way round.
    expectSameRotation(qv::slerp(aboutZ(0), qv::negate(aboutZ(90)), 0.5f), aboutZ(45));
    expectSameRotation(qv::slerp(aboutZ(10), aboutZ(10.001f), 0.5f), aboutZ(10.0005f));
}

TEST(Quaternion, SquadAtStartMiddleAndEnd) {
    // Keys at 0°, 30°, 60° and 120° about one axis, segment 30° to 60°. Worked by hand in
    // half-angles: a = q1 (its neighbours are even), b = q2 · exp(-(π/6 - π/12)/4) = 52.5°,
    // so at t = 0.5: slerp(45°, slerp(30°, 52.5°) = 41.25°, 0.5) = 43.125°.
    Quat a, b, c;
    // The segment's end given as its far copy comes back on the start's side.
    qv::squadSetup(aboutZ(0), aboutZ(30), qv::negate(aboutZ(60)), aboutZ(120), a, b, c);
    expectSameRotation(a, aboutZ(30));
    expectSameRotation(b, aboutZ(52.5f));
    EXPECT_GT(qv::dot(c, aboutZ(30)), 0.0f);
    expectSameRotation(qv::squad(aboutZ(30), a, b, c, 0.0f), aboutZ(30));
    expectSameRotation(qv::squad(aboutZ(30), a, b, c, 0.5f), aboutZ(43.125f));
    expectSameRotation(qv::squad(aboutZ(30), a, b, c, 1.0f), aboutZ(60));
}

TEST(Quaternion, LogAndExpAreInverse) {
    const Quat q = qv::normalize(Quat{0.2f, -0.4f, 0.1f, 0.8f});
    expectSameRotation(qv::exp(qv::ln(q)), q);
    EXPECT_EQ(qv::exp(qv::ln(Quat{})), Quat{});
}

}  // namespace
