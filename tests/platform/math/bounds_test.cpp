#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/bounds.h"

namespace {

using qv::Box;
using qv::Vec3;

// A 32-byte vertex record: position, normal, texture coordinates.
struct Vertex {
    Vec3 position;
    Vec3 normal{9, 9, 9};
    float u = 9, v = 9;
};

TEST(Bounds, BoxAndSphereReadPositionsAtTheStride) {
    const Vertex points[] = {{{0, 0, 0}}, {{2, 0, 0}}, {{0, 4, 0}}, {{2, 4, -1}}, {{2, 4, 1}}};
    const Box box = qv::boundingBox(points, 5, sizeof(Vertex));
    EXPECT_EQ(box.min, (Vec3{0, 0, -1}));
    EXPECT_EQ(box.max, (Vec3{2, 4, 1}));
    // The centre is the mean of the points, the radius the farthest one.
    const qv::Sphere sphere = qv::boundingSphere(points, 4, sizeof(Vertex));
    EXPECT_NEAR(sphere.centre.x, 1.0f, 1e-6f);
    EXPECT_NEAR(sphere.centre.y, 2.0f, 1e-6f);
    EXPECT_NEAR(sphere.centre.z, -0.25f, 1e-6f);
    EXPECT_NEAR(sphere.radius, std::sqrt(1 + 4 + 0.5625f), 1e-5f);
    EXPECT_EQ(qv::boundingSphere(points, 0, sizeof(Vertex)).radius, 0.0f);
}

TEST(Bounds, RayAgainstBox) {
    const Box box{{-5, 0, -5}, {5, 1, 5}};
    struct Case {
        Vec3 origin, direction;
        bool hit;
        Vec3 point;
    };
    const Case cases[] = {
        {{0, 100, 0}, {0, -1, 0}, true, {0, 1, 0}},     // straight down onto the top
        {{1, 0.5f, 2}, {0, 1, 0}, true, {1, 0.5f, 2}},  // starts inside: the origin
        {{0, 100, 0}, {0, 1, 0}, false, {}},            // points away
        {{20, 100, 0}, {0, -1, 0}, false, {}},          // passes beside it
        {{-10, 0.5f, 0}, {1, 0, 0}, true, {-5, 0.5f, 0}},
        {{-10, 10, 0}, {1, -1, 0}, true, {-1, 1, 0}},  // passes x = -5 above, lands on top
        {{-10, 6, 0}, {1, -1, 0}, true, {-5, 1, 0}},   // equal distances: x wins; an edge hits
        {{-10, 2, 0}, {1, 0.1f, 0}, false, {}},        // climbs away above the side
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Vec3 point;
        const bool hit = qv::intersectRayBox(c.origin, c.direction, box, point);
        ASSERT_EQ(hit, c.hit) << "case " << i;
        if (c.hit) {
            EXPECT_NEAR(point.x, c.point.x, 1e-5f) << "case " << i;
            EXPECT_NEAR(point.y, c.point.y, 1e-5f) << "case " << i;
            EXPECT_NEAR(point.z, c.point.z, 1e-5f) << "case " << i;
        }
    }
}

TEST(Bounds, RayAgainstHorizontalPlane) {
    Vec3 point;
    EXPECT_FALSE(qv::intersectRayPlaneY({0, 10, 0}, {1, 0, 0}, 2, point));
    ASSERT_TRUE(qv::intersectRayPlaneY({0, 10, 0}, {1, -2, 0}, 2, point));
    EXPECT_EQ(point, (Vec3{4, 2, 0}));
    // A ray pointing away still gives the point behind its origin.
    ASSERT_TRUE(qv::intersectRayPlaneY({0, 10, 0}, {0, 1, 0}, 2, point));
    EXPECT_EQ(point, (Vec3{0, 2, 0}));
}

}  // namespace
