/*
 * Quaternion arithmetic, conversion to and from rotation matrices, and spherical interpolation for
 * animation keys. Quats are built as {x, y, z, w}, with w the scalar part. slerp blends two keys;
 * squadSetup turns four neighbouring keys into the control points a, b and c that squad then
 * blends with q1, so squadSetup must run for a segment before squad is evaluated on it. ln and exp
 * map between unit quaternions and rotation vectors for the control-point formula.
 */
#include "platform/math/quat.h"

#include <cmath>

namespace qv {

Quat operator*(const Quat& a, const Quat& b) {
    // The Hamilton product written out for {x, y, z, w}; it is not commutative, so the order of a
    // and b matters.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat normalize(const Quat& q) {
    const float len = std::sqrt(dot(q, q));
    // A zero-length quaternion comes back as all zeros instead of dividing by zero.
    if (len == 0) {
        return {0, 0, 0, 0};
    }
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Quat ln(const Quat& q) {
    const float vLen = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // A zero vector part (w = ±1, no rotation) gives the zero quaternion.
    if (vLen == 0) {
        return {0, 0, 0, 0};
    }
    // atan2 of the vector length and w gives the half angle: {0, 0, 1, 0} has vLen 1 and angle
    // π/2, so ln gives {0, 0, π/2, 0}.
    const float angle = std::atan2(vLen, q.w);
    const float s = angle / vLen;
    return {q.x * s, q.y * s, q.z * s, 0};
}

Quat exp(const Quat& q) {
    const float angle = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // exp of zero is the identity {0, 0, 0, 1}, which also avoids dividing sin(0) by 0.
    if (angle == 0) {
        return {0, 0, 0, 1};
    }
    const float s = std::sin(angle) / angle;
    return {q.x * s, q.y * s, q.z * s, std::cos(angle)};
}

Quat quatRotationAxis(const Vec3& axis, float angle) {
    const Vec3 n = qv::normalize(axis);
    // Half angles: a quarter turn about z puts sin and cos of π/4 in z and w.
    const float s = std::sin(angle / 2);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2)};
}

Quat quatFromMatrix(const Mat4& a) {
    const auto& m = a.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    // Each branch divides by the largest s available, from the trace when it is positive and
    // otherwise from the largest diagonal entry, so s stays away from zero for a rotation matrix.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        // Matches rotationMatrix's row-vector layout: m[1][2] - m[2][1] is 4wx and s / 4 is w, so
        // the first term is x.
        q = {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, s / 4};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {s / 4, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, s / 4, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, s / 4, (m[0][1] - m[1][0]) / s};
    }
    return q;
}

Mat4 rotationMatrix(const Quat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy + wz);
    r.m[0][2] = 2 * (xz - wy);
    r.m[1][0] = 2 * (xy - wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz + wx);
    r.m[2][0] = 2 * (xz + wy);
    r.m[2][1] = 2 * (yz - wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

Quat slerp(const Quat& a, Quat b, float t) {
    float cosAngle = dot(a, b);
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter arc.
    if (cosAngle < 0) {
        b = negate(b);
        cosAngle = -cosAngle;
    }
    float wa = 1 - t, wb = t;
    // Close quaternions interpolate linearly, where the sine below would lose its digits.
    if (cosAngle < 0.9999f) {
        const float angle = std::acos(cosAngle);
        const float s = std::sin(angle);
        // At t = 0 these weights are 1 and 0, at t = 1 they are 0 and 1.
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

namespace {

// The one of q and -q nearer to the reference, so that neighbouring keys take the short way.
Quat nearSide(const Quat& reference, const Quat& q) {
    return dot(reference, q) < 0 ? negate(q) : q;
}

// The inner control point at q with neighbours prev and next.
Quat innerPoint(const Quat& prev, const Quat& q, const Quat& next) {
    // The conjugate serves as the inverse, which holds only for unit quaternions.
    const Quat inv = conjugate(q);
    const Quat a = ln(inv * next);
    const Quat b = ln(inv * prev);
    // The control point is q × exp(-(ln(q⁻¹ next) + ln(q⁻¹ prev)) / 4); w is 0 because ln returns
    // a pure vector.
    const Quat sum{-0.25f * (a.x + b.x), -0.25f * (a.y + b.y), -0.25f * (a.z + b.z), 0};
    return q * exp(sum);
}

}  // namespace

void squadSetup(const Quat& q0, const Quat& q1, const Quat& q2, const Quat& q3, Quat& a, Quat& b,
                Quat& c) {
    // Each key is moved to the side of the one before it (q0 and q2 against q1, q3 against the
    // possibly flipped p2) so the whole segment turns the short way.
    const Quat p0 = nearSide(q1, q0);
    const Quat p2 = nearSide(q1, q2);
    const Quat p3 = nearSide(p2, q3);
    a = innerPoint(p0, q1, p2);
    b = innerPoint(q1, p2, p3);
    // c is the segment's end key in its possibly flipped form, and squad ends on it instead of q2.
    c = p2;
}

Quat squad(const Quat& q1, const Quat& a, const Quat& b, const Quat& c, float t) {
    // The outer weight 2t(1 - t) is 0 at both ends and 0.5 at t = 0.5, so squad passes exactly
    // through q1 at t = 0 and c at t = 1.
    return slerp(slerp(q1, c, t), slerp(a, b, t), 2 * t * (1 - t));
}

}  // namespace qv
