// The framework's fixed tables: error codes to text keys, which keys arrive as key-downs, the
// loading screen's layout and the frame statistics' cadence.
#include <gtest/gtest.h>

#include <string>

#include "app/d3d_application.h"
#include "app/device_list.h"
#include "app/error_texts.h"
#include "app/frame_stats.h"
#include "app/loading_layout.h"

// The last three rows, zero among them, are codes outside the framework's own set and must fall
// back to the generic key.
TEST(ErrorTexts, EveryFrameworkCodeHasItsKey) {
    const std::pair<uint32_t, std::u16string> cases[] = {
        {0x82000001u, u"d3dapp.couldNotInit3DMsg"},
        {0x82000003u, u"d3dapp.noCompatibleDevices"},
        {0x82000004u, u"d3dapp.wrongDisplaySettings"},
        {0x82000005u, u"d3dapp.noHardwareAcceleratedDevices"},
        {0x82000006u, u"d3dapp.functionalityNotAvailable"},
        {0x82000007u, u"d3dapp.cannotRenderInWindow"},
        {0x82000008u, u"d3dapp.wrongDesktopDisplaySettings"},
        {0x82000009u, u"d3dapp.acceleratorAndSettingsWrong"},
        {0x8200000Au, u"d3dapp.d3dNotCleanedUp"},
        {0x8200000Bu, u"d3dapp.notLoadMedia"},
        {0x8200000Cu, u"d3dapp.notResetDevice"},
        {0x8200000Du, u"d3dapp.reducedReferenceDevice"},
        {0x8007000Eu, u"d3dapp.notEnoughMemory"},
        {0x8876017Cu, u"d3dapp.notEnoughVideoMemory"},
        {0x82000002u, u"d3dapp.genericAppError"},
        {0u, u"d3dapp.genericAppError"},
        {0x80004005u, u"d3dapp.genericAppError"},
    };
    for (const auto& [code, key] : cases) {
        // The cast turns codes with the high bit set into negative signed values, as the function
        // takes them; a failure prints the code in hex.
        EXPECT_EQ(errorTextKey(static_cast<int32_t>(code)), key) << std::hex << code;
    }
}

TEST(ErrorTexts, LongMessagesAreCutWithoutSplittingAPair) {
    EXPECT_EQ(boundedErrorMessage(u"short"), u"short");
    // Capacity minus one units of 'a', then a surrogate pair whose first half lands exactly at the
    // cut, so the whole pair must go and the result ends on an 'a'.
    std::u16string text(kErrorMessageCapacity - 1, u'a');
    text += u"\U0001F600tail";  // a pair straddling the cut
    const std::u16string cut = boundedErrorMessage(text);
    EXPECT_EQ(cut.size(), kErrorMessageCapacity - 1);
    EXPECT_EQ(cut.back(), u'a');
}

TEST(KeySplit, OnlyNavigationEditingAndFunctionKeysArriveAsKeyDowns) {
    // All 256 values are checked, so every key outside 33–40, 45, 46 and 112–123, zero included,
    // must be refused.
    for (uint32_t key = 0; key < 256; ++key) {
        const bool expected =
            (key >= 33 && key <= 40) || key == 45 || key == 46 || (key >= 112 && key <= 123);
        EXPECT_EQ(CD3DApplication::passesAsKeyDown(key), expected) << key;
    }
}

TEST(LoadingLayout, QuadsSitAroundTheBackBufferCentre) {
    const auto quads = loadingQuadLayout(1024, 768);
    // Centred on 512,384: the first quad is 512−88=424, 384+62=446, 512+88=600, 384+78=462.
    const QuadPlacement expected[kLoadingQuadCount] = {
        {424, 446, 600, 462, 255}, {418, 440, 606, 468, 255}, {424, 446, 600, 462, 255},
        {424, 469, 601, 477, 255}, {420, 432, 430, 441, 255}, {487, 173, 612, 430, 0},
        {403, 742, 622, 758, 150},
    };
    for (size_t i = 0; i < kLoadingQuadCount; ++i) {
        EXPECT_EQ(quads[i], expected[i]) << i;
    }
    // Odd sizes take the truncated halves.
    EXPECT_EQ(loadingQuadLayout(1023, 767)[0], (QuadPlacement{423, 445, 599, 461, 255}));
    // Each cursor quad is 32 pixels square: the arrow starts 5 left and 5 up of the point, the
    // text cursor 15 left and 17 up.
    EXPECT_EQ(arrowCursorQuadAt(100, 50), (QuadPlacement{95, 45, 127, 77, 255}));
    EXPECT_EQ(textCursorQuadAt(100, 50), (QuadPlacement{85, 33, 117, 65, 255}));
}

TEST(FrameStats, RecomputesAtTheFirstFrameMoreThanASecondLater) {
    FrameStats stats;
    // Elapsed time is measured from zero, so frames at 0.5, 1.0 and 1.25 make the three counted at
    // 1.25.
    EXPECT_FALSE(stats.countFrame(0.5, u"HAL"));
    EXPECT_FALSE(stats.countFrame(1.0, u"HAL"));  // exactly one second is not more
    EXPECT_TRUE(stats.countFrame(1.25, u"HAL"));  // three frames over 1.25 s
    EXPECT_DOUBLE_EQ(stats.framesPerSecond(), 3 / 1.25);
    EXPECT_EQ(stats.text(), u"2.40 FPS HAL V1.42.r.n");
    EXPECT_FALSE(stats.countFrame(2.25, u"HAL"));
    // 2.5 − 1.25 = 1.25 s with two frames, while 2.25 gave exactly one second and did not
    // recompute.
    EXPECT_TRUE(stats.countFrame(2.5, u"HAL"));
    EXPECT_DOUBLE_EQ(stats.framesPerSecond(), 2 / 1.25);
}

TEST(FrameStats, TimesStayExactAfterLongRuns) {
    FrameStats stats;
    const double start = 3.0 * 24 * 3600;  // three days in
    // Far past zero, this first call recomputes and restarts the window at start, so only the next
    // two frames count over 1.001 s.
    stats.countFrame(start, u"");
    EXPECT_FALSE(stats.countFrame(start + 0.999, u""));
    EXPECT_TRUE(stats.countFrame(start + 1.001, u""));
    EXPECT_NEAR(stats.framesPerSecond(), 2 / 1.001, 1e-9);
}

TEST(FrameStats, TextsStayWithinTheirCapacity) {
    FrameStats stats;
    // At 2.0 the first call already recomputes, so the text is built with the 300-unit device name
    // and is cut to exactly the capacity.
    stats.countFrame(2.0, std::u16string(300, u'x'));
    EXPECT_EQ(stats.text().size(), kFrameStatsCapacity);

    std::u16string device = u"HAL";
    appendBounded(device, std::u16string(400, u'y'), kDeviceStatsCapacity);
    EXPECT_EQ(device.size(), kDeviceStatsCapacity);
    // A full string stays at capacity; the extra text is dropped rather than growing it.
    appendBounded(device, u"more", kDeviceStatsCapacity);
    EXPECT_EQ(device.size(), kDeviceStatsCapacity);
}
