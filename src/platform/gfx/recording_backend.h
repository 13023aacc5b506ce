// The recording backend: no display. It logs every state call, clear, draw and present in
// order, each draw with its primitive, counts, bound objects, a copy of its vertices and
// indices, and the whole state in force, so tests of drawing code can assert exactly what is
// drawn. Its back buffer is memory that clears fill; draws are not rasterised.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/graphics_system.h"

namespace qv::gfx {

struct RecordedDraw {
    DrawCall call;  // the pointers in it are not kept valid; use the copies below
    DeviceState state;
    std::vector<uint8_t> vertices;  // vertexSpan vertices of `stride` bytes
    std::vector<uint16_t> indices;  // vertexCount indices, empty without indices
    std::array<uint64_t, kMaxTextureStages> textureVersions{};

    // Reads float f of vertex i (i counts from the first vertex of `vertices`).
    float vertexFloat(uint32_t vertex, uint32_t offset) const;
    uint32_t vertexColor(uint32_t vertex) const;  // the diffuse ARGB
};

struct RecordedClear {
    uint32_t flags = 0, argb = 0, stencil = 0;
    float z = 0;
    Viewport viewport;
};

struct RecordedPresent {};
struct RecordedScene {
    bool begin = false;
};

using RecordedEvent =
    std::variant<StateChange, RecordedDraw, RecordedClear, RecordedPresent, RecordedScene>;

class RecordingBackend : public Backend {
public:
    Result reset(const PresentParams& params, SurfaceDesc& backBuffer) override;
    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil,
               const Viewport& viewport) override;
    void draw(const DrawCall& call, const DeviceState& state) override;
    Result present() override;
    bool readBack(std::vector<uint32_t>& argb) override;
    void noteStateChange(const StateChange& change) override;
    void noteSceneBoundary(bool begin) override;
    void forgetTexture(TextureId texture) override;

    // The log so far; taking it empties it.
    std::vector<RecordedEvent> takeEvents();
    const std::vector<RecordedEvent>& events() const { return events_; }
    std::vector<RecordedDraw> draws() const;
    std::vector<TextureId> forgottenTextures() const { return forgotten_; }
    uint32_t presentCount() const { return presents_; }
    bool shutDownCalled() const { return shutDown_; }
    void shutDown() override { shutDown_ = true; }

private:
    std::vector<RecordedEvent> events_;
    std::vector<TextureId> forgotten_;
    std::vector<uint32_t> pixels_;
    SurfaceDesc desc_;
    uint32_t presents_ = 0;
    bool shutDown_ = false;
};

// A drawing system without a display: a fixed desktop mode and capabilities that pass the
// game's checks. Its devices record.
class RecordingSystem : public GraphicsSystem {
public:
    explicit RecordingSystem(DisplayMode desktop = DisplayMode{1280, 1024, 60, Format::X8R8G8B8},
                             std::vector<DisplayMode> displayModes = {});

    std::vector<AdapterInfo> adapters() const override;
    DeviceCaps caps() const override;
    bool checkDepthStencil(Format displayFormat, Format depthFormat) const override;
    std::unique_ptr<Device> createDevice(const PresentParams& params) override;

    // The backend of a device this system made.
    static RecordingBackend& backendOf(Device& device);

private:
    DisplayMode desktop_;
    std::vector<DisplayMode> modes_;
};

}  // namespace qv::gfx
