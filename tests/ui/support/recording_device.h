// A recording drawing device for the toolkit's tests, with the resource manager pointed at it
// and at the generated data folder; the caches are emptied again afterwards. Also reads the
// recorded calls back as short readable lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/recording_backend.h"
#include "ui/screen_vertex.h"

class RecordingDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    qv::gfx::RecordingBackend& backend() { return qv::gfx::RecordingSystem::backendOf(*device); }
    // The vertices now in a buffer.
    std::vector<ScreenVertex> bufferVertices(qv::gfx::VertexBufferId buffer, size_t count);
    // The calls recorded since the last take: "ZEnable=0", "stage0 MinFilter=0",
    // "texture0=<id>", "format=0x144", "stream=<id>/28", "draw TriangleList 2".
    std::vector<std::string> takeCalls();

    qv::gfx::RecordingSystem system;
    std::unique_ptr<qv::gfx::Device> device;
};
