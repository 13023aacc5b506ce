// Profiler samples of the solver's hot paths (interning, move tests). Even a cheap sample
// reads the clock twice, which would outweigh a table look-up in a benchmark; these samples
// can therefore be switched off as a whole at run time (they are on by default), or left out
// of the build (CMake option QV_HOT_PATH_SAMPLES=OFF).
#pragma once

#include <atomic>
#include <string_view>

#include "foundation/trace.h"

// Read on the solver thread, written by whoever sets up a run (tests, benchmarks).
inline std::atomic<bool> gAIHotPathSamples{true};

// Brackets a scope with startSample / endSample when hot-path samples are on. The decision is
// taken once at the start, so a sample is never left open. The site is a static of the
// calling code:
//     static WFTraceSite site(u"AISolver::makeMove");
//     AIHotPathSample sample(site);
class AIHotPathSample {
public:
#ifdef QV_NO_HOT_PATH_SAMPLES
    explicit AIHotPathSample(WFTraceSite&, int32_t = 20) {}
#else
    explicit AIHotPathSample(WFTraceSite& site, int32_t warmUp = 20)
        : site_(gAIHotPathSamples.load(std::memory_order_relaxed) ? &site : nullptr) {
        if (site_ != nullptr) {
            gTrace.startSample(*site_, warmUp);
        }
    }
    ~AIHotPathSample() {
        if (site_ != nullptr) {
            gTrace.endSample(*site_);
        }
    }
#endif
    AIHotPathSample(const AIHotPathSample&) = delete;
    AIHotPathSample& operator=(const AIHotPathSample&) = delete;

#ifndef QV_NO_HOT_PATH_SAMPLES
private:
    WFTraceSite* site_;
#endif
};
