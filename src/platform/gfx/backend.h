// What a drawing backend does for the device: the device validates every call, keeps the state
// shadow and the objects, and hands a backend only checked draws with the state in force.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/device_state.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/texture.h"

namespace qv::gfx {

// One state call as the game made it, for backends that keep a log.
struct StateChange {
    enum class Kind {
        Render,
        Stage,
        Texture,
        Transform,
        Light,
        LightEnable,
        Material,
        Viewport,
        VertexFormat,
        Stream,
        Indices,
        ShaderConstant,
    };
    Kind kind = Kind::Render;
    uint32_t index = 0;  // the state, stage, transform, light or register
    uint32_t item = 0;   // the stage state
    uint32_t value = 0;
    bool operator==(const StateChange&) const = default;
};

struct BoundTexture {
    TextureId id = 0;
    const Texture* texture = nullptr;
};

// A checked draw. Vertex i of the draw (an index value for indexed draws, else the position in
// the run) is at vertices + i * stride, and every such vertex lies inside the data.
struct DrawCall {
    PrimitiveType type = PrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0;  // vertices the primitives take: indices for indexed draws
    uint32_t vertexFormat = 0;
    VertexLayout layout;
    uint32_t stride = 0;
    const uint8_t* vertices = nullptr;
    uint32_t vertexSpan = 0;            // vertices addressable from `vertices`
    const uint16_t* indices = nullptr;  // null for a draw without indices
    VertexBufferId vertexBuffer = 0;    // 0 for a draw from user memory
    IndexBufferId indexBuffer = 0;
    uint32_t startVertex = 0, startIndex = 0, baseVertex = 0;
    std::array<BoundTexture, kMaxTextureStages> textures{};
};

class Backend {
public:
    virtual ~Backend() = default;

    // Makes the back buffer for the parameters and describes it.
    virtual Result reset(const PresentParams& params, SurfaceDesc& backBuffer) = 0;
    virtual void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil,
                       const Viewport& viewport) = 0;
    virtual void draw(const DrawCall& call, const DeviceState& state) = 0;
    virtual Result present() = 0;
    // The back buffer as ARGB pixels, row 0 at the top.
    virtual bool readBack(std::vector<uint32_t>& argb) = 0;
    // The device dropped the object; any thread may call these.
    virtual void forgetTexture(TextureId) {}
    virtual void noteStateChange(const StateChange&) {}
    virtual void noteSceneBoundary(bool /*begin*/) {}
    // Gives up everything the backend holds for the device (its last reference is gone).
    virtual void shutDown() {}
};

}  // namespace qv::gfx
