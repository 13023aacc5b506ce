/*
 * Resolves indices into the global resource manager's caches as drawable meshes, device materials
 * and textures, treating out-of-range indices as nothing, and draws one subset straight from the
 * mesh's data in memory. drawMeshSubset and meshMaterial read the entry's mesh without checking
 * it, so callers get the entry from drawableMesh first.
 */
#include "scene/mesh_drawing.h"

#include <vector>

#include "platform/gfxmesh/device_mesh.h"
#include "platform/xfile/mesh_data.h"
#include "resources/resource_manager.h"

const MeshEntry* drawableMesh(int32_t meshIndex) {
    if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= gResourceManager.meshCount()) {
        return nullptr;
    }
    const MeshEntry& entry = gResourceManager.meshAt(static_cast<size_t>(meshIndex));
    // Empty meshes are refused here so that the draw below never indexes into empty vertex or
    // index arrays.
    if (!entry.mesh || entry.mesh->vertices.empty() || entry.mesh->faceCount() == 0) {
        return nullptr;
    }
    return &entry;
}

qv::gfx::Result drawMeshSubset(qv::gfx::Device& device, const MeshEntry& mesh, uint32_t subset) {
    const qv::MeshData& data = *mesh.mesh;
    const qv::MeshSubset* range = data.findSubset(subset);
    // A missing subset or one without faces draws nothing and still reports success.
    if (range == nullptr || range->faceCount == 0) {
        return qv::gfx::kOk;
    }
    // The meshes are small; packing them per draw keeps the cache free of device objects,
    // so a loading thread may add meshes while this thread draws.
    const std::vector<uint8_t> vertices = data.packVertices();
    device.setVertexFormat(data.vertexFormat);
    // Three indices per triangle, so faceStart 10 starts at index 30; the vertex range always
    // spans the whole mesh, since a subset records no vertex range.
    return device.drawIndexedPrimitiveUp(
        qv::gfx::PrimitiveType::TriangleList, 0, static_cast<uint32_t>(data.vertices.size()),
        range->faceCount, data.indices.data() + size_t(range->faceStart) * 3, vertices.data(),
        data.vertexStride());
}

qv::gfx::Material meshMaterial(const MeshEntry& mesh, uint32_t subset) {
    // A subset past the mesh's materials gets a default material.
    if (subset >= mesh.mesh->materials.size()) {
        return {};
    }
    return qv::toDeviceMaterial(mesh.mesh->materials[subset]);
}

qv::gfx::TextureId cachedTexture(int32_t textureIndex) {
    // 0 is the device's "no texture".
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= gResourceManager.textureCount()) {
        return 0;
    }
    return gResourceManager.textureAt(static_cast<size_t>(textureIndex)).texture;
}
