// Profiler samples of the solver's hot paths (interning, move tests). A rule check or an
// interning costs a few nanoseconds, as much as one clock read; so these samples count every
// call but time only the calls of the warm-up and then one call in kAITimedOneIn (an untimed
// call leaves the average, the extremes and the count above deviation as they are). They can
// also be switched off as a whole at run time (they are on by default), or left out of the
// build (CMake option QV_HOT_PATH_SAMPLES=OFF).
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <string_view>

#include "foundation/trace.h"

// Read on the solver thread, written by whoever sets up a run (tests, benchmarks).
inline std::atomic<bool> gAIHotPathSamples{true};

// After the warm-up, the calls of a hot-path sample that are timed: every 256th. A clock read
// costs tens of nanoseconds where the processor's counter is virtualised, more than the rule
// check it would time; thousands of timings a search still make a fair average.
inline constexpr int64_t kAITimedOneIn = 256;

// A site's record on the calling thread, found once for many calls, such as those of one
// search: a sample through it skips the switch and the search for the thread's record, which
// cost more than the counting itself. It is the site's own record, so the calls are counted,
// and timed, exactly as through the site. refresh() must run on the thread that then samples
// through it, before its calls and after the trace was made again (init, reset, clear); the
// switch is read then.
class AIHotPathRecord {
public:
#ifdef QV_NO_HOT_PATH_SAMPLES
    explicit constexpr AIHotPathRecord(WFTraceSite&) {}
    void refresh() {}
#else
    explicit AIHotPathRecord(WFTraceSite& site) : site_(site) {}
    void refresh() {
        on_ = gAIHotPathSamples.load(std::memory_order_relaxed);
        stats_ = on_ ? gTrace.cachedStats(site_) : nullptr;
    }

private:
    friend class AIHotPathSample;
    friend class AIHotPathBatch;
    WFTraceSite& site_;
    // Null while the site has no record on this thread yet (its next call takes the full
    // path, then the record is looked up again) or the samples are off.
    WFTrace::Stats* stats_ = nullptr;
    bool on_ = true;
#endif
};

// Brackets a scope with a profiler sample when hot-path samples are on. The decision is taken
// once at the start, so a sample is never left open. The site is a static of the calling code:
//     static WFTraceSite site(u"AISolver::makeMove");
//     AIHotPathSample sample(site);
class AIHotPathSample {
public:
#ifdef QV_NO_HOT_PATH_SAMPLES
    explicit AIHotPathSample(WFTraceSite&, int32_t = 20) {}
    explicit AIHotPathSample(AIHotPathRecord&, int32_t = 20) {}
#else
    // Inline, the path of a call that is only counted; the rest stays out of the callers' code.
    [[gnu::always_inline]] explicit AIHotPathSample(WFTraceSite& site, int32_t warmUp = 20) {
        if (!gAIHotPathSamples.load(std::memory_order_relaxed)) {
            return;
        }
        WFTrace::Stats* stats = gTrace.cachedStats(site);
        if (stats != nullptr) [[likely]] {
            const int64_t calls = ++stats->calls;
            if (calls > warmUp && calls % kAITimedOneIn != 0) [[likely]] {
                return;  // counted, not timed
            }
        }
        start(site, stats, warmUp);
    }
    // The same through a record found beforehand.
    [[gnu::always_inline]] explicit AIHotPathSample(AIHotPathRecord& record, int32_t warmUp = 20) {
        WFTrace::Stats* stats = record.stats_;
        if (stats != nullptr) [[likely]] {
            const int64_t calls = ++stats->calls;
            if (calls > warmUp && calls % kAITimedOneIn != 0) [[likely]] {
                return;
            }
            start(record.site_, stats, warmUp);
        } else if (record.on_) {
            startUnresolved(record, warmUp);
        }
    }
    [[gnu::always_inline]] ~AIHotPathSample() {
        if (site_ != nullptr) [[unlikely]] {
            finish();
        }
    }
#endif
    AIHotPathSample(const AIHotPathSample&) = delete;
    AIHotPathSample& operator=(const AIHotPathSample&) = delete;

#ifndef QV_NO_HOT_PATH_SAMPLES
private:
    // A timed call (its start counted already when `stats` is the thread's record), or the
    // site's first call on this thread, whose full path finds or makes the record and counts
    // the call.
    [[gnu::noinline, gnu::cold]] void start(WFTraceSite& site, WFTrace::Stats* stats,
                                            int32_t warmUp) {
        if (stats != nullptr) {
            site_ = &site;
            stats_ = stats;
            gTrace.startTiming(*stats);
        } else if (gTrace.startSample(site, warmUp) > 0) {
            site_ = &site;
        }
    }
    // Through a record without the thread's statistics: looked up again, and made by the full
    // path when the site has none on this thread yet.
    [[gnu::noinline, gnu::cold]] void startUnresolved(AIHotPathRecord& record, int32_t warmUp) {
        record.refresh();
        if (!record.on_) {
            return;
        }
        if (WFTrace::Stats* stats = record.stats_) {
            const int64_t calls = ++stats->calls;
            if (calls > warmUp && calls % kAITimedOneIn != 0) {
                return;
            }
            start(record.site_, stats, warmUp);
            return;
        }
        start(record.site_, nullptr, warmUp);
        record.refresh();
    }
    [[gnu::noinline, gnu::cold]] void finish() {
        if (stats_ != nullptr) {
            gTrace.endTiming(*site_, *stats_);
        } else {
            gTrace.endSample(*site_);
        }
    }

    WFTraceSite* site_ = nullptr;
    WFTrace::Stats* stats_ = nullptr;
#endif
};

// The calls of one sample site made within one scope, such as the rule checks of one node's
// move generation, counted in a countdown on the caller's stack instead of the thread's record
// for each call. Only the calls that are timed (the warm-up's, then every 256th) take the full
// sample; the others are added to the record when the scope ends. The record's calls, and the
// calls that are timed, are exactly those of an AIHotPathSample per call, and a site's record
// is still made by its first call. The switch is read once, at the start of the scope.
//     AIHotPathBatch batch(site);
//     if (batch.untimedCall()) { plain call } else { call under AIHotPathSample(site) }
class AIHotPathBatch {
public:
#ifdef QV_NO_HOT_PATH_SAMPLES
    explicit AIHotPathBatch(WFTraceSite&, int32_t = 20) {}
    explicit AIHotPathBatch(AIHotPathRecord&, int32_t = 20) {}
    static constexpr bool untimedCall() {
        return true;
    }
    static constexpr void afterTimedCall() {}
    static constexpr bool counting() {
        return false;
    }
    template <typename Timed>
    static constexpr void countCalls(int64_t, Timed&&) {}
#else
    explicit AIHotPathBatch(WFTraceSite& site, int32_t warmUp = 20) : site_(site), warmUp_(warmUp) {
        if (gAIHotPathSamples.load(std::memory_order_relaxed)) {
            counting_ = true;
            sync();
        }
    }
    // The same through a record found beforehand.
    explicit AIHotPathBatch(AIHotPathRecord& record, int32_t warmUp = 20)
        : site_(record.site_), warmUp_(warmUp) {
        if (record.stats_ != nullptr) {
            counting_ = true;
            syncTo(record.stats_);
        } else if (record.on_ && gAIHotPathSamples.load(std::memory_order_relaxed)) {
            counting_ = true;
            sync();
        }
    }
    ~AIHotPathBatch() {
        if (stats_ != nullptr) {
            stats_->calls += span_ - left_;
        }
    }
    // True for a call that is only counted; false for one the caller must make under a full
    // AIHotPathSample of the site (which counts it itself).
    [[gnu::always_inline]] bool untimedCall() {
        if (--left_ > 0) [[likely]] {
            return true;
        }
        return timedCall();
    }
    // The countdown, for a loop that keeps it in a register (see AIMoveRuleLoop): untimedCall
    // answers true for left() - 1 more calls. setLeft gives back what the loop left.
    int64_t left() const {
        return left_;
    }
    void setLeft(int64_t left) {
        left_ = left;
    }
    // Whether the calls are counted (the samples were on when the scope began): a caller that
    // knows the answer of many calls at once may skip making them only when they are not.
    bool counting() const {
        return counting_;
    }
    // After a call untimedCall refused: picks the countdown up from the record.
    void afterTimedCall() {
        if (pendingSync_) {
            pendingSync_ = false;
            sync();
        }
    }
    // `n` calls whose answers the caller knows without making them, counted as untimedCall
    // would count them one by one: the caller makes call k (0 to n - 1) itself, under a full
    // AIHotPathSample of the site, only when timed(k) is called, for the calls to be timed.
    template <typename Timed>
    void countCalls(int64_t n, Timed&& timed) {
        for (int64_t k = 0; k < n; ++k) {
            if (left_ > n - k) {
                left_ -= n - k;  // none of the rest is timed
                return;
            }
            k += left_ - 1;  // the untimed calls before the next timed one
            left_ = 1;
            untimedCall();
            timed(k);
            afterTimedCall();
        }
    }
#endif
    AIHotPathBatch(const AIHotPathBatch&) = delete;
    AIHotPathBatch& operator=(const AIHotPathBatch&) = delete;

#ifndef QV_NO_HOT_PATH_SAMPLES
private:
    [[gnu::noinline, gnu::cold]] bool timedCall() {
        // The untimed calls before this one go to the record; the caller's sample takes the
        // record on from there, and the countdown starts again after it.
        if (stats_ != nullptr) {
            stats_->calls += span_ - 1;
        }
        stats_ = nullptr;
        span_ = left_ = 1;
        pendingSync_ = true;
        return false;
    }
    // The countdown to the next timed call: the next call is this thread's record's call
    // number calls + 1; the one to time is the next within the warm-up or the next multiple of
    // kAITimedOneIn. Without a record on this thread (the site's first call here), every call takes
    // the full sample until one is made.
    void sync() {
        syncTo(gTrace.cachedStats(site_));
    }
    void syncTo(WFTrace::Stats* stats) {
        stats_ = stats;
        if (stats_ == nullptr) {
            span_ = left_ = 1;
            return;
        }
        const int64_t calls = stats_->calls;
        const int64_t next =
            calls + 1 <= warmUp_ ? calls + 1 : (calls / kAITimedOneIn + 1) * kAITimedOneIn;
        span_ = left_ = next - calls;
    }

    WFTraceSite& site_;
    int32_t warmUp_;
    bool pendingSync_ = false;
    bool counting_ = false;
    WFTrace::Stats* stats_ = nullptr;
    // Calls until the next timed one, counting it (span_ when the countdown started); with
    // the samples off it never runs out.
    int64_t span_ = std::numeric_limits<int64_t>::max();
    int64_t left_ = std::numeric_limits<int64_t>::max();
#endif
};
