// The picture: its image quad and optional outline.
#include "ui/picture.h"

#include "platform/gfx/device.h"
#include "ui/colour_vertex.h"

using namespace qv::gfx;

WFPicture::WFPicture(bool border) : hasBorder(border) {
    focusable = false;
    hitTestable = false;
}

WFPicture::~WFPicture() = default;

void WFPicture::setImage(const std::u16string& name) {
    // The name is kept so that initDeviceObjects can set the quad up again from it.
    imageName = name;
    imageQuad.setTexture(name);
}

void WFPicture::initDeviceObjects() {
    imageQuad.device = device;
    // The alpha is handed over only here, so a later change to alpha shows from the next device
    // creation on.
    imageQuad.alpha = alpha;
    if (hasBorder) {
        // Five vertices: the four corners, with the first repeated to close the outline.
        borderVertices = createColourBuffer(device, 5);
    }
    // The quad is set up from the rectangle as it is now; onRectChanged keeps it in step
    // afterwards.
    imageQuad.setup(imageName, float(rect.left), float(rect.right), float(rect.top),
                    float(rect.bottom), 0, 1, 0, 1, 0);
    imageQuad.initDeviceObjects();
}

void WFPicture::restoreDeviceObjects() {
    imageQuad.restoreDeviceObjects();
    if (!hasBorder) {
        return;
    }
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const ColourVertex v[5] = {colourVertex(l, t, kBorderColour), colourVertex(r, t, kBorderColour),
                               colourVertex(r, b, kBorderColour), colourVertex(l, b, kBorderColour),
                               colourVertex(l, t, kBorderColour)};
    writeColourVertices(device, borderVertices, 0, v, 5);
}

void WFPicture::onRectChanged() {
    // Until initDeviceObjects hands the quad its device there is nothing to move, and
    // initDeviceObjects reads the rectangle itself.
    if (imageQuad.device == nullptr) {
        return;
    }
    imageQuad.setRect(float(rect.left), float(rect.right), float(rect.top), float(rect.bottom), 0);
}

void WFPicture::deleteDeviceObjects() {
    imageQuad.deleteDeviceObjects();
    // releaseColourBuffer is called with borderVertices whether or not a border was made.
    releaseColourBuffer(device, borderVertices);
}

void WFPicture::render() {
    // The image is drawn first, so the outline lies over its edges.
    imageQuad.render();
    if (!hasBorder || device == nullptr || borderVertices == 0) {
        return;
    }
    Device& d = *device;
    d.setRenderState(RenderState::Lighting, 0);
    d.setTexture(0, 0);
    const VertexColourStages stages(d);
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::AlphaBlendEnable, 0);
    // Filtering is switched off for the lines, then set back to anisotropic at the end of the
    // draw.
    d.setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::None));
    d.setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::None));
    d.setVertexFormat(kColourVertexFormat);
    d.setStreamSource(borderVertices, sizeof(ColourVertex));
    d.drawPrimitive(PrimitiveType::LineStrip, 0, 4);
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::Lighting, 1);
    d.setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Anisotropic));
    d.setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Anisotropic));
}
