// Frame statistics.
#include "app/frame_stats.h"

#include <cstdio>

#include "platform/text.h"

namespace {
constexpr const char16_t* kVersionText = u"1.42";
constexpr const char16_t* kBuildSuffix = u".r.n";
}  // namespace

// frames_ includes the call that closes the stretch, and lastTime_ starts at 0, so the first rate
// appears once now passes one second. Example: 90 frames over an elapsed 1.5 s gives 60.00.
bool FrameStats::countFrame(double now, const std::u16string& deviceStats) {
    ++frames_;
    const double elapsed = now - lastTime_;
    if (elapsed <= 1.0) {
        return false;
    }
    framesPerSecond_ = frames_ / elapsed;
    frames_ = 0;
    lastTime_ = now;
    char number[32];
    std::snprintf(number, sizeof number, "%.02f", framesPerSecond_);
    // The rate is formatted in ASCII with two decimals, then converted to UTF-16 before the parts
    // are joined.
    std::u16string text = qv::utf8ToUtf16(number);
    text += u" FPS ";
    text += deviceStats;
    text += u" V";
    text += kVersionText;
    text += kBuildSuffix;
    text_.clear();
    // text_ is cleared first, so the whole joined line is what gets cut at kFrameStatsCapacity.
    appendBounded(text_, text, kFrameStatsCapacity);
    return true;
}

// Nothing is added once stats already reaches capacity. Otherwise at most capacity minus its size
// is taken, one unit fewer when the last unit taken would be a high surrogate.
void appendBounded(std::u16string& stats, const std::u16string& text, size_t capacity) {
    if (stats.size() >= capacity) {
        return;
    }
    size_t room = capacity - stats.size();
    if (text.size() <= room) {
        stats += text;
        return;
    }
    if (room > 0 && text[room - 1] >= 0xD800 && text[room - 1] <= 0xDBFF) {
        --room;
    }
    stats.append(text, 0, room);
}
