/*
 * Profiles named timing records. resolve maps a name to a slot of a fixed table of kMaxSamples,
 * and start and end stamp that slot in per-thread Stats. finish keeps a smoothed average, the
 * extremes after a warm-up and a count of slow calls; merged combines every thread's Stats in
 * seconds for findSample and the XML dump. Call sites cache their slot in a key tagged with the
 * trace's epoch, and threads cache their ThreadRecords the same way. init, reset and clear start a
 * new epoch, forcing both to look up again; resolve makes records only while made_ is set, which
 * init sets and clear unsets.
 */
#include "foundation/trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "foundation/app_clock.h"
#include "foundation/string_utils.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

WFTrace gTrace;

namespace {

// The smoothing factors are single-precision values used at double precision.
constexpr double kKeep = static_cast<double>(0.7f);
// Each finished call updates the average as 0.7 * old + 0.3 * new; for example, an average of 10
// and a call of 20 give 13.
constexpr double kTake = static_cast<double>(0.3f);
constexpr uint64_t kIndexBits = WFTrace::kSiteIndexBits;
// A site key holds the epoch above kIndexBits and the slot below; kNoIndex in the low bits marks a
// site whose name got no slot.
constexpr uint64_t kNoIndex = 0xff;
constexpr int kNotMade = -2;  // resolve: the records are not made (before init, after clear)

// Epochs are unique across every trace object, so a cached record never outlives its trace.
std::atomic<uint64_t> gNextEpoch{1};

// Raw clock units: the time-stamp counter where the processor has one (constant rate on the
// machines the game runs on), else nanoseconds of the steady clock.
double readTicks() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<double>(__rdtsc());
#else
    return static_cast<double>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

std::string seconds(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string escapeXml(const std::u16string& name) {
    std::string out;
    // Escapes byte by byte over UTF-8. The four characters are ASCII and never occur inside a
    // multi-byte sequence, so other characters pass through whole.
    for (char c : qv::utf16ToUtf8(name)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

constinit thread_local WFTraceThreadCache tWFTraceCache;

WFTrace::WFTrace() {
    // A fresh epoch at construction keeps keys and thread caches left by another trace object from
    // matching this one.
    newEpoch();
}

WFTrace::~WFTrace() {
    clear();
}

void WFTrace::newEpoch() {
    epoch_.store(gNextEpoch.fetch_add(1, std::memory_order_relaxed), std::memory_order_release);
}

void WFTrace::init() {
    std::lock_guard guard(lock_);
    // Sizing the tables here is what lets resolve hand out slots. The thread records are dropped,
    // and the new epoch sends every thread back to attachThread for fresh ones.
    names_.assign(kMaxSamples, std::u16string());
    warmUps_.assign(kMaxSamples, 0);
    threads_.clear();
    usedCount_.store(0, std::memory_order_release);
    made_ = true;
    startTicks_ = readTicks();
    startSeconds_ = WFGetTime();
    newEpoch();
}

void WFTrace::reset() {
    std::lock_guard guard(lock_);
    // usedCount_ is kept, so blanked slots are neither matched (resolve skips empty names) nor
    // handed out again; new names take slots from usedCount_ on.
    std::fill(names_.begin(), names_.end(), std::u16string());
    std::fill(warmUps_.begin(), warmUps_.end(), 0);
    threads_.clear();
    newEpoch();
}

void WFTrace::clear() {
    std::lock_guard guard(lock_);
    names_.clear();
    warmUps_.clear();
    threads_.clear();
    usedCount_.store(0, std::memory_order_release);
    made_ = false;
    newEpoch();
}

void WFTrace::setClock(double (*clock)()) {
    std::lock_guard guard(lock_);
    // A custom clock's units are taken as seconds: secondsPerUnit returns 1, and merged reports
    // its start and end times unconverted.
    clock_ = clock;
}

double WFTrace::now() const {
    return clock_ ? clock_() : readTicks();
}

double WFTrace::secondsPerUnit() const {
    if (clock_) {
        return 1.0;
    }
#if defined(__x86_64__) || defined(__i386__)
    // Calibrated over the whole run so far; a run too short to tell is measured for a moment.
    double ticks = readTicks() - startTicks_;
    // Example: 3e9 ticks over 1 second give about 3.3e-10 seconds per tick. A run under 0.05 s
    // busy-waits 0.02 s to measure instead.
    double elapsed = WFGetTime() - startSeconds_;
    if (elapsed < 0.05) {
        const double t0 = readTicks();
        const double s0 = WFGetTime();
        double s1 = s0;
        while (s1 - s0 < 0.02) {
            s1 = WFGetTime();
        }
        ticks = readTicks() - t0;
        elapsed = s1 - s0;
    }
    return ticks > 0.0 ? elapsed / ticks : 0.0;
#else
    return 1e-9;
#endif
}

int WFTrace::resolve(std::u16string_view name, int32_t warmUp) {
    // Names, once given a record, do not change until init, reset or clear, which run while
    // nothing samples; so the look-up reads them without the lock.
    const int32_t used = usedCount_.load(std::memory_order_acquire);
    for (int32_t i = 0; i < used; ++i) {
        if (names_[i] == name && !names_[i].empty()) {
            return i;
        }
    }
    // The second scan under the lock catches a name that another thread added after the unlocked
    // scan, so a name never gets two slots.
    std::lock_guard guard(lock_);
    if (!made_) {
        return kNotMade;
    }
    const int32_t now = usedCount_.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < now; ++i) {
        if (names_[i] == name && !names_[i].empty()) {
            return i;
        }
    }
    if (now >= kMaxSamples || name.empty()) {
        return -1;  // the table is full: further names are ignored
    }
    names_[now] = name;
    warmUps_[now] = warmUp;
    usedCount_.store(now + 1, std::memory_order_release);
    return now;
}

int WFTrace::siteIndex(WFTraceSite& site, int32_t warmUp) {
    const uint64_t epoch = epoch_.load(std::memory_order_acquire);
    const uint64_t key = site.key_.load(std::memory_order_acquire);
    // A matching epoch means the low bits are current for this trace; a key from any other epoch
    // is resolved again.
    if ((key >> kIndexBits) == epoch) {
        const uint64_t index = key & kNoIndex;
        return index == kNoIndex ? -1 : static_cast<int>(index);
    }
    const int index = resolve(site.name_, warmUp);
    // A full table is remembered as such too; an uninitialised one is asked again next time.
    if (index != kNotMade) {
        site.key_.store((epoch << kIndexBits) | (index < 0 ? kNoIndex : uint64_t(index)),
                        std::memory_order_release);
    }
    return index < 0 ? -1 : index;
}

WFTrace::ThreadRecords* WFTrace::threadRecords() {
    const uint64_t epoch = epoch_.load(std::memory_order_acquire);
    // There is one cache per thread, so a thread that samples two trace objects in turn
    // re-attaches at each switch, since their epochs differ.
    if (tWFTraceCache.epoch == epoch) {
        return tWFTraceCache.records;
    }
    return attachThread();
}

WFTrace::ThreadRecords* WFTrace::attachThread() {
    std::lock_guard guard(lock_);
    const auto self = std::this_thread::get_id();
    ThreadRecords* records = nullptr;
    for (auto& t : threads_) {
        if (t->thread == self) {
            records = t.get();
        }
    }
    if (records == nullptr) {
        threads_.push_back(std::make_unique<ThreadRecords>());
        records = threads_.back().get();
        records->thread = self;
    }
    // The epoch is read under the same lock that init, reset and clear hold while changing it, so
    // the cache pairs these records with their epoch.
    tWFTraceCache.epoch = epoch_.load(std::memory_order_relaxed);
    tWFTraceCache.records = records;
    return records;
}

int64_t WFTrace::start(int index) {
    Stats& s = threadRecords()->stats[index];
    s.startTime = now();
    // Calls are counted at start, so a call's number is its 1-based order on this thread, and that
    // number is what the extremes' indices record.
    return ++s.calls;
}

void WFTrace::end(int index) {
    // The clock is read before the records are looked up, so the look-up is not counted in the
    // sample.
    const double t = now();
    Stats& s = threadRecords()->stats[index];
    if (s.calls == 0) {
        return;  // never started on this thread
    }
    finish(s, warmUps_[index], t);
}

void WFTrace::endTiming(const WFTraceSite& site, Stats& stats) const {
    const uint64_t index = site.key_.load(std::memory_order_relaxed) & kNoIndex;
    finish(stats, index < kNoIndex ? warmUps_[index] : kDefaultWarmUp, now());
}

void WFTrace::finish(Stats& s, int32_t warmUp, double t) const {
    s.endTime = t;
    const double elapsed = t - s.startTime;
    s.average = s.calls == 1 ? elapsed : s.average * kKeep + elapsed * kTake;
    // Example with a warm-up of 3: calls 1 and 2 only move the average, call 3 sets both extremes,
    // and later calls widen them.
    if (s.calls < warmUp) {
        return;
    }
    const bool first = s.calls == warmUp;
    if (first || elapsed < s.shortestTime) {
        s.shortestTime = elapsed;
        s.shortestIndex = s.calls;
    }
    if (first || elapsed > s.longestTime) {
        s.longestTime = elapsed;
        s.longestIndex = s.calls;
    }
    // The average already includes this call. At an average of 10, a call of 30 makes it 16 and is
    // not counted (30 < 32), while 40 makes it 19 and is counted (40 > 38).
    if (elapsed > 2.0 * s.average) {
        ++s.timesAboveDeviation;
    }
}

int64_t WFTrace::startSample(std::u16string_view name, int32_t warmUp) {
    const int index = resolve(name, warmUp);
    return index < 0 ? 0 : start(index);
}

void WFTrace::endSample(std::u16string_view name) {
    const int32_t used = usedCount_.load(std::memory_order_acquire);
    for (int32_t i = 0; i < used; ++i) {
        if (names_[i] == name && !names_[i].empty()) {
            end(i);
            return;
        }
    }
}

int64_t WFTrace::startSample(WFTraceSite& site, int32_t warmUp) {
    const int index = siteIndex(site, warmUp);
    return index < 0 ? 0 : start(index);
}

void WFTrace::endSample(WFTraceSite& site) {
    // A site with no slot in this epoch may get one here, but end then finds no calls and returns.
    const int index = siteIndex(site, kDefaultWarmUp);
    if (index >= 0) {
        end(index);
    }
}

// Merges the threads' statistics of a record (under the lock). With one thread they are that
// thread's; with several, the calls and the calls above deviation add up, the extremes are
// the widest of any thread (with that thread's call number), the average is the mean of the
// threads' averages weighted by their calls, and the times are the latest.
WFTrace::Sample WFTrace::merged(int index) const {
    const double scale = secondsPerUnit();
    Sample out;
    out.name = names_[index];
    out.inUse = true;
    out.warmUp = warmUps_[index];
    double weighted = 0.0;
    int threadsSeen = 0;
    double startUnits = 0.0, endUnits = 0.0;
    for (const auto& t : threads_) {
        const Stats& s = t->stats[index];
        if (s.calls == 0) {
            continue;
        }
        ++threadsSeen;
        out.calls += s.calls;
        out.timesAboveDeviation += s.timesAboveDeviation;
        // Example: 10 calls averaging 2 and 30 calls averaging 6 merge to (20 + 180) / 40 = 5.
        weighted += s.average * static_cast<double>(s.calls);
        if (threadsSeen == 1 || s.startTime > startUnits) {
            startUnits = s.startTime;
        }
        if (threadsSeen == 1 || s.endTime > endUnits) {
            endUnits = s.endTime;
        }
        // An index of 0 is taken to mean no extreme recorded on that thread.
        if (s.shortestIndex != 0 && (out.shortestIndex == 0 || s.shortestTime < out.shortestTime)) {
            out.shortestTime = s.shortestTime;
            out.shortestIndex = s.shortestIndex;
        }
        if (s.longestIndex != 0 && (out.longestIndex == 0 || s.longestTime > out.longestTime)) {
            out.longestTime = s.longestTime;
            out.longestIndex = s.longestIndex;
        }
        if (threadsSeen == 1) {
            out.average = s.average;
        }
    }
    if (threadsSeen > 1 && out.calls > 0) {
        out.average = weighted / static_cast<double>(out.calls);
    }
    out.average *= scale;
    out.shortestTime *= scale;
    out.longestTime *= scale;
    if (clock_) {
        out.startTime = startUnits;
        out.endTime = endUnits;
    } else {
        // Tick counts become seconds on the WFGetTime scale, anchored at the ticks and seconds
        // taken together at init.
        out.startTime = startSeconds_ + (startUnits - startTicks_) * scale;
        out.endTime = startSeconds_ + (endUnits - startTicks_) * scale;
    }
    return out;
}

bool WFTrace::findSample(std::u16string_view name, Sample& out) const {
    std::lock_guard guard(lock_);
    const int32_t used = usedCount_.load(std::memory_order_acquire);
    for (int32_t i = 0; i < used; ++i) {
        if (names_[i] == name && !names_[i].empty()) {
            out = merged(i);
            return true;
        }
    }
    return false;
}

void WFTrace::dump() {
    const std::string folder = qv::stateFolder();
    qv::makeFolders(folder);
    dumpTo(folder + "/wfTrace.xml");
}

bool WFTrace::dumpTo(const std::string& path) {
    std::string xml = "<TraceDump>\n<TimeStarted>" +
                      qv::utf16ToUtf8(doubleToWString(gCurrentTime.load())) + "</TimeStarted>\n";
    {
        // The lock covers only reading and merging the records; the file is written after it is
        // released.
        std::lock_guard guard(lock_);
        const int32_t used = usedCount_.load(std::memory_order_acquire);
        for (int32_t i = 0; i < used; ++i) {
            if (names_[i].empty())
                continue;
            const Sample sample = merged(i);
            xml += "<sample name=\"" + escapeXml(sample.name) + "\">\n";
            xml += "\t<NumTimesCalled>" + std::to_string(sample.calls) + "</NumTimesCalled>\n";
            xml += "\t<minTime>" + seconds(sample.shortestTime) + "</minTime>\n";
            xml += "\t<minTimeIndex>" + std::to_string(sample.shortestIndex) + "</minTimeIndex>\n";
            xml += "\t<maxTime>" + seconds(sample.longestTime) + "</maxTime>\n";
            xml += "\t<maxTimeIndex>" + std::to_string(sample.longestIndex) + "</maxTimeIndex>\n";
            xml += "\t<AvgTime>" + seconds(sample.average) + "</AvgTime>\n";
            xml += "\t<NumTimesAboveDeviation>" + std::to_string(sample.timesAboveDeviation) +
                   "</NumTimesAboveDeviation>\n";
            xml += "</sample>\n";
        }
    }
    xml += "</TraceDump>\n";
    return qv::writeFileAtomic(path, xml);
}
