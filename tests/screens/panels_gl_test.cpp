// The main menu's side panels drawn for real under Xvfb: the title band and the body of a
// panel, whole and halfway through its opening sweep, on their pixels.
#include "foundation/app_clock.h"
#include "pixel_probe.h"
#include "screens/swept_panel.h"

namespace qv::gfx::testing {
namespace {

constexpr uint32_t kBlack = 0xff000000u;

class PanelPixels : public GlPixelTest {
protected:
    void SetUp() override {
        GlPixelTest::SetUp();
        panel.create(device_.get());
    }
    void TearDown() override {
        panel.release();
        GlPixelTest::TearDown();
    }
    void draw() {
        device_->clear(clearflag::kTarget, kBlack, 1, 0);
        panel.render();
        readBack();
    }

    SweptPanel panel;
};

TEST_F(PanelPixels, BandAboveTheBodyInTheirColours) {
    // The band covers y 4 to 30, the body 30 to 60, both x 2 to 50.
    panel.write(2, 30, 50, 60);
    draw();
    expectPixel(2, 4, SweptPanel::kBandColour);
    expectPixel(49, 29, SweptPanel::kBandColour);
    expectPixel(2, 30, SweptPanel::kBodyColour);
    expectPixel(49, 59, SweptPanel::kBodyColour);
    expectPixel(26, 3, kBlack);
    expectPixel(1, 40, kBlack);
    expectPixel(51, 40, kBlack);
}

TEST_F(PanelPixels, SweepDrawsUpToItsEdge) {
    gCurrentTime = 10.0;
    panel.startSweep(WFRect{2, 30, 3, 60});
    gCurrentTime = 10.005;  // 20 pixels past the left edge + 1
    EXPECT_FALSE(panel.stepSweep(50));
    EXPECT_EQ(panel.currentRight, 23);
    draw();
    expectPixel(10, 10, SweptPanel::kBandColour);
    expectPixel(10, 45, SweptPanel::kBodyColour);
    expectPixel(30, 10, kBlack);
    expectPixel(30, 45, kBlack);
}

}  // namespace
}  // namespace qv::gfx::testing
