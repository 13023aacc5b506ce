// A recording device with the global resource manager over the generated data folder, given
// back clean when the test ends, for exact checks of what the table draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "support/temp_home.h"

namespace qvtest {

class RecordingTableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qv::gfx::RecordingBackend& backend() { return qv::gfx::RecordingSystem::backendOf(*device); }
    // The draws since the last call.
    std::vector<qv::gfx::RecordedDraw> takeDraws();

    TempHome home;
    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
};

}  // namespace qvtest
