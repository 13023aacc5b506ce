/*
 * Locks a range of a Buffer for writing, one lock at a time, and bumps the version on each unlock
 * so readers can tell the contents may have changed.
 */
#include "platform/gfx/buffer.h"

namespace qv::gfx {

bool Buffer::lock(uint32_t offset, uint32_t size, void** out) {
    // Example: a 64-byte buffer accepts offset 16 with size 48 (end 64), and refuses size 0 at
    // offset 64 because that range would be empty.
    const uint64_t end = static_cast<uint64_t>(offset) + (size == 0 ? 0 : size);
    if (locked_ || offset > data_.size() || end > data_.size() ||
        (size == 0 && offset == data_.size() && offset != 0)) {
        return false;
    }
    locked_ = true;
    *out = data_.data() + offset;
    return true;
}

bool Buffer::unlock() {
    if (!locked_) {
        return false;
    }
    locked_ = false;
    ++version_;
    return true;
}

}  // namespace qv::gfx
