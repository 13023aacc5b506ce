// Fonts over a recording device: the resource manager's textures folder is a fresh temporary
// folder (bitmap fonts' metrics are written there by the tests) or the generated data folder
// (the sans faces), textures come from a stand-in source that makes one for any name, and the
// main log is captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "support/temp_home.h"

namespace fonttest {

// Any texture name gives a 64x64 texture, unless the source is told to fail.
class StandInTextures : public AssetSource {
public:
    explicit StandInTextures(bool fail) : fail_(fail) {}
    qv::gfx::TextureId loadTexture(qv::gfx::Device& device, const std::string&,
                                   std::string& error) override {
        if (fail_) {
            error = "no such texture";
            return 0;
        }
        return device.createTexture(64, 64, 1, qv::gfx::Format::A8R8G8B8);
    }
    bool loadMesh(const std::string&, std::shared_ptr<const qv::MeshData>&,
                  std::vector<std::string>&, std::string& error) override {
        error = "no meshes here";
        return false;
    }

private:
    bool fail_;
};

// The corner of each glyph quad a draw holds: vertex 1 of six is the top-left one.
struct QuadCorner {
    float x, y;
};

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        makeDevice(qv::gfx::RecordingSystem().caps());
        useFolder(home.path() + "/");
    }
    void TearDown() override {
        fonts.clear();
        manager.reset();
        device.reset();
    }

    void makeDevice(const qv::gfx::DeviceCaps& caps, int fakeLostFrames = 0,
                    bool failTextures = false) {
        fonts.clear();
        manager.reset();
        device.reset();
        auto owned = std::make_unique<qv::gfx::RecordingBackend>();
        backend = owned.get();
        qv::gfx::PresentParams params;
        params.backBufferWidth = 256;
        params.backBufferHeight = 256;
        device = std::make_unique<qv::gfx::Device>(std::move(owned), params, caps, fakeLostFrames);
        manager = std::make_unique<ResourceManager>();
        manager->setDevice(device.get(), &device->caps());
        manager->setAssetSource(std::make_unique<StandInTextures>(failTextures));
    }
    void useFolder(const std::string& folder) {
        manager->setTexturesFolder(qv::utf8ToUtf16(folder));
    }
    static std::string dataFolder() { return std::string(QV_DATA_FOLDER) + "/"; }

    // A font made ready to draw: constructed, initialised and restored on the device.
    CD3DFont& gdiFont(uint32_t points, uint32_t flags) {
        useFolder(dataFolder());
        fonts.push_back(std::make_unique<CD3DFont>(u"Arial", points, flags));
        return ready(*fonts.back());
    }
    CD3DFont& bitmapFont(const std::u16string& texture, const std::string& metricsFile) {
        fonts.push_back(
            std::make_unique<CD3DFont>(texture, qv::utf8ToUtf16(home.path() + "/" + metricsFile)));
        return ready(*fonts.back());
    }
    CD3DFont& ready(CD3DFont& font) {
        font.setResourceManager(manager.get());
        EXPECT_EQ(font.InitDeviceObjects(device.get()), 0);
        EXPECT_EQ(font.RestoreDeviceObjects(), 0);
        backend->takeEvents();
        return font;
    }

    // Writes a metrics file: the four header lines, then the glyph lines as given.
    void writeMetrics(const std::string& name, const std::string& glyphLines,
                      const std::string& size = "64\n32\n") {
        qvtest::writeFile(home.file(name), "font\n" + size + "columns\n" + glyphLines);
    }

    std::vector<qv::gfx::RecordedDraw> takeDraws() {
        std::vector<qv::gfx::RecordedDraw> draws = backend->draws();
        backend->takeEvents();
        return draws;
    }
    static std::vector<QuadCorner> corners(const std::vector<qv::gfx::RecordedDraw>& draws) {
        std::vector<QuadCorner> out;
        for (const auto& draw : draws) {
            for (uint32_t v = 1; v < draw.call.vertexCount; v += 6) {
                out.push_back({draw.vertexFloat(v, 0), draw.vertexFloat(v, 4)});
            }
        }
        return out;
    }
    std::string log() const { return qvtest::readFile(home.file("Log1.txt")); }

    qvtest::TempHome home;
    std::unique_ptr<qv::gfx::Device> device;
    qv::gfx::RecordingBackend* backend = nullptr;
    std::unique_ptr<ResourceManager> manager;
    std::vector<std::unique_ptr<CD3DFont>> fonts;
};

}  // namespace fonttest
