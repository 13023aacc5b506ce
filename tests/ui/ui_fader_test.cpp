// The full-window fader on the recording device and the settable clock: fade timing, colours,
// the quad over the back buffer, and what each state draws.
#include "ui/ui_fader.h"

#include "foundation/app_clock.h"
#include "resources/resource_manager.h"
#include "support/fake_control_host.h"
#include "support/recording_device.h"

namespace {

using namespace qv::gfx;

// Tests drive the fader on the recording device with an 800 by 600 host, and move the shared clock
// gCurrentTime by hand between frameMove calls.
class FaderTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        host.width = 800;
        host.height = 600;
        fader.app = &host;
        fader.device = device.get();
    }
    void TearDown() override {
        fader.deleteDeviceObjects();
        // Tests set the global clock, so it goes back to zero before the next test starts.
        gCurrentTime = 0.0;
        RecordingDeviceTest::TearDown();
    }
    // A failed ASSERT here leaves only this helper, so the test itself runs on after it.
    void makeDeviceObjects() {
        ASSERT_EQ(fader.initDeviceObjects(), kOk);
        ASSERT_EQ(fader.restoreDeviceObjects(), kOk);
    }
    // Reads the first of the four quad vertices; the quad test checks that all four carry the same
    // colour.
    uint32_t drawnColour() { return bufferVertices(fader.vertexBuffer, 4).at(0).colour; }

    FakeControlHost host;
    UIFader fader;
};

// A 0.3 second fade from 10.0: at 10.15 the alpha is 0.5 × 255 = 127.5, truncated to 0x7f. At
// exactly 10.3 the state is still fading, and only past the duration does it finish, holding
// opaque black.
TEST_F(FaderTest, AFadeOutRunsOnTheProgramClockAndHoldsBlack) {
    makeDeviceObjects();
    gCurrentTime = 10.0;
    fader.fadeOut(0.3f);
    // Before any frameMove the fade out starts from transparent black.
    EXPECT_EQ(drawnColour(), 0x00000000u);
    struct Step {
        double time;
        int32_t state;
        uint32_t colour;
    };
    const Step steps[] = {
        {10.15, UIFader::kFadingOut, 0x7f000000u},  // half way: 127, truncated
        {10.3, UIFader::kFadingOut, 0xff000000u},   // at the duration, not yet past it
        {10.31, UIFader::kFinished, 0xff000000u},
        {12.0, UIFader::kFinished, 0xff000000u},
    };
    for (const Step& s : steps) {
        gCurrentTime = s.time;
        fader.frameMove();
        EXPECT_EQ(fader.state, s.state) << s.time;
        EXPECT_EQ(drawnColour(), s.colour) << s.time;
    }
}

TEST_F(FaderTest, FadesInEndOnTransparentBlack) {
    makeDeviceObjects();
    gCurrentTime = 3.0;
    fader.fadeInFromWhite(1.0f);
    EXPECT_EQ(drawnColour(), 0xffffffffu);
    gCurrentTime = 3.75;
    fader.frameMove();
    EXPECT_EQ(drawnColour(), 0x3fffffffu);  // white at a quarter
    gCurrentTime = 4.5;
    fader.frameMove();
    EXPECT_EQ(fader.state, UIFader::kFinished);
    EXPECT_EQ(drawnColour(), 0x00000000u);

    fader.fadeIn(2.0f);
    EXPECT_EQ(drawnColour(), 0xff000000u);
    gCurrentTime = 5.5;
    fader.frameMove();
    EXPECT_EQ(drawnColour(), 0x7f000000u);  // black at half
}

// Alpha is clamped to 0..1 and then truncated, so 0.999 gives 254 (0xfe) and 1.5 gives 0xff. The
// flag picks black or white for the colour channels. finish(0.6) gives 153 (0x99) in black, even
// after a fade from white.
TEST_F(FaderTest, ColoursClampAndTruncateAndFinishIsAlwaysBlack) {
    makeDeviceObjects();
    struct Case {
        float alpha;
        bool black;
        uint32_t colour;
    };
    const Case cases[] = {{-0.5f, true, 0x00000000u}, {0.0f, false, 0x00ffffffu},
                          {0.5f, true, 0x7f000000u},  {0.999f, false, 0xfeffffffu},
                          {1.0f, true, 0xff000000u},  {1.5f, false, 0xffffffffu}};
    for (const Case& c : cases) {
        fader.setColour(c.alpha, c.black);
        EXPECT_EQ(drawnColour(), c.colour) << c.alpha;
    }
    fader.fadeInFromWhite(1.0f);
    fader.finish(0.6f);
    EXPECT_EQ(fader.state, UIFader::kFinished);
    EXPECT_EQ(drawnColour(), 0x99000000u);
}

// initDeviceObjects alone already gives transparent black. A colour set while no buffer exists is
// written into the quad made by the next restore.
TEST_F(FaderTest, TheQuadCoversTheBackBufferAndANewBufferTakesTheLastColour) {
    ASSERT_EQ(fader.initDeviceObjects(), kOk);
    EXPECT_EQ(drawnColour(), 0x00000000u);  // transparent black before any colour
    fader.deleteDeviceObjects();
    fader.finish(1.0f);  // no buffer now: kept for the next one
    makeDeviceObjects();
    const auto v = bufferVertices(fader.vertexBuffer, 4);
    // Each corner as x, y, u, v in strip order: bottom left, top left, bottom right, top right of
    // the 800 by 600 back buffer.
    const float expected[4][4] = {{0, 600, 0, 1}, {0, 0, 0, 0}, {800, 600, 1, 1}, {800, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(v[size_t(i)].y, expected[i][1]) << i;
        EXPECT_EQ(v[size_t(i)].u, expected[i][2]) << i;
        EXPECT_EQ(v[size_t(i)].v, expected[i][3]) << i;
        EXPECT_EQ(v[size_t(i)].colour, 0xff000000u) << i;
    }
}

// The idle state draws nothing. A finished fill is drawn blended and sets the stages back
// afterwards. The picture is drawn with blending switched off only around its draw call.
TEST_F(FaderTest, EachStateDrawsWhatItShows) {
    makeDeviceObjects();
    takeCalls();
    fader.render();  // idle
    EXPECT_TRUE(takeCalls().empty());

    fader.finish(0.5f);
    fader.render();
    const std::string buffer = std::to_string(fader.vertexBuffer);
    // The fill takes colour and alpha from its vertices whatever the stages held, and puts the
    // stages back (here the device's defaults).
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "ZEnable=0", "AlphaBlendEnable=1", "SrcBlend=5", "DestBlend=6",
                               "texture0=0", "stage0 ColorOp=2", "stage0 ColorArg1=0",
                               "stage0 AlphaOp=2", "stage0 AlphaArg1=0", "stage1 ColorOp=1",
                               "format=0x144", "stream=" + buffer + "/28", "draw TriangleStrip 2",
                               "ZEnable=1", "stage1 ColorOp=1", "stage0 AlphaArg1=2",
                               "stage0 AlphaOp=2", "stage0 ColorArg1=2", "stage0 ColorOp=4"}));

    // The opaque picture is drawn unblended, and the blending left as it was.
    fader.showPicture(u"TextureNotSet.png");
    // restoreDeviceObjects is called after showPicture, and only then is a texture index of 0 or
    // more expected.
    ASSERT_EQ(fader.restoreDeviceObjects(), kOk);
    ASSERT_GE(fader.textureIndex, 0);
    const std::string picture =
        std::to_string(gResourceManager.textureAt(size_t(fader.textureIndex)).texture);
    EXPECT_EQ(drawnColour(), 0xffffffffu);
    takeCalls();
    fader.render();
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{
                  "ZEnable=0", "texture0=" + picture, "stage0 MinFilter=0", "stage0 MagFilter=0",
                  "format=0x144", "stream=" + buffer + "/28", "AlphaBlendEnable=0",
                  "draw TriangleStrip 2", "AlphaBlendEnable=1", "format=0x112", "ZEnable=1",
                  "stage0 MinFilter=3", "stage0 MagFilter=3"}));
}

}  // namespace
