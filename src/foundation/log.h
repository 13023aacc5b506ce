// The main log (gLog) and the debug log (gDebugLog). The main log writes one line per call,
// stamped with the local time, the kernel thread id and the level, to the newest of five
// rotating files; it is callable from any thread. The debug log takes its lock and the
// time for every call and writes nothing anywhere.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/format.h"

class WFLog {
public:
    static constexpr int kLevelCount = 16;
    static constexpr int kRotatedFiles = 5;

    WFLog() = default;
    WFLog(const WFLog&) = delete;
    WFLog& operator=(const WFLog&) = delete;
    ~WFLog();

    // Rotates and opens stateFolder()/QuilvarineLog1.txt; ends the process when it cannot.
    void open();
    // The same with a base path of our choosing ("<base>1.txt" ... "<base>5.txt"); false when
    // the newest file cannot be created.
    bool openAt(const std::string& basePath);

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
    std::recursive_mutex lock_;  // guards the file and each write
    std::FILE* file_ = nullptr;
    std::array<std::atomic<bool>, kLevelCount> levels_{};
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
