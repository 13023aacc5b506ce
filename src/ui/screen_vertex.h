// The vertex of the toolkit's screen-space drawing: a pre-transformed position in back-buffer
// pixels, an ARGB colour and one texture coordinate pair (28 bytes).
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

inline constexpr uint32_t kScreenVertexFormat =
    qv::gfx::fvf::kPositionRhw | qv::gfx::fvf::kDiffuse | qv::gfx::fvf::kTex1;
