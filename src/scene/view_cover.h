// Whether a flat, opaque quad hides the whole viewport when drawn, so that whatever is drawn
// under it earlier in the frame (with depth testing off) never reaches the screen.
#pragma once

#include <array>

#include "platform/gfx/gfx_types.h"
#include "platform/gfx/matrix.h"
#include "platform/math/vec.h"

// True when the convex quad with the corners in order around it, moved by worldViewProjection
// (row vectors, depth 0..1), ends before the far plane (the near plane cuts it as the rasteriser
// does), faces the camera as the cull mode keeps it, and its rasterised area takes every pixel of
// the viewport with a margin to spare. False whenever any of that is in doubt.
bool quadCoversViewport(const std::array<qv::Vec3, 4>& corners,
                        const qv::gfx::Matrix4& worldViewProjection,
                        const qv::gfx::Viewport& viewport, qv::gfx::Cull cull);
