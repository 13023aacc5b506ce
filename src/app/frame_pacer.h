// Frame pacing: at most one present per display refresh. Where the driver waits for the
// refresh at present, the wait asked for here is nil or a sliver; where it does not (a virtual
// display, software rendering), the loop sleeps the rest of the refresh period, so an idle
// screen does not draw hundreds of frames a second. Window thread only.
#pragma once

#include <cstdint>

class FramePacer {
public:
    // The rate assumed when the display does not say.
    static constexpr uint32_t kDefaultRefreshRate = 60;

    // Frames per second of the display; 0 means unknown.
    void setRefreshRate(uint32_t hertz);
    // Uncapped: every wait is 0 (whole-program runs that step the clock by a fixed amount).
    void setUncapped(bool uncapped) { uncapped_ = uncapped; }
    bool uncapped() const { return uncapped_; }
    double period() const { return period_; }

    // A frame was presented at `now` (seconds of a steady clock): the seconds to wait before
    // the next frame may start. A frame that ran late starts the next period at once.
    double afterPresent(double now);

private:
    double period_ = 1.0 / kDefaultRefreshRate;
    bool uncapped_ = false;
    bool started_ = false;
    double frameStart_ = 0;  // when the frame now presented began its period
};
