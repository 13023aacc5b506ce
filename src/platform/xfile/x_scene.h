// What a text .x file holds, read from its data objects: the frame hierarchy with each frame's
// transform and meshes (positions, polygons, normals, texture coordinates, vertex colours,
// materials with texture names, skin weights) and the animation sets with their keys. Every
// count, index and reference is checked against the file; a bad file gives false and an error
// text naming the file and the fault, which the caller logs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace qv {

struct XMaterial {
    Vec4 diffuse{0.5f, 0.5f, 0.5f, 1};  // red, green, blue, alpha
    float power = 0;
    Vec3 specular;
    Vec3 emissive;
    std::string textureFile;  // as written in the file; empty when the material has none
};

struct XSkinWeights {
    std::string boneName;
    std::vector<uint32_t> vertices;  // indices into the mesh's positions
    std::vector<float> weights;
    Mat4 offset;
};

struct XMesh {
    std::string name;
    std::vector<Vec3> positions;
    // Polygons: face i uses faceIndices[faceStarts[i] .. faceStarts[i + 1]).
    std::vector<uint32_t> faceStarts{0};
    std::vector<uint32_t> faceIndices;
    // Empty, or one normal index for every entry of faceIndices.
    std::vector<Vec3> normals;
    std::vector<uint32_t> normalIndices;
    std::vector<Vec2> texCoords;          // empty, or one per position
    std::vector<uint32_t> colors;         // empty, or one ARGB value per position
    std::vector<uint32_t> faceMaterials;  // empty, or one material index per face
    std::vector<XMaterial> materials;
    bool skinned = false;  // an XSkinMeshHeader was present
    uint32_t maxWeightsPerVertex = 0;
    uint32_t maxWeightsPerFace = 0;
    uint32_t boneCount = 0;
    std::vector<XSkinWeights> skinWeights;

    size_t faceCount() const { return faceStarts.size() - 1; }
};

struct XFrame {
    std::string name;
    Mat4 transform;  // relative to the parent frame
    std::vector<XMesh> meshes;
    std::vector<XFrame> children;
};

template <typename T>
struct XKey {
    uint32_t time = 0;
    T value{};
};

struct XAnimation {
    std::string name;
    std::string frameName;              // empty when the animation names no frame
    std::vector<XKey<Quat>> rotations;  // the file's w, x, y, z as x, y, z, w
    std::vector<XKey<Vec3>> scales;
    std::vector<XKey<Vec3>> positions;
    std::vector<XKey<Mat4>> matrices;
    bool hasOptions = false;
    uint32_t openClosed = 0;
    uint32_t positionQuality = 0;
    uint32_t lastKeyTime = 0;
};

struct XAnimationSet {
    std::string name;
    std::vector<XAnimation> animations;
    uint32_t lastKeyTime = 0;
};

struct XScene {
    // Unnamed, identity; holds the file's top-level meshes and frames.
    XFrame root;
    std::vector<XAnimationSet> animationSets;

    // Depth first, a frame before its children, case-sensitive; null when none.
    const XFrame* findFrame(std::string_view name) const;
};

// Keys that x_scene refuses: anything else than rotation, scale, position and matrix.
enum XKeyType : uint32_t { kXKeyRotation = 0, kXKeyScale = 1, kXKeyPosition = 2, kXKeyMatrix = 4 };

bool readXScene(std::string_view bytes, XScene& scene, std::string& error);
// Reads a file; the error text starts with the path.
bool loadXSceneFile(const std::string& path, XScene& scene, std::string& error);

}  // namespace qv
