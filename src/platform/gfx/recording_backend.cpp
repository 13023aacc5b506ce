/*
 * Implements the recording backend and system. Each call that reaches the backend appends one
 * event to events_ in call order. Draws deep-copy their vertex and index bytes and snapshot
 * texture versions, then null the pointers so the log never refers to caller memory. Clears also
 * paint the in-memory back buffer that reset sized, which readBack returns. RecordingSystem gives
 * each Device a fresh RecordingBackend, and backendOf casts back to it, so it may only be used on
 * devices this system created.
 */
#include "platform/gfx/recording_backend.h"

#include <algorithm>
#include <cstring>

namespace qv::gfx {

float RecordedDraw::vertexFloat(uint32_t vertex, uint32_t offset) const {
    float value = 0;
    // Byte position is vertex * stride + offset, e.g. stride 24, vertex 2, offset 8 reads bytes 56
    // to 59; reads past the copy return 0.
    const size_t at = static_cast<size_t>(vertex) * call.stride + offset;
    if (at + sizeof value <= vertices.size()) {
        std::memcpy(&value, vertices.data() + at, sizeof value);
    }
    return value;
}

uint32_t RecordedDraw::vertexColor(uint32_t vertex) const {
    uint32_t value = 0;
    // Without a diffuse offset (negative) the colour reads as opaque white.
    if (call.layout.diffuse < 0) {
        return 0xffffffffu;
    }
    const size_t at =
        static_cast<size_t>(vertex) * call.stride + static_cast<size_t>(call.layout.diffuse);
    if (at + sizeof value <= vertices.size()) {
        std::memcpy(&value, vertices.data() + at, sizeof value);
    }
    return value;
}

Result RecordingBackend::reset(const PresentParams& params, SurfaceDesc& backBuffer) {
    // A zero width or height falls back to 640 or 480, and the buffer starts opaque black.
    desc_.width = params.backBufferWidth ? params.backBufferWidth : 640;
    desc_.height = params.backBufferHeight ? params.backBufferHeight : 480;
    desc_.format = params.backBufferFormat;
    pixels_.assign(static_cast<size_t>(desc_.width) * desc_.height, 0xff000000u);
    backBuffer = desc_;
    return kOk;
}

void RecordingBackend::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil,
                             const Viewport& viewport) {
    // The clear is logged even when it does not touch the target.
    events_.emplace_back(RecordedClear{flags, argb, stencil, z, viewport});
    if (flags & clearflag::kTarget) {
        // Right and bottom edges are clamped to the buffer so an oversized viewport fills only
        // existing pixels.
        const uint32_t right = std::min(desc_.width, viewport.x + viewport.width);
        const uint32_t bottom = std::min(desc_.height, viewport.y + viewport.height);
        for (uint32_t y = viewport.y; y < bottom; ++y) {
            std::fill(pixels_.begin() + y * desc_.width + viewport.x,
                      pixels_.begin() + y * desc_.width + right, argb);
        }
    }
}

void RecordingBackend::draw(const DrawCall& call, const DeviceState& state) {
    RecordedDraw draw;
    draw.call = call;
    draw.state = state;
    // Copies vertexSpan * stride bytes from the first vertex; indices, when present, get
    // vertexCount entries.
    draw.vertices.assign(call.vertices,
                         call.vertices + static_cast<size_t>(call.vertexSpan) * call.stride);
    if (call.indices != nullptr) {
        draw.indices.assign(call.indices, call.indices + call.vertexCount);
    }
    // Each bound texture is recorded by its version at draw time, so a later change to it shows as
    // a different version instead of altering the log.
    for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
        if (call.textures[i].texture != nullptr) {
            draw.textureVersions[i] = call.textures[i].texture->version();
        }
        draw.call.textures[i].texture = nullptr;
    }
    draw.call.vertices = nullptr;
    draw.call.indices = nullptr;
    events_.emplace_back(std::move(draw));
}

Result RecordingBackend::present() {
    ++presents_;
    events_.emplace_back(RecordedPresent{});
    return kOk;
}

bool RecordingBackend::readBack(std::vector<uint32_t>& argb) {
    // Returns a copy of the back buffer, which reflects clears only.
    argb = pixels_;
    return true;
}

void RecordingBackend::noteStateChange(const StateChange& change) {
    events_.emplace_back(change);
}

void RecordingBackend::noteSceneBoundary(bool begin) {
    events_.emplace_back(RecordedScene{begin});
}

void RecordingBackend::forgetTexture(TextureId texture) {
    // Forgotten textures are kept apart from the event log, so takeEvents does not clear them.
    forgotten_.push_back(texture);
}

std::vector<RecordedEvent> RecordingBackend::takeEvents() {
    std::vector<RecordedEvent> taken;
    // Swapping leaves events_ empty for the next round of recording.
    taken.swap(events_);
    return taken;
}

std::vector<RecordedDraw> RecordingBackend::draws() const {
    std::vector<RecordedDraw> result;
    for (const auto& event : events_) {
        // Returns copies of the draws only, skipping every other event kind.
        if (const auto* d = std::get_if<RecordedDraw>(&event)) {
            result.push_back(*d);
        }
    }
    return result;
}

RecordingSystem::RecordingSystem(DisplayMode desktop, std::vector<DisplayMode> displayModes)
    : desktop_(desktop), modes_(std::move(displayModes)) {
    // With no listed modes, the desktop mode is the only one.
    if (modes_.empty()) {
        modes_.push_back(desktop_);
    }
}

std::vector<AdapterInfo> RecordingSystem::adapters() const {
    return {AdapterInfo{"recording", desktop_, completeModeList(modes_, desktop_)}};
}

DeviceCaps RecordingSystem::caps() const {
    DeviceCaps caps;
    caps.devCaps = capbit::kDevHwTransformAndLight;
    caps.caps2 = capbit::kCaps2CanRenderWindowed;
    caps.textureCaps = capbit::kTextureAlpha;
    caps.vertexShaderVersion = 0x0101;
    caps.maxTextureWidth = caps.maxTextureHeight = 4096;
    caps.maxTextureBlendStages = caps.maxSimultaneousTextures = kMaxTextureStages;
    caps.maxActiveLights = kMaxLights;
    caps.maxPointSize = 64;
    return caps;
}

bool RecordingSystem::checkDepthStencil(Format /*displayFormat*/, Format depthFormat) const {
    return depthFormat == Format::D16 || depthFormat == Format::D24X8 ||
           depthFormat == Format::D24S8;
}

std::unique_ptr<Device> RecordingSystem::createDevice(const PresentParams& params) {
    // Each device gets its own backend, and the fake lost frame count is read from the environment
    // when it is created.
    return std::make_unique<Device>(std::make_unique<RecordingBackend>(), params, caps(),
                                    fakeLostFramesFromEnvironment());
}

RecordingBackend& RecordingSystem::backendOf(Device& device) {
    return static_cast<RecordingBackend&>(device.backend());
}

}  // namespace qv::gfx
