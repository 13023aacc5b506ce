// The game's projection and the picking ray: the cursor turned into a ray into the 3D scene
// through the projection and the camera's view.
#pragma once

#include <cstdint>

#include "platform/gfx/matrix.h"
#include "platform/math/vec.h"

// Left-handed, near 1, far 3500, the back buffer's aspect; a vertical field of view of pi/3,
// or in a back buffer narrower than 4:3 the horizontal field of view of a 4:3 one.
qv::gfx::Matrix4 gameProjection(uint32_t width, uint32_t height);

struct PickRay {
    qv::Vec3 origin;       // one unit along the ray from the eye
    qv::Vec3 direction;    // normalised
    qv::Vec3 cursorPoint;  // (x, 0, -y)
};

// The ray under the cursor (x, y) in a drawing area of width x height pixels.
// The other way: the drawing-area pixel a scene point is drawn at, rounded to the nearest;
// false when the point is behind the eye.
bool projectToPixel(const qv::Vec3& point, uint32_t width, uint32_t height,
                    const qv::gfx::Matrix4& projection, const qv::gfx::Matrix4& view, int32_t& x,
                    int32_t& y);
PickRay computePickRay(int32_t x, int32_t y, uint32_t width, uint32_t height,
                       const qv::gfx::Matrix4& projection, const qv::gfx::Matrix4& view);
