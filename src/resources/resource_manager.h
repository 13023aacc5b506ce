// The one service through which the program finds its data folders and shares device
// resources: textures and meshes cached by file name, pooled character and frog models, the
// card and large-quad vertex buffers, and the localized texts over the resource package.
//
// Threads: the window thread, the framework's loading thread and the table-loading thread call
// it; every cache, pool, buffer and folder-setup operation runs under one re-entrant lock.
// Drawing reads textureAt()/meshAt() by index without the lock while a loader appends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"
#include "resources/append_only_list.h"
#include "resources/pooled_model.h"

namespace qv {
struct MeshData;
namespace gfx {
class Device;
}
}  // namespace qv

struct TextureEntry {
    qv::gfx::TextureId texture = 0;
    std::u16string fileName;  // as the caller gave it, without folder
};

struct MeshEntry {
    // The optimised mesh with its materials, one per attribute id, as the file gave them.
    std::shared_ptr<const qv::MeshData> mesh;
    // One per material: the texture-cache index of its texture, or -1.
    std::vector<int32_t> textureIndices;
    uint32_t materialCount = 0;
    std::u16string fileName;
};

// Where textures and meshes come from: files by default; tests count or replace the loads.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // A texture made on the device from an image file; 0 with the reason in error on failure.
    virtual qv::gfx::TextureId loadTexture(qv::gfx::Device& device, const std::string& path,
                                           std::string& error) = 0;
    // A static mesh from a .x file, optimised, with each material's texture file name (empty
    // for none) in material order; false with the reason in error on failure.
    virtual bool loadMesh(const std::string& path, std::shared_ptr<const qv::MeshData>& out,
                          std::vector<std::string>& materialTextures, std::string& error) = 0;
};
std::unique_ptr<AssetSource> makeFileAssetSource();

// The vertex of both fixed buffers: position, normal, one texture coordinate pair.
struct CardVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
inline constexpr uint32_t kCardVertexFormat = 0x002 | 0x010 | 0x100;
extern const std::array<CardVertex, 8> kCardVertices;
extern const std::array<CardVertex, 4> kLargeQuadVertices;

inline constexpr int32_t kSkinTypeCount = 5;
// More pooled character models than this make a release evict one free model.
inline constexpr size_t kCharacterPoolLimit = 6;
// The animation set a model returned to a pool is left on.
inline constexpr int32_t kPoolAnimationSet = 7;

std::u16string getSkinModelFileName(int32_t skinType);

class ResourceManager {
public:
    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Data folders. The data folder is "data" beside the program; the screenshots, high
    // scores and news go to the writable data folder.
    void setupDataPaths();
    // The same for a program at the given path (tests place one in a temporary folder).
    void setupDataPathsFor(const std::string& programPath);
    void loadLanguage();
    void loadLanguageDll(int32_t language);
    bool languageLibraryFound() const;
    void openResourceFile();

    // The device must outlive the manager, or be unset (null) before it goes; a change of
    // device gives the pooled models' device objects back to the old one.
    void setDevice(qv::gfx::Device* device, const qv::gfx::DeviceCaps* caps);
    void setAssetSource(std::unique_ptr<AssetSource> source);
    void setModelFactory(PooledModelFactory factory);

    // Caches by exact name; -1 (with a log line) on failure, nothing cached.
    int32_t fetchTextureIndex(const std::u16string& fileName);
    int32_t loadXMeshResource(const std::u16string& fileName);
    size_t textureCount() const { return textures_.size(); }
    size_t meshCount() const { return meshes_.size(); }
    const TextureEntry& textureAt(size_t index) const { return textures_[index]; }
    const MeshEntry& meshAt(size_t index) const { return meshes_[index]; }

    void createCardVertexBuffer();
    void createLargeQuadVertexBuffer();
    qv::gfx::VertexBufferId cardVertexBuffer() const { return cardVertexBuffer_; }
    qv::gfx::VertexBufferId largeQuadVertexBuffer() const { return largeQuadVertexBuffer_; }

    // Pools: a lent model stays owned here; releasing one not lent, or null, is ignored.
    PooledModel* acquireCharacterModel(int32_t skinType);
    void releaseCharacterModel(PooledModel*& model);
    PooledModel* acquireFrogModel();
    void releaseFrogModel(PooledModel*& model);
    int32_t characterModelCount(int32_t skinType) const;
    size_t freeCharacterModelCount() const;
    size_t freeFrogModelCount() const;
    // Deletes every pooled model, lent or free, so that none outlives the device it was made
    // on; nothing may still hold one.
    void dropModels();

    // Device reset: invalidate empties the caches and releases the model hierarchies;
    // restore reloads the models.
    void restoreModels();
    void invalidateModels();
    void releaseAll();

    std::u16string getTexturesFolder() const;
    // The path of a file in the textures folder, found whatever the case of its name; empty
    // (logged) for a name longer than the system allows.
    std::string texturePath(const std::u16string& fileName) const;
    // True when the name is a plain file name (no folder in it) of a regular file in the
    // textures folder, whatever the case of its name: a name taken from the settings is
    // checked with it before anything is drawn with it.
    bool hasTextureFile(const std::u16string& fileName) const;
    std::u16string getXFilesFolder() const;
    std::u16string getMusicFolder() const;
    std::u16string getScreenshotsFolder() const;
    std::u16string getLanguageDllFolder() const;
    std::u16string getResourcesFolder() const;
    void setXFilesFolder(const std::u16string& folder);
    void setTexturesFolder(const std::u16string& folder);
    void setMusicFolder(const std::u16string& folder);
    void setScreenshotsFolder(const std::u16string& folder);
    void setLanguageDllFolder(const std::u16string& folder);

    // Writes "cfgWindowWidth" and "cfgWindowHeight" to the settings when they exist.
    void saveWindowSize(int32_t width, int32_t height);

    // Localized texts of the active language table.
    const std::u16string& getText(std::u16string_view key) const;
    std::u16string getRankText(uint32_t rank) const;
    std::u16string getSuitText(uint32_t suit) const;
    std::u16string getRankOfSuitText(int32_t rank, int32_t suit) const;
    std::u16string getDateText(int32_t month, int32_t day, int32_t year, int32_t hour,
                               int32_t minute) const;
    std::u16string getGameTypeName(int32_t gameType) const;

private:
    // Folder + name, the file found whatever the case of its name; empty (logged) for a name
    // longer than the system allows.
    std::string filePath(const std::u16string& folder, const std::u16string& name) const;
    std::unique_ptr<PooledModel> makeModel(const std::u16string& fileName, int32_t skinType);
    void reloadModel(PooledModel& model);
    void evictCharacterModel();

    mutable std::recursive_mutex lock_;
    qv::gfx::Device* device_ = nullptr;
    const qv::gfx::DeviceCaps* deviceCaps_ = nullptr;
    std::unique_ptr<AssetSource> assets_;
    PooledModelFactory modelFactory_;

    qv::AppendOnlyList<TextureEntry> textures_;
    qv::AppendOnlyList<MeshEntry> meshes_;
    qv::gfx::VertexBufferId cardVertexBuffer_ = 0;
    qv::gfx::VertexBufferId largeQuadVertexBuffer_ = 0;

    // Folders end with "/"; set once at start-up, before other threads read them.
    std::u16string xFilesFolder_;
    std::u16string texturesFolder_;
    std::u16string musicFolder_;
    std::u16string screenshotsFolder_;
    std::u16string languageDllFolder_;
    std::u16string resourcesFolder_;
    bool languageLibraryFound_ = false;

    std::vector<std::unique_ptr<PooledModel>> freeCharacterModels_;
    std::vector<std::unique_ptr<PooledModel>> usedCharacterModels_;
    std::array<int32_t, kSkinTypeCount> characterModelCount_{};
    std::vector<std::unique_ptr<PooledModel>> freeFrogModels_;
    std::vector<std::unique_ptr<PooledModel>> usedFrogModels_;
};

extern ResourceManager gResourceManager;
