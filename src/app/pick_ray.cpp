// The projection and the picking ray.
#include "app/pick_ray.h"

#include <cmath>
#include <cstring>

#include "foundation/log.h"
#include "platform/math/mat4.h"

qv::gfx::Matrix4 gameProjection(uint32_t width, uint32_t height) {
    // 60 degrees from top to bottom in a window of 4:3 or wider. A window narrower than 4:3
    // (1280 x 1024) keeps the 4:3 window's angle from side to side (about 75 degrees) and opens
    // the vertical one instead, so it shows as much of the table's width as a 4:3 window and no
    // more: there, as at 4:3, the lower-left corner of Freecell's first column and Ruvod Adad's
    // starting frog stand past the left edge.
    constexpr float kFovY = 1.0471976f;
    constexpr float kNarrowestAspect = 4.0f / 3.0f;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    float fovY = kFovY;
    if (aspect < kNarrowestAspect) {
        fovY = 2.0f * std::atan(std::tan(kFovY / 2) * kNarrowestAspect / aspect);
    }
    return qv::gfx::Matrix4::perspectiveFovLH(fovY, aspect, 1.0f, 3500.0f);
}

PickRay computePickRay(int32_t x, int32_t y, uint32_t width, uint32_t height,
                       const qv::gfx::Matrix4& projection, const qv::gfx::Matrix4& view) {
    PickRay ray;
    ray.cursorPoint = qv::Vec3{static_cast<float>(x), 0.0f, -static_cast<float>(y)};
    const float w = static_cast<float>(width > 0 ? width : 1);
    const float h = static_cast<float>(height > 0 ? height : 1);
    const float vx = (2.0f * static_cast<float>(x) / w - 1.0f) / projection.m[0][0];
    const float vy = -(2.0f * static_cast<float>(y) / h - 1.0f) / projection.m[1][1];
    qv::Mat4 viewMatrix;
    std::memcpy(viewMatrix.m, view.m, sizeof viewMatrix.m);
    qv::Mat4 m;
    if (!qv::inverse(viewMatrix, m)) {
        gLog.log(1, u"computePickRay--> the view matrix cannot be inverted");
        m = qv::Mat4::identity();
    }
    ray.direction = qv::normalize(qv::Vec3{vx * m[0][0] + vy * m[1][0] + m[2][0],
                                           vx * m[0][1] + vy * m[1][1] + m[2][1],
                                           vx * m[0][2] + vy * m[1][2] + m[2][2]});
    ray.origin = qv::Vec3{m[3][0], m[3][1], m[3][2]} + ray.direction;
    return ray;
}

bool projectToPixel(const qv::Vec3& point, uint32_t width, uint32_t height,
                    const qv::gfx::Matrix4& projection, const qv::gfx::Matrix4& view, int32_t& x,
                    int32_t& y) {
    // Row vectors, as the device draws: the point times the view, then the projection.
    const float in[4] = {point.x, point.y, point.z, 1.0f};
    float eye[4] = {};
    float clip[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            eye[c] += in[r] * view.m[r][c];
        }
    }
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            clip[c] += eye[r] * projection.m[r][c];
        }
    }
    if (clip[3] <= 1e-6f) {
        return false;
    }
    const double w = width > 0 ? width : 1;
    const double h = height > 0 ? height : 1;
    x = static_cast<int32_t>(std::lround((clip[0] / clip[3] + 1.0) * 0.5 * w));
    y = static_cast<int32_t>(std::lround((1.0 - clip[1] / clip[3]) * 0.5 * h));
    return true;
}
