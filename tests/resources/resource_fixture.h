// A resource manager over a recording device, its folders in a fresh temporary home, with the
// loads counted and the main log captured.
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
#include "support/temp_home.h"

namespace qvtest {

// Hands every load to the file loader and counts it.
class CountingSource : public AssetSource {
public:
    // The counters are borrowed from the fixture, which must outlive this source.
    explicit CountingSource(int& textureLoads, int& meshLoads)
        : textureLoads_(textureLoads), meshLoads_(meshLoads) {}
    qv::gfx::TextureId loadTexture(qv::gfx::Device& device, const std::string& path,
                                   std::string& error) override {
        ++textureLoads_;
        // The count goes up before the load is tried, so failed loads count too.
        return files_->loadTexture(device, path, error);
    }
    bool loadMesh(const std::string& path, std::shared_ptr<const qv::MeshData>& out,
                  std::vector<std::string>& materialTextures, std::string& error) override {
        ++meshLoads_;
        return files_->loadMesh(path, out, materialTextures, error);
    }

private:
    // Each source owns its own file loader and passes every call through to it.
    std::unique_ptr<AssetSource> files_ = makeFileAssetSource();
    int& textureLoads_;
    int& meshLoads_;
};

class ResourceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qv::gfx::PresentParams params;
        // A small 64x64 back buffer is enough for these tests.
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        device = system.createDevice(params);
        ASSERT_NE(device, nullptr);
        // Opened as "Log", and read back through log() as "Log1.txt".
        ASSERT_TRUE(gLog.openAt(home.file("Log")));
        manager = std::make_unique<ResourceManager>();
        manager->setDevice(device.get(), &device->caps());
        // Replaces the manager's default source, so each texture and mesh load goes through the
        // counters.
        manager->setAssetSource(std::make_unique<CountingSource>(textureLoads, meshLoads));
        const std::u16string folder = qv::utf8ToUtf16(home.path());
        // Both folders are the temporary home itself, so tests write their files straight into it.
        manager->setTexturesFolder(folder);
        manager->setXFilesFolder(folder);
    }
    // Members are destroyed in reverse order, so the counters would go before the manager that
    // points at them. Resetting the manager here removes it while the counters and the device
    // still exist.
    void TearDown() override { manager.reset(); }

    std::string log() const { return readFile(home.file("Log1.txt")); }
    static size_t occurrences(const std::string& text, const std::string& part) {
        size_t count = 0;
        // The search resumes one character after each match, so overlapping matches count: "aa" in
        // "aaa" gives 2.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    TempHome home;
    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<ResourceManager> manager;
    int textureLoads = 0;
    int meshLoads = 0;
};

}  // namespace qvtest
