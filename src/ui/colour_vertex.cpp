// The colour-vertex buffers and the render states the toolkit's untextured drawing shares.
#include "ui/colour_vertex.h"

#include <optional>

#include "platform/gfx/device.h"

using namespace qv::gfx;

namespace {

// One texture stage state to set, on which stage, and the value it takes.
struct StageSetting {
    uint32_t stage;
    TextureStageState state;
    uint32_t value;
};

// The order of these rows is the order saved_ is filled and, reversed, restored.
const StageSetting kVertexColourStages[] = {
    {0, TextureStageState::ColorOp, v(TextureOp::SelectArg1)},
    {0, TextureStageState::ColorArg1, texarg::kDiffuse},
    {0, TextureStageState::AlphaOp, v(TextureOp::SelectArg1)},
    {0, TextureStageState::AlphaArg1, texarg::kDiffuse},
    {1, TextureStageState::ColorOp, v(TextureOp::Disable)},
};

// The stages of the open begin/end pair: the toolkit draws on the window thread only and never
// nests them.
std::optional<VertexColourStages> openColourStages;

}  // namespace

VertexColourStages::VertexColourStages(Device& device) : device_(device) {
    // The assert keeps the table and saved_ the same length, so saved_[i] always pairs with row i.
    static_assert(std::size(kVertexColourStages) == std::tuple_size_v<decltype(saved_)>);
    for (size_t i = 0; i < saved_.size(); ++i) {
        const StageSetting& s = kVertexColourStages[i];
        // Each value is read before it is overwritten, so the destructor can put back exactly what
        // was there.
        saved_[i] = device_.textureStageState(s.stage, s.state);
        device_.setTextureStageState(s.stage, s.state, s.value);
    }
}

VertexColourStages::~VertexColourStages() {
    // Restoring runs in reverse, undoing the last setting first.
    for (size_t i = saved_.size(); i-- > 0;) {
        const StageSetting& s = kVertexColourStages[i];
        device_.setTextureStageState(s.stage, s.state, saved_[i]);
    }
}

VertexBufferId createColourBuffer(Device* device, uint32_t count) {
    if (device == nullptr) {
        return 0;
    }
    // The size is in bytes: six vertices take 6 × 20 = 120.
    return device->createVertexBuffer(count * sizeof(ColourVertex), usage::kWriteOnly,
                                      kColourVertexFormat);
}

bool writeColourVertices(Device* device, VertexBufferId buffer, uint32_t first,
                         const ColourVertex* vertices, uint32_t count) {
    if (device == nullptr || buffer == 0) {
        return false;
    }
    // The offset is in bytes too, so first = 4 starts writing at byte 80.
    return device->writeBuffer(buffer, first * sizeof(ColourVertex), vertices,
                               count * sizeof(ColourVertex));
}

void releaseColourBuffer(Device* device, VertexBufferId& buffer) {
    if (device != nullptr && buffer != 0) {
        device->releaseBuffer(buffer);
    }
    // The id is zeroed even when nothing was released, so a later write or a second release does
    // nothing.
    buffer = 0;
}

void beginColourDrawing(Device& d, VertexBufferId buffer) {
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    d.setTexture(0, 0);
    // Destroying the earlier guard restores its stages before the new guard saves the current
    // ones, so the saved values never come from an open pair.
    openColourStages.reset();  // a pair left open is closed first
    openColourStages.emplace(d);
    d.setVertexFormat(kColourVertexFormat);
    d.setStreamSource(buffer, sizeof(ColourVertex));
}

void endColourDrawing(Device& d) {
    // Alpha blending stays on and no texture is bound again; only depth, lighting and the stages
    // are restored.
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::Lighting, 1);
    openColourStages.reset();
}
