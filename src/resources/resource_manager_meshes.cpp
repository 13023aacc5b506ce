// The resource manager's mesh cache: .x meshes by exact name, each material's texture fetched
// through the texture cache.
#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/text.h"
#include "resources/resource_manager.h"

// The cache is searched by exact name before the disk is touched, so a repeated call costs only a
// scan of the cache.
int32_t ResourceManager::loadXMeshResource(const std::u16string& fileName) {
    std::lock_guard guard(lock_);
    gDebugLog.write(u" ResourceManager::loadXMeshResource enter [" + fileName + u"]");
    const size_t count = meshes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (meshes_[i].fileName == fileName) {
            gDebugLog.write(u" ResourceManager::loadXMeshResource exit2");
            return int32_t(i);
        }
    }
    const std::string path = filePath(xFilesFolder_, fileName);
    if (path.empty()) {
        return -1;
    }
    MeshEntry entry;
    std::vector<std::string> materialTextures;
    // Logged only when no asset source is set, since loadMesh is then not called.
    std::string error = "no mesh reader";
    if (!assets_ || !assets_->loadMesh(path, entry.mesh, materialTextures, error)) {
        gLog.log(1, u"Could not load mesh [%ls]", qv::utf8ToUtf16(path));
        gLog.log(1, u"%s", qv::utf8ToUtf16(error));
        return -1;
    }
    entry.fileName = fileName;
    entry.materialCount = static_cast<uint32_t>(materialTextures.size());
    entry.textureIndices.reserve(entry.materialCount);
    // Each material's texture goes through fetchTextureIndex, which takes the same recursive lock
    // again. An empty name, or a texture that fails to load, gives -1, and the mesh is still
    // cached.
    for (const std::string& texture : materialTextures) {
        entry.textureIndices.push_back(
            texture.empty() ? -1 : fetchTextureIndex(qv::utf8ToUtf16(texture)));
    }
    // On a full cache the mesh is dropped, but the textures fetched for it stay cached.
    const long index = meshes_.append(std::move(entry));
    if (index < 0) {
        gLog.log(1, u"Could not load mesh [%ls]: the mesh cache is full", qv::utf8ToUtf16(path));
        return -1;
    }
    // No device is needed to load a mesh, so the memory line reads 0 when there is none.
    const uint64_t memory = device_ != nullptr ? device_->availableTextureMemory() : 0;
    gDebugLog.write(u" ResourceManager::loadXMeshResource exit after loading [" + fileName +
                    u"] GetAvailableTextureMem =" + qv::utf8ToUtf16(std::to_string(memory)));
    return int32_t(index);
}
