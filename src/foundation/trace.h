// The profiler (gTrace): hot paths bracket their work with startSample and endSample and a
// name; for each of up to 200 names it keeps the calls, a smoothed average, the extremes with
// their call numbers and the count of calls above twice the average, and writes them as XML
// at exit. The window and solver threads both sample, so the table sits behind a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class WFTrace {
public:
    static constexpr int kMaxSamples = 200;
    static constexpr int32_t kDefaultWarmUp = 20;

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

    ~WFTrace() { clear(); }

    void init();
    void reset();
    // Returns the name's call count after this call (0 when the table is full).
    int64_t startSample(std::u16string_view name, int32_t warmUp = kDefaultWarmUp);
    void endSample(std::u16string_view name);
    // Writes stateFolder()/wfTrace.xml, replacing the file atomically (a link planted at the
    // name is replaced, never followed).
    void dump();
    bool dumpTo(const std::string& path);
    void clear();

    // A copy of a name's record, for tests and tools; false when the name is unknown.
    bool findSample(std::u16string_view name, Sample& out) const;

    // The clock the samples read; WFGetTime unless a test installs its own.
    void setClock(double (*clock)());

private:
    Sample* find(std::u16string_view name);

    double (*clock_)() = nullptr;  // null: WFGetTime

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<Sample>> samples_;
    int32_t usedCount_ = 0;
};

extern WFTrace gTrace;
