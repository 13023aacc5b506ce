// The flood limit on sending chat lines: at most four lines go out within any ten seconds.
// A refused attempt is not recorded, so holding the send key does not extend the wait.
#pragma once

#include <cstddef>
#include <deque>

class ChatFloodLimit {
public:
    static constexpr int kMaxSends = 4;
    static constexpr double kWindowSeconds = 10.0;
    // Only the newest sends can matter; older ones are dropped as new ones come.
    static constexpr size_t kKeptTimes = 10;

    // Whether a line may be sent at `now` (program clock, seconds); an allowed send is
    // recorded.
    bool allow(double now);

    const std::deque<double>& sendTimes() const { return sendTimes_; }

private:
    std::deque<double> sendTimes_;  // oldest first
};
