// The pieces of a loaded animated model: frames of the hierarchy (bones, animation sets and
// animations among them), the mesh containers hanging on frames with their CPU skinning data,
// and the draw element that owns one loaded file's tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "platform/gfxmesh/device_mesh.h"
#include "platform/math/mat4.h"
#include "platform/math/quat.h"
#include "platform/xfile/x_scene.h"

namespace qv::scene {

// Skinning methods of a container's drawable mesh.
constexpr int32_t kSkinMethodNone = 4;
constexpr int32_t kSkinMethodSoftware = 2;

struct MeshContainer {
    std::string name;
    // The drawable mesh; for a skinned mesh its vertices are rewritten at every draw.
    DeviceMesh mesh;
    std::vector<XMaterial> materials;
    std::vector<gfx::TextureId> textures;  // one per material, 0 for none
    uint32_t attributeGroups = 0;
    std::unique_ptr<MeshContainer> next;

    // Skinned meshes only (bones not empty).
    std::vector<std::string> boneNames;
    std::vector<Mat4> boneOffsets;
    std::vector<const Mat4*> boneFrames;  // each bone frame's matCombined, bound after load
    // The bind-pose vertex positions and normals of the drawable mesh.
    std::vector<Vec3> restPositions;
    std::vector<Vec3> restNormals;
    // Vertex v is moved by the bones influenceBones[influenceStart[v] .. influenceStart[v + 1]).
    std::vector<uint32_t> influenceStart;
    std::vector<uint16_t> influenceBones;
    std::vector<float> influenceWeights;
    uint32_t maxFaceInfluences = 0;
    int32_t method = kSkinMethodNone;
    // The packed vertices handed to the device, kept so that a draw allocates nothing.
    std::vector<uint8_t> packed;

    bool skinned() const { return !boneNames.empty(); }
};

struct ModelFrame {
    ModelFrame() = default;
    // Unlinks the sibling chain one frame at a time, so a long chain cannot exhaust the stack.
    ~ModelFrame();
    ModelFrame(const ModelFrame&) = delete;
    ModelFrame& operator=(const ModelFrame&) = delete;

    std::unique_ptr<MeshContainer> containers;
    Mat4 matRot;       // the frame's transform, from the file or set by animation
    Mat4 matTrans;     // identity unless the owner sets it on the root
    Mat4 matRotOrig;   // the transform as loaded
    Mat4 matCombined;  // the world matrix after the last update

    std::vector<XKey<Vec3>> positionKeys;
    std::vector<XKey<Quat>> rotationKeys;
    std::vector<XKey<Vec3>> scaleKeys;
    std::vector<XKey<Mat4>> matrixKeys;
    ModelFrame* nextAnimated = nullptr;
    ModelFrame* frameToAnimate = nullptr;
    ModelFrame* parent = nullptr;  // set for animation frames: their set

    std::unique_ptr<ModelFrame> sibling;
    std::unique_ptr<ModelFrame> child;
    bool animationFrame = false;
    std::string name;
    std::u16string wideName;
    int32_t animationIndex = -1;
    uint32_t lastKeyTime = 0;

    // A new child goes first when the frame has none, otherwise directly after the first.
    void addChild(std::unique_ptr<ModelFrame> frame);
    // This frame, then its children, each before its later siblings; null when none.
    ModelFrame* findFrame(std::string_view frameName);
    // The frame to animate takes its pose from the keys at time t (in ticks).
    void setTime(float t);
    // Gives this frame and every frame below it the animation index.
    void setAnimationIndex(int32_t index);
};

struct DrawElement {
    std::unique_ptr<ModelFrame> root;
    Vec3 centre;
    float radius = 1.0f;
    ModelFrame* animatedHead = nullptr;  // newest first
    std::vector<ModelFrame*> animationSets;
    float time = 0;
};

// The index of an animation set by its name; -1 for a name that is never played.
int32_t animationIndexOf(std::string_view setName);

}  // namespace qv::scene
