// The resource manager's folders, texture cache, fixed vertex buffers, device reset and
// window-size setting. Meshes, model pools and texts are in resource_manager_*.cpp.
#include "resources/resource_manager.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "foundation/log.h"
#include "foundation/resources.h"
#include "model/high_score_file.h"
#include "net/session/news_manager.h"
#include "platform/folders.h"
#include "platform/gfx/device.h"
#include "platform/settings_file.h"
#include "platform/text.h"

// The manager shared by the whole program; a CLIAvatar given no manager uses this one.
ResourceManager gResourceManager;

// A 50 by 80 card in the x-z plane (x from -25 to 25, z from -40 to 40), four vertices per side.
// Texture coordinates stop 0.0005 short of each edge, and the back lies 0.001 below the face so
// the two sides do not share a plane.
const std::array<CardVertex, 8> kCardVertices = {{
    // The face, facing up.
    {-25, 0, -40, 0, 1, 0, 0.0005f, 0.9995f},
    {-25, 0, 40, 0, 1, 0, 0.0005f, 0.0005f},
    {25, 0, -40, 0, 1, 0, 0.9995f, 0.9995f},
    {25, 0, 40, 0, 1, 0, 0.9995f, 0.0005f},
    // The back, facing down and running from +x to -x so that it faces outwards too.
    {25, -0.001f, -40, 0, -1, 0, 0.0005f, 0.9995f},
    {25, -0.001f, 40, 0, -1, 0, 0.0005f, 0.0005f},
    {-25, -0.001f, -40, 0, -1, 0, 0.9995f, 0.9995f},
    {-25, -0.001f, 40, 0, -1, 0, 0.9995f, 0.0005f},
}};

// The layout of the card's face at 125 by 210 (x from -62.5 to 62.5, z from -105 to 105), with one
// side only.
const std::array<CardVertex, 4> kLargeQuadVertices = {{
    {-62.5f, 0, -105, 0, 1, 0, 0.0005f, 0.9995f},
    {-62.5f, 0, 105, 0, 1, 0, 0.0005f, 0.0005f},
    {62.5f, 0, -105, 0, 1, 0, 0.9995f, 0.9995f},
    {62.5f, 0, 105, 0, 1, 0, 0.9995f, 0.0005f},
}};

namespace {

// Indexed by the language number given to loadLanguageDll; loadLanguage asks for index 0.
constexpr std::u16string_view kLanguageLibraries[] = {u"language_en.dll", u"language_sp.dll"};

// Folds only ASCII A-Z, so other letters must match exactly. Names of different lengths never
// match, because std::equal given both ranges compares their lengths.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The name of the entry in the folder whose name matches ignoring case, the given name itself
// when it exists as spelled or nothing matches.
std::string findIgnoringCase(const std::string& folder, const std::string& name) {
    // A name with a folder in it is returned unchanged, so only the last folder is ever searched
    // and a subfolder spelled in another case is not found. A name that exists as spelled skips
    // the folder scan.
    if (name.find('/') != std::string::npos || qv::pathExists(folder + name)) {
        return name;
    }
    // An empty folder means the working directory, which is where filePath's join of an empty
    // folder and the name points.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return name;
    }
    std::string found = name;
    // The first entry readdir gives wins, so with two files that differ only in case, either may
    // be picked.
    while (const dirent* entry = readdir(dir)) {
        if (sameIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// An empty folder stays empty, so names joined to it are relative to the working directory.
std::u16string withSlash(std::u16string folder) {
    if (!folder.empty() && folder.back() != u'/') {
        folder += u'/';
    }
    return folder;
}

}  // namespace

// The readers come from makeFileAssetSource; setAssetSource replaces them.
ResourceManager::ResourceManager() : assets_(makeFileAssetSource()) {}

// Only free character models are taken off the per-type counts here. Lent models stay in their
// lists and are destroyed with them, after releaseAll has given back the textures and buffers.
ResourceManager::~ResourceManager() {
    std::lock_guard guard(lock_);
    for (auto& model : freeCharacterModels_) {
        if (model->skinType() >= 0 && model->skinType() < kSkinTypeCount) {
            --characterModelCount_[model->skinType()];
        }
        model->releaseHierarchy();
    }
    freeCharacterModels_.clear();
    for (auto& model : freeFrogModels_) {
        model->releaseHierarchy();
    }
    freeFrogModels_.clear();
    releaseAll();
}

void ResourceManager::setupDataPaths() {
    std::error_code error;
    // On Linux this link names the running program. On failure the error is logged and an empty
    // path is passed on.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        gLog.log(1, u"ResourceManager: the program's own path is unknown (%s)",
                 qv::utf8ToUtf16(error.message()));
    }
    setupDataPathsFor(error ? std::string() : program.string());
}

void ResourceManager::setupDataPathsFor(const std::string& programPath) {
    std::lock_guard guard(lock_);
    // For "/opt/qv/game" the program folder is "/opt/qv" and the data folder "/opt/qv/data"; a
    // bare name such as "game" has no parent, so "./data" is tried.
    const std::string programFolder = std::filesystem::path(programPath).parent_path().string();
    const std::string data = (programFolder.empty() ? std::string(".") : programFolder) + "/data";
    std::error_code error;
    std::u16string folder;
    // An unknown program path goes straight to the relative fallback and its log line, without
    // checking for a data folder.
    if (!programPath.empty() && std::filesystem::is_directory(data, error)) {
        folder = qv::utf8ToUtf16(data + "/");
    } else {
        // Development runs start from the build folder, which holds the generated data.
        folder = u"data/";
        gLog.log(1, u"ResourceManager: no data folder [%s]; using [%ls]", qv::utf8ToUtf16(data),
                 folder);
    }
    // Meshes, textures, music and language libraries share one folder, and each setter adds the
    // trailing slash.
    setXFilesFolder(folder);
    setTexturesFolder(folder);
    setMusicFolder(folder);
    setLanguageDllFolder(folder);
    // Set directly, because both branches already end the folder with "/".
    resourcesFolder_ = folder;

    // What the player writes goes to the writable data folder, never beside the program.
    const std::u16string writable = qv::utf8ToUtf16(qv::dataFolder());
    // Only the screenshots folder gets a trailing slash added here; the news manager and the
    // high-score file receive the folder as qv::dataFolder gives it.
    setScreenshotsFolder(writable);
    gNewsManager.setFolder(writable);
    // Skipped when the high-score file object does not exist yet.
    if (gHighScoreFile != nullptr) {
        gHighScoreFile->setFolder(writable);
    }
}

void ResourceManager::loadLanguage() {
    loadLanguageDll(0);
}

void ResourceManager::loadLanguageDll(int32_t language) {
    std::lock_guard guard(lock_);
    // An index out of range returns before the flag is touched, so the result of an earlier call
    // stands.
    if (language < 0 || language >= int32_t(std::size(kLanguageLibraries))) {
        return;
    }
    // Nothing reads the library, so it is never loaded as code; only its presence is noted.
    const std::u16string name(kLanguageLibraries[language]);
    const std::string path = filePath(languageDllFolder_, name);
    // A name too long for the system gives an empty path and so counts as not found.
    languageLibraryFound_ = !path.empty() && qv::pathExists(path);
}

bool ResourceManager::languageLibraryFound() const {
    std::lock_guard guard(lock_);
    return languageLibraryFound_;
}

// Reads resourcesFolder_ without the lock, relying on the folders being set at start-up before
// other threads read them.
void ResourceManager::openResourceFile() {
    ::openResourceFile(qv::utf16ToUtf8(resourcesFolder_));
}

void ResourceManager::setDevice(qv::gfx::Device* device, const qv::gfx::DeviceCaps* caps) {
    std::lock_guard guard(lock_);
    // Setting the first device, or the same one again, releases nothing. Switching from one device
    // to another releases the hierarchies, and so does setting null.
    if (device_ != nullptr && device != device_) {
        // The pooled models hold buffers of the old device: given back while it still lives,
        // made again on the new one by restoreModels.
        for (auto* list :
             {&freeCharacterModels_, &usedCharacterModels_, &freeFrogModels_, &usedFrogModels_}) {
            for (auto& model : *list) {
                model->releaseHierarchy();
            }
        }
    }
    // Each model keeps its old device pointer until restoreModels calls setDevice on it.
    device_ = device;
    deviceCaps_ = caps;
}

void ResourceManager::setAssetSource(std::unique_ptr<AssetSource> source) {
    std::lock_guard guard(lock_);
    assets_ = std::move(source);
}

void ResourceManager::setModelFactory(PooledModelFactory factory) {
    std::lock_guard guard(lock_);
    modelFactory_ = std::move(factory);
}

std::string ResourceManager::filePath(const std::u16string& folder,
                                      const std::u16string& name) const {
    // Both parts go to UTF-8 and native separators first, so the limits below are checked in
    // bytes. For example, "tex/a.png" has a last part of 5 bytes, which is checked against
    // NAME_MAX.
    const std::string folder8 = qv::toNativePath(qv::utf16ToUtf8(folder));
    const std::string name8 = qv::toNativePath(qv::utf16ToUtf8(name));
    const size_t lastPart = name8.rfind('/');
    const size_t partLength =
        lastPart == std::string::npos ? name8.size() : name8.size() - lastPart - 1;
    // The total must stay below PATH_MAX, which leaves a byte for the terminating null.
    if (partLength > NAME_MAX || folder8.size() + name8.size() >= PATH_MAX) {
        gLog.log(1, u"ResourceManager: the file name [%ls] is longer than the system allows", name);
        return {};
    }
    return folder8 + findIgnoringCase(folder8, name8);
}

int32_t ResourceManager::fetchTextureIndex(const std::u16string& fileName) {
    std::lock_guard guard(lock_);
    const size_t count = textures_.size();
    // The search is by exact, case-sensitive name, so "A.png" and "a.png" become two entries even
    // when they resolve to the same file. A cached index is returned without touching the device.
    for (size_t i = 0; i < count; ++i) {
        if (textures_[i].fileName == fileName) {
            return int32_t(i);
        }
    }
    const std::string path = filePath(texturesFolder_, fileName);
    if (path.empty()) {
        return -1;
    }
    // This reason is logged only when the load is not tried because the device or the asset source
    // is missing.
    std::string error = "no drawing device";
    const qv::gfx::TextureId texture =
        device_ != nullptr && assets_ ? assets_->loadTexture(*device_, path, error) : 0;
    if (texture == 0) {
        gLog.log(1, u"fullTextureFilename=[%ls]", qv::utf8ToUtf16(path));
        gLog.log(1, u"%s", qv::utf8ToUtf16(error));
        return -1;
    }
    // A negative index means the cache is full; the new texture is given back so that it does not
    // stay on the device without an entry.
    const long index = textures_.append(TextureEntry{texture, fileName});
    if (index < 0) {
        device_->releaseTexture(texture);
        gLog.log(1, u"fullTextureFilename=[%ls]: the texture cache is full", qv::utf8ToUtf16(path));
        return -1;
    }
    gDebugLog.write(u"ResourceManager::fetchTextureIndex after loading [[" + fileName +
                    u"]] GetAvailableTextureMem =" +
                    qv::utf8ToUtf16(std::to_string(device_->availableTextureMemory())));
    // Entries are never removed one by one, so an index stays valid until releaseAll clears the
    // cache.
    return int32_t(index);
}

void ResourceManager::createCardVertexBuffer() {
    std::lock_guard guard(lock_);
    if (device_ == nullptr) {
        return;
    }
    // The new buffer is made and filled before the old one is released, so a failed creation keeps
    // the old buffer in place. With no device, nothing changes.
    const qv::gfx::VertexBufferId buffer = device_->createVertexBuffer(
        sizeof(kCardVertices), qv::gfx::usage::kWriteOnly, kCardVertexFormat);
    if (buffer == 0) {
        return;
    }
    device_->writeBuffer(buffer, 0, kCardVertices.data(), sizeof(kCardVertices));
    if (cardVertexBuffer_ != 0) {
        device_->releaseBuffer(cardVertexBuffer_);
    }
    cardVertexBuffer_ = buffer;
}

void ResourceManager::createLargeQuadVertexBuffer() {
    std::lock_guard guard(lock_);
    if (device_ == nullptr) {
        return;
    }
    // Built the same way as the card buffer, from the large-quad vertices.
    const qv::gfx::VertexBufferId buffer = device_->createVertexBuffer(
        sizeof(kLargeQuadVertices), qv::gfx::usage::kWriteOnly, kCardVertexFormat);
    if (buffer == 0) {
        return;
    }
    device_->writeBuffer(buffer, 0, kLargeQuadVertices.data(), sizeof(kLargeQuadVertices));
    if (largeQuadVertexBuffer_ != 0) {
        device_->releaseBuffer(largeQuadVertexBuffer_);
    }
    largeQuadVertexBuffer_ = buffer;
}

void ResourceManager::releaseAll() {
    std::lock_guard guard(lock_);
    // Without a device, the handles are dropped without being given back.
    if (device_ != nullptr) {
        for (size_t i = 0; i < textures_.size(); ++i) {
            device_->releaseTexture(textures_[i].texture);
        }
        if (cardVertexBuffer_ != 0) {
            device_->releaseBuffer(cardVertexBuffer_);
        }
        if (largeQuadVertexBuffer_ != 0) {
            device_->releaseBuffer(largeQuadVertexBuffer_);
        }
    }
    // Meshes hold indices into the texture cache, so both lists are cleared together, and every
    // index handed out before becomes invalid.
    textures_.clear();
    meshes_.clear();
    cardVertexBuffer_ = 0;
    largeQuadVertexBuffer_ = 0;
}

std::string ResourceManager::texturePath(const std::u16string& fileName) const {
    return filePath(texturesFolder_, fileName);
}

bool ResourceManager::hasTextureFile(const std::u16string& fileName) const {
    // A name with either kind of slash is refused before any path is built, so a settings value
    // cannot point outside the textures folder. An empty name is refused too.
    if (fileName.empty() || fileName.find_first_of(u"/\\") != std::u16string::npos) {
        return false;
    }
    const std::string path = texturePath(fileName);
    struct stat info {};
    // A failed stat (no such file), a directory or any other non-regular entry gives false.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::u16string ResourceManager::getTexturesFolder() const {
    return texturesFolder_;
}
std::u16string ResourceManager::getXFilesFolder() const {
    return xFilesFolder_;
}
std::u16string ResourceManager::getMusicFolder() const {
    return musicFolder_;
}
std::u16string ResourceManager::getScreenshotsFolder() const {
    return screenshotsFolder_;
}
std::u16string ResourceManager::getLanguageDllFolder() const {
    return languageDllFolder_;
}
std::u16string ResourceManager::getResourcesFolder() const {
    return resourcesFolder_;
}
// Each setter adds the trailing slash that filePath needs when it joins folder and name.
void ResourceManager::setXFilesFolder(const std::u16string& f) {
    xFilesFolder_ = withSlash(f);
}
void ResourceManager::setTexturesFolder(const std::u16string& f) {
    texturesFolder_ = withSlash(f);
}
void ResourceManager::setMusicFolder(const std::u16string& f) {
    musicFolder_ = withSlash(f);
}
void ResourceManager::setScreenshotsFolder(const std::u16string& f) {
    screenshotsFolder_ = withSlash(f);
}
void ResourceManager::setLanguageDllFolder(const std::u16string& f) {
    languageDllFolder_ = withSlash(f);
}

// Not under the lock, since it touches only the settings file.
void ResourceManager::saveWindowSize(int32_t width, int32_t height) {
    // The settings file stands for the settings key: when it does not exist, nothing is written.
    qv::SettingsFile settings(qv::SettingsFile::defaultPath());
    if (!settings.exists()) {
        return;
    }
    settings.writeValue(u"cfgWindowWidth", qv::utf8ToUtf16(std::to_string(width)));
    settings.writeValue(u"cfgWindowHeight", qv::utf8ToUtf16(std::to_string(height)));
}
