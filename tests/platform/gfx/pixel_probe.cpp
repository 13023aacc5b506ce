/*
 * Supplies the pixel-probe fixture and its PNG writer. SetUp starts SDL video once per process,
 * then opens a hidden OpenGL window with 24-bit depth and 8-bit stencil, and a GlSystem and device
 * sized to width_ by height_. readBack copies the back buffer into pixels_ and desc_, and pixel
 * and expectPixel read only that copy, so every probe must follow a readBack. A failed probe calls
 * saveFailureImage, which hands pixels_ to writePng once per test.
 */
#include "pixel_probe.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qv::gfx::testing {

// Writes 32-bit ARGB words, row 0 first, as an 8-bit RGBA PNG. Returns false if the file cannot be
// opened or libpng fails to set up or to write.
bool writePng(const std::string& path, const std::vector<uint32_t>& argb, uint32_t width,
              uint32_t height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng long-jumps back to this setjmp on a later write error, so that case also lands here
    // and gets the same cleanup and false result.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer of width * 4 bytes is refilled for each row.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            // Reorders each ARGB word into R, G, B, A bytes; for example 0x80ff0000 becomes ff 00
            // 00 80.
            row[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(p);
            row[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

void GlPixelTest::SetUp() {
    // Video stays up for the whole program: quitting unloads the driver, whose own leftovers
    // would then be reported without a module to suppress them by.
    static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ASSERT_TRUE(videoUp) << SDL_GetError();
    // The game's own window bits, so the device draws straight into the window as it does
    // there (a back buffer of another size or depth is drawn apart and copied).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The window is hidden and takes the fixture's size, so the back buffer matches it pixel for
    // pixel.
    window_ = SDL_CreateWindow("gfx probe", 0, 0, int(width_), int(height_),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    system_ = std::make_unique<GlSystem>(window_);
    ASSERT_TRUE(system_->ok());
    PresentParams params;
    params.backBufferWidth = width_;
    params.backBufferHeight = height_;
    device_ = system_->createDevice(params);
    ASSERT_NE(device_, nullptr);
}

// Releases in reverse order of creation: device, then system, then window. window_ stays null if
// SetUp stopped before creating it.
void GlPixelTest::TearDown() {
    device_.reset();
    system_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

void GlPixelTest::readBack() {
    ASSERT_TRUE(device_->readBackBuffer(pixels_, desc_));
}

void GlPixelTest::expectPixel(uint32_t x, uint32_t y, uint32_t argb, int tolerance,
                              bool checkAlpha) {
    // The bounds come from the last readBack's desc_, not from width_ and height_, so a probe
    // after a reset uses the new size.
    ASSERT_LT(x, desc_.width);
    ASSERT_LT(y, desc_.height);
    const uint32_t actual = pixel(x, y);
    bool ok = true;
    // The shift starts at 24 to include alpha, otherwise at 16, and steps down to 0 through red,
    // green and blue. With tolerance 2, an actual 0x80 against an expected 0x7f passes on that
    // channel.
    for (int shift = checkAlpha ? 24 : 16; shift >= 0; shift -= 8) {
        const int a = static_cast<int>((actual >> shift) & 0xff),
                  e = static_cast<int>((argb >> shift) & 0xff);
        ok = ok && std::abs(a - e) <= tolerance;
    }
    if (!ok) {
        // 96 bytes hold the longest message these formats can produce.
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%u, %u) is %08x, expected %08x within %d", x, y,
                      actual, argb, tolerance);
        ADD_FAILURE() << text;
        saveFailureImage();
    }
}

void GlPixelTest::saveFailureImage() {
    // gtest builds a new fixture for each test, so imageSaved_ limits the image to one per test
    // however many probes fail.
    if (imageSaved_) {
        return;
    }
    imageSaved_ = true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory is relative to the working directory and is created if absent.
    std::filesystem::create_directories("gfx_probe_failures");
    const std::string path =
        std::string("gfx_probe_failures/") + info->test_suite_name() + "." + info->name() + ".png";
    if (writePng(path, pixels_, desc_.width, desc_.height)) {
        std::fprintf(stderr, "actual image written to %s\n", path.c_str());
    }
}

}  // namespace qv::gfx::testing
