/*
 * Holds each mip level as a tightly packed byte array, halving down to 1x1, and lends a level's
 * pointer through lock until unlock, which bumps the version that marks new contents.
 */
#include "platform/gfx/texture.h"

#include <algorithm>

namespace qv::gfx {

Texture::Texture(uint32_t width, uint32_t height, uint32_t levels, Format format)
    : format_(format) {
    const uint32_t bpp = bytesPerPixel(format);
    uint32_t w = width, h = height;
    // With levels 0 only the 1x1 break ends the loop: 8x2 gives 8x2, 4x1, 2x1, 1x1; a larger count
    // also stops there.
    for (uint32_t i = 0; levels == 0 || i < levels; ++i) {
        Level level;
        level.width = w;
        level.height = h;
        level.pitch = w * bpp;
        level.bits.assign(static_cast<size_t>(level.pitch) * h, 0);
        levels_.push_back(std::move(level));
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    locked_.assign(levels_.size(), false);
}

bool Texture::formatSupported(Format format) {
    return format == Format::A8R8G8B8 || format == Format::X8R8G8B8 || format == Format::A4R4G4B4 ||
           format == Format::R5G6B5;
}

bool Texture::lock(uint32_t level, LockedRect& out) {
    // A level already locked is refused, so one writer holds it at a time.
    if (level >= levels_.size() || locked_[level]) {
        return false;
    }
    locked_[level] = true;
    out.pitch = static_cast<int32_t>(levels_[level].pitch);
    out.bits = levels_[level].bits.data();
    return true;
}

bool Texture::unlock(uint32_t level) {
    if (level >= levels_.size() || !locked_[level]) {
        return false;
    }
    locked_[level] = false;
    ++version_;
    return true;
}

}  // namespace qv::gfx
