// The main log (gLog) and the debug log (gDebugLog). The main log writes one line per call,
// stamped with the local time, the kernel thread id and the level, to the newest of five
// rotating files; it is callable from any thread. A run of lines of one kind coming faster
// than one a second is summarised, and the file of one run stops at a fixed size, so that no
// flood (a hostile peer's, say) can fill the disk through it. The debug log takes its lock and
// the time for every call and writes nothing anywhere.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/format.h"

// How far the main log lets a flood go. A line's kind is its level, its format and its text
// arguments: the numbers it carries do not count, so "game [12] dropped" and "game [13]
// dropped" are one kind, while lines passed through whole as one text argument stay apart.
// Lines of one kind in a row are written as long as no more than `linesBeforeSummary` of them
// come within `summarySeconds`; past that they are counted, and the count is written at most
// once per `summarySeconds` while the run lasts, and before the next line that is written
// (another kind, or the same once it comes slower).
struct WFLogLimits {
    // The file of one run stops growing here; its last line says so.
    int64_t maxFileBytes = 32 * 1024 * 1024;
    int32_t linesBeforeSummary = 10;  // 1 to 1000
    double summarySeconds = 1.0;
    // The clock of the summaries in seconds (the monotonic clock when empty); tests set it.
    std::function<double()> clock;
};

class WFLog {
public:
    static constexpr int kLevelCount = 16;
    static constexpr int kRotatedFiles = 5;

    WFLog() : WFLog(WFLogLimits{}) {}
    explicit WFLog(WFLogLimits limits);
    WFLog(const WFLog&) = delete;
    WFLog& operator=(const WFLog&) = delete;
    ~WFLog();

    // Rotates and opens stateFolder()/QuilvarineLog1.txt, creating the folder. False when the
    // newest file cannot be created: "could not open log file [...]" is then on standard
    // output and openFailure() says why; the caller ends the process.
    bool open();
    // The same with a base path of our choosing ("<base>1.txt" ... "<base>5.txt") in a folder
    // that exists.
    bool openAt(const std::string& basePath);
    // Why the last open failed, naming the folder and the system's reason; empty after one
    // that succeeded. Read on the thread that opened.
    const std::string& openFailure() const { return openFailure_; }

    bool isEnabled(int32_t level) const {
        return level >= 0 && level < kLevelCount && levels_[level].load(std::memory_order_relaxed);
    }

    template <typename... Args>
    void log(int32_t level, std::u16string_view format, const Args&... args) {
        if (!isEnabled(level)) {
            return;
        }
        if constexpr (sizeof...(Args) == 0) {
            logArgs(level, format, {});
        } else {
            const qv::FormatArg packed[] = {qv::FormatArg(args)...};
            logArgs(level, format, packed);
        }
    }

    void logArgs(int32_t level, std::u16string_view format, std::span<const qv::FormatArg> args);

private:
    void writeLocked(std::string_view text);
    void writeSummaryLocked();
    double nowSeconds() const;

    std::recursive_mutex lock_;  // guards the file, the run and the byte count below
    std::FILE* file_ = nullptr;
    std::array<std::atomic<bool>, kLevelCount> levels_{};
    const WFLogLimits limits_;

    // The run of lines of one kind: its kind and level, its lines so far (written or not),
    // the times of its last `linesBeforeSummary` lines (a ring), the lines counted and not yet
    // reported, and the time of its last line or count written.
    uint64_t runKind_ = 0;
    int32_t runLevel_ = 0;
    int64_t runLines_ = 0;
    std::vector<double> runTimes_;
    int64_t runLeftOut_ = 0;
    double runWrittenAt_ = 0.0;
    int64_t bytesWritten_ = 0;
    bool full_ = false;  // the last line has been written; nothing more this run
    std::string openFailure_;
};

class WFDebugLog {
public:
    void start(const std::u16string& fileName);
    void write(const std::u16string& text);
    void stop();

private:
    std::mutex lock_;
};

extern WFLog gLog;
extern WFDebugLog gDebugLog;
