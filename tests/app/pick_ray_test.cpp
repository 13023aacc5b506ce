// The game's projection and the ray under the cursor.
#include "app/pick_ray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A window narrower than 4:3 sees as far to the sides as a 4:3 one, with more above and below;
// a wider one keeps the 60-degree vertical angle.
TEST(GameProjection, NarrowWindowsKeepTheSideToSideView) {
    const qv::gfx::Matrix4 fourThree = gameProjection(1024, 768);
    const qv::gfx::Matrix4 fiveFour = gameProjection(1280, 1024);
    EXPECT_NEAR(fiveFour.m[0][0], fourThree.m[0][0], 1e-5f);
    EXPECT_LT(fiveFour.m[1][1], fourThree.m[1][1]);
    EXPECT_NEAR(gameProjection(935, 690).m[1][1], fourThree.m[1][1], 1e-5f);
}

TEST(GameProjection, For1024x768) {
    const qv::gfx::Matrix4 p = gameProjection(1024, 768);
    const float yScale = 1.0f / std::tan(1.0471976f / 2);  // cot(fov / 2)
    EXPECT_NEAR(p.m[1][1], yScale, 1e-5f);
    EXPECT_NEAR(p.m[0][0], yScale / (1024.0f / 768.0f), 1e-5f);
    EXPECT_NEAR(p.m[2][2], 3500.0f / 3499.0f, 1e-5f);
    EXPECT_NEAR(p.m[3][2], -3500.0f / 3499.0f, 1e-5f);
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);
}

TEST(PickRay, AtTheScreenCentreRunsAlongTheViewDirection) {
    // A view with the eye at (0, 10, -20) looking along +z: the view matrix moves the eye to
    // the origin.
    const qv::gfx::Matrix4 view = qv::gfx::Matrix4::translation(0, -10, 20);
    const PickRay ray = computePickRay(512, 384, 1024, 768, gameProjection(1024, 768), view);
    EXPECT_NEAR(ray.direction.x, 0, 1e-5f);
    EXPECT_NEAR(ray.direction.y, 0, 1e-5f);
    EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
    EXPECT_NEAR(ray.origin.x, 0, 1e-4f);
    EXPECT_NEAR(ray.origin.y, 10, 1e-4f);
    EXPECT_NEAR(ray.origin.z, -19, 1e-4f);
    EXPECT_EQ(ray.cursorPoint, (qv::Vec3{512, 0, -384}));
}

TEST(PickRay, TheTopLeftCornerLiesOnTheFrustumEdge) {
    const qv::gfx::Matrix4 p = gameProjection(1024, 768);
    const PickRay ray = computePickRay(0, 0, 1024, 768, p, qv::gfx::Matrix4::identity());
    // Left and up at the field of view's edges: x / z = -1 / p11, y / z = 1 / p22.
    EXPECT_NEAR(ray.direction.x / ray.direction.z, -1.0f / p.m[0][0], 1e-5f);
    EXPECT_NEAR(ray.direction.y / ray.direction.z, 1.0f / p.m[1][1], 1e-5f);
}

}  // namespace
