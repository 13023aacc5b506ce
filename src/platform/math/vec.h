// Small vectors of 32-bit floats for the scene: Vec2, Vec3 and Vec4 with the usual arithmetic.
// Conventions match the matrices of mat4.h: row vectors, left-handed, +y up.
#pragma once

#include <cmath>

namespace qv {

// Plain float vectors with value semantics. Vec3 carries the compound operators, and each binary
// operator takes its left operand by value and applies the compound form to that copy, so each
// arithmetic rule is written once. Equality compares components exactly, with no tolerance.
struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline bool operator==(const Vec2& a, const Vec2& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator==(const Vec4& a, const Vec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline Vec3 operator+(Vec3 a, const Vec3& b) {
    return a += b;
}
inline Vec3 operator-(Vec3 a, const Vec3& b) {
    return a -= b;
}
inline Vec3 operator-(const Vec3& a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return a *= s;
}
inline Vec3 operator*(float s, Vec3 a) {
    return a *= s;
}

inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The left operand comes first: cross((1,0,0), (0,1,0)) = (0,0,1).
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float lengthSq(const Vec3& a) {
    return dot(a, a);
}
inline float length(const Vec3& a) {
    return std::sqrt(lengthSq(a));
}
inline float distance(const Vec3& a, const Vec3& b) {
    return length(a - b);
}
// t is not clamped, so it also extrapolates: from (0,0,0) to (1,0,0) with t = 2 gives (2,0,0).
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
// fmin and fmax return the other argument when one is NaN, so a NaN component on one side reaches
// the result only if both sides have one.
inline Vec3 minimum(const Vec3& a, const Vec3& b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vec3 maximum(const Vec3& a, const Vec3& b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

// A zero vector stays zero rather than turning into not-a-number.
inline Vec3 normalize(const Vec3& a) {
    // A nonzero vector is scaled by the reciprocal of its length: (3,0,4) has length 5 and becomes
    // (0.6,0,0.8).
    const float len = length(a);
    return len > 0 ? a * (1.0f / len) : Vec3{};
}

}  // namespace qv
