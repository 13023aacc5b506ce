// The relative mouse the full-screen cursor is driven by: a buffer of 32 motion entries, one
// per axis change, fed from the window's motion events and drained once per frame. Acquired
// while the window has the focus; losing the focus loses the input until it is acquired again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

enum class MouseAxis : uint8_t { X, Y };

struct RelativeMotion {
    MouseAxis axis = MouseAxis::X;
    int32_t delta = 0;
};

enum class RelativeMouseResult : uint8_t {
    Ok,
    BufferOverflow,  // succeeded, but entries were lost since the last read
    InputLost,       // the device lost the input; acquire it again
    NotAcquired,     // the device cannot be acquired now (the window has no focus)
};

class RelativeMouse {
public:
    static constexpr size_t kCapacity = 32;

    // Acquiring needs the window's focus; it empties the buffer.
    RelativeMouseResult acquire();
    void unacquire();
    bool acquired() const { return acquired_; }
    // Told by the message pump. Losing the focus loses the input.
    void setFocus(bool focused);

    // One motion event: an x entry when dx is not 0, then a y entry when dy is not 0. Entries
    // that do not fit are dropped and the next read answers BufferOverflow. Nothing is kept
    // while the device is not acquired.
    void addMotion(int32_t dx, int32_t dy);

    // Moves up to out.size() entries, oldest first, to out and removes them; count is how
    // many. InputLost and NotAcquired move nothing.
    RelativeMouseResult read(std::array<RelativeMotion, kCapacity>& out, size_t& count);

private:
    void add(MouseAxis axis, int32_t delta);

    std::array<RelativeMotion, kCapacity> ring_{};
    size_t first_ = 0;
    size_t size_ = 0;
    bool overflowed_ = false;
    bool acquired_ = false;
    bool lost_ = false;
    bool focused_ = false;
};

}  // namespace qv
