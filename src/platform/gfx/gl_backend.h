// The OpenGL backend: a compatibility-profile context through Mesa on the game's SDL window. It
// draws straight into the window's own back buffer when that has the back buffer's size and
// enough depth and stencil bits, else into a framebuffer object the size of the back buffer,
// copied to the window at present and scaled when the window is of another size (full screen).
// Drawing direct spares a software renderer a copy of every pixel each frame. It syncs the
// fixed-function pipeline from the device's state shadow before each draw and uploads textures
// at first use or when they changed. Read back gives row 0 at the top. Window thread only.
// The state sync is in gl_state_sync.cpp.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/graphics_system.h"

namespace qv::gfx {

class GlBackend : public Backend {
public:
    GlBackend(SDL_Window* window, SDL_GLContext context);
    ~GlBackend() override;

    Result reset(const PresentParams& params, SurfaceDesc& backBuffer) override;
    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil,
               const Viewport& viewport) override;
    void draw(const DrawCall& call, const DeviceState& state) override;
    Result present() override;
    bool readBack(std::vector<uint32_t>& argb) override;
    void forgetTexture(TextureId texture) override;
    void shutDown() override;

private:
    struct GlTexture {
        uint32_t name = 0;
        uint64_t version = 0;
        uint64_t samplerKey = ~0ull;
        uint32_t levels = 0;
    };

    bool current() const;
    void deletePending();
    void releaseTargets();
    // Whether the window's own depth and stencil buffers serve for the format asked for.
    bool windowHolds(Format depthFormat) const;
    // The framebuffer object of the given size with the current depth format, bound.
    Result makeFramebuffer(uint32_t width, uint32_t height);
    bool hasTargets() const { return drawsIntoWindow_ || framebuffer_ != 0; }
    uint32_t drawTarget() const { return drawsIntoWindow_ ? 0 : framebuffer_; }
    void sync(const DeviceState& state, const DrawCall& call);
    void syncRaster(const DeviceState& s, bool force);
    void syncTransforms(const DeviceState& s, bool pretransformed, bool force);
    void syncLighting(const DeviceState& s, const DrawCall& call, bool force);
    void syncFog(const DeviceState& s, bool pretransformed, bool force);
    void syncPoints(const DeviceState& s, bool pretransformed, bool force);
    void syncStages(const DeviceState& s, const DrawCall& call);
    uint32_t textureName(const BoundTexture& bound, const DeviceState& s, uint32_t stage);
    void setVertexArrays(const DrawCall& call, const DeviceState& s);
    // Reads and logs OpenGL's error after a call of `operation` and returns it. Out of memory
    // is for good: the driver would fail every later call and may crash in one, so nothing
    // more is drawn and present reports kOutOfMemory from then on.
    uint32_t checkError(const char* operation);

    SDL_Window* window_;
    SDL_GLContext context_;
    bool alive_ = true;
    uint32_t framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    bool drawsIntoWindow_ = false;
    uint32_t windowDepthBits_ = 0, windowStencilBits_ = 0;
    Format depthFormat_ = Format::Unknown;
    bool hasDepth_ = false, hasStencil_ = false;
    SurfaceDesc desc_;
    bool outOfMemory_ = false;
    // QUILVARINE_FAKE_GL_OOM=<n>: the n-th check of OpenGL's error (after each draw and at
    // each present) reports out of memory; 0 when unset.
    int64_t checksUntilFakeOutOfMemory_ = 0;
    uint32_t whiteTexture_ = 0;
    std::unordered_map<TextureId, GlTexture> textures_;
    std::vector<uint32_t> pendingDeletes_;
    std::vector<float> scratch_;  // pre-transformed positions in clip space

    // The state last given to OpenGL; `synced_` false forces everything at the next draw.
    DeviceState applied_;
    bool synced_ = false;
    bool appliedPretransformed_ = false;
    bool appliedColorMaterial_ = false;
    uint32_t appliedStageCount_ = ~0u;
    std::array<uint64_t, kMaxTextureStages> appliedStageKey_{};
    std::array<uint32_t, kMaxTextureStages> appliedStageTexture_{};
};

// The drawing system over OpenGL on an SDL window made with SDL_WINDOW_OPENGL: it creates the
// context on construction (on the window thread) and answers enumeration, capabilities and
// format checks from it. It must outlive the devices it makes, which draw with its context.
class GlSystem : public GraphicsSystem {
public:
    explicit GlSystem(SDL_Window* window);
    ~GlSystem() override;

    bool ok() const { return context_ != nullptr; }
    // Asks the driver to wait for the display's refresh at every present (adaptive first, so a
    // late frame is shown at once), or not to wait. The interval in effect: -1, 1 or 0.
    int setWaitForRefresh(bool wait);
    std::vector<AdapterInfo> adapters() const override;
    DeviceCaps caps() const override;
    bool checkDepthStencil(Format displayFormat, Format depthFormat) const override;
    std::unique_ptr<Device> createDevice(const PresentParams& params) override;
    std::string lastError() const override { return error_; }

private:
    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

}  // namespace qv::gfx
