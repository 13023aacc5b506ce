/*
 * Storage for the two program clocks, both starting at 0 seconds.
 */
#include "foundation/app_clock.h"

std::atomic<double> gCurrentTime{0.0};
std::atomic<double> gFrameTime{0.0};
