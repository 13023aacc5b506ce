// The program clock. The application's frame step advances gCurrentTime once per frame on the
// window thread; every time stamp and deadline of the game reads it. The solver thread reads
// it too, hence the atomic. Tests set it directly.
#pragma once

#include <atomic>

extern std::atomic<double> gCurrentTime;  // seconds
extern std::atomic<double> gFrameTime;    // length of the last frame, seconds
