#include "scene/view_cover.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qv::Vec3;
using qv::gfx::Cull;
using qv::gfx::Matrix4;

// A left-handed, row-vector view from the eye along forward with the given up.
Matrix4 view(const Vec3& eye, const Vec3& forward, const Vec3& up) {
    const Vec3 right = qv::cross(up, forward);
    Matrix4 m = Matrix4::identity();
    const Vec3 axes[3] = {right, up, forward};
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        m.m[3][c] = -qv::dot(eye, axes[c]);
    }
    return m;
}

// A square on the ground, corners in order clockwise as seen from above with +z up the screen.
std::array<Vec3, 4> ground(float half) {
    return {{{-half, 0, half}, {half, 0, half}, {half, 0, -half}, {-half, 0, -half}}};
}

constexpr qv::gfx::Viewport kViewport{0, 0, 935, 690, 0, 1};
const float kFov = static_cast<float>(M_PI / 4);

struct CoverCase {
    const char* name;
    Matrix4 view;
    float half;
    float farPlane;
    Cull cull;
    bool covers;
};

TEST(ViewCoverTest, AQuadCoversTheViewportOnlyWhenNothingOfWhatLiesUnderItCanShow) {
    const Vec3 down{0, -1, 0}, north{0, 0, 1};
    const Matrix4 above = view({0, 100, 0}, down, north);
    const Matrix4 below = view({0, -100, 0}, {0, 1, 0}, north);
    // Pitched 60 degrees down, low over the ground: the near corners lie behind the eye, so the
    // quad is cut by the near plane before it is drawn.
    const float pitch = static_cast<float>(M_PI / 3);
    const Matrix4 pitched = view({0, 50, 0}, {0, -std::sin(pitch), std::cos(pitch)},
                                 {0, std::cos(pitch), std::sin(pitch)});
    // Level with the ground: the horizon and the sky above it are in view.
    const Matrix4 level = view({0, 50, 0}, north, {0, 1, 0});
    const CoverCase cases[] = {
        {"looking down on a large quad", above, 1000, 5000, Cull::CounterClockwise, true},
        {"a quad smaller than the view", above, 10, 5000, Cull::CounterClockwise, false},
        {"its back face, culled", below, 1000, 5000, Cull::CounterClockwise, false},
        {"its back face, not culled", below, 1000, 5000, Cull::None, true},
        {"its front face where clockwise is culled", above, 1000, 5000, Cull::Clockwise, false},
        {"cut by the near plane, still filling the view", pitched, 1000, 5000,
         Cull::CounterClockwise, true},
        {"reaching past the far plane", pitched, 1000, 100, Cull::CounterClockwise, false},
        {"the horizon in view", level, 1000, 5000, Cull::CounterClockwise, false},
    };
    for (const CoverCase& c : cases) {
        const Matrix4 projection = Matrix4::perspectiveFovLH(kFov, 935.0f / 690, 1, c.farPlane);
        EXPECT_EQ(quadCoversViewport(ground(c.half), c.view * projection, kViewport, c.cull),
                  c.covers)
            << c.name;
    }
}

TEST(ViewCoverTest, TheQuadMustReachPastEveryEdgeOfTheViewport) {
    // Straight down from height 100 with a 90 degree view on a square viewport, the view spans
    // 100 units each way from the centre: 2 pixels of margin are about 0.6 units here.
    const Matrix4 projection = Matrix4::perspectiveFovLH(static_cast<float>(M_PI / 2), 1, 1, 500);
    const Matrix4 above = view({0, 100, 0}, {0, -1, 0}, {0, 0, 1});
    const qv::gfx::Viewport square{0, 0, 690, 690, 0, 1};
    EXPECT_TRUE(quadCoversViewport(ground(102), above * projection, square, Cull::None));
    EXPECT_FALSE(quadCoversViewport(ground(100.2f), above * projection, square, Cull::None));
    EXPECT_FALSE(quadCoversViewport(ground(99), above * projection, square, Cull::None));
    // The same quad moved sideways by a little leaves one edge uncovered.
    std::array<Vec3, 4> shifted = ground(102);
    for (Vec3& corner : shifted) {
        corner.x += 3;
    }
    EXPECT_FALSE(quadCoversViewport(shifted, above * projection, square, Cull::None));
    EXPECT_FALSE(
        quadCoversViewport(ground(1000), above * projection, {0, 0, 0, 0, 0, 1}, Cull::None));
}

}  // namespace
