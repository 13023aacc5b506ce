// The frame statistics: frames per second over the last stretch of more than one second, and
// the text the statistics overlay shows. Window thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The longest statistics text kept, in UTF-16 units.
constexpr size_t kFrameStatsCapacity = 89;
constexpr size_t kDeviceStatsCapacity = 149;

class FrameStats {
public:
    // Counts a frame at `now` (seconds of the program clock). True when more than a second has
    // passed since the last computation, which then happens: the rate and the text are new.
    bool countFrame(double now, const std::u16string& deviceStats);

    double framesPerSecond() const { return framesPerSecond_; }
    const std::u16string& text() const { return text_; }

private:
    uint32_t frames_ = 0;
    double lastTime_ = 0;
    double framesPerSecond_ = 0;
    std::u16string text_;
};

// `text` appended to `stats`, cut so the whole stays within kDeviceStatsCapacity.
void appendBounded(std::u16string& stats, const std::u16string& text, size_t capacity);
