// Real-pixel checks for the OpenGL backend: a hidden window of the test's size with its own
// device, the back buffer read back, probes at chosen pixels with a tolerance, and on a failed
// probe the whole image written as a PNG beside the test output (gfx_probe_failures/<test>.png).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_backend.h"

namespace qv::gfx::testing {

bool writePng(const std::string& path, const std::vector<uint32_t>& argb, uint32_t width,
              uint32_t height);

class GlPixelTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSize = 64;

    // The window's and back buffer's size in pixels: small for probes of the device's rules,
    // a screen's size for screens laid out in its coordinates.
    explicit GlPixelTest(uint32_t width = kSize, uint32_t height = kSize)
        : width_(width), height_(height) {}

    void SetUp() override;
    void TearDown() override;

    // Reads the back buffer; probes then look at this copy.
    void readBack();
    uint32_t pixel(uint32_t x, uint32_t y) const { return pixels_[y * desc_.width + x]; }
    // Checks red, green and blue (and alpha when checkAlpha) within the tolerance; a failure
    // names the pixel and writes the image once per test.
    void expectPixel(uint32_t x, uint32_t y, uint32_t argb, int tolerance = 2,
                     bool checkAlpha = false);
    void saveFailureImage();

    const uint32_t width_;
    const uint32_t height_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<GlSystem> system_;
    std::unique_ptr<Device> device_;
    std::vector<uint32_t> pixels_;
    SurfaceDesc desc_;
    bool imageSaved_ = false;
};

}  // namespace qv::gfx::testing
