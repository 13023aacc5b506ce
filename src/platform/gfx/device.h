// The drawing device every part of the game draws through: states kept in a shadow that starts
// at the classic device's defaults, state blocks, textures and vertex and index buffers held in
// memory, checked draws handed to a backend (OpenGL or the recording one), presentation,
// read-back, a reference count and a test hook that fakes device loss.
//
// Threads: one device-wide re-entrant lock guards every call, so loading threads may create and
// fill objects while the window thread draws. Clearing, drawing, presenting, resetting and
// reading back are for the window thread (the one that created the device) only.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/buffer.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/gfx_types.h"
#include "platform/gfx/texture.h"

namespace qv::gfx {

// QUILVARINE_FAKE_LOST=<n>: the number of frames a new device reports itself lost; 0 when unset.
int fakeLostFramesFromEnvironment();

class Device {
public:
    Device(std::unique_ptr<Backend> backend, const PresentParams& params, const DeviceCaps& caps,
           int fakeLostFrames);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Life. The device starts with one reference; every live texture, buffer and state block
    // holds one more. When the count reaches 0 the backend lets go of its resources.
    uint32_t addRef();
    uint32_t release();
    // Ok, or lost (skip drawing), or not reset (call reset). Each call counts as one frame of
    // the faked loss.
    Result testCooperativeLevel();
    Result reset(const PresentParams& params);
    const DeviceCaps& caps() const { return caps_; }
    const PresentParams& presentParams() const { return params_; }
    SurfaceDesc backBufferDesc() const;
    uint64_t availableTextureMemory() const;
    std::recursive_mutex& mutex() { return lock_; }

    // Frames.
    Result clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
    Result beginScene();
    Result endScene();
    Result present();
    // The back buffer as ARGB pixels, row 0 at the top.
    bool readBackBuffer(std::vector<uint32_t>& argb, SurfaceDesc& desc);

    // States.
    void setRenderState(RenderState state, uint32_t value);
    void setRenderStateFloat(RenderState state, float value) {
        setRenderState(state, floatBits(value));
    }
    uint32_t renderState(RenderState state) const;
    void setTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    uint32_t textureStageState(uint32_t stage, TextureStageState state) const;
    void setTexture(uint32_t stage, TextureId texture);
    TextureId texture(uint32_t stage) const;
    void setTransform(TransformKind kind, const Matrix4& matrix);
    Matrix4 transform(TransformKind kind) const;
    bool setLight(uint32_t index, const Light& light);
    bool light(uint32_t index, Light& out) const;
    bool lightEnable(uint32_t index, bool enable);
    bool lightEnabled(uint32_t index) const;
    void setMaterial(const Material& material);
    Material material() const;
    bool setViewport(const Viewport& viewport);
    Viewport viewport() const;
    void setVertexFormat(uint32_t vertexFormat);
    uint32_t vertexFormat() const;
    void setStreamSource(VertexBufferId buffer, uint32_t stride);
    void setIndices(IndexBufferId buffer, uint32_t baseVertexIndex);
    // Shader constant registers are kept as set; nothing draws with shaders.
    bool setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t count);
    bool vertexShaderConstant(uint32_t reg, float out[4]) const;
    DeviceState state() const;

    // State blocks.
    void beginStateBlock();
    StateBlockId endStateBlock();
    StateBlockId createStateBlock(StateBlockKind kind);
    bool captureStateBlock(StateBlockId block);
    bool applyStateBlock(StateBlockId block);
    bool deleteStateBlock(StateBlockId block);

    // Textures (A8R8G8B8, X8R8G8B8, A4R4G4B4, R5G6B5; levels 0 is the whole chain).
    TextureId createTexture(uint32_t width, uint32_t height, uint32_t levels, Format format);
    bool releaseTexture(TextureId texture);
    bool lockTexture(TextureId texture, uint32_t level, LockedRect& out);
    bool unlockTexture(TextureId texture, uint32_t level);
    bool textureLevelDesc(TextureId texture, uint32_t level, SurfaceDesc& out) const;
    uint32_t textureLevelCount(TextureId texture) const;
    // Copies a whole level of tightly packed rows in the texture's format, row 0 first.
    bool writeTexture(TextureId texture, uint32_t level, const void* data, uint32_t bytes);

    // Vertex and index buffers (indices are 16-bit).
    VertexBufferId createVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t vertexFormat);
    IndexBufferId createIndexBuffer(uint32_t bytes, uint32_t usage, Format format);
    bool releaseBuffer(uint32_t buffer);
    // size 0 locks from offset to the end; flags take lockflag values.
    bool lockBuffer(uint32_t buffer, uint32_t offset, uint32_t size, void** out, uint32_t flags);
    bool unlockBuffer(uint32_t buffer);
    bool writeBuffer(uint32_t buffer, uint32_t offset, const void* data, uint32_t bytes);
    uint32_t bufferSize(uint32_t buffer) const;
    const uint8_t* bufferData(uint32_t buffer) const;

    // Draws. A draw that names a missing object or reaches outside its buffers is refused with
    // a log line and kInvalidCall.
    Result drawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    Result drawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                uint32_t startIndex, uint32_t primitiveCount);
    Result drawPrimitiveUp(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride);
    Result drawIndexedPrimitiveUp(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primitiveCount, const uint16_t* indices,
                                  const void* vertices, uint32_t stride);

    Backend& backend() { return *backend_; }

private:
    bool onWindowThread(const char* operation) const;
    void note(const StateChange& change);
    bool bindTextures(DrawCall& call, const char* operation);
    Result submit(DrawCall& call, uint32_t stride, const char* operation);
    void objectCreated();
    void objectReleased();
    Buffer* findBuffer(uint32_t id) const;

    mutable std::recursive_mutex lock_;
    std::unique_ptr<Backend> backend_;
    PresentParams params_;
    DeviceCaps caps_;
    SurfaceDesc backBuffer_;
    std::thread::id windowThread_;
    uint32_t refCount_ = 1;
    int lostFramesLeft_;
    bool needsReset_ = false;
    bool inScene_ = false;

    DeviceState state_;
    std::unique_ptr<StateBlock> recording_;  // open between beginStateBlock and endStateBlock
    std::unordered_map<StateBlockId, std::unique_ptr<StateBlock>> blocks_;
    std::unordered_map<TextureId, std::unique_ptr<Texture>> textures_;
    std::unordered_map<uint32_t, std::unique_ptr<Buffer>> buffers_;
    uint32_t nextId_ = 1;
};

}  // namespace qv::gfx
