// The global resource manager over the generated data folder and a device of the test's
// choosing, given back clean when the test ends; and a recording device for exact checks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "support/temp_home.h"

namespace qvtest {

// Points gResourceManager at the data folder and the device; empties it again on destruction.
class DataFolderResources {
public:
    explicit DataFolderResources(qv::gfx::Device* device);
    ~DataFolderResources();
    DataFolderResources(const DataFolderResources&) = delete;
    DataFolderResources& operator=(const DataFolderResources&) = delete;
};

class RecordingSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qv::gfx::RecordingBackend& backend() { return qv::gfx::RecordingSystem::backendOf(*device); }
    // The draws since the last call.
    std::vector<qv::gfx::RecordedDraw> takeDraws();
    std::string log() const { return readFile(home.file("Log1.txt")); }

    TempHome home;
    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<DataFolderResources> resources;
};

}  // namespace qvtest
