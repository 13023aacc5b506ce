// A drawable mesh as plain data: a vertex array with its flexible-vertex-format description,
// 16-bit indices (three a face), a material id per face and, after optimisation, the attribute
// table of subsets with their materials and texture names. Built from the meshes of a .x scene;
// the drawing device uploads it and draws it subset by subset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/xfile/x_scene.h"

namespace qv {

// Flexible-vertex-format bits: which fields a vertex has, stored in this order.
enum MeshVertexFormat : uint32_t {
    kVertexPosition = 0x002,  // three floats
    kVertexNormal = 0x010,    // three floats
    kVertexDiffuse = 0x040,   // one 32-bit ARGB colour
    kVertexTex1 = 0x100,      // one pair of floats
};

// Vertices beyond this cannot be named by 16-bit indices.
constexpr uint32_t kMaxMeshVertices = 65535;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t diffuse = 0xFFFFFFFF;
    Vec2 texCoord;
};

// One entry of the attribute table: the faces with one material id, in a run.
struct MeshSubset {
    uint32_t attributeId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;  // the range of vertices those faces use
    uint32_t vertexCount = 0;
};

struct MeshData {
    uint32_t vertexFormat = kVertexPosition;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> faceAttributes;
    // One per attribute id; a mesh without a material list gets one grey material.
    std::vector<XMaterial> materials;
    // Filled by optimizeMesh.
    std::vector<MeshSubset> subsets;
    // For each vertex, the position it came from in its source mesh (skinning needs it).
    std::vector<uint32_t> sourcePositions;

    size_t faceCount() const { return faceAttributes.size(); }
    // Bytes a vertex takes in the packed form.
    uint32_t vertexStride() const;
    // The vertices interleaved in the format's field order, vertexStride() bytes each.
    std::vector<uint8_t> packVertices() const;
    // The subset of an attribute id; null when no face has it.
    const MeshSubset* findSubset(uint32_t attributeId) const;
};

// Appends a mesh with its points moved by the transform (normals by its inverse transpose),
// giving each distinct pair of position and normal a vertex of its own (texture coordinates and
// colours belong to the position). Polygons become triangle fans. Material ids continue after
// those already in `out`. False, with `out` unchanged, when the vertices would pass the limit.
bool appendMesh(MeshData& out, const XMesh& mesh, const Mat4& transform, std::string& error);

// All meshes of the scene in one, each moved by its frame's combined transform.
bool buildStaticMesh(const XScene& scene, MeshData& out, std::string& error);

// Sorts the faces by material id (keeping their order within a material), renumbers the
// vertices in order of first use so that unused ones drop out, and builds the subset table.
void optimizeMesh(MeshData& mesh);

// Reads a .x file, merges its meshes and optimises them; a file without faces fails too. The
// error text starts with the path.
bool loadStaticMeshFile(const std::string& path, MeshData& out, std::string& error);

}  // namespace qv
