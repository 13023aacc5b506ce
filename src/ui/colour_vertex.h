// The untextured vertex of the toolkit's lines, dots and fills: a pre-transformed position in
// back-buffer pixels and an ARGB colour (20 bytes), with the writes and render states the
// controls share for drawing them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace qv::gfx {
class Device;
}

struct ColourVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
static_assert(sizeof(ColourVertex) == 20);

inline constexpr uint32_t kColourVertexFormat = qv::gfx::fvf::kPositionRhw | qv::gfx::fvf::kDiffuse;

// Integer coordinates are pixel centres.
inline ColourVertex colourVertex(int32_t x, int32_t y, uint32_t colour) {
    return ColourVertex{float(x), float(y), 0.0f, 1.0f, colour};
}

// A buffer of `count` colour vertices, write-only; 0 when the device made none.
qv::gfx::VertexBufferId createColourBuffer(qv::gfx::Device* device, uint32_t count);
// Writes vertices first .. first + count - 1; false (nothing written) without a buffer.
bool writeColourVertices(qv::gfx::Device* device, qv::gfx::VertexBufferId buffer, uint32_t first,
                         const ColourVertex* vertices, uint32_t count);
void releaseColourBuffer(qv::gfx::Device* device, qv::gfx::VertexBufferId& buffer);

// While it lives, stage 0 takes colour and alpha from the vertices and stage 1 is off: with no
// texture bound, a stage still set up for the last textured draw would tint the fill or drop
// its alpha. The stages' previous operations are put back when it ends.
class VertexColourStages {
public:
    explicit VertexColourStages(qv::gfx::Device& device);
    ~VertexColourStages();
    VertexColourStages(const VertexColourStages&) = delete;
    VertexColourStages& operator=(const VertexColourStages&) = delete;

private:
    qv::gfx::Device& device_;
    std::array<uint32_t, 5> saved_{};
};

// Alpha blending on (source alpha over inverse source alpha), depth test and lighting off, no
// texture, stage 0 on the vertex colour as above, the colour vertex format and the buffer as
// stream 0.
void beginColourDrawing(qv::gfx::Device& device, qv::gfx::VertexBufferId buffer);
// Depth test and lighting on again, the texture stages as they were.
void endColourDrawing(qv::gfx::Device& device);
