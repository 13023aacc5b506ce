// The skinned model's life, loading and drawing: the frame tree built from the .x scene, mesh
// containers with their textures and skinning data, bone binding, software skinning into the
// drawable mesh and the draw of the frame tree. Animation is in skinned_mesh_model_animation.cpp.
#include "scene/skinned_mesh_model.h"

#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "platform/files.h"
#include "platform/gfx/device.h"
#include "platform/text.h"
#include "resources/resource_manager.h"

namespace qv::scene {

namespace {

// Copies the 16 floats as raw bytes, so the math and device matrices must share one element order.
gfx::Matrix4 toDevice(const Mat4& m) {
    gfx::Matrix4 out;
    std::memcpy(out.m, m.m, sizeof(out.m));
    return out;
}

// Keeps only the low 32 bits of the address; dumpToLog uses it to print pointers as hex.
uint32_t pointerBits(const void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// Packs the vertices in the format's field order into `out`, which is already large enough.
void packInto(const MeshData& data, std::vector<uint8_t>& out) {
    // The caller sizes `out` to vertices × stride; generateSkinnedMesh does this with
    // vertexStride.
    uint8_t* at = out.data();
    auto put = [&at](const void* field, size_t size) {
        std::memcpy(at, field, size);
        at += size;
    };
    for (const MeshVertex& v : data.vertices) {
        // Sizes per field are position 12 bytes, normal 12, diffuse colour 4 and one texture
        // coordinate pair 8, written in that order only for the flags that are set.
        put(&v.position, 12);
        if (data.vertexFormat & kVertexNormal) {
            put(&v.normal, 12);
        }
        if (data.vertexFormat & kVertexDiffuse) {
            put(&v.diffuse, 4);
        }
        if (data.vertexFormat & kVertexTex1) {
            put(&v.texCoord, 8);
        }
    }
}

// Splits the bone weights of a .x mesh into per-vertex influence lists of the drawable mesh.
bool buildInfluences(const XMesh& mesh, MeshContainer& c, std::string& error) {
    const MeshData& data = c.mesh.data();
    const size_t positions = mesh.positions.size();
    // Weights in a .x file name source positions, and one position may have become several
    // drawable vertices, so weights are first gathered per position.
    std::vector<std::vector<std::pair<uint16_t, float>>> perPosition(positions);
    // Bone indices are stored as uint16_t, so at most 65535 bones are accepted.
    if (mesh.skinWeights.size() > 0xFFFF) {
        error = "too many bones";
        return false;
    }
    for (size_t b = 0; b < mesh.skinWeights.size(); ++b) {
        const XSkinWeights& skin = mesh.skinWeights[b];
        // Bone b keeps index b in boneNames, boneOffsets and every influence entry, and bindBones
        // and skinContainer rely on this order.
        c.boneNames.push_back(skin.boneName);
        c.boneOffsets.push_back(skin.offset);
        for (size_t i = 0; i < skin.vertices.size(); ++i) {
            perPosition[skin.vertices[i]].push_back({uint16_t(b), skin.weights[i]});
        }
    }
    const size_t vertexCount = data.vertices.size();
    c.restPositions.resize(vertexCount);
    c.restNormals.resize(vertexCount);
    // influenceStart gets vertexCount + 1 entries, and vertex v's influences are
    // [influenceStart[v], influenceStart[v+1]). For example, vertex 0 with two bones and vertex 1
    // with none give {0, 2, 2}.
    c.influenceStart.assign(1, 0);
    for (size_t v = 0; v < vertexCount; ++v) {
        c.restPositions[v] = data.vertices[v].position;
        c.restNormals[v] = data.vertices[v].normal;
        // A vertex with no recorded source position falls back to position 0.
        const uint32_t source = v < data.sourcePositions.size() ? data.sourcePositions[v] : 0;
        // An out-of-range source adds nothing, so the vertex has no influences and skinContainer
        // leaves it at its rest place.
        if (source < positions) {
            for (const auto& [bone, weight] : perPosition[source]) {
                c.influenceBones.push_back(bone);
                c.influenceWeights.push_back(weight);
            }
        }
        c.influenceStart.push_back(uint32_t(c.influenceBones.size()));
    }
    // The most bones any one face is moved by.
    std::vector<uint16_t> faceBones;
    // Triangles are taken three indices at a time, and a trailing incomplete group is ignored.
    for (size_t f = 0; f + 2 < data.indices.size(); f += 3) {
        faceBones.clear();
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint16_t v = data.indices[f + corner];
            for (uint32_t i = c.influenceStart[v]; i < c.influenceStart[v + 1]; ++i) {
                if (std::find(faceBones.begin(), faceBones.end(), c.influenceBones[i]) ==
                    faceBones.end()) {
                    faceBones.push_back(c.influenceBones[i]);
                }
            }
        }
        // For example, corners moved by bones {1,2}, {2} and {3} count three distinct bones for
        // that face.
        c.maxFaceInfluences = std::max(c.maxFaceInfluences, uint32_t(faceBones.size()));
    }
    return true;
}

}  // namespace

SkinnedMeshModel::SkinnedMeshModel() = default;

SkinnedMeshModel::~SkinnedMeshModel() {
    // The owner normally releases the hierarchy first; do it anyway so no texture or buffer
    // outlives the model on the device.
    releaseHierarchy();
}

// Only the pointers are stored; the model neither owns nor checks them.
void SkinnedMeshModel::setDevice(gfx::Device* device, const gfx::DeviceCaps* caps) {
    device_ = device;
    caps_ = caps;
}

bool SkinnedMeshModel::createVertexShaders() {
    return true;
}

// The comparison is exact on the file name, so any other name, or a different case, gets 0.1.
float SkinnedMeshModel::baseScale() const {
    if (xFilename_ == u"surfer.x") {
        return 0.12f;
    }
    if (xFilename_ == u"frog.x") {
        return 0.4f;
    }
    if (xFilename_ == u"lizard.x") {
        return 0.115f;
    }
    return 0.1f;
}

bool SkinnedMeshModel::loadFromFile(const std::u16string& path) {
    // path_ takes the requested path even if the load then fails; a path too long for the field is
    // stored as empty.
    path_ = path.size() < kMaxModelPath ? path : std::u16string();
    auto element = std::make_unique<DrawElement>();
    element->root = std::make_unique<ModelFrame>();
    // Paths under 2 units or of kMaxModelPath units and more fail without reading, and bindBones
    // runs only after loadInto succeeded.
    const bool loaded = path.size() >= 2 && path.size() < kMaxModelPath &&
                        loadInto(*element, toNativePath(utf16ToUtf8(path))) && bindBones(*element);
    if (!loaded) {
        // Frees the partial tree's textures and buffers before the unique_ptr drops the frames.
        releaseElement(*element);
        gLog.log(1, u"Could not load model [%ls]", path);
        return false;
    }
    // The previous element is released only once the new one has loaded and bound, so an earlier
    // failure leaves it drawable.
    if (deHead_) {
        releaseElement(*deHead_);
    }
    deHead_ = std::move(element);
    // The selection points at the root frame and at its container list's head, the last mesh added
    // there.
    deSelected_ = deHead_.get();
    frameSelected_ = deSelected_->root.get();
    mcSelectedMesh_ = frameSelected_->containers.get();
    // By this point the old model has been released, so a failure here clears every pointer and
    // leaves no model at all.
    if (!computeBoundingSphere(*deSelected_)) {
        releaseElement(*deHead_);
        deHead_.reset();
        deSelected_ = nullptr;
        frameSelected_ = nullptr;
        mcSelectedMesh_ = nullptr;
        gLog.log(1, u"Could not load model [%ls]", path);
        return false;
    }
    deSelected_->time = 0;
    dumpToLog();
    return true;
}

bool SkinnedMeshModel::loadInto(DrawElement& element, const std::string& path) {
    XScene scene;
    std::string error;
    if (!loadXSceneFile(path, scene, error)) {
        gLog.log(1, u"SkinnedMeshModel: %s", utf8ToUtf16(error));
        return false;
    }
    auto gfxAssets = makeFileAssetSource();
    // Material file names are appended directly to this folder string.
    const std::string textures = toNativePath(utf16ToUtf8(texturesFolder_));

    auto makeContainer = [&](const XMesh& mesh) -> std::unique_ptr<MeshContainer> {
        auto c = std::make_unique<MeshContainer>();
        c->name = mesh.name;
        MeshData data;
        std::string meshError;
        // Meshes are built with the identity transform; frame matrices are applied only when
        // drawing or skinning.
        if (!appendMesh(data, mesh, Mat4::identity(), meshError)) {
            gLog.log(1, u"SkinnedMeshModel: mesh [%s]: %s", utf8ToUtf16(mesh.name),
                     utf8ToUtf16(meshError));
            return nullptr;
        }
        optimizeMesh(data);
        c->materials = data.materials;
        // The plain draw path uses 0 to attributeGroups − 1 as subset ids, one per material.
        c->attributeGroups = uint32_t(c->materials.size());
        for (const XMaterial& material : c->materials) {
            // Texture id 0 means no texture. A failed load is logged and keeps 0, so the mesh
            // still loads untextured.
            gfx::TextureId texture = 0;
            if (!material.textureFile.empty() && device_) {
                std::string textureError;
                texture = gfxAssets->loadTexture(
                    *device_, toNativePath(textures + material.textureFile), textureError);
                if (texture == 0) {
                    gLog.log(1, u"SkinnedMeshModel: %s", utf8ToUtf16(textureError));
                }
            }
            c->textures.push_back(texture);
        }
        if (device_) {
            if (!c->mesh.create(*device_, std::move(data), meshError)) {
                gLog.log(1, u"SkinnedMeshModel: mesh [%s]: %s", utf8ToUtf16(mesh.name),
                         utf8ToUtf16(meshError));
                return nullptr;
            }
        } else {
            c->mesh.data() = std::move(data);
        }
        if (!mesh.skinWeights.empty()) {
            if (!buildInfluences(mesh, *c, meshError)) {
                return nullptr;
            }
            // maxBones_ only grows, and generateSkinnedMesh sizes boneMatrices_ from it. After
            // loading, the matrix list therefore fits the container with the most bones.
            maxBones_ = std::max(maxBones_, uint32_t(c->boneNames.size()));
            generateSkinnedMesh(*c);
        }
        return c;
    };

    // Frames and their meshes, in the tree order of the file's loading: the first child
    // first, every later one directly after it; a frame's meshes at the head of its list.
    struct Builder {
        decltype(makeContainer)& make;
        bool frame(const XFrame& x, ModelFrame& f) {
            // The file transform is stored twice, in matRot and in matRotOrig.
            f.matRot = f.matRotOrig = x.transform;
            for (const XMesh& mesh : x.meshes) {
                std::unique_ptr<MeshContainer> c = make(mesh);
                if (!c) {
                    return false;
                }
                // Each mesh is pushed to the front, so the list holds the frame's meshes in
                // reverse file order.
                c->next = std::move(f.containers);
                f.containers = std::move(c);
            }
            for (const XFrame& xc : x.children) {
                auto child = std::make_unique<ModelFrame>();
                child->name = xc.name;
                child->wideName = utf8ToUtf16(xc.name);
                // A failing mesh anywhere below aborts the whole tree, and loadFromFile then
                // releases what was built.
                if (!frame(xc, *child)) {
                    return false;
                }
                f.addChild(std::move(child));
            }
            return true;
        }
    } builder{makeContainer};
    ModelFrame& root = *element.root;
    if (!builder.frame(scene.root, root)) {
        return false;
    }

    for (const XAnimationSet& xs : scene.animationSets) {
        auto set = std::make_unique<ModelFrame>();
        // Animation sets become flagged children of the root, and each of their animations a child
        // of its set.
        set->animationFrame = true;
        set->name = xs.name;
        set->wideName = utf8ToUtf16(xs.name);
        ModelFrame* setFrame = set.get();
        root.addChild(std::move(set));
        element.animationSets.push_back(setFrame);
        for (const XAnimation& xa : xs.animations) {
            auto anim = std::make_unique<ModelFrame>();
            anim->animationFrame = true;
            anim->name = xa.name;
            anim->wideName = utf8ToUtf16(xa.name);
            anim->parent = setFrame;
            if (!xa.frameName.empty()) {
                // The target is looked up by name from the root. A missing frame fails the load;
                // an empty name leaves frameToAnimate null.
                anim->frameToAnimate = root.findFrame(xa.frameName);
                if (!anim->frameToAnimate) {
                    gLog.log(1, u"SkinnedMeshModel: no frame [%s] to animate",
                             utf8ToUtf16(xa.frameName));
                    return false;
                }
            }
            anim->rotationKeys = xa.rotations;
            anim->scaleKeys = xa.scales;
            anim->positionKeys = xa.positions;
            anim->matrixKeys = xa.matrices;
            anim->lastKeyTime = xa.lastKeyTime;
            // The set ends at its longest animation's last key, and advanceTime clamps a
            // once-played set there.
            setFrame->lastKeyTime = std::max(setFrame->lastKeyTime, xa.lastKeyTime);
            // Pushed to the front of the element's animated list, which advanceTime walks each
            // frame.
            anim->nextAnimated = element.animatedHead;
            element.animatedHead = anim.get();
            setFrame->addChild(std::move(anim));
        }
        // The index comes from the set's name; advanceTime compares it with the current animation.
        setFrame->setAnimationIndex(animationIndexOf(xs.name));
    }
    return true;
}

// Runs after the whole tree is built, because a bone name may refer to any frame in it.
bool SkinnedMeshModel::bindBones(DrawElement& element) {
    struct Binder {
        ModelFrame& root;
        bool frame(ModelFrame& f) {
            for (MeshContainer* c = f.containers.get(); c; c = c->next.get()) {
                c->boneFrames.assign(c->boneNames.size(), nullptr);
                for (size_t b = 0; b < c->boneNames.size(); ++b) {
                    ModelFrame* bone = root.findFrame(c->boneNames[b]);
                    if (!bone) {
                        gLog.log(1, u"SkinnedMeshModel: bone [%s] names no frame",
                                 utf8ToUtf16(c->boneNames[b]));
                        return false;
                    }
                    // Stores a pointer to the bone frame's combined matrix, so skinning always
                    // reads what updateFrames last wrote. The pointer lives as long as the frame
                    // stays in the tree.
                    c->boneFrames[b] = &bone->matCombined;
                }
            }
            for (ModelFrame* child = f.child.get(); child; child = child->sibling.get()) {
                if (!frame(*child)) {
                    return false;
                }
            }
            return true;
        }
    } binder{*element.root};
    return binder.frame(*element.root);
}

void SkinnedMeshModel::generateSkinnedMesh(MeshContainer& container) {
    const MeshData& data = container.mesh.data();
    // The packed upload buffer is zeroed at vertices × stride bytes; drawMeshContainer refills it
    // each draw.
    container.packed.assign(data.vertices.size() * data.vertexStride(), 0);
    // Every bone matrix restarts as identity, and the shared list is resized to the current
    // maxBones_.
    boneMatrices_.assign(maxBones_, Mat4::identity());
    // Marking the container software makes skinContainer skip regeneration while method_ is
    // software too.
    container.method = kSkinMethodSoftware;
}

// Releases each mesh's device buffers and textures but keeps the frame tree.
void SkinnedMeshModel::releaseElement(DrawElement& element) {
    struct Releaser {
        gfx::Device* device;
        void frame(ModelFrame& f) {
            for (MeshContainer* c = f.containers.get(); c; c = c->next.get()) {
                c->mesh.release();
                if (device) {
                    // Texture ids are zeroed after release, so a second call frees nothing twice;
                    // without a device they stay as they are.
                    for (gfx::TextureId& t : c->textures) {
                        if (t != 0) {
                            device->releaseTexture(t);
                        }
                        t = 0;
                    }
                }
            }
            for (ModelFrame* child = f.child.get(); child; child = child->sibling.get()) {
                frame(*child);
            }
        }
    } releaser{device_};
    if (element.root) {
        releaser.frame(*element.root);
    }
}

void SkinnedMeshModel::releaseHierarchy() {
    if (deHead_) {
        releaseElement(*deHead_);
    }
    deHead_.reset();
    // These pointed into the freed tree, so they are cleared with it.
    deSelected_ = nullptr;
    frameSelected_ = nullptr;
    mcSelectedMesh_ = nullptr;
    boneMatrices_ = {};
}

void SkinnedMeshModel::updateFrames(ModelFrame& frame, const Mat4& parent) {
    // render passes the scale as the root's parent, so the root gets R × S × T, and each child
    // builds on its parent's combined matrix.
    frame.matCombined = frame.matRot * parent * frame.matTrans;
    for (ModelFrame* child = frame.child.get(); child; child = child->sibling.get()) {
        updateFrames(*child, frame.matCombined);
    }
}

void SkinnedMeshModel::skinContainer(MeshContainer& c) {
    // A container built for another method has its buffers and bone matrices rebuilt before use.
    if (c.method != method_) {
        generateSkinnedMesh(c);
    }
    // Offset × combined takes a rest vertex into the bone's space and then to its posed place.
    // Bones past the shared list's size are not updated.
    for (size_t b = 0; b < c.boneFrames.size() && b < boneMatrices_.size(); ++b) {
        boneMatrices_[b] = c.boneOffsets[b] * *c.boneFrames[b];
    }
    // Results are written into the drawable vertices; the rest copies stay untouched, so repeated
    // posing never drifts.
    std::vector<MeshVertex>& vertices = c.mesh.data().vertices;
    for (size_t v = 0; v < vertices.size(); ++v) {
        const uint32_t first = c.influenceStart[v];
        const uint32_t end = c.influenceStart[v + 1];
        if (first == end) {
            continue;  // a vertex no bone moves keeps its place
        }
        const Vec3& p = c.restPositions[v];
        const Vec3& n = c.restNormals[v];
        Vec3 pos, nor;
        for (uint32_t i = first; i < end; ++i) {
            const Mat4& m = boneMatrices_[c.influenceBones[i]];
            const float w = c.influenceWeights[i];
            // The position is a point, so row 3 adds the translation. The normal below is a
            // direction and skips it.
            pos.x += w * (p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0]);
            pos.y += w * (p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1]);
            pos.z += w * (p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
            nor.x += w * (n.x * m[0][0] + n.y * m[1][0] + n.z * m[2][0]);
            nor.y += w * (n.x * m[0][1] + n.y * m[1][1] + n.z * m[2][1]);
            nor.z += w * (n.x * m[0][2] + n.y * m[1][2] + n.z * m[2][2]);
        }
        // The base scale shrinks the normals with the points; lighting wants unit normals.
        const float length = std::sqrt(nor.x * nor.x + nor.y * nor.y + nor.z * nor.z);
        // A zero-length normal is left as the zero vector rather than divided by zero.
        if (length > 0) {
            nor *= 1.0f / length;
        }
        vertices[v].position = pos;
        vertices[v].normal = nor;
    }
}

void SkinnedMeshModel::skinMeshes() {
    struct Walker {
        SkinnedMeshModel& model;
        void frame(ModelFrame& f) {
            for (MeshContainer* c = f.containers.get(); c; c = c->next.get()) {
                if (c->skinned()) {
                    model.skinContainer(*c);
                }
            }
            for (ModelFrame* child = f.child.get(); child; child = child->sibling.get()) {
                frame(*child);
            }
        }
    } walker{*this};
    // Only the selected element is posed, and nothing happens before a model has loaded.
    if (deSelected_) {
        walker.frame(*deSelected_->root);
    }
}

gfx::Result SkinnedMeshModel::drawMeshContainer(MeshContainer& c) {
    const MeshData& data = c.mesh.data();
    if (c.skinned()) {
        skinContainer(c);
        // Skinned positions already include the frame and scale matrices, so the world transform
        // drawFrames set is replaced with identity.
        device_->setTransform(gfx::TransformKind::World, toDevice(Mat4::identity()));
        // The whole packed buffer is uploaded at offset 0, and only when the mesh has a device
        // buffer.
        if (c.mesh.vertexBuffer() != 0 && !c.packed.empty()) {
            packInto(data, c.packed);
            device_->writeBuffer(c.mesh.vertexBuffer(), 0, c.packed.data(),
                                 uint32_t(c.packed.size()));
        }
        for (const MeshSubset& subset : data.subsets) {
            const uint32_t id = subset.attributeId;
            // A subset whose id has no material keeps whatever material and texture were last set.
            if (id < c.materials.size()) {
                device_->setMaterial(toDeviceMaterial(c.materials[id]));
                device_->setTexture(0, c.textures[id]);
            }
            const gfx::Result result = c.mesh.drawSubset(id);
            // A negative result is a failure; it stops this container and is passed up through
            // drawFrames.
            if (result < 0) {
                return result;
            }
            facesDrawn_ += subset.faceCount;
        }
        return gfx::kOk;
    }
    for (uint32_t i = 0; i < c.attributeGroups; ++i) {
        device_->setMaterial(toDeviceMaterial(c.materials[i]));
        device_->setTexture(0, c.textures[i]);
        const gfx::Result result = c.mesh.drawSubset(i);
        if (result < 0) {
            return result;
        }
        // Faces are counted only for ids that have a subset.
        if (const MeshSubset* subset = data.findSubset(i)) {
            facesDrawn_ += subset->faceCount;
        }
    }
    return gfx::kOk;
}

// Draws depth first: a frame's containers, then each child in sibling order. The world transform
// is set only for frames that hold meshes.
gfx::Result SkinnedMeshModel::drawFrames(ModelFrame& frame) {
    if (frame.containers) {
        device_->setTransform(gfx::TransformKind::World, toDevice(frame.matCombined));
        for (MeshContainer* c = frame.containers.get(); c; c = c->next.get()) {
            const gfx::Result result = drawMeshContainer(*c);
            if (result < 0) {
                return result;
            }
        }
    }
    for (ModelFrame* child = frame.child.get(); child; child = child->sibling.get()) {
        const gfx::Result result = drawFrames(*child);
        if (result < 0) {
            return result;
        }
    }
    return gfx::kOk;
}

gfx::Result SkinnedMeshModel::render(const Mat4& rotation, const Mat4& translationMatrix) {
    // Reset before the early return, so facesDrawn reads 0 when there is no device or model.
    facesDrawn_ = 0;
    if (!device_ || !deHead_) {
        return gfx::kOk;
    }
    DrawElement& element = *deHead_;
    // The caller's rotation replaces the root's matRot for this frame and later ones.
    element.root->matRot = rotation;
    element.root->matTrans = translationMatrix;
    // For example, frog.x at modelScale 2 draws at 0.4 × 2 = 0.8.
    const float scale = baseScale() * modelScale_;
    updateFrames(*element.root, scaling(scale));
    const gfx::Result result = drawFrames(*element.root);
    if (result < 0) {
        return result;
    }
    // Light 0 is switched on after the model draws, and a failure to do so gives kFail.
    return device_->lightEnable(0, true) ? gfx::kOk : gfx::kFail;
}

void SkinnedMeshModel::dumpToLog() const {
    const std::u16string_view dashes = u"---------------------------------------------";
    gLog.log(1, dashes);
    gLog.log(1, u"SkinnedMeshModel::dumpToLog  start");
    gLog.log(1, dashes);
    gLog.log(1, u"this [0x%x]", pointerBits(this));
    gLog.log(1, u"xFilename = [%ls]", xFilename_);
    gLog.log(1, u"m_szPath = [%ls]", path_);
    gLog.log(1, u"m_method = [%d]", method_);
    gLog.log(1, u"m_dwFVF = [%d]", int32_t(fvf_));
    // The capabilities pointer is printed as a signed decimal of its low 32 bits.
    gLog.log(1, u"m_d3dCaps = [%d]", int32_t(pointerBits(caps_)));
    gLog.log(1, u"m_pdeHead = [0x%x]", pointerBits(deHead_.get()));
    gLog.log(1, u"m_pdeSelected = [0x%x]", pointerBits(deSelected_));
    gLog.log(1, u"m_pframeSelected = [0x%x]", pointerBits(frameSelected_));
    gLog.log(1, u"m_pmcSelectedMesh = [0x%x]", pointerBits(mcSelectedMesh_));
    gLog.log(1, u"xCurAnim = [%d]", xCurAnim_);
    gLog.log(1, dashes);
    gLog.log(1, u"SkinnedMeshModel::dumpToLog  end");
    gLog.log(1, dashes);
}

PooledModelFactory makeSkinnedModelFactory(ResourceManager& resources) {
    // The manager is captured by reference and must outlive the factory. Its textures folder is
    // read anew for each model made.
    return [&resources]() -> std::unique_ptr<PooledModel> {
        auto model = std::make_unique<SkinnedMeshModel>();
        model->setTexturesFolder(resources.getTexturesFolder());
        return model;
    };
}

}  // namespace qv::scene
