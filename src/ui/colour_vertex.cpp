// The colour-vertex buffers and the render states the toolkit's untextured drawing shares.
#include "ui/colour_vertex.h"

#include "platform/gfx/device.h"

using namespace qv::gfx;

VertexBufferId createColourBuffer(Device* device, uint32_t count) {
    if (device == nullptr) {
        return 0;
    }
    return device->createVertexBuffer(count * sizeof(ColourVertex), usage::kWriteOnly,
                                      kColourVertexFormat);
}

bool writeColourVertices(Device* device, VertexBufferId buffer, uint32_t first,
                         const ColourVertex* vertices, uint32_t count) {
    if (device == nullptr || buffer == 0) {
        return false;
    }
    return device->writeBuffer(buffer, first * sizeof(ColourVertex), vertices,
                               count * sizeof(ColourVertex));
}

void releaseColourBuffer(Device* device, VertexBufferId& buffer) {
    if (device != nullptr && buffer != 0) {
        device->releaseBuffer(buffer);
    }
    buffer = 0;
}

void beginColourDrawing(Device& d, VertexBufferId buffer) {
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    d.setTexture(0, 0);
    d.setVertexFormat(kColourVertexFormat);
    d.setStreamSource(buffer, sizeof(ColourVertex));
}

void endColourDrawing(Device& d) {
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::Lighting, 1);
}
