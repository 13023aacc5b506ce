// Monotonic time and the local wall-clock time.
#pragma once

#include <cstdint>

namespace qv {

// Seconds of the monotonic clock since the process started; meaningful as differences.
double monotonicSeconds();

struct LocalTime {
    int year = 0;   // four digits
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime localTimeNow();
// Seconds since 1970 in UTC (the settings keep the time of the last master-server look-up).
int64_t unixTimeNow();

// The kernel's id of the calling thread, as the logs show it.
long currentThreadId();

}  // namespace qv
