// A texture as the device keeps it: its levels in memory in the format they were made in, row 0
// at the top. Any thread may create, lock and fill one; the window thread uploads a changed
// texture at its next use. The version counts unlocks, so a backend can tell it changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/gfx_types.h"

namespace qv::gfx {

class Texture {
public:
    struct Level {
        uint32_t width = 0, height = 0, pitch = 0;
        std::vector<uint8_t> bits;
    };

    // levels 0 makes the whole chain down to 1x1.
    Texture(uint32_t width, uint32_t height, uint32_t levels, Format format);

    static bool formatSupported(Format format);

    Format format() const { return format_; }
    uint32_t width() const { return levels_[0].width; }
    uint32_t height() const { return levels_[0].height; }
    uint32_t levelCount() const { return static_cast<uint32_t>(levels_.size()); }
    const Level& level(uint32_t index) const { return levels_[index]; }
    uint64_t version() const { return version_; }

    bool lock(uint32_t level, LockedRect& out);
    bool unlock(uint32_t level);
    bool isLocked(uint32_t level) const { return level < locked_.size() && locked_[level]; }

private:
    Format format_;
    std::vector<Level> levels_;
    std::vector<bool> locked_;
    uint64_t version_ = 1;
};

}  // namespace qv::gfx
