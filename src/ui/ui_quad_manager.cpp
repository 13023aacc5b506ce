// The screen-space quad strip: vertex layout, own-texture loading and drawing.
#include "ui/ui_quad_manager.h"

#include <algorithm>
#include <array>

#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/image/image.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "ui/screen_vertex.h"

using namespace qv::gfx;

namespace {

// Own-texture quads start their texture coordinates this far inside each edge, so u and v run from
// 0.0005 to 0.9995.
constexpr float kOwnTextureMargin = 0.0005f;

// Holds the strip to 0..49 extra quads, so at most 50 quads of six vertices fill the 300-vertex
// buffer. For example, 60 becomes 49 and -3 becomes 0.
int32_t clampRepeat(int32_t count) {
    return std::clamp(count, 0, UIQuadManager::kMaxRepeatCount);
}

}  // namespace

UIQuadManager::UIQuadManager() : textureName(u"TextureNotSet.png") {}

UIQuadManager::UIQuadManager(const std::u16string& name)
    : textureName(name),
      uLeft(kOwnTextureMargin),
      uRight(1 - kOwnTextureMargin),
      vTop(kOwnTextureMargin),
      vBottom(1 - kOwnTextureMargin),
      sharedTexture(false) {}

UIQuadManager::~UIQuadManager() = default;

// Writes no vertices. A shared texture's index is looked up at once, but only for a non-empty
// name; an own texture is not reloaded here.
void UIQuadManager::setup(const std::u16string& name, float l, float r, float t, float b, float ul,
                          float ur, float vt, float vb, int32_t count) {
    textureName = name;
    left = l;
    right = r;
    top = t;
    bottom = b;
    uLeft = ul;
    uRight = ur;
    vTop = vt;
    vBottom = vb;
    repeatCount = clampRepeat(count);
    if (sharedTexture && !textureName.empty()) {
        textureIndex = gResourceManager.fetchTextureIndex(textureName);
    }
}

// Before restoreDeviceObjects sets ready, the values are only stored, and restore writes them
// later through this same method.
void UIQuadManager::setRect(float l, float r, float t, float b, int32_t count) {
    left = l;
    right = r;
    top = t;
    bottom = b;
    repeatCount = clampRepeat(count);
    if (ready) {
        writeVertices(true);
    }
}

// Only stores the coordinates; they reach the buffer at the next setRect or restore.
void UIQuadManager::setTexCoords(float ul, float ur, float vt, float vb) {
    uLeft = ul;
    uRight = ur;
    vTop = vt;
    vBottom = vb;
}

// The index is fetched only once a device is set. For an own-texture quad, boundTexture ignores
// the index and the loaded texture stays as it was.
void UIQuadManager::setTexture(const std::u16string& name) {
    textureName = name;
    if (device) {
        textureIndex = gResourceManager.fetchTextureIndex(textureName);
    }
}

int32_t UIQuadManager::initDeviceObjects() {
    if (!device) {
        return kFail;
    }
    // The buffer always holds all 300 vertices, whatever repeatCount is now, so setRect can
    // lengthen the strip without a new buffer.
    vertexBuffer = device->createVertexBuffer(kVertexCount * sizeof(ScreenVertex),
                                              usage::kWriteOnly, kScreenVertexFormat);
    if (vertexBuffer == 0) {
        return kFail;
    }
    // Unshifted here, and ready stays false, so nothing draws until restore rewrites the vertices
    // shifted. A failed texture load is only logged and still returns kOk.
    writeVertices(false);
    if (!sharedTexture) {
        loadOwnTexture();
    }
    return kOk;
}

int32_t UIQuadManager::restoreDeviceObjects() {
    // A quad whose buffer was never made stays unready, so it neither writes nor draws.
    if (vertexBuffer == 0) {
        return kFail;
    }
    ready = true;
    if (sharedTexture && !textureName.empty()) {
        textureIndex = gResourceManager.fetchTextureIndex(textureName);
    }
    setRect(left, right, top, bottom, repeatCount);
    return kOk;
}

// Shared textures belong to the resource manager and are left alone. A second call finds both ids
// zero and releases nothing.
int32_t UIQuadManager::deleteDeviceObjects() {
    if (device && vertexBuffer != 0) {
        device->releaseBuffer(vertexBuffer);
    }
    vertexBuffer = 0;
    if (device && !sharedTexture && ownTexture != 0) {
        device->releaseTexture(ownTexture);
    }
    ownTexture = 0;
    ready = false;
    return kOk;
}

void UIQuadManager::writeVertices(bool shifted) {
    void* data = nullptr;
    if (!device || vertexBuffer == 0 || !device->lockBuffer(vertexBuffer, 0, 0, &data, 0)) {
        return;
    }
    // Only the positions move by the half pixel. The step below uses the unshifted height, so each
    // copy starts exactly where the one above ends.
    const float shift = shifted ? 0.5f : 0.0f;
    const float l = left - shift, r = right - shift, t = top - shift, b = bottom - shift;
    // Example: top 10 and bottom 42 give a step of 32, so quad i spans 10+32i to 42+32i before the
    // shift.
    const float step = bottom - top;
    // The alpha goes in the top byte over white RGB: the default 210 gives 0xD2FFFFFF.
    const uint32_t colour = (uint32_t(alpha) << 24) | 0xffffffu;
    auto* out = static_cast<ScreenVertex*>(data);
    for (int32_t i = 0; i <= repeatCount; ++i) {
        const float dy = float(i) * step;
        // Two triangles per quad: bottom-left, top-left, bottom-right, then top-right,
        // bottom-right, top-left.
        const std::array<ScreenVertex, 6> quad{{
            {l, b + dy, 0, 1, colour, uLeft, vBottom},
            {l, t + dy, 0, 1, colour, uLeft, vTop},
            {r, b + dy, 0, 1, colour, uRight, vBottom},
            {r, t + dy, 0, 1, colour, uRight, vTop},
            {r, b + dy, 0, 1, colour, uRight, vBottom},
            {l, t + dy, 0, 1, colour, uLeft, vTop},
        }};
        std::copy(quad.begin(), quad.end(), out + 6 * i);
    }
    device->unlockBuffer(vertexBuffer);
}

void UIQuadManager::loadOwnTexture() {
    const std::string path = gResourceManager.texturePath(textureName);
    qv::Image image;
    std::string error = "no file name";
    // An empty path keeps the "no file name" message for the log. On any failure ownTexture stays
    // 0, and the quad draws with no texture bound.
    if (path.empty() || !qv::loadImageFile(path, image, error)) {
        gLog.log(1, u"UIQuadManager: no texture [%ls]: %s", textureName, qv::utf8ToUtf16(error));
        return;
    }
    ownTexture = device->createTexture(image.width, image.height, 1, Format::A8R8G8B8);
    if (ownTexture == 0) {
        gLog.log(1, u"UIQuadManager: the device made no texture for [%ls]", textureName);
        return;
    }
    if (!device->writeTexture(ownTexture, 0, image.pixels.data(),
                              uint32_t(image.pixels.size() * sizeof(uint32_t)))) {
        gLog.log(1, u"UIQuadManager: the texture [%ls] could not be filled", textureName);
        device->releaseTexture(ownTexture);
        ownTexture = 0;
    }
}

TextureId UIQuadManager::boundTexture() const {
    if (!sharedTexture) {
        return ownTexture;
    }
    if (textureIndex < 0 || size_t(textureIndex) >= gResourceManager.textureCount()) {
        return 0;
    }
    return gResourceManager.textureAt(size_t(textureIndex)).texture;
}

void UIQuadManager::render() {
    if (!ready || !device) {
        gLog.log(1, u"Didn't render UIQuadManager");
        return;
    }
    Device& d = *device;
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    d.setTextureStageState(0, TextureStageState::ColorArg1, texarg::kTexture);
    d.setTextureStageState(0, TextureStageState::ColorArg2, texarg::kDiffuse);
    // Modulating texture by diffuse makes the vertex alpha scale the texture's own alpha.
    d.setTextureStageState(0, TextureStageState::ColorOp, v(TextureOp::Modulate));
    d.setTextureStageState(0, TextureStageState::AlphaArg1, texarg::kTexture);
    d.setTextureStageState(0, TextureStageState::AlphaArg2, texarg::kDiffuse);
    d.setTextureStageState(0, TextureStageState::AlphaOp, v(TextureOp::Modulate));
    d.setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::None));
    d.setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::None));
    d.setTexture(0, boundTexture());
    d.setVertexFormat(kScreenVertexFormat);
    d.setStreamSource(vertexBuffer, sizeof(ScreenVertex));
    // Example: repeatCount 0 draws 2 triangles, and 49 draws 100, which is all 300 vertices.
    d.drawPrimitive(PrimitiveType::TriangleList, 0, uint32_t(2 * repeatCount + 2));
    // Z, lighting and anisotropic filtering are turned back on afterwards. Alpha blending is left
    // enabled.
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::Lighting, 1);
    d.setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Anisotropic));
    d.setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Anisotropic));
}
