/*
 * Holds relative mouse motion in a ring of kCapacity entries between the window's motion events
 * and the per-frame read. acquire, unacquire and setFocus move the device between not acquired,
 * acquired and lost. addMotion queues entries only while acquired and not lost, and read drains
 * them oldest first, reporting a lost input or dropped entries.
 */
#include "platform/window/relative_mouse.h"

namespace qv {

RelativeMouseResult RelativeMouse::acquire() {
    if (!focused_) {
        return RelativeMouseResult::NotAcquired;
    }
    // A first acquire, or one after a loss, starts from an empty ring; acquiring again while
    // already held keeps the queued motion.
    if (!acquired_ || lost_) {
        first_ = 0;
        size_ = 0;
        overflowed_ = false;
    }
    acquired_ = true;
    lost_ = false;
    return RelativeMouseResult::Ok;
}

void RelativeMouse::unacquire() {
    acquired_ = false;
    lost_ = false;
    size_ = 0;
    overflowed_ = false;
}

void RelativeMouse::setFocus(bool focused) {
    focused_ = focused;
    if (!focused && acquired_) {
        lost_ = true;
        size_ = 0;
        overflowed_ = false;
    }
}

void RelativeMouse::add(MouseAxis axis, int32_t delta) {
    if (size_ == kCapacity) {
        overflowed_ = true;
        return;
    }
    // The new entry goes size_ slots past first_, wrapping: with first_ 30 and size_ 3 it lands in
    // slot 1.
    ring_[(first_ + size_) % kCapacity] = RelativeMotion{axis, delta};
    ++size_;
}

void RelativeMouse::addMotion(int32_t dx, int32_t dy) {
    if (!acquired_ || lost_) {
        return;
    }
    if (dx != 0) {
        add(MouseAxis::X, dx);
    }
    if (dy != 0) {
        add(MouseAxis::Y, dy);
    }
}

RelativeMouseResult RelativeMouse::read(std::array<RelativeMotion, kCapacity>& out, size_t& count) {
    count = 0;
    if (!acquired_) {
        return RelativeMouseResult::NotAcquired;
    }
    if (lost_) {
        return RelativeMouseResult::InputLost;
    }
    while (size_ > 0 && count < out.size()) {
        out[count++] = ring_[first_];
        first_ = (first_ + 1) % kCapacity;
        --size_;
    }
    const bool overflowed = overflowed_;
    overflowed_ = false;
    return overflowed ? RelativeMouseResult::BufferOverflow : RelativeMouseResult::Ok;
}

}  // namespace qv
