/*
 * Flattens a loaded X scene into one indexed triangle mesh. appendFrame walks the frame tree and
 * combines each frame's transform with its parent's. appendMesh bakes each mesh into shared
 * vertex, index and material tables. optimizeMesh then sorts the triangles by material, renumbers
 * vertices in first-use order and builds one subset per material with its vertex range.
 * loadStaticMeshFile runs load, build and optimise in that order and rejects a result with no
 * faces.
 */
#include "platform/xfile/mesh_data.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/files.h"

namespace qv {

namespace {

// The material a mesh without a material list is drawn with.
XMaterial defaultMaterial() {
    XMaterial m;
    m.diffuse = {0.5f, 0.5f, 0.5f, 0};
    m.specular = {0.5f, 0.5f, 0.5f};
    return m;
}

void appendBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

bool appendFrame(MeshData& out, const XFrame& frame, const Mat4& parent, std::string& error) {
    // The frame's own matrix goes on the left of the parent's, and the product is handed down as
    // the parent of its meshes and children.
    const Mat4 combined = frame.transform * parent;
    for (const XMesh& mesh : frame.meshes) {
        // The first failing mesh stops the whole walk and leaves out partly filled.
        if (!appendMesh(out, mesh, combined, error)) {
            return false;
        }
    }
    for (const XFrame& child : frame.children) {
        if (!appendFrame(out, child, combined, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t MeshData::vertexStride() const {
    // Position is always present at 12 bytes, then 12 for a normal, 4 for a colour and 8 for
    // texture coordinates; position, normal and texture give 32.
    uint32_t stride = 12;
    stride += (vertexFormat & kVertexNormal) ? 12 : 0;
    stride += (vertexFormat & kVertexDiffuse) ? 4 : 0;
    stride += (vertexFormat & kVertexTex1) ? 8 : 0;
    return stride;
}

std::vector<uint8_t> MeshData::packVertices() const {
    std::vector<uint8_t> out;
    out.reserve(vertices.size() * vertexStride());
    for (const MeshVertex& v : vertices) {
        // Fields are written in the same order and sizes that vertexStride counts, so each vertex
        // takes exactly that many bytes.
        appendBytes(out, &v.position, 12);
        if (vertexFormat & kVertexNormal) {
            appendBytes(out, &v.normal, 12);
        }
        if (vertexFormat & kVertexDiffuse) {
            appendBytes(out, &v.diffuse, 4);
        }
        if (vertexFormat & kVertexTex1) {
            appendBytes(out, &v.texCoord, 8);
        }
    }
    return out;
}

const MeshSubset* MeshData::findSubset(uint32_t attributeId) const {
    for (const MeshSubset& s : subsets) {
        if (s.attributeId == attributeId) {
            return &s;
        }
    }
    return nullptr;
}

bool appendMesh(MeshData& out, const XMesh& mesh, const Mat4& transform, std::string& error) {
    const bool hasNormals = !mesh.normalIndices.empty();
    Mat4 normalMatrix = transform;
    Mat4 inverted;
    // Normals go through the inverse transpose so that non-uniform scaling keeps them
    // perpendicular; a transform that cannot be inverted is used as it is.
    if (inverse(transform, inverted)) {
        normalMatrix = qv::transpose(inverted);
    }
    // Vertices are made for the corners in face order; a corner's key is its position index
    // and its normal index.
    std::unordered_map<uint64_t, uint16_t> made;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> sources;
    std::vector<uint16_t> cornerVertex(mesh.faceIndices.size());
    const size_t base = out.vertices.size();
    for (size_t c = 0; c < mesh.faceIndices.size(); ++c) {
        const uint32_t position = mesh.faceIndices[c];
        const uint32_t normal = hasNormals ? mesh.normalIndices[c] : 0;
        // The position index sits in the high 32 bits and the normal index in the low 32. Position
        // 5 with normal 2 and position 5 with normal 3 therefore become two vertices, and a
        // repeated pair reuses one.
        const uint64_t key = uint64_t(position) << 32 | normal;
        const auto found = made.find(key);
        if (found != made.end()) {
            cornerVertex[c] = found->second;
            continue;
        }
        // Indices are 16-bit and count every mesh already appended, so the limit is checked
        // against base plus this mesh's new vertices. The error is raised before any of this mesh
        // reaches out.
        if (base + vertices.size() >= kMaxMeshVertices) {
            error = "mesh '" + mesh.name + "' takes the vertex count over 65,535";
            return false;
        }
        MeshVertex v;
        v.position = transformCoord(mesh.positions[position], transform);
        if (hasNormals) {
            v.normal = normalize(transformNormal(mesh.normals[normal], normalMatrix));
        }
        if (!mesh.texCoords.empty()) {
            // Texture coordinates and colours are looked up by the position index, not by the
            // corner.
            v.texCoord = mesh.texCoords[position];
        }
        if (!mesh.colors.empty()) {
            v.diffuse = mesh.colors[position];
        }
        const auto index = static_cast<uint16_t>(base + vertices.size());
        made.emplace(key, index);
        vertices.push_back(v);
        sources.push_back(position);
        cornerVertex[c] = index;
    }

    // Face material numbers are local to the mesh; adding the count of materials already in out
    // turns them into indices into out.materials.
    const auto firstMaterial = static_cast<uint32_t>(out.materials.size());
    // The format is the union over all meshes, so a mesh lacking normals, for example, keeps its
    // vertices' default-constructed normals once another mesh adds the bit.
    out.vertexFormat |= kVertexPosition;
    out.vertexFormat |= hasNormals ? uint32_t(kVertexNormal) : 0u;
    out.vertexFormat |= mesh.colors.empty() ? 0u : uint32_t(kVertexDiffuse);
    out.vertexFormat |= mesh.texCoords.empty() ? 0u : uint32_t(kVertexTex1);
    out.vertices.insert(out.vertices.end(), vertices.begin(), vertices.end());
    out.sourcePositions.insert(out.sourcePositions.end(), sources.begin(), sources.end());
    // A mesh without materials still adds one, so attribute firstMaterial exists for its faces.
    if (mesh.materials.empty()) {
        out.materials.push_back(defaultMaterial());
    } else {
        out.materials.insert(out.materials.end(), mesh.materials.begin(), mesh.materials.end());
    }
    for (size_t f = 0; f < mesh.faceCount(); ++f) {
        const uint32_t first = mesh.faceStarts[f];
        const uint32_t attribute =
            firstMaterial + (mesh.faceMaterials.empty() ? 0 : mesh.faceMaterials[f]);
        // Each face is fanned from its first corner, giving n - 2 triangles for n corners. A face
        // on corners 4 to 7 gives (4,5,6) and (4,6,7); a face of fewer than three corners gives
        // none.
        for (uint32_t c = first + 1; c + 1 < mesh.faceStarts[f + 1]; ++c) {
            out.indices.push_back(cornerVertex[first]);
            out.indices.push_back(cornerVertex[c]);
            out.indices.push_back(cornerVertex[c + 1]);
            out.faceAttributes.push_back(attribute);
        }
    }
    return true;
}

bool buildStaticMesh(const XScene& scene, MeshData& out, std::string& error) {
    // out is reset first, so the result holds only this scene.
    out = MeshData{};
    return appendFrame(out, scene.root, Mat4::identity(), error);
}

void optimizeMesh(MeshData& mesh) {
    const size_t faces = mesh.faceCount();
    std::vector<uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    // stable_sort keeps the file's face order within each material, and the groups come out in
    // ascending attribute order.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return mesh.faceAttributes[a] < mesh.faceAttributes[b];
    });

    constexpr uint32_t kUnused = 0xFFFFFFFF;
    std::vector<uint32_t> renumber(mesh.vertices.size(), kUnused);
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> sources;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> attributes;
    vertices.reserve(mesh.vertices.size());
    indices.reserve(mesh.indices.size());
    attributes.reserve(faces);
    mesh.subsets.clear();
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t face = order[f];
        const uint32_t attribute = mesh.faceAttributes[face];
        if (mesh.subsets.empty() || mesh.subsets.back().attributeId != attribute) {
            // Faces are sorted, so each attribute opens exactly one subset. vertexStart begins at
            // 0xFFFF so that the first min takes the real start.
            mesh.subsets.push_back({attribute, f, 0, 0xFFFF, 0});
        }
        MeshSubset& subset = mesh.subsets.back();
        ++subset.faceCount;
        for (int c = 0; c < 3; ++c) {
            const uint16_t old = mesh.indices[size_t(face) * 3 + c];
            // Vertices are renumbered in the order faces first use them; vertices no face uses are
            // dropped.
            if (renumber[old] == kUnused) {
                renumber[old] = static_cast<uint32_t>(vertices.size());
                vertices.push_back(mesh.vertices[old]);
                // A vertex beyond the end of sourcePositions gets source 0.
                sources.push_back(old < mesh.sourcePositions.size() ? mesh.sourcePositions[old]
                                                                    : 0);
            }
            const uint32_t index = renumber[old];
            indices.push_back(static_cast<uint16_t>(index));
            // vertexCount holds the end of the range until the table is finished.
            subset.vertexStart = std::min(subset.vertexStart, index);
            subset.vertexCount = std::max(subset.vertexCount, index + 1);
        }
        attributes.push_back(attribute);
    }
    for (MeshSubset& subset : mesh.subsets) {
        // A subset using new vertices 10 to 24 holds start 10 and end 25 here, which gives a count
        // of 15.
        subset.vertexCount -= subset.vertexStart;
    }
    mesh.vertices = std::move(vertices);
    mesh.sourcePositions = std::move(sources);
    mesh.indices = std::move(indices);
    mesh.faceAttributes = std::move(attributes);
}

bool loadStaticMeshFile(const std::string& path, MeshData& out, std::string& error) {
    XScene scene;
    if (!loadXSceneFile(path, scene, error)) {
        return false;
    }
    if (!buildStaticMesh(scene, out, error)) {
        // The path is put in front of the builder's message; the loader's own error is passed on
        // as it is.
        error = path + ": " + error;
        return false;
    }
    // A scene with no meshes, or whose meshes yield no triangles, is rejected before optimising.
    if (out.faceCount() == 0) {
        error = path + ": holds no mesh data";
        return false;
    }
    optimizeMesh(out);
    return true;
}

}  // namespace qv
