// Profiler samples of the solver's hot paths (interning, move tests). The profiler takes a
// lock and reads the clock twice per sample, which would outweigh a table look-up in a
// benchmark; these samples can therefore be switched off as a whole. They are on by default.
#pragma once

#include <atomic>
#include <string_view>

#include "foundation/trace.h"

// Read on the solver thread, written by whoever sets up a run (tests, benchmarks).
inline std::atomic<bool> gAIHotPathSamples{true};

// Brackets a scope with startSample / endSample when hot-path samples are on. The decision is
// taken once at the start, so a sample is never left open.
class AIHotPathSample {
public:
    explicit AIHotPathSample(std::u16string_view name, int32_t warmUp = 20)
        : name_(name), active_(gAIHotPathSamples.load(std::memory_order_relaxed)) {
        if (active_) {
            gTrace.startSample(name_, warmUp);
        }
    }
    ~AIHotPathSample() {
        if (active_) {
            gTrace.endSample(name_);
        }
    }
    AIHotPathSample(const AIHotPathSample&) = delete;
    AIHotPathSample& operator=(const AIHotPathSample&) = delete;

private:
    std::u16string_view name_;
    bool active_;
};
