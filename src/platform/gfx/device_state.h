// The device's state shadow: every state the game can set, starting at the classic device's
// default values, and the state blocks recorded over it. Backends read the shadow before each
// draw; nothing here knows a backend.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace qv::gfx {

constexpr uint32_t kShaderConstantCount = 96;

struct LightSlot {
    bool defined = false;
    bool enabled = false;
    Light light;
    bool operator==(const LightSlot&) const = default;
};

struct DeviceState {
    std::array<uint32_t, kRenderStateCount> render{};
    std::array<std::array<uint32_t, kStageStateCount>, kMaxTextureStages> stage{};
    std::array<TextureId, kMaxTextureStages> texture{};
    std::array<Matrix4, kTransformCount> transform{};
    std::array<LightSlot, kMaxLights> lights{};
    Material material;
    Viewport viewport;
    uint32_t vertexFormat = 0;
    VertexBufferId streamSource = 0;
    uint32_t streamStride = 0;
    IndexBufferId indices = 0;
    uint32_t baseVertexIndex = 0;
    std::array<std::array<float, 4>, kShaderConstantCount> shaderConstants{};

    // The classic device's defaults; the viewport covers the back buffer.
    static DeviceState defaults(uint32_t width, uint32_t height, bool depthBuffer);

    uint32_t get(RenderState s) const { return render[static_cast<size_t>(s)]; }
    float getFloat(RenderState s) const { return bitsFloat(get(s)); }
    uint32_t get(uint32_t stageIndex, TextureStageState s) const {
        return stage[stageIndex][static_cast<size_t>(s)];
    }
    const Matrix4& get(TransformKind kind) const { return transform[static_cast<size_t>(kind)]; }
};

// Which parts of the state a block holds.
struct StateMask {
    std::bitset<kRenderStateCount> render;
    std::array<std::bitset<kStageStateCount>, kMaxTextureStages> stage;
    std::bitset<kMaxTextureStages> texture;
    std::bitset<kTransformCount> transform;
    std::bitset<kMaxLights> light;
    bool material = false, viewport = false, vertexFormat = false, stream = false, indices = false;
    std::bitset<kShaderConstantCount> shaderConstant;

    void setAll();
};

enum class StateBlockKind { All, Pixel, Vertex };

// A recorded block: the mask of what it holds and the values it holds for those parts.
struct StateBlock {
    StateMask mask;
    DeviceState values;

    // Takes the current values of every part in the mask.
    void capture(const DeviceState& current);
};

StateMask maskFor(StateBlockKind kind);

}  // namespace qv::gfx
