/*
 * Wraps steady_clock, time(), localtime_r and the gettid system call into plain numbers; monotonic
 * seconds count from gProcessStart, taken when the program's globals are initialized.
 */
#include "platform/clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

namespace qv {

namespace {
const auto gProcessStart = std::chrono::steady_clock::now();
}

double monotonicSeconds() {
    const auto elapsed = std::chrono::steady_clock::now() - gProcessStart;
    return std::chrono::duration<double>(elapsed).count();
}

LocalTime localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0, hence the two shifts.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int64_t unixTimeNow() {
    return static_cast<int64_t>(std::time(nullptr));
}

long currentThreadId() {
    return static_cast<long>(::syscall(SYS_gettid));
}

}  // namespace qv
