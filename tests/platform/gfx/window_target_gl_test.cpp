// Where the OpenGL backend draws: straight into the window's own back buffer when the window
// has the back buffer's size and the depth and stencil bits asked for, else into a buffer of
// its own copied to the window. Either way the pixels, depth and stencil must behave alike.
#include <SDL.h>

#include <string>
#include <vector>

#include "pixel_probe.h"
#include "platform/gfx/gfx_log.h"

namespace qv::gfx::testing {
namespace {

struct ColorVertex {
    float x, y, z, rhw;
    uint32_t color;
};

// The fixture's window has 24 depth and 8 stencil bits, as the game's has.
class WindowTarget : public GlPixelTest {
protected:
    void SetUp() override {
        setLogSink([this](const std::string& line) { log_.push_back(line); });
        GlPixelTest::SetUp();
    }
    void TearDown() override {
        GlPixelTest::TearDown();
        setLogSink({});
    }

    // Resets the device for a back buffer of the given size and depth format and says where
    // the backend draws it.
    std::string resetFor(Format depthFormat, uint32_t width = kSize, uint32_t height = kSize) {
        PresentParams params;
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        params.autoDepthStencilFormat = depthFormat;
        log_.clear();
        EXPECT_EQ(device_->reset(params), kOk);
        for (const std::string& line : log_) {
            if (line.find("drawn in the window") != std::string::npos) {
                return "window";
            }
            if (line.find("drawn apart") != std::string::npos) {
                return "apart";
            }
        }
        return "unsaid";
    }
    void rect(float l, float t, float r, float b, uint32_t color, float z = 0) {
        const ColorVertex v[4] = {
            {l, b, z, 1, color}, {l, t, z, 1, color}, {r, b, z, 1, color}, {r, t, z, 1, color}};
        device_->setVertexFormat(fvf::kPositionRhw | fvf::kDiffuse);
        ASSERT_EQ(device_->drawPrimitiveUp(PrimitiveType::TriangleStrip, 2, v, sizeof(ColorVertex)),
                  kOk);
    }
    // A frame that needs the depth buffer: a near red square, then a far green one over all of
    // it, which shows only beside the red. Depth is cleared without the stencil, as the game's
    // frames do.
    void drawDepthFrame() {
        device_->clear(clearflag::kTarget | clearflag::kDepth, 0xff000000, 1, 0);
        device_->setRenderState(RenderState::ZEnable, 1);
        device_->setRenderState(RenderState::ZWriteEnable, 1);
        device_->setRenderState(RenderState::ZFunc, v(Compare::LessEqual));
        rect(0, 0, 32, 16, 0xffff0000, 0.2f);
        rect(0, 0, 64, 64, 0xff00ff00, 0.8f);
    }
    void expectDepthFrame() {
        readBack();
        ASSERT_EQ(desc_.width, kSize);
        ASSERT_EQ(pixels_.size(), size_t{kSize} * kSize);
        expectPixel(0, 0, 0xffff0000);
        expectPixel(31, 15, 0xffff0000);
        expectPixel(32, 0, 0xff00ff00);
        expectPixel(0, 16, 0xff00ff00);
        expectPixel(63, 63, 0xff00ff00);
    }

    std::vector<std::string> log_;
};

TEST_F(WindowTarget, EachFormatIsDrawnWhereItsBitsAreAndDepthTestsAlike) {
    const struct {
        Format depth;
        const char* where;
    } cases[] = {
        {Format::D16, "window"},
        {Format::D24X8, "window"},
        {Format::D24S8, "window"},
        {Format::D32, "apart"},  // more depth bits than the window has
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatName(c.depth));
        EXPECT_EQ(resetFor(c.depth), c.where);
        // Twice: the second frame's depth clear must undo the first frame's depths.
        for (int frame = 0; frame < 2; ++frame) {
            drawDepthFrame();
            expectDepthFrame();
            EXPECT_EQ(device_->present(), kOk);
        }
    }
}

TEST_F(WindowTarget, TheWindowsStencilServesAFormatWithStencil) {
    ASSERT_EQ(resetFor(Format::D24S8), "window");
    device_->clear(clearflag::kTarget | clearflag::kDepth | clearflag::kStencil, 0xff000000, 1, 0);
    device_->setRenderState(RenderState::ZEnable, 0);
    device_->setRenderState(RenderState::StencilEnable, 1);
    device_->setRenderState(RenderState::StencilFunc, v(Compare::Always));
    device_->setRenderState(RenderState::StencilPass, v(StencilOp::Increment));
    device_->setRenderState(RenderState::ColorWriteEnable, 0);
    rect(0, 0, 32, 64, 0xffffffff);
    device_->setRenderState(RenderState::ColorWriteEnable, 0xf);
    device_->setRenderState(RenderState::StencilPass, v(StencilOp::Keep));
    device_->setRenderState(RenderState::StencilFunc, v(Compare::Equal));
    device_->setRenderState(RenderState::StencilRef, 1);
    rect(0, 0, 64, 64, 0xff00ff00);
    readBack();
    expectPixel(16, 32, 0xff00ff00);
    expectPixel(48, 32, 0xff000000);
}

TEST_F(WindowTarget, AWindowResizedUnderTheBackBufferIsCopiedToItUntilTheNextReset) {
    ASSERT_EQ(resetFor(Format::D24X8), "window");
    drawDepthFrame();
    SDL_SetWindowSize(window_, 96, 80);
    EXPECT_EQ(device_->present(), kOk);
    // The back buffer keeps its size and draws as before, scaled to the window at present.
    drawDepthFrame();
    expectDepthFrame();
    EXPECT_EQ(device_->present(), kOk);
    // A reset to the window's new size draws in the window again.
    EXPECT_EQ(resetFor(Format::D24X8, 96, 80), "window");
    device_->clear(clearflag::kTarget | clearflag::kDepth, 0xff000000, 1, 0);
    rect(90, 70, 96, 80, 0xffffffff);
    readBack();
    ASSERT_EQ(desc_.width, 96u);
    expectPixel(95, 79, 0xffffffff);
    expectPixel(89, 69, 0xff000000);
    EXPECT_EQ(device_->present(), kOk);
}

}  // namespace
}  // namespace qv::gfx::testing
