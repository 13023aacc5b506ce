// Scene drawing on the real OpenGL device: a hidden window of the test's size, the global
// resource manager over the data folder, the game's projection and a light over the table,
// pixels read back and world points projected to them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"
#include "platform/math/vec.h"
#include "scene/camera_controller.h"
#include "support/scene_fixture.h"

namespace qvtest {

class SceneGlTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Opens the window and the device, and points the camera at the device.
    void open(uint32_t width, uint32_t height);
    // Clears to the colour, with depth and stencil.
    void beginFrame(uint32_t argb);
    void endFrameAndReadBack();
    uint32_t pixel(int x, int y) const;
    // The pixel a world point lands on under the current view and projection.
    void project(const qv::Vec3& point, int& x, int& y) const;
    bool savePng(const std::string& path) const;

    TempHome home;
    SDL_Window* window = nullptr;
    std::unique_ptr<qv::gfx::GlSystem> system;
    std::unique_ptr<qv::gfx::Device> device;
    std::unique_ptr<DataFolderResources> resources;
    CameraController camera;
    std::vector<uint32_t> pixels;
    qv::gfx::SurfaceDesc desc;
};

inline int red(uint32_t argb) {
    return int(argb >> 16 & 0xff);
}
inline int green(uint32_t argb) {
    return int(argb >> 8 & 0xff);
}
inline int blue(uint32_t argb) {
    return int(argb & 0xff);
}

}  // namespace qvtest
