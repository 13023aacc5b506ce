/*
 * Binds the global resource manager to a test's device and the data folder for as long as a
 * DataFolderResources lives, and builds a recording fixture on it. SetUp makes the 64 by 64 device
 * before the resources that point at it, and TearDown drops the resources before the next test
 * starts.
 */
#include "support/scene_fixture.h"

#include <variant>

#include "foundation/log.h"
#include "platform/text.h"
#include "resources/resource_manager.h"

namespace qvtest {

DataFolderResources::DataFolderResources(qv::gfx::Device* device) {
    // Drops anything an earlier test left before rebinding.
    gResourceManager.releaseAll();
    gResourceManager.setDevice(device, device != nullptr ? &device->caps() : nullptr);
    const std::u16string folder = qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/");
    gResourceManager.setTexturesFolder(folder);
    gResourceManager.setXFilesFolder(folder);
}

DataFolderResources::~DataFolderResources() {
    gResourceManager.releaseAll();
    gResourceManager.setDevice(nullptr, nullptr);
}

void RecordingSceneTest::SetUp() {
    qv::gfx::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    device = system.createDevice(params);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    resources = std::make_unique<DataFolderResources>(device.get());
}

void RecordingSceneTest::TearDown() {
    resources.reset();
}

std::vector<qv::gfx::RecordedDraw> RecordingSceneTest::takeDraws() {
    std::vector<qv::gfx::RecordedDraw> draws;
    // Events that are not draws are consumed too, so they are gone after this call.
    for (auto& event : backend().takeEvents()) {
        if (auto* draw = std::get_if<qv::gfx::RecordedDraw>(&event)) {
            draws.push_back(std::move(*draw));
        }
    }
    return draws;
}

}  // namespace qvtest
