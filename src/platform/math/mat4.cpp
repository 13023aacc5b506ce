/*
 * Matrix operations over the m[row][col] array, all in row-vector form: products multiply a row of
 * the left matrix by a column of the right, translations sit in m[3], and transform puts the
 * vector on the left. determinant and inverse share the cofactor routine, which works in double
 * and narrows to float only for the result. The builders start from the default identity and
 * overwrite only the entries they need.
 */
#include "platform/math/mat4.h"

#include <cmath>

namespace qv {

Mat4 Mat4::zero() {
    Mat4 r;
    for (auto& row : r.m) {
        for (float& v : row) {
            v = 0;
        }
    }
    return r;
}

// values[i] goes to row i / 4, column i % 4; values[6] lands in m[1][2].
Mat4 Mat4::fromRows(const float values[16]) {
    Mat4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i / 4][i % 4] = values[i];
    }
    return r;
}

// Exact float comparison with no tolerance, so results that differ only by rounding compare
// unequal, and a NaN entry makes two matrices unequal.
bool operator==(const Mat4& a, const Mat4& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (a.m[r][c] != b.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

// r[i][j] is row i of a times column j of b; with row vectors v × (a × b) equals (v × a) × b, so a
// acts first.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r = Mat4::zero();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = sum;
        }
    }
    return r;
}

Mat4 transpose(const Mat4& a) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[j][i];
        }
    }
    return r;
}

namespace {

// The cofactors of the matrix, in double precision so that near-singular inputs keep their
// digits; the adjugate is their transpose.
void cofactors(const Mat4& a, double c[4][4]) {
    // For each entry, minor collects the 3×3 matrix left after removing row i and column j; mr and
    // mc advance only over kept rows and columns.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double minor[3][3];
            for (int r = 0, mr = 0; r < 4; ++r) {
                if (r == i) {
                    continue;
                }
                for (int k = 0, mc = 0; k < 4; ++k) {
                    if (k != j) {
                        minor[mr][mc++] = a.m[r][k];
                    }
                }
                ++mr;
            }
            // The 3×3 determinant by expansion along the minor's first row; the sign then
            // alternates as (-1)^(i+j), so c[0][1] takes -det.
            const double det =
                minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
            c[i][j] = ((i + j) % 2 == 0) ? det : -det;
        }
    }
}

}  // namespace

// Laplace expansion along row 0: the sum of a.m[0][j] × c[0][j]; for the identity only j = 0
// contributes 1 × 1.
float determinant(const Mat4& a) {
    double c[4][4];
    cofactors(a, c);
    double det = 0;
    for (int j = 0; j < 4; ++j) {
        det += a.m[0][j] * c[0][j];
    }
    return static_cast<float>(det);
}

bool inverse(const Mat4& a, Mat4& out) {
    double c[4][4];
    cofactors(a, c);
    double det = 0;
    for (int j = 0; j < 4; ++j) {
        det += a.m[0][j] * c[0][j];
    }
    // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
    // inverted and may give very large entries.
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The adjugate is the transposed cofactor matrix, hence c[j][i]; dividing it by det
            // gives the inverse.
            out.m[i][j] = static_cast<float>(c[j][i] / det);
        }
    }
    return true;
}

// The offsets go in the fourth row, the row that a point's w = 1 multiplies.
Mat4 translation(float x, float y, float z) {
    Mat4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Mat4 scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

// In row-vector form an angle of π/2 makes row 1 (0, 0, 1), so the y axis is carried to z.
Mat4 rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Mat4 rotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Mat4 rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Mat4 rotationYawPitchRoll(float yaw, float pitch, float roll) {
    return rotationZ(roll) * rotationX(pitch) * rotationY(yaw);
}

Mat4 rotationAxis(const Vec3& axis, float angle) {
    // The axis is normalised first so its length does not scale the result; the entries are the
    // axis-angle rotation written for row vectors, the transpose of the column-vector form.
    const Vec3 n = normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Mat4 r;
    r.m[0][0] = t * n.x * n.x + c;
    r.m[0][1] = t * n.x * n.y + s * n.z;
    r.m[0][2] = t * n.x * n.z - s * n.y;
    r.m[1][0] = t * n.x * n.y - s * n.z;
    r.m[1][1] = t * n.y * n.y + c;
    r.m[1][2] = t * n.y * n.z + s * n.x;
    r.m[2][0] = t * n.x * n.z + s * n.y;
    r.m[2][1] = t * n.y * n.z - s * n.x;
    r.m[2][2] = t * n.z * n.z + c;
    return r;
}

Mat4 perspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // yScale is the cotangent of half the field of view: fovY π/2 gives 1, and aspect 2 then gives
    // xScale 0.5.
    const float yScale = 1.0f / std::tan(fovY / 2);
    const float xScale = yScale / aspect;
    Mat4 r = Mat4::zero();
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    // With w = z from m[2][3] = 1, these map depth to 0..1: for near 1 and far 101, m[2][2] = 1.01
    // and m[3][2] = -1.01, so z = 1 gives 0 and z = 101 gives 101 / 101 = 1.
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

Mat4 lookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up) {
    const Vec3 zAxis = normalize(target - eye);
    const Vec3 xAxis = normalize(cross(up, zAxis));
    // Needs no normalising, being the cross product of two perpendicular unit vectors.
    const Vec3 yAxis = cross(zAxis, xAxis);
    Mat4 r;
    // The axes form the columns of the upper 3×3, so v × M yields v's dot product with each axis.
    r.m[0][0] = xAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[0][1] = yAxis.x;
    r.m[1][1] = yAxis.y;
    r.m[2][1] = yAxis.z;
    r.m[0][2] = zAxis.x;
    r.m[1][2] = zAxis.y;
    r.m[2][2] = zAxis.z;
    // Minus each axis dotted with the eye, so the eye itself maps to the origin.
    r.m[3][0] = -dot(xAxis, eye);
    r.m[3][1] = -dot(yAxis, eye);
    r.m[3][2] = -dot(zAxis, eye);
    return r;
}

Vec4 transform(const Vec4& v, const Mat4& m) {
    // Each output component is v dotted with one column of m.
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vec3 transformCoord(const Vec3& v, const Mat4& m) {
    const Vec4 r = transform(Vec4{v.x, v.y, v.z, 1}, m);
    // A w of zero gives a factor of 0 rather than a division by zero, so such a point comes back
    // as (0, 0, 0).
    const float inv = r.w != 0 ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vec3 transformNormal(const Vec3& v, const Mat4& m) {
    // w = 0 makes the fourth row drop out, so translation has no effect and nothing is divided.
    const Vec4 r = transform(Vec4{v.x, v.y, v.z, 0}, m);
    return {r.x, r.y, r.z};
}

}  // namespace qv
