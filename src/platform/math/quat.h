// Unit quaternions for the animation keys: conversion to and from rotation matrices (in the
// row-vector convention of mat4.h), spherical interpolation and the squad curve through a
// track of keys.
#pragma once

#include "platform/math/mat4.h"

namespace qv {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

inline bool operator==(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The Hamilton product: a × b rotates by b first, then by a. Note that the matrices of two
// rotations compose the other way round: matrix(a × b) = matrix(b) × matrix(a).
Quat operator*(const Quat& a, const Quat& b);
inline float dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline Quat conjugate(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}
inline Quat negate(const Quat& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}
// The zero quaternion stays zero.
Quat normalize(const Quat& q);
// Logarithm and exponential of unit quaternions: ln(q) = (angle/2 × axis, 0).
Quat ln(const Quat& q);
Quat exp(const Quat& q);

Quat quatRotationAxis(const Vec3& axis, float angle);
// The rotation part of a matrix whose upper 3x3 is a rotation.
Quat quatFromMatrix(const Mat4& m);
Mat4 rotationMatrix(const Quat& q);

// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b (or -b).
Quat slerp(const Quat& a, Quat b, float t);

// The control points of a squad segment from q1 to q2 with neighbours q0 and q3. The outputs
// are the inner points a and b and the segment's end c (q2, negated if needed to stay on the
// same side as q1).
void squadSetup(const Quat& q0, const Quat& q1, const Quat& q2, const Quat& q3, Quat& a, Quat& b,
                Quat& c);
// slerp(slerp(q1, c, t), slerp(a, b, t), 2t(1 - t)).
Quat squad(const Quat& q1, const Quat& a, const Quat& b, const Quat& c, float t);

}  // namespace qv
