/*
 * Turns the object tree from parseXText into an XScene: a hierarchy of frames holding transforms
 * and meshes, plus one flat list of animation sets. SceneReader first indexes every named Material
 * in the whole tree, so a mesh can refer to a material declared anywhere in the file. It then
 * walks the top-level objects as children of an unnamed root frame, reading each mesh's positions
 * and faces along with its optional normals, texture coordinates, colours, materials and skin
 * weights. Only after the whole tree is read are bone names and animated frame names checked
 * against the frames, so such references may point forward. Any failure stops reading and leaves a
 * message naming the line and the object.
 */
#include "platform/xfile/x_scene.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/files.h"
#include "platform/xfile/x_parser.h"

namespace qv {

namespace {

// Positions beyond this cannot be drawn with 16-bit indices.
constexpr uint32_t kMaxPositions = 65535;

// Template names match without regard to case, and a reference never counts as any type, even when
// it points at one.
bool isType(const XNode& node, const char* type) {
    return !node.reference && strcasecmp(node.type.c_str(), type) == 0;
}

// Each channel is clamped to 0..1 and rounded: red 1, green 0.5, blue 0, alpha 1 gives 0xFFFF8000,
// since 127.5 rounds up to 128.
uint32_t colorToArgb(const float rgba[4]) {
    auto channel = [](float v) -> uint32_t {
        if (!(v > 0)) {
            return 0;  // negative values and not-a-number
        }
        return v >= 1 ? 255u : static_cast<uint32_t>(std::lround(v * 255));
    };
    // The file's order is red, green, blue, alpha; the packed word puts alpha in the top byte.
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 |
           channel(rgba[2]);
}

class SceneReader {
public:
    explicit SceneReader(std::string& error) : error_(error) {}

    // The material index holds pointers into objects, so that tree must stay alive and unchanged
    // until read returns.
    bool read(const std::vector<XNode>& objects, XScene& scene) {
        indexMaterials(objects);
        // Resetting the root keeps nothing from an earlier read into the same scene; the top-level
        // objects then become the root's children.
        scene.root = XFrame{};
        scene.animationSets.clear();
        if (!readFrameChildren(objects, scene.root, scene)) {
            return false;
        }
        return checkReferences(scene, scene.root);
    }

private:
    void indexMaterials(const std::vector<XNode>& nodes) {
        for (const XNode& node : nodes) {
            if (isType(node, "Material") && !node.name.empty()) {
                // emplace keeps the first material of a repeated name, so references to that name
                // resolve to the first one.
                materialsByName_.emplace(node.name, &node);
            }
            indexMaterials(node.children);
        }
    }

    bool readFrameChildren(const std::vector<XNode>& children, XFrame& frame, XScene& scene) {
        for (const XNode& child : children) {
            // Object types not handled here are ignored, and animation sets found at any depth all
            // go into the scene's one list.
            if (isType(child, "Mesh")) {
                XMesh mesh;
                bool hasData = false;
                if (!readMesh(child, mesh, hasData)) {
                    return false;
                }
                // A mesh object without vertices or faces is skipped, as if absent.
                if (hasData) {
                    frame.meshes.push_back(std::move(mesh));
                }
            } else if (isType(child, "Frame")) {
                XFrame& sub = frame.children.emplace_back();
                sub.name = child.name;
                if (!readFrameChildren(child.children, sub, scene)) {
                    return false;
                }
            } else if (isType(child, "FrameTransformMatrix")) {
                XValueReader r(child);
                float values[16];
                if (!r.readFloats(values, 16)) {
                    return fail(child, "needs 16 numbers");
                }
                // A later FrameTransformMatrix in the same frame replaces an earlier one.
                frame.transform = Mat4::fromRows(values);
            } else if (isType(child, "AnimationSet")) {
                // The set is added before it is read, so on failure a partial set stays in the
                // scene, though read then returns false.
                if (!readAnimationSet(child, scene.animationSets.emplace_back())) {
                    return false;
                }
            }
        }
        return true;
    }

    bool readMesh(const XNode& node, XMesh& mesh, bool& hasData) {
        mesh.name = node.name;
        XValueReader r(node);
        uint32_t vertexCount = 0;
        if (!r.readUInt(vertexCount)) {
            return fail(node, "vertex count missing");
        }
        // Each position takes three values, so a count above a third of what is left cannot be
        // met; checking here bounds the resize before any memory is taken.
        if (vertexCount > r.remaining() / 3) {
            return fail(node, "vertex count " + std::to_string(vertexCount) + " exceeds the data");
        }
        if (vertexCount > kMaxPositions) {
            return fail(node, std::to_string(vertexCount) + " vertices are over 65,535");
        }
        mesh.positions.resize(vertexCount);
        for (Vec3& p : mesh.positions) {
            r.readFloats(&p.x, 3);
        }
        uint32_t faceCount = 0;
        // Every face needs at least its corner count, so more faces than remaining values is
        // refused before the loop.
        if (!r.readUInt(faceCount) || faceCount > r.remaining()) {
            return fail(node, "face count missing or exceeds the data");
        }
        mesh.faceStarts.reserve(size_t(faceCount) + 1);
        for (uint32_t f = 0; f < faceCount; ++f) {
            uint32_t corners = 0;
            // A face needs three corners to be a polygon; checking the count against the remaining
            // values stops a huge count before the corner loop.
            if (!r.readUInt(corners) || corners < 3 || corners > r.remaining()) {
                return fail(node, "face " + std::to_string(f) + " has a bad corner count");
            }
            for (uint32_t c = 0; c < corners; ++c) {
                uint32_t index = 0;
                if (!r.readUInt(index) || index >= vertexCount) {
                    return fail(node, "face " + std::to_string(f) + " names a vertex beyond the " +
                                          std::to_string(vertexCount) + " vertices");
                }
                mesh.faceIndices.push_back(index);
            }
            // Each entry marks where the next face's indices begin; readNormals takes face f's
            // corner count as faceStarts[f + 1] - faceStarts[f].
            mesh.faceStarts.push_back(uint32_t(mesh.faceIndices.size()));
        }
        // A mesh without vertices or faces is accepted, but its children are not read and the
        // caller drops it.
        hasData = vertexCount > 0 && faceCount > 0;
        if (!hasData) {
            return true;
        }
        // Children are read in file order, types not handled here are ignored, and the first child
        // that fails ends the mesh.
        for (const XNode& child : node.children) {
            bool ok = true;
            if (isType(child, "MeshNormals")) {
                ok = readNormals(child, mesh);
            } else if (isType(child, "MeshTextureCoords")) {
                ok = readTexCoords(child, mesh);
            } else if (isType(child, "MeshVertexColors")) {
                ok = readColors(child, mesh);
            } else if (isType(child, "MeshMaterialList")) {
                ok = readMaterialList(child, mesh);
            } else if (isType(child, "XSkinMeshHeader")) {
                // The three counts are stored as read; nothing here compares them with the
                // SkinWeights children.
                XValueReader h(child);
                mesh.skinned = true;
                ok = h.readUInt(mesh.maxWeightsPerVertex) && h.readUInt(mesh.maxWeightsPerFace) &&
                     h.readUInt(mesh.boneCount);
                if (!ok) {
                    fail(child, "needs three counts");
                }
            } else if (isType(child, "SkinWeights")) {
                ok = readSkinWeights(child, mesh);
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }

    bool readNormals(const XNode& node, XMesh& mesh) {
        XValueReader r(node);
        uint32_t count = 0;
        // Normals have their own index space, so their count may differ from the number of
        // vertices.
        if (!r.readUInt(count) || count > r.remaining() / 3) {
            return fail(node, "normal count missing or exceeds the data");
        }
        mesh.normals.resize(count);
        for (Vec3& n : mesh.normals) {
            r.readFloats(&n.x, 3);
        }
        uint32_t faceCount = 0;
        // Normal faces must mirror the faces one for one with equal corner counts: if face 0 is a
        // quad, normal face 0 must list four normals.
        if (!r.readUInt(faceCount) || faceCount != mesh.faceCount()) {
            return fail(node, "needs one normal face for each of the " +
                                  std::to_string(mesh.faceCount()) + " faces");
        }
        mesh.normalIndices.reserve(mesh.faceIndices.size());
        for (uint32_t f = 0; f < faceCount; ++f) {
            uint32_t corners = 0;
            if (!r.readUInt(corners) || corners != mesh.faceStarts[f + 1] - mesh.faceStarts[f]) {
                return fail(node, "normal face " + std::to_string(f) +
                                      " has another corner count than its face");
            }
            for (uint32_t c = 0; c < corners; ++c) {
                uint32_t index = 0;
                if (!r.readUInt(index) || index >= count) {
                    return fail(node, "normal face " + std::to_string(f) +
                                          " names a normal beyond the " + std::to_string(count) +
                                          " normals");
                }
                mesh.normalIndices.push_back(index);
            }
        }
        return true;
    }

    bool readTexCoords(const XNode& node, XMesh& mesh) {
        XValueReader r(node);
        uint32_t count = 0;
        // Texture coordinates belong to vertices, so the count must equal the number of positions,
        // with two values each.
        if (!r.readUInt(count) || count != mesh.positions.size() || count > r.remaining() / 2) {
            return fail(node, "needs one coordinate pair for each of the " +
                                  std::to_string(mesh.positions.size()) + " vertices");
        }
        mesh.texCoords.resize(count);
        for (Vec2& t : mesh.texCoords) {
            r.readFloats(&t.x, 2);
        }
        return true;
    }

    bool readColors(const XNode& node, XMesh& mesh) {
        XValueReader r(node);
        uint32_t count = 0;
        // Each entry takes five values: a vertex index, then red, green, blue and alpha.
        if (!r.readUInt(count) || count > r.remaining() / 5) {
            return fail(node, "colour count missing or exceeds the data");
        }
        // Vertices the list does not name stay opaque white, and a vertex named twice keeps its
        // last colour.
        mesh.colors.assign(mesh.positions.size(), 0xFFFFFFFFu);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index = 0;
            float rgba[4];
            if (!r.readUInt(index) || index >= mesh.positions.size() || !r.readFloats(rgba, 4)) {
                return fail(node, "colour " + std::to_string(i) + " names no vertex");
            }
            mesh.colors[index] = colorToArgb(rgba);
        }
        return true;
    }

    bool readMaterialList(const XNode& node, XMesh& mesh) {
        XValueReader r(node);
        uint32_t materialCount = 0, indexCount = 0;
        // The face indices come before the materials, yet each is checked against materialCount at
        // once.
        if (!r.readUInt(materialCount) || !r.readUInt(indexCount) || indexCount > r.remaining()) {
            return fail(node, "counts missing or exceeding the data");
        }
        std::vector<uint32_t> indices(indexCount);
        for (uint32_t& index : indices) {
            if (!r.readUInt(index) || index >= materialCount) {
                return fail(node, "a face names a material beyond the " +
                                      std::to_string(materialCount) + " materials");
            }
        }
        if (materialCount == 0) {
            return true;
        }
        // Materials come in order from inline Material children and named references until
        // materialCount is reached; other children and any extras are skipped.
        for (const XNode& child : node.children) {
            if (mesh.materials.size() == materialCount) {
                break;
            }
            const XNode* material = &child;
            if (child.reference) {
                // References resolve through the index of the whole tree, so a material may be
                // declared before or after the mesh.
                const auto found = materialsByName_.find(child.name);
                if (found == materialsByName_.end()) {
                    return fail(child, "reference to a missing material '" + child.name + "'");
                }
                material = found->second;
            } else if (!isType(child, "Material")) {
                continue;
            }
            // A referenced material is read anew for each mesh that uses it, so every mesh gets
            // its own XMaterial.
            if (!readMaterial(*material, mesh.materials.emplace_back())) {
                return false;
            }
        }
        if (mesh.materials.size() != materialCount) {
            return fail(node, "lists " + std::to_string(mesh.materials.size()) + " of its " +
                                  std::to_string(materialCount) + " materials");
        }
        // Fewer indices than faces: the last one holds for the rest.
        mesh.faceMaterials.resize(mesh.faceCount());
        for (size_t f = 0; f < mesh.faceCount(); ++f) {
            // With 3 faces and indices {2}, every face takes material 2; with no indices at all,
            // every face takes material 0.
            mesh.faceMaterials[f] = indices.empty() ? 0 : indices[std::min(f, indices.size() - 1)];
        }
        return true;
    }

    bool readMaterial(const XNode& node, XMaterial& material) {
        XValueReader r(node);
        // The eleven numbers are diffuse red, green, blue and alpha, then the power, then three
        // for specular and three for emissive.
        if (!r.readFloats(&material.diffuse.x, 4) || !r.readFloat(material.power) ||
            !r.readFloats(&material.specular.x, 3) || !r.readFloats(&material.emissive.x, 3)) {
            return fail(node, "needs 11 numbers");
        }
        for (const XNode& child : node.children) {
            // With several TextureFilename children, the last one read wins.
            if (isType(child, "TextureFilename")) {
                XValueReader t(child);
                if (!t.readString(material.textureFile)) {
                    return fail(child, "needs a file name");
                }
            }
        }
        return true;
    }

    bool readSkinWeights(const XNode& node, XMesh& mesh) {
        XValueReader r(node);
        XSkinWeights& skin = mesh.skinWeights.emplace_back();
        uint32_t count = 0;
        // Each weight needs a vertex index and a weight value, so a count above half of what is
        // left cannot be met.
        if (!r.readString(skin.boneName) || !r.readUInt(count) || count > r.remaining() / 2) {
            return fail(node, "bone name or weight count missing or exceeding the data");
        }
        skin.vertices.resize(count);
        skin.weights.resize(count);
        // All vertex indices come first, then all weights, then the bone's 16-number offset matrix
        // in row order.
        for (uint32_t& v : skin.vertices) {
            if (!r.readUInt(v) || v >= mesh.positions.size()) {
                return fail(node, "weight of bone '" + skin.boneName +
                                      "' names a vertex beyond the " +
                                      std::to_string(mesh.positions.size()) + " vertices");
            }
        }
        float offset[16];
        if (!r.readFloats(skin.weights.data(), count) || !r.readFloats(offset, 16)) {
            return fail(node, "weights or offset matrix of bone '" + skin.boneName + "' missing");
        }
        skin.offset = Mat4::fromRows(offset);
        return true;
    }

    bool readAnimationSet(const XNode& node, XAnimationSet& set) {
        set.name = node.name;
        for (const XNode& child : node.children) {
            if (isType(child, "Animation")) {
                XAnimation& animation = set.animations.emplace_back();
                if (!readAnimation(child, animation)) {
                    return false;
                }
                // The set's last key time is the latest over its animations: animations ending at
                // 80 and 120 give 120.
                set.lastKeyTime = std::max(set.lastKeyTime, animation.lastKeyTime);
            }
        }
        return true;
    }

    bool readAnimation(const XNode& node, XAnimation& animation) {
        animation.name = node.name;
        for (const XNode& child : node.children) {
            // A reference names the frame the animation drives; with several, the last one with a
            // name wins.
            if (child.reference) {
                if (!child.name.empty()) {
                    animation.frameName = child.name;
                }
            } else if (isType(child, "AnimationOptions")) {
                XValueReader r(child);
                animation.hasOptions =
                    r.readUInt(animation.openClosed) && r.readUInt(animation.positionQuality);
                if (!animation.hasOptions) {
                    return fail(child, "needs two numbers");
                }
            } else if (isType(child, "AnimationKey")) {
                if (!readKeys(child, animation)) {
                    return false;
                }
            }
        }
        return true;
    }

    bool readKeys(const XNode& node, XAnimation& animation) {
        XValueReader r(node);
        uint32_t type = 0, count = 0;
        // Every key needs at least a time, a value count and three numbers, so more keys than a
        // third of what is left is refused.
        if (!r.readUInt(type) || !r.readUInt(count) || count > r.remaining() / 3) {
            return fail(node, "key type or count missing or exceeding the data");
        }
        uint32_t width = 0;
        bool present = false;
        // The type fixes how many numbers each key carries; any type other than rotation, scale,
        // position or matrix fails.
        switch (type) {
            case kXKeyRotation:
                width = 4;
                present = !animation.rotations.empty();
                break;
            case kXKeyScale:
                width = 3;
                present = !animation.scales.empty();
                break;
            case kXKeyPosition:
                width = 3;
                present = !animation.positions.empty();
                break;
            case kXKeyMatrix:
                width = 16;
                present = !animation.matrices.empty();
                break;
            default:
                return fail(node,
                            "animation key type " + std::to_string(type) + " is not supported");
        }
        // Each kind may appear in only one block per animation; an empty block leaves its list
        // empty and so does not count.
        if (present) {
            return fail(node, "a second block of keys of type " + std::to_string(type));
        }
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t time = 0, values = 0;
            float v[16];
            // Each key's stated value count must equal its type's width exactly.
            if (!r.readUInt(time) || !r.readUInt(values) || values != width ||
                !r.readFloats(v, width)) {
                return fail(node, "key " + std::to_string(k) + " needs a time and " +
                                      std::to_string(width) + " numbers");
            }
            animation.lastKeyTime = std::max(animation.lastKeyTime, time);
            switch (type) {
                case kXKeyRotation:
                    // The rotation's first value in the file is moved to the last place of the
                    // Quat, after the other three.
                    animation.rotations.push_back({time, Quat{v[1], v[2], v[3], v[0]}});
                    break;
                case kXKeyScale:
                    animation.scales.push_back({time, Vec3{v[0], v[1], v[2]}});
                    break;
                case kXKeyPosition:
                    animation.positions.push_back({time, Vec3{v[0], v[1], v[2]}});
                    break;
                default:
                    animation.matrices.push_back({time, Mat4::fromRows(v)});
            }
        }
        return true;
    }

    // Bone names of skinned meshes are checked frame by frame as the recursion descends; the
    // animation check runs once, when control is back at the root after every frame is done.
    bool checkReferences(const XScene& scene, const XFrame& frame) {
        for (const XMesh& mesh : frame.meshes) {
            for (const XSkinWeights& skin : mesh.skinWeights) {
                if (!scene.findFrame(skin.boneName)) {
                    error_ = "mesh '" + mesh.name + "' is skinned to a missing frame '" +
                             skin.boneName + "'";
                    return false;
                }
            }
        }
        for (const XFrame& child : frame.children) {
            if (!checkReferences(scene, child)) {
                return false;
            }
        }
        if (&frame != &scene.root) {
            return true;
        }
        for (const XAnimationSet& set : scene.animationSets) {
            for (const XAnimation& animation : set.animations) {
                if (!animation.frameName.empty() && !scene.findFrame(animation.frameName)) {
                    error_ = "animation set '" + set.name + "' refers to a missing frame '" +
                             animation.frameName + "'";
                    return false;
                }
            }
        }
        return true;
    }

    bool fail(const XNode& node, const std::string& what) {
        error_ = "line " + std::to_string(node.line) + ": " +
                 (node.reference ? std::string("reference") : node.type) +
                 (node.name.empty() ? "" : " '" + node.name + "'") + ": " + what;
        return false;
    }

    std::string& error_;
    std::unordered_map<std::string, const XNode*> materialsByName_;
};

// The search goes depth-first in file order, so with repeated frame names the first one met is
// returned.
const XFrame* findFrameIn(const XFrame& frame, std::string_view name) {
    if (frame.name == name) {
        return &frame;
    }
    for (const XFrame& child : frame.children) {
        if (const XFrame* found = findFrameIn(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

const XFrame* XScene::findFrame(std::string_view name) const {
    // The root has no name of its own and is never a bone or an animated frame.
    for (const XFrame& child : root.children) {
        if (const XFrame* found = findFrameIn(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Parse errors already begin with "line N:", and the scene reader writes into the same string.
bool readXScene(std::string_view bytes, XScene& scene, std::string& error) {
    std::vector<XNode> objects;
    if (!parseXText(bytes, objects, error)) {
        return false;
    }
    SceneReader reader(error);
    return reader.read(objects, scene);
}

bool loadXSceneFile(const std::string& path, XScene& scene, std::string& error) {
    // Far above any model of the game, whose largest mesh fits 16-bit indices.
    constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;
    std::string bytes;
    const ReadResult read = readFileBounded(path, kMaxFileBytes, bytes);
    if (!read) {
        error = path + ": " + describe(read, kMaxFileBytes);
        return false;
    }
    if (!readXScene(bytes, scene, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace qv
