// The solver's hot-path samples count every call but read the clock only for the warm-up's
// calls and then every 32nd, so the profiler's call counts stay exact at a fraction of the cost.
#include "ai/ai_trace.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

int gClockReads = 0;
double countingClock() {
    return static_cast<double>(++gClockReads);  // every timed call lasts one unit
}

class HotPathSamples : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace.init();
        gTrace.setClock(&countingClock);
        gClockReads = 0;
        gAIHotPathSamples = true;
    }
    void TearDown() override {
        gTrace.clear();
        gTrace.setClock(nullptr);
    }
};

void sampleTimes(WFTraceSite& site, int calls) {
    for (int i = 0; i < calls; ++i) {
        AIHotPathSample sample(site);
    }
}

TEST_F(HotPathSamples, CountEveryCallAndTimeTheWarmUpThenOneCallIn32) {
    static WFTraceSite site(u"hot path");
    sampleTimes(site, 100);
    // Calls 1 to 20, 32, 64 and 96 are timed: two clock reads each.
    EXPECT_EQ(gClockReads, 2 * 23);
    WFTrace::Sample s;
    ASSERT_TRUE(gTrace.findSample(u"hot path", s));
    EXPECT_EQ(s.calls, 100);
    EXPECT_DOUBLE_EQ(s.average, 1.0);
    EXPECT_EQ(s.shortestIndex, 20);
    EXPECT_EQ(s.longestIndex, 20);
    EXPECT_EQ(s.timesAboveDeviation, 0);
}

TEST_F(HotPathSamples, ThreadsKeepTheirOwnCountsAndTheSwitchStopsCounting) {
    static WFTraceSite site(u"shared hot path");
    std::thread([] { sampleTimes(site, 50); }).join();
    sampleTimes(site, 40);
    gAIHotPathSamples = false;
    sampleTimes(site, 10);
    gAIHotPathSamples = true;
    WFTrace::Sample s;
    ASSERT_TRUE(gTrace.findSample(u"shared hot path", s));
    EXPECT_EQ(s.calls, 90);
    // A new trace forgets the site's record; the site finds its new one.
    gTrace.init();
    sampleTimes(site, 3);
    ASSERT_TRUE(gTrace.findSample(u"shared hot path", s));
    EXPECT_EQ(s.calls, 3);
}

}  // namespace
