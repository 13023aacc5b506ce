// Real pixels under Xvfb: a quad's texels land one to one on the pixels it names, with its
// neighbours untouched, and the fader covers the whole back buffer to its last pixel.
#include <cstdlib>
#include <filesystem>

#include "pixel_probe.h"
#include "platform/image/image.h"
#include "platform/text.h"
#include "resources/resource_manager.h"
#include "support/fake_control_host.h"
#include "ui/ui_fader.h"
#include "ui/ui_quad_manager.h"

namespace qv::gfx::testing {
namespace {

constexpr uint32_t kBackground = 0xff202020u;

// Every texel of the checker is its own colour, so a texel landing one pixel off shows.
uint32_t checkerTexel(uint32_t i, uint32_t j) {
    const uint32_t dark = (i + j) % 2 == 0 ? 0x00u : 0xffu;
    return 0xff000000u | (40 + 60 * i) << 16 | (40 + 60 * j) << 8 | dark;
}

class UiPixels : public GlPixelTest {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        folder_ =
            std::filesystem::temp_directory_path() / ("qv_ui_gl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        qv::Image checker;
        checker.width = checker.height = 4;
        for (uint32_t j = 0; j < 4; ++j) {
            for (uint32_t i = 0; i < 4; ++i) {
                checker.pixels.push_back(checkerTexel(i, j));
            }
        }
        std::string error;
        ASSERT_TRUE(qv::saveBmp24((folder_ / "checker.bmp").string(), checker, error)) << error;
        std::filesystem::copy_file(std::filesystem::path(QV_DATA_FOLDER) / "ArrowCursor.png",
                                   folder_ / "ArrowCursor.png");
        gResourceManager.setDevice(device_.get(), &device_->caps());
        gResourceManager.setTexturesFolder(qv::utf8ToUtf16(folder_.string() + "/"));
        host_.width = desc().width;
        host_.height = desc().height;
    }
    void TearDown() override {
        gResourceManager.releaseAll();
        gResourceManager.setDevice(nullptr, nullptr);
        std::filesystem::remove_all(folder_);
        GlPixelTest::TearDown();
    }
    SurfaceDesc desc() const { return device_->backBufferDesc(); }
    void clear(uint32_t argb) { device_->clear(clearflag::kTarget, argb, 1, 0); }
    // The opaque checker quad with its top-left texel on (left, top).
    void drawChecker(UIQuadManager& quad, float left, float top, int32_t repeat = 0) {
        quad.device = device_.get();
        quad.alpha = 255;
        quad.setRect(left, left + 4, top, top + 4, repeat);
        ASSERT_EQ(quad.initDeviceObjects(), kOk);
        ASSERT_EQ(quad.restoreDeviceObjects(), kOk);
        quad.render();
    }
    // With QV_UI_SHOTS set, the back buffer is also written there, eight times enlarged, for a
    // look by eye.
    void saveForTheEye(const char* name) {
        const char* folder = std::getenv("QV_UI_SHOTS");
        if (folder == nullptr) {
            return;
        }
        constexpr uint32_t kScale = 8;
        std::vector<uint32_t> big(pixels_.size() * kScale * kScale);
        const uint32_t w = desc_.width * kScale;
        for (uint32_t y = 0; y < desc_.height * kScale; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                big[y * w + x] = pixel(x / kScale, y / kScale);
            }
        }
        writePng(std::string(folder) + "/" + name + ".png", big, w, desc_.height * kScale);
    }

    std::filesystem::path folder_;
    FakeControlHost host_;
};

TEST_F(UiPixels, CheckerTexelsLandOneToOneOnTheirPixels) {
    clear(kBackground);
    UIQuadManager quad(u"checker.bmp");
    drawChecker(quad, 10, 20);
    readBack();
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t i = 0; i < 4; ++i) {
            expectPixel(10 + i, 20 + j, checkerTexel(i, j));
        }
    }
    for (uint32_t k = 0; k < 4; ++k) {
        expectPixel(9, 20 + k, kBackground);
        expectPixel(14, 20 + k, kBackground);
        expectPixel(10 + k, 19, kBackground);
        expectPixel(10 + k, 24, kBackground);
    }
    // The framework's arrow cursor as it is drawn at (30, 30), for the look by eye.
    UIQuadManager cursor(u"ArrowCursor.png");
    cursor.device = device_.get();
    cursor.setRect(25, 57, 25, 57, 0);
    ASSERT_EQ(cursor.initDeviceObjects(), kOk);
    ASSERT_EQ(cursor.restoreDeviceObjects(), kOk);
    EXPECT_NE(cursor.ownTexture, 0u);
    cursor.render();
    readBack();
    saveForTheEye("checker");
    cursor.deleteDeviceObjects();
    quad.deleteDeviceObjects();
}

TEST_F(UiPixels, AStripRepeatsTheTextureDownwards) {
    clear(kBackground);
    UIQuadManager quad(u"checker.bmp");
    drawChecker(quad, 30, 8, 2);
    readBack();
    for (uint32_t copy = 0; copy < 3; ++copy) {
        expectPixel(30, 8 + 4 * copy, checkerTexel(0, 0));
        expectPixel(33, 11 + 4 * copy, checkerTexel(3, 3));
    }
    expectPixel(30, 20, kBackground);
    quad.deleteDeviceObjects();
}

TEST_F(UiPixels, TheFaderCoversTheWholeBackBuffer) {
    clear(0xff000000u);
    UIFader fader;
    fader.app = &host_;
    fader.device = device_.get();
    ASSERT_EQ(fader.initDeviceObjects(), kOk);
    ASSERT_EQ(fader.restoreDeviceObjects(), kOk);
    fader.fadeInFromWhite(1.0f);
    fader.render();
    readBack();
    const uint32_t w = desc_.width, h = desc_.height;
    for (auto [x, y] : {std::pair{0u, 0u}, {w - 1, h - 1}, {w - 1, 0u}, {0u, h - 1}}) {
        expectPixel(x, y, 0xffffffffu);
    }

    // Half black over the checker: what a screen looks like in the middle of a fade-out.
    clear(kBackground);
    UIQuadManager quad(u"checker.bmp");
    drawChecker(quad, 10, 20);
    fader.finish(0.5f);
    fader.render();
    readBack();
    expectPixel(0, 0, 0xff101010u);
    saveForTheEye("fade");
    quad.deleteDeviceObjects();
    fader.deleteDeviceObjects();
}

}  // namespace
}  // namespace qv::gfx::testing
