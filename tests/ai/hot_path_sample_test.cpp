// The solver's hot-path samples count every call but read the clock only for the warm-up's
// calls and then one in kAITimedOneIn, alone or counted in batches, so the profiler's call
// counts stay exact at a fraction of the cost.
#include "ai/ai_trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

constexpr int kOneIn = static_cast<int>(kAITimedOneIn);

TEST_F(HotPathSamples, CountEveryCallAndTimeTheWarmUpThenOneCallInN) {
    static WFTraceSite site(u"hot path");
    sampleTimes(site, 3 * kOneIn + 4);
    // Calls 1 to 20 and the three multiples of the period are timed: two clock reads each.
    EXPECT_EQ(gClockReads, 2 * 23);
    WFTrace::Sample s;
    ASSERT_TRUE(gTrace.findSample(u"hot path", s));
    EXPECT_EQ(s.calls, 3 * kOneIn + 4);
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

// The same calls counted in batches of the given sizes, as a move generator counts its rule
// checks: each call that is not only counted is made under a full sample.
void sampleInBatches(WFTraceSite& site, const std::vector<int>& batches) {
    for (int calls : batches) {
        AIHotPathBatch batch(site);
        for (int i = 0; i < calls; ++i) {
            if (!batch.untimedCall()) {
                AIHotPathSample sample(site);
                batch.afterTimedCall();
            }
        }
    }
}

// The same, each batch's calls counted at once, as a generator that knows its checks' answers
// counts them: only the calls to be timed are made, under a full sample. The calls made are
// listed, numbered from the first call of all.
void countInBatches(WFTraceSite& site, const std::vector<int>& batches,
                    std::vector<int64_t>* made = nullptr) {
    int64_t first = 0;
    for (int calls : batches) {
        AIHotPathBatch batch(site);
        batch.countCalls(calls, [&](int64_t k) {
            AIHotPathSample sample(site);
            if (made != nullptr) {
                made->push_back(first + k);
            }
        });
        first += calls;
    }
}

struct Statistics {
    int clockReads;
    WFTrace::Sample sample;
};

Statistics statisticsOf(const std::function<void(WFTraceSite&)>& run) {
    gTrace.init();
    gClockReads = 0;
    static WFTraceSite site(u"batched hot path");
    run(site);
    Statistics out{gClockReads, {}};
    EXPECT_TRUE(gTrace.findSample(u"batched hot path", out.sample));
    return out;
}

TEST_F(HotPathSamples, BatchesCountAndTimeTheSameCallsAsOneSamplePerCall) {
    // Four periods and two calls; batches that end just before, at and after a timed call.
    constexpr int kCalls = 4 * kOneIn + 2;
    const Statistics single = statisticsOf([](WFTraceSite& site) { sampleTimes(site, kCalls); });
    std::vector<int> fives(kCalls / 5, 5);
    fives.push_back(kCalls % 5);
    for (const std::vector<int>& batches : {std::vector<int>{kCalls},
                                            {1, 19, 1, kOneIn - 22, 2 * kOneIn, kOneIn + 3},
                                            {20, kOneIn - 20, 0, kOneIn - 1, 1, 2 * kOneIn + 2},
                                            fives}) {
        std::vector<int64_t> made;
        for (const Statistics& batched :
             {statisticsOf([&](WFTraceSite& site) { sampleInBatches(site, batches); }),
              statisticsOf([&](WFTraceSite& site) { countInBatches(site, batches, &made); })}) {
            EXPECT_EQ(batched.clockReads, single.clockReads);
            EXPECT_EQ(batched.clockReads, 2 * 24);
            EXPECT_EQ(batched.sample.calls, kCalls);
            EXPECT_EQ(batched.sample.shortestIndex, single.sample.shortestIndex);
            EXPECT_EQ(batched.sample.longestIndex, single.sample.longestIndex);
            EXPECT_EQ(batched.sample.timesAboveDeviation, single.sample.timesAboveDeviation);
            EXPECT_DOUBLE_EQ(batched.sample.average, single.sample.average);
        }
        // The warm-up's calls, then every kOneIn-th call (numbered from 1).
        std::vector<int64_t> timed;
        for (int64_t call = 1; call <= kCalls; ++call) {
            if (call <= 20 || call % kOneIn == 0) {
                timed.push_back(call - 1);
            }
        }
        EXPECT_EQ(made, timed);
    }
}

// The same calls through a record taken for searches of the given sizes, as the solver's are:
// the record released after each search, and (with `siteCallAt`) one call of each search made
// on the site's own path in the middle of it, the record flushed before and refreshed after.
void sampleThroughRecord(WFTraceSite& site, const std::vector<int>& searches, int siteCallAt) {
    AIHotPathRecord record(site);
    for (int calls : searches) {
        record.take();
        for (int i = 0; i < calls; ++i) {
            if (i == siteCallAt) {
                record.flush();
                AIHotPathSample sample(site);
                record.refresh();
            } else {
                AIHotPathSample sample(record);
            }
        }
        record.release();
    }
}

TEST_F(HotPathSamples, RecordsCountAndTimeTheSameCallsAsOneSamplePerCall) {
    constexpr int kCalls = 4 * kOneIn + 2;
    const Statistics single = statisticsOf([](WFTraceSite& site) { sampleTimes(site, kCalls); });
    // Searches that end just before, at and after a timed call; the first taken before the
    // site has a record on this thread.
    for (const std::vector<int>& searches : {std::vector<int>{kCalls},
                                             {0, 1, 19, 1, kOneIn - 22, 2 * kOneIn, kOneIn + 3},
                                             {20, kOneIn - 20, 0, kOneIn - 1, 1, 2 * kOneIn + 2}}) {
        for (int siteCallAt : {-1, 0, 10, kOneIn - 1}) {
            const Statistics recorded = statisticsOf(
                [&](WFTraceSite& site) { sampleThroughRecord(site, searches, siteCallAt); });
            EXPECT_EQ(recorded.clockReads, single.clockReads) << siteCallAt;
            EXPECT_EQ(recorded.sample.calls, kCalls);
            EXPECT_EQ(recorded.sample.shortestIndex, single.sample.shortestIndex);
            EXPECT_EQ(recorded.sample.longestIndex, single.sample.longestIndex);
            EXPECT_DOUBLE_EQ(recorded.sample.average, single.sample.average);
        }
    }
}

TEST_F(HotPathSamples, ARecordNotTakenCountsThroughTheSiteAndOneTakenWhileOffCountsNothing) {
    static WFTraceSite site(u"recorded hot path");
    AIHotPathRecord record(site);
    for (int i = 0; i < 30; ++i) {
        AIHotPathSample sample(record);  // not taken: each call on the site's path
    }
    gAIHotPathSamples = false;
    record.take();
    for (int i = 0; i < 40; ++i) {
        AIHotPathSample sample(record);
    }
    record.release();
    gAIHotPathSamples = true;
    record.take();
    for (int i = 0; i < 5; ++i) {
        AIHotPathSample sample(record);
    }
    WFTrace::Sample s;
    ASSERT_TRUE(gTrace.findSample(u"recorded hot path", s));
    EXPECT_EQ(s.calls, 30);  // held back until flushed
    record.release();
    ASSERT_TRUE(gTrace.findSample(u"recorded hot path", s));
    EXPECT_EQ(s.calls, 35);
    EXPECT_EQ(gClockReads, 2 * 20);
}

TEST_F(HotPathSamples, ABatchMakesNoRecordUntilItsFirstCallAndCountsNothingWhenOff) {
    static WFTraceSite first(u"first in batch");
    static WFTraceSite second(u"second in batch");
    {
        AIHotPathBatch idle(first);  // no call: no record
    }
    sampleInBatches(second, {3});
    sampleInBatches(first, {3});
    gAIHotPathSamples = false;
    sampleInBatches(first, {40});
    gAIHotPathSamples = true;
    WFTrace::Sample s;
    ASSERT_TRUE(gTrace.findSample(u"first in batch", s));
    EXPECT_EQ(s.calls, 3);
    ASSERT_TRUE(gTrace.dumpTo(testing::TempDir() + "/batch_trace.xml"));
    std::ifstream in(testing::TempDir() + "/batch_trace.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(xml.find("second in batch"), xml.find("first in batch"));
}

}  // namespace
