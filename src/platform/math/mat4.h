// 4x4 matrices of 32-bit floats in the drawing device's conventions: row vectors (a point is
// transformed as v × M, so A × B applies A first), left-handed, depth 0 to 1, translation in
// the fourth row.
#pragma once

#include "platform/math/vec.h"

namespace qv {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return {}; }
    static Mat4 zero();
    // Sixteen values in row order.
    static Mat4 fromRows(const float values[16]);

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }
};

bool operator==(const Mat4& a, const Mat4& b);
Mat4 operator*(const Mat4& a, const Mat4& b);

Mat4 transpose(const Mat4& a);
float determinant(const Mat4& a);
// False, with out untouched, when the matrix is singular.
bool inverse(const Mat4& a, Mat4& out);

Mat4 translation(float x, float y, float z);
inline Mat4 translation(const Vec3& v) {
    return translation(v.x, v.y, v.z);
}
Mat4 scaling(float x, float y, float z);
inline Mat4 scaling(float s) {
    return scaling(s, s, s);
}
// Rotations by an angle in radians, clockwise when looking along the axis towards the origin.
Mat4 rotationX(float angle);
Mat4 rotationY(float angle);
Mat4 rotationZ(float angle);
// Roll about z first, then pitch about x, then yaw about y: rotationZ × rotationX × rotationY.
Mat4 rotationYawPitchRoll(float yaw, float pitch, float roll);
Mat4 rotationAxis(const Vec3& axis, float angle);

// Left-handed perspective with a vertical field of view; depth maps near..far to 0..1.
Mat4 perspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Left-handed view matrix from the eye towards the target.
Mat4 lookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up);

// The point v × M divided by the resulting w.
Vec3 transformCoord(const Vec3& v, const Mat4& m);
// The direction v × M without the translation.
Vec3 transformNormal(const Vec3& v, const Mat4& m);
Vec4 transform(const Vec4& v, const Mat4& m);

}  // namespace qv
