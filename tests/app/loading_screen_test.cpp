// The loading screen's five states on a virtual clock with scripted load progress, for a
// 1024x768 back buffer: the bar runs from x 424 to 600 and y 446 to 462.
#include <gtest/gtest.h>

#include "app/loading_screen.h"

namespace {

// Bar edges for the 1024x768 layout: 176 wide and 16 high, the spans the expected positions below
// are scaled by.
constexpr float kBarLeft = 424;
constexpr float kBarTop = 446;
constexpr float kBarRight = 600;
constexpr float kBarBottom = 462;

struct Rect {
    float left, top, right, bottom;
};

// Compares all four edges of a quad as floats.
void expectRect(const LoadingQuad& quad, Rect want) {
    EXPECT_FLOAT_EQ(quad.left, want.left);
    EXPECT_FLOAT_EQ(quad.top, want.top);
    EXPECT_FLOAT_EQ(quad.right, want.right);
    EXPECT_FLOAT_EQ(quad.bottom, want.bottom);
}

class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreen screen{loadingQuadLayout(1024, 768)};
    const LoadingQuad& quad(size_t index) const { return screen.quads()[index]; }

    // Frames at the given times (seconds) with a fixed progress, the load still running.
    void runTo(double until, int32_t progress = 0, bool finished = false) {
        // Steps every 10 ms up to and including until. The epsilon keeps float error in the
        // running sum from skipping the last frame, and now carries over between calls, so later
        // steps continue the same timeline.
        for (; now <= until + 1e-9; now += 0.01) {
            screen.step(now, progress, finished);
        }
    }

    double now = 100.0;
};

TEST_F(LoadingScreenTest, ThePictureAppearsWhileTheMarkerRunsToTheBarsLeftEnd) {
    screen.step(100.0, 0, false);  // first frame: nothing shown yet
    EXPECT_EQ(quad(LoadingScreen::kPictureQuad).alpha, 0);
    EXPECT_FALSE(quad(LoadingScreen::kMarkerQuad).visible);

    // Halfway through a 150 ms appear, the picture has alpha 127 (half of 255, truncated). The
    // marker moves from the bar's right end towards its left end, so its centre is at 424 + 88 =
    // 512, with a box 10 wide sitting 5 to 14 pixels above the bar.
    screen.step(100.075, 0, false);  // half way
    EXPECT_EQ(quad(LoadingScreen::kPictureQuad).alpha, 127);
    EXPECT_TRUE(quad(LoadingScreen::kMarkerQuad).visible);
    const float x = kBarLeft + 0.5f * 176;
    const LoadingQuad& marker = quad(LoadingScreen::kMarkerQuad);
    EXPECT_NEAR(marker.left, x - 5, 0.01);
    EXPECT_NEAR(marker.right, x + 5, 0.01);
    EXPECT_FLOAT_EQ(marker.top, kBarTop - 14);
    EXPECT_FLOAT_EQ(marker.bottom, kBarTop - 5);
    EXPECT_EQ(screen.state(), LoadingScreen::kAppear);

    // At 150 ms the appear ends: the marker is centred on the left end, 424, and filling begins.
    screen.step(100.15, 0, false);
    EXPECT_EQ(screen.state(), LoadingScreen::kFill);
    EXPECT_EQ(quad(LoadingScreen::kPictureQuad).alpha, 255);
    expectRect(marker, {kBarLeft - 5, kBarTop - 14, kBarLeft + 5, kBarTop - 5});
}

TEST_F(LoadingScreenTest, TheFillFollowsTheProgressWithTheMarkerAtItsRightEdge) {
    runTo(100.2);
    ASSERT_EQ(screen.state(), LoadingScreen::kFill);
    // 671 is half of 1342, and 0.000745156 is close to 1/1342, so r comes to about 512. The marker
    // now spans r-6 to r+4. The strip sits 10 to 18 below the bar and is 177 wide. The fill's
    // texture span equals the filled fraction, so the texture is cropped rather than stretched.
    screen.step(100.3, 671, false);  // half the full count
    const float r = kBarLeft + 176 * 671 * 0.000745156f;
    EXPECT_TRUE(quad(LoadingScreen::kFillQuad).visible);
    expectRect(quad(LoadingScreen::kFillQuad), {kBarLeft, kBarTop, r, kBarBottom});
    expectRect(quad(LoadingScreen::kMarkerQuad), {r - 6, kBarTop - 14, r + 4, kBarTop - 5});
    EXPECT_TRUE(quad(LoadingScreen::kStripQuad).visible);
    expectRect(quad(LoadingScreen::kStripQuad),
               {kBarLeft, kBarBottom + 10, kBarLeft + 177, kBarBottom + 18});
    const LoadingQuad& fill = quad(LoadingScreen::kFillQuad);
    EXPECT_FLOAT_EQ(fill.uRight - fill.uLeft, (r - kBarLeft) / 176);
    EXPECT_FLOAT_EQ(fill.vTop, 0);
    EXPECT_FLOAT_EQ(fill.vBottom, 1);
}

TEST_F(LoadingScreenTest, TheFillEndsAtTheFullCountOrAtTheRealEndOfTheLoad) {
    struct Case {
        const char* name;
        int32_t progress;
        bool finished;
        int32_t state;
        bool pastTheBar;
    };
    // Fading should start only at the full count of 1342 or more, or when the load is over. A
    // count above 1342 draws the fill past the bar's right end, and the strip shows only while
    // filling.
    const Case cases[] = {
        {"fewer steps, still loading", 500, false, LoadingScreen::kFill, false},
        {"fewer steps, load over", 500, true, LoadingScreen::kFade, false},
        {"exactly full", 1342, false, LoadingScreen::kFade, false},
        {"more steps", 1500, false, LoadingScreen::kFade, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingScreen one{loadingQuadLayout(1024, 768)};
        // Progress stays 0 before 0.2 s and the loop leaves as soon as the appear ends at 0.15 s,
        // so the step at 5.0 s is the first to see each case's progress.
        for (double t = 0; t < 5.0; t += 0.05) {
            one.step(t, t < 0.2 ? 0 : c.progress, c.finished && t >= 0.2);
            if (one.state() != LoadingScreen::kAppear) {
                break;
            }
        }
        one.step(5.0, c.progress, c.finished);
        EXPECT_EQ(one.state(), c.state);
        EXPECT_EQ(one.quads()[LoadingScreen::kFillQuad].right > kBarRight, c.pastTheBar);
        EXPECT_EQ(one.quads()[LoadingScreen::kStripQuad].visible, c.state == LoadingScreen::kFill);
    }
}

TEST_F(LoadingScreenTest, FadesOutThenClosesTheBarTowardsTheRight) {
    runTo(100.2);
    screen.step(100.3, 1342, false);
    ASSERT_EQ(screen.state(), LoadingScreen::kFade);
    // The fade is expected to be half done, at alpha 127, 0.35 s after this step.
    const double fadeStart = 100.4;
    screen.step(fadeStart, 1342, false);
    screen.step(fadeStart + 0.35, 1342, false);
    for (size_t q :
         {LoadingScreen::kPictureQuad, LoadingScreen::kMarkerQuad, LoadingScreen::kFillQuad}) {
        EXPECT_EQ(quad(q).alpha, 127) << q;
    }
    const LoadingQuad& fill = quad(LoadingScreen::kFillQuad);
    // While fading, the fill texture spans its whole width.
    EXPECT_FLOAT_EQ(fill.uRight - fill.uLeft, 1);

    // With the load now reported finished and the fade over, the picture, marker and fill are
    // hidden.
    screen.step(fadeStart + 0.7, 1342, true);
    EXPECT_EQ(screen.state(), LoadingScreen::kClose);
    for (size_t q :
         {LoadingScreen::kPictureQuad, LoadingScreen::kMarkerQuad, LoadingScreen::kFillQuad}) {
        EXPECT_FALSE(quad(q).visible) << q;
    }

    // 0.15 s into the close, the left edge has moved 0.15 × 3.33333, about half of 176, to near
    // 512. The frame stays 6 pixels outside the bar, and by 0.31 s the close is done.
    const double closeStart = fadeStart + 0.8;
    screen.step(closeStart, 1342, true);
    screen.step(closeStart + 0.15, 1342, true);
    const float l = kBarLeft + 176 * (0.15f * 3.33333f);
    expectRect(quad(LoadingScreen::kBarQuad), {l, kBarTop, kBarRight, kBarBottom});
    expectRect(quad(LoadingScreen::kFrameQuad),
               {l - 6, kBarTop - 6, kBarRight + 6, kBarBottom + 6});
    screen.step(closeStart + 0.31, 1342, true);
    EXPECT_EQ(screen.state(), LoadingScreen::kDone);
    EXPECT_FALSE(quad(LoadingScreen::kBarQuad).visible);
    EXPECT_FALSE(quad(LoadingScreen::kFrameQuad).visible);
    // Only the footer stays.
    EXPECT_TRUE(quad(LoadingScreen::kFooterQuad).visible);
    EXPECT_EQ(quad(LoadingScreen::kFooterQuad).alpha, 150);
}

TEST_F(LoadingScreenTest, TheFillTextureScrollsFasterTheLongerTheLoadLasts) {
    // Each frame the offset moves by the seconds since the first frame times 0.000017, negated.
    // Frames at 0, 1 and 2 s add up to -3 × 0.000017.
    screen.step(10.0, 0, false);
    screen.step(11.0, 0, false);
    screen.step(12.0, 0, false);
    EXPECT_FLOAT_EQ(screen.textureOffset(), -(0 + 1 + 2) * 0.000017f);
}

}  // namespace
