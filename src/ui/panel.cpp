// The panel's outline and fill.
#include "ui/panel.h"

#include "platform/gfx/device.h"
#include "ui/colour_vertex.h"

using namespace qv::gfx;

namespace {
constexpr uint32_t kPanelVertexCount = 14;
}

WFPanel::WFPanel() {
    focusable = false;
    hitTestable = false;
}

WFPanel::~WFPanel() = default;

void WFPanel::initDeviceObjects() {
    panelVertices = createColourBuffer(device, kPanelVertexCount);
}

void WFPanel::restoreDeviceObjects() {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The fill covers the inside of the top and left lines up to the right and bottom edges,
    // where the outline is drawn over it.
    const ColourVertex v[9] = {
        colourVertex(l, t, kOutlineColour),     colourVertex(r, t, kOutlineColour),
        colourVertex(r, b, kOutlineColour),     colourVertex(l, b, kOutlineColour),
        colourVertex(l, t, kOutlineColour),     colourVertex(l + 1, b, fillColour),
        colourVertex(l + 1, t + 1, fillColour), colourVertex(r, b, fillColour),
        colourVertex(r, t + 1, fillColour)};
    // The vertices are rewritten from the rectangle only at restore, so a panel that moves is
    // drawn at its old place until the next restore.
    writeColourVertices(device, panelVertices, 0, v, 9);
}

void WFPanel::deleteDeviceObjects() {
    releaseColourBuffer(device, panelVertices);
}

void WFPanel::render() {
    // A buffer id of 0, as before initDeviceObjects, draws nothing.
    if (device == nullptr || panelVertices == 0) {
        return;
    }
    Device& d = *device;
    d.setRenderState(RenderState::Lighting, 0);
    d.setTexture(0, 0);
    const VertexColourStages stages(d);
    d.setRenderState(RenderState::ZEnable, 0);
    d.setVertexFormat(kColourVertexFormat);
    d.setStreamSource(panelVertices, sizeof(ColourVertex));
    // The fill is alpha-blended with its own alpha, the 0x64 of the default fillColour giving a
    // translucent background, and drawn before the outline so the lines lie on top.
    if (filled) {
        d.setRenderState(RenderState::AlphaBlendEnable, 1);
        d.setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
        d.setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
        // Vertices 5 to 8 as a strip of two triangles.
        d.drawPrimitive(PrimitiveType::TriangleStrip, 5, 2);
        d.setRenderState(RenderState::AlphaBlendEnable, 0);
    }
    // Four segments through vertices 0 to 4; the fifth vertex repeats the top-left corner and
    // closes the loop.
    d.drawPrimitive(PrimitiveType::LineStrip, 0, 4);
    // Depth and lighting go back on and blending off for whatever is drawn after the panel.
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::Lighting, 1);
    d.setRenderState(RenderState::AlphaBlendEnable, 0);
}
