// Fuzzes the text .x reader with any bytes, and builds and optimises a static mesh from every
// file it accepts, checking that each index names a vertex and the subsets cover every face.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xfile/mesh_data.h"
#include "platform/xfile/x_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::XScene scene;
    std::string error;
    if (!qv::readXScene(bytes, scene, error)) {
        if (error.empty()) {
            __builtin_trap();  // every refusal says why
        }
        return 0;
    }
    qv::MeshData mesh;
    if (!qv::buildStaticMesh(scene, mesh, error)) {
        return 0;
    }
    qv::optimizeMesh(mesh);
    if (mesh.indices.size() != mesh.faceCount() * 3 ||
        mesh.vertices.size() > qv::kMaxMeshVertices) {
        __builtin_trap();
    }
    for (uint16_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) {
            __builtin_trap();
        }
    }
    size_t covered = 0;
    for (const qv::MeshSubset& subset : mesh.subsets) {
        if (subset.faceStart != covered || subset.attributeId >= mesh.materials.size() ||
            subset.vertexStart + subset.vertexCount > mesh.vertices.size()) {
            __builtin_trap();
        }
        covered += subset.faceCount;
    }
    if (covered != mesh.faceCount() ||
        mesh.packVertices().size() != mesh.vertices.size() * mesh.vertexStride()) {
        __builtin_trap();
    }
    return 0;
}
