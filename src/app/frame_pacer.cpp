#include "app/frame_pacer.h"

void FramePacer::setRefreshRate(uint32_t hertz) {
    period_ = 1.0 / static_cast<double>(hertz > 0 ? hertz : kDefaultRefreshRate);
}

double FramePacer::afterPresent(double now) {
    if (uncapped_) {
        return 0;
    }
    if (!started_) {
        started_ = true;
        frameStart_ = now;
        return 0;
    }
    // Periods follow each other from the first frame on, so a steady frame rate does not drift
    // by the sleep's own lateness; a frame that ran over its period starts a new series.
    const double next = frameStart_ + period_;
    if (now >= next) {
        frameStart_ = now;
        return 0;
    }
    frameStart_ = next;
    return next - now;
}
