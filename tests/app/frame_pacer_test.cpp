// The frame pacer on made-up present times: no clock is read and nothing sleeps.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

constexpr double kPeriod = 1.0 / 60;

TEST(FramePacerTest, AFastFrameWaitsForTheRestOfItsPeriodWithoutDrift) {
    FramePacer pacer;
    pacer.setRefreshRate(0);  // unknown: 60 Hz
    EXPECT_DOUBLE_EQ(pacer.period(), kPeriod);
    EXPECT_DOUBLE_EQ(pacer.afterPresent(10.0), 0.0);  // the first frame starts the series
    // Each frame takes 2 ms; the sleep ends a little late, and the next start keeps to the grid.
    double start = 10.0;
    for (int frame = 1; frame <= 100; ++frame) {
        const double wait = pacer.afterPresent(start + 0.002);
        const double due = 10.0 + frame * kPeriod;
        EXPECT_NEAR(start + 0.002 + wait, due, 1e-9) << frame;
        start = due + 0.0003;  // woken late
    }
}

TEST(FramePacerTest, ADriverThatWaitedOrASlowFrameLeavesNothingToWait) {
    FramePacer pacer;
    pacer.setRefreshRate(50);
    EXPECT_DOUBLE_EQ(pacer.period(), 0.02);
    pacer.afterPresent(1.0);
    // Presents the driver held until each refresh: nothing more to wait.
    EXPECT_DOUBLE_EQ(pacer.afterPresent(1.0201), 0.0);
    EXPECT_DOUBLE_EQ(pacer.afterPresent(1.0402), 0.0);
    // A frame of 50 ms starts a new series from its own end.
    EXPECT_DOUBLE_EQ(pacer.afterPresent(1.0902), 0.0);
    EXPECT_NEAR(pacer.afterPresent(1.0952), 0.015, 1e-9);
}

TEST(FramePacerTest, UncappedNeverWaits) {
    FramePacer pacer;
    pacer.setUncapped(true);
    for (double t : {0.0, 0.001, 0.002}) {
        EXPECT_DOUBLE_EQ(pacer.afterPresent(t), 0.0);
    }
}

}  // namespace
