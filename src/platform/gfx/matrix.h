// A minimal 4x4 matrix for the drawing device: row-major, row vectors (v' = v * M), left-handed
// with depth from 0 to 1, the convention the game's transforms are written in.
#pragma once

namespace qv::gfx {

struct Matrix4 {
    float m[4][4] = {};

    static Matrix4 identity();
    static Matrix4 translation(float x, float y, float z);
    static Matrix4 scaling(float x, float y, float z);
    // Left-handed perspective: vertical field of view in radians, depth 0 at zn and 1 at zf.
    static Matrix4 perspectiveFovLH(float fovY, float aspect, float zn, float zf);
    Matrix4 operator*(const Matrix4& rhs) const;
    Matrix4 transposed() const;
    bool operator==(const Matrix4&) const = default;
};

}  // namespace qv::gfx
