// The stencil shadow of a scene object lit from straight above: the outline of its mesh pulled
// out into a volume of quads, drawn into the stencil buffer only, and a translucent black quad
// over the whole screen blended wherever the stencil marks a pixel as inside a volume.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/math/vec.h"

namespace qv {
struct MeshData;
}
class CLIObject3D;

class ShadowVolume {
public:
    static constexpr uint32_t kMaxVertices = 8096;
    static constexpr uint32_t kQuadColor = 0x30000000;

    ShadowVolume();
    ~ShadowVolume();
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // The darkening quad over width x height pixels; the unlock's result (kFail without a
    // buffer).
    qv::gfx::Result createShadowQuad(qv::gfx::Device* device, float width, float height);
    void releaseShadowQuad();
    // Appends the volume of the mesh for the light vector; callers empty it first. Always 0.
    int32_t buildFromMesh(const qv::MeshData* mesh, float lx, float ly, float lz);
    int32_t renderVolume(qv::gfx::Device* device);
    // The count-up and count-down passes under the object's world transform. Always 0.
    int32_t renderToStencil(qv::gfx::Device* device, const CLIObject3D& owner);
    void drawShadow(qv::gfx::Device* device);

    qv::gfx::VertexBufferId quad = 0;
    std::unique_ptr<qv::Vec3[]> vertices;  // kMaxVertices positions, three a triangle
    uint32_t vertexCount = 0;

private:
    qv::gfx::Device* quadDevice_ = nullptr;  // the device the quad was made on
};

// Frees a volume; the deleter an object's shadow pointer carries.
void deleteShadowVolume(ShadowVolume* volume);
