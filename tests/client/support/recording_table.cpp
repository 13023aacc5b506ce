/*
 * Sets up a 64 by 64 recording device, opens the log in the test's temporary home, and points the
 * global resource manager at that device and the data folder. TearDown releases the resources and
 * detaches the device.
 */
#include "support/recording_table.h"

#include <variant>

#include "foundation/log.h"
#include "platform/text.h"
#include "resources/resource_manager.h"

namespace qvtest {

void RecordingTableTest::SetUp() {
    qv::gfx::PresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    device = system.createDevice(params);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    // Releasing first drops whatever an earlier test left loaded before this device is bound.
    gResourceManager.releaseAll();
    gResourceManager.setDevice(device.get(), &device->caps());
    const std::u16string folder = qv::utf8ToUtf16(std::string(QV_DATA_FOLDER) + "/");
    gResourceManager.setTexturesFolder(folder);
    gResourceManager.setXFilesFolder(folder);
}

void RecordingTableTest::TearDown() {
    gResourceManager.releaseAll();
    gResourceManager.setDevice(nullptr, nullptr);
}

std::vector<qv::gfx::RecordedDraw> RecordingTableTest::takeDraws() {
    std::vector<qv::gfx::RecordedDraw> draws;
    // Events other than draws are taken from the backend too and dropped.
    for (auto& event : backend().takeEvents()) {
        if (auto* draw = std::get_if<qv::gfx::RecordedDraw>(&event)) {
            draws.push_back(std::move(*draw));
        }
    }
    return draws;
}

}  // namespace qvtest
