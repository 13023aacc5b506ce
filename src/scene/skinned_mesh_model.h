// One animated character or frog read from a text .x file: its frame hierarchy, meshes (skinned
// on the processor, or plain), materials with their own textures, and named animation sets.
// The resource manager's pools own the models; characters and the frog borrow one, choose its
// animation, advance it every frame and draw it at their place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx_types.h"
#include "platform/math/mat4.h"
#include "resources/pooled_model.h"
#include "scene/model_frame.h"

class ResourceManager;

namespace qv::scene {

// Paths of this many units or more (with the terminator) do not fit the path field.
constexpr size_t kMaxModelPath = 260;

// Animation set indices by name.
enum AnimationSetIndex : int32_t {
    kAnimWalk = 0,
    kAnimStatic = 1,
    kAnimJump = 2,
    kAnimFall = 3,
    kAnimTaunt1 = 4,
    kAnimTaunt2 = 5,
    kAnimCelebration = 6,
    kAnimStand = 7,
};

class SkinnedMeshModel : public PooledModel {
public:
    SkinnedMeshModel();
    ~SkinnedMeshModel() override;
    SkinnedMeshModel(const SkinnedMeshModel&) = delete;
    SkinnedMeshModel& operator=(const SkinnedMeshModel&) = delete;

    // PooledModel.
    void setDevice(gfx::Device* device, const gfx::DeviceCaps* caps) override;
    void setSkinType(int32_t type) override { skinType_ = type; }
    int32_t skinType() const override { return skinType_; }
    void setFileName(const std::u16string& fileName) override { xFilename_ = fileName; }
    const std::u16string& getFileName() const override { return xFilename_; }
    // On failure logs "Could not load model [path]" and keeps what was loaded before.
    bool loadFromFile(const std::u16string& path) override;
    // The device capabilities are noted; no shaders are built, since skinning runs on the
    // processor and nothing draws with them.
    bool createVertexShaders() override;
    void setAnimation(int32_t animationSet) override;
    void releaseHierarchy() override;

    // Where material textures are read from (with a trailing separator).
    void setTexturesFolder(const std::u16string& folder) { texturesFolder_ = folder; }
    void setModelScale(float scale) { modelScale_ = scale; }
    float modelScale() const { return modelScale_; }

    // Draws at rotation R and translation T (world = R × base scale × T for the root);
    // kOk, or kFail when the light cannot be switched on, or the first failing draw's error.
    gfx::Result render(const Mat4& rotation, const Mat4& translationMatrix);
    // Advances the current animation by the last frame's length and poses the frames.
    int32_t advanceTime();
    // Frame matrices from the root: matCombined = matRot × parent × matTrans.
    void updateFrames(ModelFrame& frame, const Mat4& parent);
    void dumpToLog() const;

    // The scale every draw applies on top of modelScale, by file name.
    float baseScale() const;
    // Animation ticks per second of the current animation and file.
    float animationRate() const;

    int32_t currentAnimation() const { return xCurAnim_; }
    bool playing() const { return playing_; }
    DrawElement* drawElement() { return deSelected_; }
    const DrawElement* drawElement() const { return deSelected_; }
    float animationTime() const { return deSelected_ ? deSelected_->time : 0; }
    uint32_t maxBones() const { return maxBones_; }
    const std::u16string& path() const { return path_; }
    uint32_t facesDrawn() const { return facesDrawn_; }

    // Poses every skinned mesh for the current frame matrices, without drawing (drawing does
    // it too). Exposed for the benchmark and tests.
    void skinMeshes();

private:
    bool loadInto(DrawElement& element, const std::string& path);
    bool bindBones(DrawElement& element);
    bool computeBoundingSphere(DrawElement& element);
    void generateSkinnedMesh(MeshContainer& container);
    void skinContainer(MeshContainer& container);
    gfx::Result drawFrames(ModelFrame& frame);
    gfx::Result drawMeshContainer(MeshContainer& container);
    void releaseElement(DrawElement& element);

    MeshContainer* mcSelectedMesh_ = nullptr;
    ModelFrame* frameSelected_ = nullptr;
    DrawElement* deSelected_ = nullptr;
    std::unique_ptr<DrawElement> deHead_;
    std::vector<Mat4> boneMatrices_;
    uint32_t maxBones_ = 0;
    std::u16string path_;
    std::u16string xFilename_;
    std::u16string texturesFolder_;
    const gfx::DeviceCaps* caps_ = nullptr;
    gfx::Device* device_ = nullptr;
    uint32_t fvf_ = 338;
    int32_t method_ = kSkinMethodSoftware;
    int32_t xCurAnim_ = kAnimStatic;
    bool playing_ = true;
    float frogRate_ = 100.0f;
    int32_t skinType_ = 0;
    float modelScale_ = 1.0f;
    uint32_t facesDrawn_ = 0;
};

// What the scene library hands the resource manager: makes skinned models that read their
// textures from the manager's textures folder.
PooledModelFactory makeSkinnedModelFactory(ResourceManager& resources);

}  // namespace qv::scene
