// The asset source of a build without the image and .x readers: every load fails with a
// reason, so the caches stay empty and the program still runs.
#include "resources/resource_manager.h"

namespace {

class MissingFileReaders : public AssetSource {
public:
    qv::gfx::TextureId loadTexture(qv::gfx::Device&, const std::string& path,
                                   std::string& error) override {
        error = path + ": this build has no image reader";
        return 0;
    }
    bool loadMesh(const std::string& path, std::shared_ptr<const qv::MeshData>&,
                  std::vector<std::string>&, std::string& error) override {
        error = path + ": this build has no .x reader";
        return false;
    }
};

}  // namespace

std::unique_ptr<AssetSource> makeFileAssetSource() {
    return std::make_unique<MissingFileReaders>();
}
