// The full-window fade quad: fade timing on the program clock, its colour, and drawing.
#include "ui/ui_fader.h"

#include <array>

#include "foundation/app_clock.h"
#include "platform/gfx/device.h"
#include "resources/resource_manager.h"
#include "ui/colour_vertex.h"
#include "ui/control_host.h"
#include "ui/screen_vertex.h"

using namespace qv::gfx;

namespace {

constexpr uint32_t kVertexCount = 4;
constexpr uint32_t kOpaqueWhite = 0xffffffffu;

}  // namespace

UIFader::UIFader() = default;

// Each fade restarts at level 1 and records its start time, and frameMove measures elapsed time
// from this point.
void UIFader::start(int32_t newState, float seconds) {
    state = newState;
    duration = seconds;
    level = 1;
    startTime = float(gCurrentTime.load());
}

// Starts fully transparent black, so the screen darkens as frameMove raises the alpha.
void UIFader::fadeOut(float seconds) {
    start(kFadingOut, seconds);
    setColour(0, true);
}

void UIFader::fadeIn(float seconds) {
    start(kFadingIn, seconds);
    setColour(1, true);
}

void UIFader::fadeInFromWhite(float seconds) {
    start(kFadingInWhite, seconds);
    setColour(1, false);
}

void UIFader::finish(float newLevel) {
    state = kFinished;
    level = newLevel;
    setColour(newLevel, true);
}

void UIFader::setColour(float alpha, bool black) {
    uint32_t byte = 0;
    // Above 1 clamps to 255, and below 0 (and NaN, where both comparisons fail) gives 0; the float
    // is truncated, so 0.5 gives 127.
    if (alpha > 1) {
        byte = 255;
    } else if (alpha >= 0) {
        byte = uint32_t(alpha * 255.0f);
    }
    // Alpha goes in the top byte, with RGB 0 for black or all ones for white: 0.5 white is
    // 0x7fffffff.
    colour_ = (byte << 24) | (black ? 0u : 0xffffffu);
    writeVertices();
}

void UIFader::setOpaqueWhite() {
    colour_ = kOpaqueWhite;
    writeVertices();
}

void UIFader::showPicture(const std::u16string& name) {
    pictureName = name;
    state = kPicture;
}

void UIFader::frameMove() {
    if (state != kFadingOut && state != kFadingIn && state != kFadingInWhite) {
        return;
    }
    const float elapsed = float(gCurrentTime.load() - double(startTime));
    // Past the duration, a fade-out holds opaque black and both fade-ins hold transparent black,
    // so a white fade ends clear.
    if (elapsed > duration) {
        finish(state == kFadingOut ? 1.0f : 0.0f);
        return;
    }
    // Level falls from 1 to 0: with duration 2 and 0.5 elapsed it is 0.75, so a fade-out shows
    // alpha 0.25 and a fade-in 0.75.
    level = 1 - elapsed / duration;
    const float c = level < 0 ? 0 : level;
    if (state == kFadingOut) {
        setColour(1 - c, true);
    } else {
        setColour(c, state == kFadingIn);
    }
}

int32_t UIFader::initDeviceObjects() {
    if (!device) {
        return kFail;
    }
    vertexBuffer = device->createVertexBuffer(kVertexCount * sizeof(ScreenVertex),
                                              usage::kWriteOnly, kScreenVertexFormat);
    if (vertexBuffer == 0) {
        return kFail;
    }
    writeVertices();
    return kOk;
}

// Rewriting the vertices picks up the current back buffer size, and a picture's texture is fetched
// here by name.
int32_t UIFader::restoreDeviceObjects() {
    if (state == kPicture) {
        textureIndex = gResourceManager.fetchTextureIndex(pictureName);
        colour_ = kOpaqueWhite;
    }
    writeVertices();
    return kOk;
}

int32_t UIFader::deleteDeviceObjects() {
    if (device && vertexBuffer != 0) {
        device->releaseBuffer(vertexBuffer);
    }
    // Cleared even without a device, so writeVertices and render do nothing until
    // initDeviceObjects makes a new buffer.
    vertexBuffer = 0;
    return kOk;
}

void UIFader::writeVertices() {
    void* data = nullptr;
    if (!device || vertexBuffer == 0 || !device->lockBuffer(vertexBuffer, 0, 0, &data, 0)) {
        return;
    }
    const float w = app ? float(app->backBufferWidth()) : 0.0f;
    const float h = app ? float(app->backBufferHeight()) : 0.0f;
    // Pretransformed corners in strip order bottom-left, top-left, bottom-right, top-right, with
    // texture coordinates spanning the whole picture, so two triangles cover the buffer.
    const std::array<ScreenVertex, kVertexCount> strip{{
        {0, h, 0, 1, colour_, 0, 1},
        {0, 0, 0, 1, colour_, 0, 0},
        {w, h, 0, 1, colour_, 1, 1},
        {w, 0, 0, 1, colour_, 1, 0},
    }};
    std::copy(strip.begin(), strip.end(), static_cast<ScreenVertex*>(data));
    device->unlockBuffer(vertexBuffer);
}

void UIFader::render() {
    // kFinished still draws, which is how a finished fade keeps holding its shade.
    if (state == kIdle || !device || vertexBuffer == 0) {
        return;
    }
    Device& d = *device;
    d.setRenderState(RenderState::ZEnable, 0);
    if (state == kPicture) {
        // An index outside the resource table binds no texture instead of reading past it.
        const bool found =
            textureIndex >= 0 && size_t(textureIndex) < gResourceManager.textureCount();
        d.setTexture(0, found ? gResourceManager.textureAt(size_t(textureIndex)).texture : 0);
        d.setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::None));
        d.setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::None));
        d.setVertexFormat(kScreenVertexFormat);
        d.setStreamSource(vertexBuffer, sizeof(ScreenVertex));
        // The picture is opaque and covers the screen: blending it would only read back every
        // pixel beneath it, a cost a software renderer pays in full each frame.
        const uint32_t blending = d.renderState(RenderState::AlphaBlendEnable);
        d.setRenderState(RenderState::AlphaBlendEnable, 0);
        d.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        d.setRenderState(RenderState::AlphaBlendEnable, blending);
        // Afterwards the vertex format, depth test and anisotropic filtering are set to fixed
        // values, and only alpha blending is put back as it was.
        d.setVertexFormat(fvf::kPosition | fvf::kNormal | fvf::kTex1);
        d.setRenderState(RenderState::ZEnable, 1);
        d.setTextureStageState(0, TextureStageState::MinFilter, v(TextureFilter::Anisotropic));
        d.setTextureStageState(0, TextureStageState::MagFilter, v(TextureFilter::Anisotropic));
        return;
    }
    // The fade blends by the vertex alpha over what is already drawn and leaves blending enabled.
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, v(Blend::SrcAlpha));
    d.setRenderState(RenderState::DestBlend, v(Blend::InvSrcAlpha));
    d.setTexture(0, 0);
    const VertexColourStages stages(d);
    d.setVertexFormat(kScreenVertexFormat);
    d.setStreamSource(vertexBuffer, sizeof(ScreenVertex));
    d.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    d.setRenderState(RenderState::ZEnable, 1);
}
