// The window placement in the settings.
#include "app/placement_settings.h"

#include <algorithm>
#include <string>

#include "foundation/config.h"
#include "foundation/string_utils.h"

namespace {

int32_t readInt(const WFConfig& config, const char16_t* key, int32_t fallback) {
    return config.getInt(key, fallback);
}

// The value is narrowed to 32 bits, written as text, and that key is saved at once, so each call
// writes through on its own.
void write(WFConfig& config, const char16_t* key, int64_t value) {
    config.setValue(key, intToWString(static_cast<int32_t>(value)));
    config.saveValue(key);
}

}  // namespace

bool restoreWindowPlacement(const WFConfig& config, qv::WindowPlacement& placement) {
    // The show command is read first as text with "X" as the fallback. Getting "X" back means the
    // key is absent, and then nothing in placement is changed.
    if (config.getString(u"cfgWindowShowCmd", u"X") == u"X") {
        return false;
    }
    placement.showCommand = config.getUnsigned(u"cfgWindowShowCmd", 0);
    placement.flags = config.getUnsigned(u"cfgWindowFlags", 0);
    placement.minimizedPosition = {readInt(config, u"cfgWindowMinimizedX", 0),
                                   readInt(config, u"cfgWindowMinimizedY", 0)};
    placement.maximizedPosition = {readInt(config, u"cfgWindowMaximizedX", 0),
                                   readInt(config, u"cfgWindowMaximizedY", 0)};
    // The normal rectangle is stored as a corner and a size. Bottom and right are rebuilt from
    // them, for example top 100 and height 600 give bottom 700. A missing size gives 1.
    placement.normal.top = readInt(config, u"cfgRestoreWindowMinY", 0);
    placement.normal.left = readInt(config, u"cfgRestoreWindowMinX", 0);
    placement.normal.bottom = placement.normal.top + readInt(config, u"cfgRestoreWindowHeight", 1);
    placement.normal.right = placement.normal.left + readInt(config, u"cfgRestoreWindowWidth", 1);
    return true;
}

void storeWindowPlacement(WFConfig& config, const qv::WindowPlacement& placement) {
    write(config, u"cfgWindowShowCmd", placement.showCommand);
    write(config, u"cfgWindowFlags", placement.flags);
    write(config, u"cfgWindowMinimizedX", placement.minimizedPosition.x);
    write(config, u"cfgWindowMinimizedY", placement.minimizedPosition.y);
    write(config, u"cfgWindowMaximizedX", placement.maximizedPosition.x);
    write(config, u"cfgWindowMaximizedY", placement.maximizedPosition.y);
    write(config, u"cfgRestoreWindowMinY", placement.normal.top);
    write(config, u"cfgRestoreWindowMinX", placement.normal.left);
    // Sizes are taken in 64 bits so the subtraction itself cannot overflow.
    write(config, u"cfgRestoreWindowHeight",
          int64_t{placement.normal.bottom} - int64_t{placement.normal.top});
    write(config, u"cfgRestoreWindowWidth",
          int64_t{placement.normal.right} - int64_t{placement.normal.left});
}

qv::WindowRect clampToDisplay(const qv::WindowRect& rect, int32_t displayWidth,
                              int32_t displayHeight) {
    // Size is clamped to [min(minimum, display), max(display, 0)], then the start to [0,
    // max(display - size, 0)]. For width 800 at left -50 on a 1920-wide display: size 935, start
    // 0. On an 800-wide display: size 800, start 0.
    const auto fit = [](int64_t start, int64_t size, int32_t minimum, int32_t display,
                        int32_t& outStart, int32_t& outSize) {
        const int64_t low = std::min<int64_t>(minimum, display);
        size = std::clamp<int64_t>(size, low, std::max<int64_t>(display, 0));
        start = std::clamp<int64_t>(start, 0, std::max<int64_t>(display - size, 0));
        outStart = static_cast<int32_t>(start);
        outSize = static_cast<int32_t>(size);
    };
    int32_t left = 0, top = 0, width = 0, height = 0;
    fit(rect.left, int64_t{rect.right} - rect.left, kMinimumClientWidth, displayWidth, left, width);
    fit(rect.top, int64_t{rect.bottom} - rect.top, kMinimumClientHeight, displayHeight, top,
        height);
    // The start and size found by fit are turned back into corners.
    return qv::WindowRect{left, top, left + width, top + height};
}
