// UIQuadManager: one texture drawn as a screen-space rectangle, or as a strip of up to 50 such
// rectangles one below the other. Controls use it for their images, the framework for the
// loading screen and the software cursor. The texture is either shared (the resource
// manager's table, by index) or loaded by the quad itself from the textures folder.
//
// Threads: the window thread, or the loading thread while it builds the device objects of the
// control tree; never both at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/gfx_types.h"

namespace qv::gfx {
class Device;
}

class UIQuadManager {
public:
    // The strip's limit: 50 quads of six vertices fill the buffer.
    static constexpr int32_t kMaxRepeatCount = 49;
    static constexpr uint32_t kVertexCount = 300;
    static constexpr int32_t kDefaultAlpha = 210;

    // A shared-texture quad ("TextureNotSet.png" until set up), coordinates 0..1.
    UIQuadManager();
    // A quad with its own texture, loaded from the textures folder; coordinates stop half a
    // thousandth short of the texture's edges.
    explicit UIQuadManager(const std::u16string& textureName);
    ~UIQuadManager();
    UIQuadManager(const UIQuadManager&) = delete;
    UIQuadManager& operator=(const UIQuadManager&) = delete;

    // Stores everything; the vertices follow at the next init, restore or setRect.
    void setup(const std::u16string& textureName, float left, float right, float top, float bottom,
               float uLeft, float uRight, float vTop, float vBottom, int32_t repeatCount);
    // Stores the rectangle; rewrites the vertices at once when ready.
    void setRect(float left, float right, float top, float bottom, int32_t repeatCount);
    void setTexCoords(float uLeft, float uRight, float vTop, float vBottom);
    void setTexture(const std::u16string& textureName);

    // Device life cycle; results follow the device's convention (negative is a failure).
    int32_t initDeviceObjects();
    int32_t restoreDeviceObjects();
    int32_t deleteDeviceObjects();
    void render();

    qv::gfx::Device* device = nullptr;
    qv::gfx::VertexBufferId vertexBuffer = 0;
    int32_t textureIndex = -1;
    std::u16string textureName;
    float left = 0, right = 0, top = 0, bottom = 0;
    float uLeft = 0, uRight = 1, vTop = 0, vBottom = 1;
    int32_t repeatCount = 0;
    int32_t alpha = kDefaultAlpha;
    qv::gfx::TextureId ownTexture = 0;
    bool sharedTexture = true;
    bool ready = false;

private:
    // Writes quads 0 to repeatCount; shifted moves the edges half a pixel up and left so that
    // texels land on pixel centres.
    void writeVertices(bool shifted);
    void loadOwnTexture();
    // The texture to bind: the shared entry (none for -1 or an index the table lacks) or the
    // own texture.
    qv::gfx::TextureId boundTexture() const;
};
