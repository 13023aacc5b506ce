// Profiler samples of the solver's hot paths (interning, move tests). A rule check or an
// interning costs a few nanoseconds, as much as one clock read; so these samples count every
// call but time only the calls of the warm-up and then one call in kAITimedOneIn (an untimed
// call leaves the average, the extremes and the count above deviation as they are). They can
// also be switched off as a whole at run time (they are on by default), or left out of the
// build (CMake option QV_HOT_PATH_SAMPLES=OFF).
#pragma once

#include <atomic>
#include <string_view>

#include "foundation/trace.h"

// Read on the solver thread, written by whoever sets up a run (tests, benchmarks).
inline std::atomic<bool> gAIHotPathSamples{true};

// After the warm-up, the calls of a hot-path sample that are timed: every 32nd.
inline constexpr int64_t kAITimedOneIn = 32;

// Brackets a scope with a profiler sample when hot-path samples are on. The decision is taken
// once at the start, so a sample is never left open. The site is a static of the calling code:
//     static WFTraceSite site(u"AISolver::makeMove");
//     AIHotPathSample sample(site);
class AIHotPathSample {
public:
#ifdef QV_NO_HOT_PATH_SAMPLES
    explicit AIHotPathSample(WFTraceSite&, int32_t = 20) {}
#else
    explicit AIHotPathSample(WFTraceSite& site, int32_t warmUp = 20) {
        if (!gAIHotPathSamples.load(std::memory_order_relaxed)) {
            return;
        }
        WFTrace::Stats* stats = gTrace.cachedStats(site);
        if (stats != nullptr) {
            const int64_t calls = ++stats->calls;
            if (calls > warmUp && calls % kAITimedOneIn != 0) {
                return;  // counted, not timed
            }
            site_ = &site;
            stats_ = stats;
            gTrace.startTiming(*stats);
            return;
        }
        // The site's first call on this thread (or in this trace): the full path finds or
        // makes the record and counts the call.
        if (gTrace.startSample(site, warmUp) > 0) {
            site_ = &site;
        }
    }
    ~AIHotPathSample() {
        if (stats_ != nullptr) {
            gTrace.endTiming(*site_, *stats_);
        } else if (site_ != nullptr) {
            gTrace.endSample(*site_);
        }
    }
#endif
    AIHotPathSample(const AIHotPathSample&) = delete;
    AIHotPathSample& operator=(const AIHotPathSample&) = delete;

#ifndef QV_NO_HOT_PATH_SAMPLES
private:
    WFTraceSite* site_ = nullptr;
    WFTrace::Stats* stats_ = nullptr;
#endif
};
