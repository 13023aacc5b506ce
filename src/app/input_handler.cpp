// The full-screen mouse. Built without fused multiply-add (see CMakeLists.txt): the acceleration
// must round after every step, or slow movements land on different pixels.
#include "app/input_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/log.h"

InputHandler gInputHandler;

// A second call keeps the first source, and the one passed in is destroyed on return. created_ is
// set whatever acquire answered.
bool InputHandler::createMouse(std::unique_ptr<MouseMotionSource> source) {
    if (created_) {
        return true;
    }
    if (!source) {
        gLog.log(1, u"InputHandler::createMouse createMouse failed %x", 0x80004005u);
        return false;
    }
    source_ = std::move(source);
    acquire();
    created_ = true;
    return true;
}

// unacquire must run before the source is dropped, since it does nothing once source_ is null;
// afterwards createMouse can take a new source.
void InputHandler::releaseMouse() {
    unacquire();
    source_.reset();
    created_ = false;
}

void InputHandler::acquire() {
    // Only a non-negative answer (0, or 1 with events lost) resets the cursor to the system
    // cursor, narrowed to 16 bits.
    if (source_ && source_->acquire() >= 0) {
        int32_t x = 0;
        int32_t y = 0;
        source_->systemCursor(x, y);
        cursorX = static_cast<int16_t>(x);
        cursorY = static_cast<int16_t>(y);
    }
}

void InputHandler::unacquire() {
    if (source_) {
        source_->unacquire();
    }
}

int32_t InputHandler::accelerate(int32_t d, float& remainder) {
    // Each operation is its own float statement so each rounds on its own. For d = -3: 0.24, 1.24,
    // 3.72, negated -3.72; with remainder 0, whole is -3 and about -0.72 is carried on.
    const float a = static_cast<float>(std::abs(d));
    float v = 0.08f * a;
    v = v + 1.0f;
    v = a * v;
    if (d < 0) {
        v = -v;
    }
    v = v + remainder;
    const auto whole = static_cast<int32_t>(v);  // toward zero
    remainder = v - static_cast<float>(whole);
    return whole;
}

void InputHandler::clearMotionFigures() {
    lastRawMotion[0] = lastRawMotion[1] = 0;
    lastAppliedMotion[0] = lastAppliedMotion[1] = 0;
    largestMotion = 0;
}

void InputHandler::move(int axis, int16_t& cursor, int32_t value, float& remainder, int32_t edge) {
    // Only the low 16 bits of the value count, read as signed, so 0x1FFFF moves by -1. The cursor
    // is held between 0 and edge - 2: with right 799 it stops at 797.
    const int32_t applied = accelerate(static_cast<int16_t>(value & 0xffff), remainder);
    lastRawMotion[axis] = value;
    lastAppliedMotion[axis] = applied;
    largestMotion = std::max(largestMotion, std::abs(applied));
    int32_t next = cursor + applied;
    if (next < 0) {
        next = 0;
    } else if (next > edge - 2) {
        next = edge - 2;
    }
    cursor = static_cast<int16_t>(next);
}

void InputHandler::readBufferedData() {
    if (!source_) {
        return;
    }
    MouseMotionEvent events[kBufferSize];
    size_t count = 0;
    if (source_->read(events, kBufferSize, count) != 0) {
        // Nothing of a read that did not plainly succeed is used; lost input is taken back
        // within a bounded number of tries.
        int32_t answer = source_->acquire();
        // Loops only while another program holds the mouse: the first acquire plus at most 1000
        // more, then it logs and gives up until the next frame.
        for (int32_t tries = 0; answer == MouseMotionSource::kInputLost; ++tries) {
            if (tries == kMaxReacquireAttempts) {
                gLog.log(1, u"InputHandler::readBufferedData spin count reached");
                break;
            }
            answer = source_->acquire();
        }
        return;
    }
    int32_t right = 0;
    int32_t bottom = 0;
    // Both edges come from one atomic read, so a frame never mixes old and new bounds.
    getBounds(right, bottom);
    // Events of the Other axis are skipped.
    for (size_t i = 0; i < count && i < kBufferSize; ++i) {
        if (events[i].axis == MouseMotionEvent::Axis::X) {
            move(0, cursorX, events[i].value, remainderX_, right);
        } else if (events[i].axis == MouseMotionEvent::Axis::Y) {
            move(1, cursorY, events[i].value, remainderY_, bottom);
        }
    }
}
