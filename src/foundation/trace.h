// The profiler (gTrace): hot paths bracket their work with startSample and endSample and a
// name; for each of up to 200 names it keeps the calls, a smoothed average, the extremes with
// their call numbers and the count of calls above twice the average, and writes them as XML
// at exit. Names take their record in the order of their first use by any thread. Each thread
// keeps statistics of its own, so a sample takes no lock; the dump merges them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class WFTrace;

// One place in the code that samples a name. It remembers the name's record once found, so a
// sample through it costs no name search; it stays valid across init and clear (it finds the
// record again). Declare it static at the call site:
//     static WFTraceSite site(u"AISolver::makeMove");
class WFTraceSite {
public:
    explicit constexpr WFTraceSite(std::u16string_view name) : name_(name) {}
    WFTraceSite(const WFTraceSite&) = delete;
    WFTraceSite& operator=(const WFTraceSite&) = delete;

    std::u16string_view name() const { return name_; }

private:
    friend class WFTrace;
    std::u16string_view name_;
    // The trace's epoch in the high bits and the record index in the low 8 bits; 0 unresolved.
    std::atomic<uint64_t> key_{0};
};

class WFTrace {
public:
    static constexpr int kMaxSamples = 200;
    static constexpr int32_t kDefaultWarmUp = 20;
    // A site's key: the trace's epoch above these bits, the record index in them.
    static constexpr uint64_t kSiteIndexBits = 8;

    // A name's statistics as the dump writes them (times in seconds).
    struct Sample {
        std::u16string name;
        double startTime = 0.0;
        double endTime = 0.0;
        bool inUse = false;
        double longestTime = 0.0;
        double shortestTime = 0.0;
        double average = 0.0;
        // 64-bit: the solver's hot names pass 2^31 calls within a long session.
        int64_t calls = 0;
        int64_t timesAboveDeviation = 0;
        int64_t longestIndex = 0;
        int64_t shortestIndex = 0;
        int32_t warmUp = 0;
    };

    WFTrace();
    ~WFTrace();
    WFTrace(const WFTrace&) = delete;
    WFTrace& operator=(const WFTrace&) = delete;

    // Makes the 200 empty records; forgets every name and statistic.
    void init();
    // Empties every statistic and name; names keep no record until started again.
    void reset();
    // Returns the name's call count on this thread after this call (0 when the table is full
    // or not initialised).
    int64_t startSample(std::u16string_view name, int32_t warmUp = kDefaultWarmUp);
    void endSample(std::u16string_view name);
    // The same through a call site that remembers its record.
    int64_t startSample(WFTraceSite& site, int32_t warmUp = kDefaultWarmUp);
    void endSample(WFTraceSite& site);
    // Writes stateFolder()/wfTrace.xml, replacing the file atomically (a link planted at the
    // name is replaced, never followed).
    void dump();
    bool dumpTo(const std::string& path);
    // Destroys every record; samples are ignored until the next init.
    void clear();

    // A name's statistics merged over the threads that sampled it, for tests and tools; false
    // when the name is unknown. With one thread they are exactly that thread's.
    bool findSample(std::u16string_view name, Sample& out) const;

    // The clock the samples read (seconds); the processor's time-stamp counter, scaled to
    // seconds, unless a test installs its own. Set it before sampling starts.
    void setClock(double (*clock)());

    // A thread's statistics of one record, in clock units (internal).
    struct Stats {
        double startTime = 0.0;
        double endTime = 0.0;
        double longestTime = 0.0;
        double shortestTime = 0.0;
        double average = 0.0;
        int64_t calls = 0;
        int64_t timesAboveDeviation = 0;
        int64_t longestIndex = 0;
        int64_t shortestIndex = 0;
    };
    // One thread's statistics of every record of one trace. Owned by the trace; the thread
    // finds them through its cache (tWFTraceCache).
    struct ThreadRecords {
        std::thread::id thread;
        Stats stats[kMaxSamples];
    };

    // The hot-path sample's way in (AIHotPathSample): the calling thread's statistics of the
    // site's record when the site and the thread already know this trace's records, else null
    // (the caller then takes startSample / endSample, which find or make them).
    Stats* cachedStats(const WFTraceSite& site) const;
    // Times a call whose start cachedStats has already counted (Stats::calls).
    void startTiming(Stats& stats) const { stats.startTime = now(); }
    // Ends a call begun by startTiming or counted by startSample through the site.
    void endTiming(const WFTraceSite& site, Stats& stats) const;

private:
    // The record of a name, creating it on first use; -1 when the table is full or not made.
    int resolve(std::u16string_view name, int32_t warmUp);
    int siteIndex(WFTraceSite& site, int32_t warmUp);
    ThreadRecords* threadRecords();
    ThreadRecords* attachThread();
    int64_t start(int index);
    void end(int index);
    void finish(Stats& s, int32_t warmUp, double t) const;
    double now() const;
    // Seconds per clock unit.
    double secondsPerUnit() const;
    Sample merged(int index) const;
    void newEpoch();

    double (*clock_)() = nullptr;  // null: the time-stamp counter

    mutable std::mutex lock_;  // name creation, thread attachment, init, clear and reading
    std::vector<std::u16string> names_;
    std::vector<int32_t> warmUps_;
    std::atomic<int32_t> usedCount_{0};
    bool made_ = false;
    std::atomic<uint64_t> epoch_{0};
    std::vector<std::unique_ptr<ThreadRecords>> threads_;
    // Calibration of the time-stamp counter against the program's clock.
    double startTicks_ = 0.0;
    double startSeconds_ = 0.0;
};

extern WFTrace gTrace;

// The records the calling thread last used, and the epoch of the trace they belong to (epochs
// are unique across every trace object, so records never outlive their match).
struct WFTraceThreadCache {
    uint64_t epoch = 0;
    WFTrace::ThreadRecords* records = nullptr;
};
extern constinit thread_local WFTraceThreadCache tWFTraceCache;

inline WFTrace::Stats* WFTrace::cachedStats(const WFTraceSite& site) const {
    const uint64_t epoch = epoch_.load(std::memory_order_acquire);
    const uint64_t key = site.key_.load(std::memory_order_acquire);
    const uint64_t index = key & ((uint64_t{1} << kSiteIndexBits) - 1);
    if ((key >> kSiteIndexBits) != epoch || tWFTraceCache.epoch != epoch ||
        index >= static_cast<uint64_t>(kMaxSamples)) {
        return nullptr;
    }
    return &tWFTraceCache.records->stats[index];
}
