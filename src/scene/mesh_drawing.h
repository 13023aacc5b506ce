// Drawing what the resource manager caches: a cached mesh's subsets from its vertex data in
// memory, its materials in device form, cached textures by index, and the conversion of the
// scene's matrices to the device's.
#pragma once

#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/math/mat4.h"

struct MeshEntry;

// The cached mesh at the index; null for -1, an index past the cache, or a mesh without
// vertices or faces.
const MeshEntry* drawableMesh(int32_t meshIndex);
// Draws the faces of subset i (material i) with the transform, material and texture in force.
qv::gfx::Result drawMeshSubset(qv::gfx::Device& device, const MeshEntry& mesh, uint32_t subset);
// The mesh's own material i as the device takes it.
qv::gfx::Material meshMaterial(const MeshEntry& mesh, uint32_t subset);
// The cached texture at the index; none (0) for a negative or unknown index.
qv::gfx::TextureId cachedTexture(int32_t textureIndex);

inline qv::gfx::Matrix4 toDevice(const qv::Mat4& m) {
    qv::gfx::Matrix4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = m.m[r][c];
        }
    }
    return out;
}
inline qv::Mat4 fromDevice(const qv::gfx::Matrix4& m) {
    qv::Mat4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = m.m[r][c];
        }
    }
    return out;
}
