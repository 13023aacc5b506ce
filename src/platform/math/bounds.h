// Bounds of point sets and the ray tests used for picking: the axis-aligned box and the
// centred sphere of a set of points, a ray against a box, and a ray against a horizontal plane.
#pragma once

#include <cstddef>

#include "platform/math/vec.h"

namespace qv {

struct Box {
    Vec3 min, max;
};

struct Sphere {
    Vec3 centre;
    float radius = 0;
};

// Points are read from a vertex array: `count` records `stride` bytes apart, each starting with
// three floats. Zero points give an empty box at the origin.
Box boundingBox(const void* points, size_t count, size_t stride);
// The centre is the mean of the points, the radius the largest distance from it.
Sphere boundingSphere(const void* points, size_t count, size_t stride);

// The fast ray-box test: a ray starting inside the box hits at its origin; otherwise the ray
// meets the box where it crosses the farthest of the candidate faces (ties to the lower axis),
// touching a face counts as a hit. The direction need not be normalised.
bool intersectRayBox(const Vec3& origin, const Vec3& direction, const Box& box, Vec3& point);

// The point where the line through the origin meets the plane y = height, behind the origin
// too; false only when the direction is horizontal.
bool intersectRayPlaneY(const Vec3& origin, const Vec3& direction, float height, Vec3& point);

}  // namespace qv
