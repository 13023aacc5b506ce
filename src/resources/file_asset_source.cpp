// Textures and meshes read from their files: images decoded into A8R8G8B8 textures with their
// whole mip chain, .x files read into optimised static meshes.
#include <memory>

#include "platform/gfx/device.h"
#include "platform/image/image.h"
#include "platform/xfile/mesh_data.h"
#include "resources/resource_manager.h"

namespace {

// The next mip level: each pixel the average of up to four, channel by channel.
qv::Image halve(const qv::Image& image) {
    qv::Image out;
    // Each side halves with integer division but stays at least 1: width 5 gives 2, and width 1
    // stays 1.
    out.width = std::max(1u, image.width / 2);
    out.height = std::max(1u, image.height / 2);
    out.pixels.resize(size_t(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y) {
        for (uint32_t x = 0; x < out.width; ++x) {
            // Clamping keeps the source reads in range. At source width 1, x0 and x1 are both 0,
            // so the same pixel counts twice.
            const uint32_t x0 = std::min(2 * x, image.width - 1);
            const uint32_t x1 = std::min(2 * x + 1, image.width - 1);
            const uint32_t y0 = std::min(2 * y, image.height - 1);
            const uint32_t y1 = std::min(2 * y + 1, image.height - 1);
            const uint32_t samples[4] = {image.at(x0, y0), image.at(x1, y0), image.at(x0, y1),
                                         image.at(x1, y1)};
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t sample : samples) {
                    sum += (sample >> shift) & 0xFF;
                }
                // Each of the four bytes, alpha included, is averaged on its own, and adding 2
                // rounds to nearest: 1, 2, 2 and 2 sum to 7, and 9 / 4 gives 2.
                pixel |= ((sum + 2) / 4) << shift;
            }
            out.pixels[size_t(y) * out.width + x] = pixel;
        }
    }
    return out;
}

class FileAssetSource : public AssetSource {
public:
    qv::gfx::TextureId loadTexture(qv::gfx::Device& device, const std::string& path,
                                   std::string& error) override {
        qv::Image image;
        if (!qv::loadImageFile(path, image, error)) {
            return 0;
        }
        const qv::gfx::TextureId texture =
            device.createTexture(image.width, image.height, 0, qv::gfx::Format::A8R8G8B8);
        if (texture == 0) {
            error = path + ": the device made no texture";
            return 0;
        }
        const uint32_t levels = device.textureLevelCount(texture);
        for (uint32_t level = 0; level < levels; ++level) {
            if (level > 0) {
                image = halve(image);
            }
            if (!device.writeTexture(texture, level, image.pixels.data(),
                                     uint32_t(image.pixels.size() * sizeof(uint32_t)))) {
                // On a failed write the texture is released, so no half-filled texture is left
                // behind and 0 signals failure.
                device.releaseTexture(texture);
                error = path + ": the texture could not be filled";
                return 0;
            }
        }
        return texture;
    }

    bool loadMesh(const std::string& path, std::shared_ptr<const qv::MeshData>& out,
                  std::vector<std::string>& materialTextures, std::string& error) override {
        auto mesh = std::make_shared<qv::MeshData>();
        if (!qv::loadStaticMeshFile(path, *mesh, error)) {
            return false;
        }
        materialTextures.clear();
        // One entry per material in material order, empty names included, so indices match the
        // mesh's material indices.
        for (const qv::XMaterial& material : mesh->materials) {
            materialTextures.push_back(material.textureFile);
        }
        // The output is set only when loading succeeds.
        out = std::move(mesh);
        return true;
    }
};

}  // namespace

std::unique_ptr<AssetSource> makeFileAssetSource() {
    return std::make_unique<FileAssetSource>();
}
