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

// Inlining forced on the paths that count through a record where samples are built in, so
// the counted call stays as cheap as the rest of its caller; without samples the compiler
// chooses as it always did.
#ifdef QV_NO_HOT_PATH_SAMPLES
#define QV_SAMPLED_INLINE
inline constexpr bool kAIHotPathSamplesBuilt = false;
#else
#define QV_SAMPLED_INLINE [[gnu::always_inline]]
inline constexpr bool kAIHotPathSamplesBuilt = true;
#endif

// Read on the solver thread, written by whoever sets up a run (tests, benchmarks).
inline std::atomic<bool> gAIHotPathSamples{true};

// After the warm-up, the calls of a hot-path sample that are timed: every 256th. A clock read
// costs tens of nanoseconds where the processor's counter is virtualised, more than the rule
// check it would time; thousands of timings a search still make a fair average.
inline constexpr int64_t kAITimedOneIn = 256;

// How many calls from a record that has counted `calls` until the next one to time: the next
// call within the warm-up, else the next multiple of kAITimedOneIn.
inline constexpr int64_t aiCallsToNextTimed(int64_t calls, int64_t warmUp) {
    const int64_t next =
        calls + 1 <= warmUp ? calls + 1 : (calls / kAITimedOneIn + 1) * kAITimedOneIn;
    return next - calls;
}

// Starts a countdown (its `span` and the `left` of it) to the next call to time from `stats`,
// the site's record on this thread. Without one (a record not taken, or the site's first call
// on this thread) the countdown is 1, so every call takes the site's own path until one makes
// the record.
inline void aiStartCountdown(const WFTrace::Stats* stats, int64_t warmUp, int64_t& span,
                             int64_t& left) {
    span = left = stats != nullptr ? aiCallsToNextTimed(stats->calls, warmUp) : 1;
}

// A site's record on the calling thread, taken for the many calls of one search: a sample
// through it skips the switch and the search for the thread's record, and counts its calls in
// a countdown of its own, as AIHotPathBatch does; only the calls the profiler times (the
// warm-up's, then every kAITimedOneIn-th) take the full path, and the calls counted since are
// added to the thread's record then and when the search ends. So the calls are counted, and
// the same calls timed, as through the site, provided nothing else samples the site while
// calls are held back (flush() first, refresh() after). take() must run on the thread that
// then samples through it, and release() before the trace may be made again (init, reset,
// clear); the switch is read at take(). Between release() and take() every call takes the
// site's own path.
class AIHotPathRecord {
public:
#ifdef QV_NO_HOT_PATH_SAMPLES
    explicit constexpr AIHotPathRecord(WFTraceSite&, int32_t = 20) {}
    void take() {}
    void flush() {}
    void refresh() {}
    void release() {}
    static constexpr bool countUntimed() {
        return true;
    }
#else
    explicit AIHotPathRecord(WFTraceSite& site, int32_t warmUp = 20)
        : site_(site), warmUp_(warmUp) {}
    ~AIHotPathRecord() {
        flush();
    }
    AIHotPathRecord(const AIHotPathRecord&) = delete;
    AIHotPathRecord& operator=(const AIHotPathRecord&) = delete;

    void take() {
        flush();
        on_ = gAIHotPathSamples.load(std::memory_order_relaxed);
        stats_ = on_ ? gTrace.cachedStats(site_) : nullptr;
        sync();
    }
    // Adds the calls held back to the thread's record.
    void flush() {
        if (stats_ != nullptr) {
            stats_->calls += span_ - left_;
            span_ = left_;
        }
    }
    // After others sampled the site: the countdown taken up again from the record.
    void refresh() {
        flush();
        sync();
    }
    void release() {
        flush();
        stats_ = nullptr;
        on_ = false;
        span_ = left_ = 1;
    }
    // One call counted in the countdown when it is not to be timed (the usual case, inline);
    // false when it is, or must take the site's path: the caller then makes it under
    // AIHotPathSample(record, AIHotPathSample::kDue).
    [[gnu::always_inline]] bool countUntimed() {
        return --left_ > 0;
    }

private:
    friend class AIHotPathSample;
    friend class AIHotPathBatch;
    // With the samples off there is no record, and no call counts.
    void sync() {
        aiStartCountdown(stats_, warmUp_, span_, left_);
    }

    WFTraceSite& site_;
    int32_t warmUp_;
    // Null while not taken, or while the site has no record on this thread yet.
    WFTrace::Stats* stats_ = nullptr;
    bool on_ = false;
    // Calls until the next timed one, counting it (span_ when the countdown started).
    int64_t span_ = 1;
    int64_t left_ = 1;
#endif
};

// Brackets a scope with a profiler sample when hot-path samples are on. The decision is taken
// once at the start, so a sample is never left open. The site is a static of the calling code:
//     static WFTraceSite site(u"AISolver::makeMove");
//     AIHotPathSample sample(site);
class AIHotPathSample {
public:
    // For a call whose record's countdown countUntimed has already run out.
    enum Due { kDue };
#ifdef QV_NO_HOT_PATH_SAMPLES
    AIHotPathSample(AIHotPathRecord&, Due) {}
    explicit AIHotPathSample(WFTraceSite&, int32_t = 20) {}
    explicit AIHotPathSample(AIHotPathRecord&) {}
    AIHotPathSample(AIHotPathRecord*, WFTraceSite&) {}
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
    // The same through a record taken for a search.
    [[gnu::always_inline]] explicit AIHotPathSample(AIHotPathRecord& record) {
        if (--record.left_ > 0) [[likely]] {
            return;  // counted in the record's countdown
        }
        recordCall(record);
    }
    // The call through a record for which countUntimed answered false.
    AIHotPathSample(AIHotPathRecord& record, Due) {
        recordCall(record);
    }
    // Through the record when there is one, else through the site.
    [[gnu::always_inline]] AIHotPathSample(AIHotPathRecord* record, WFTraceSite& site) {
        if (record != nullptr) [[likely]] {
            if (--record->left_ > 0) [[likely]] {
                return;
            }
            recordCall(*record);
            return;
        }
        siteCall(site, 20);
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
    // A call through a record whose countdown ran out: the call to time, or (the record not
    // taken, or the site without a record on this thread) a call on the site's own path.
    [[gnu::noinline, gnu::cold]] void recordCall(AIHotPathRecord& record) {
        WFTraceSite& site = record.site_;
        const int32_t warmUp = record.warmUp_;
        if (WFTrace::Stats* stats = record.stats_) {
            stats->calls += record.span_;  // the calls held back, and this one
            record.sync();
            start(site, stats, warmUp);
            return;
        }
        record.span_ = record.left_ = 1;  // the next call comes back here
        siteCall(site, warmUp);
        if (record.on_) {
            // Taken before the site had a record on this thread: it may have one now.
            record.stats_ = gTrace.cachedStats(site);
            record.sync();
        }
    }
    [[gnu::noinline]] void siteCall(WFTraceSite& site, int32_t warmUp) {
        if (gAIHotPathSamples.load(std::memory_order_relaxed)) {
            WFTrace::Stats* stats = gTrace.cachedStats(site);
            const int64_t calls = stats != nullptr ? ++stats->calls : 0;
            if (stats == nullptr || calls <= warmUp || calls % kAITimedOneIn == 0) {
                start(site, stats, warmUp);
            }
        }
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
    AIHotPathBatch(AIHotPathRecord*, WFTraceSite&, int32_t = 20) {}
    static constexpr bool untimedCall() {
        return true;
    }
    static constexpr void afterTimedCall() {}
    static constexpr bool counting() {
        return false;
    }
    template <typename Timed>
    static constexpr void countCalls(int64_t, Timed&&) {}
    static constexpr bool countUntimedCalls(int64_t) {
        return true;
    }
#else
    explicit AIHotPathBatch(WFTraceSite& site, int32_t warmUp = 20) : site_(site), warmUp_(warmUp) {
        if (gAIHotPathSamples.load(std::memory_order_relaxed)) {
            counting_ = true;
            sync();
        }
    }
    // The same through a record taken for a search when there is one (whose own countdown
    // is not used), else through the site.
    AIHotPathBatch(AIHotPathRecord* record, WFTraceSite& site, int32_t warmUp = 20)
        : site_(site), warmUp_(warmUp) {
        if (record != nullptr && record->stats_ != nullptr) {
            counting_ = true;
            syncTo(record->stats_);
        } else if (gAIHotPathSamples.load(std::memory_order_relaxed)) {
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
    // `n` calls counted at once when none of them is to be timed (the usual case, so it stays
    // inline); false, with nothing counted, when one is: countCalls then counts them.
    [[gnu::always_inline]] bool countUntimedCalls(int64_t n) {
        if (left_ > n) [[likely]] {
            left_ -= n;
            return true;
        }
        return false;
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
    // The countdown from this thread's record of the site; without one, every call takes the
    // full sample until one is made.
    void sync() {
        syncTo(gTrace.cachedStats(site_));
    }
    void syncTo(WFTrace::Stats* stats) {
        stats_ = stats;
        aiStartCountdown(stats_, warmUp_, span_, left_);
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
