// The relative mouse under the full-screen cursor.
#include "app/relative_motion_source.h"

#include <SDL.h>

#include <array>

#include "platform/window/message_pump.h"
#include "platform/window/window.h"

namespace {

// acquire treats any answer of zero or more as success. Any result not listed maps to -1.
int32_t answerOf(qv::RelativeMouseResult result) {
    switch (result) {
        case qv::RelativeMouseResult::Ok:
            return 0;
        case qv::RelativeMouseResult::BufferOverflow:
            return 1;
        case qv::RelativeMouseResult::InputLost:
            return MouseMotionSource::kInputLost;
        default:
            return -1;
    }
}

}  // namespace

RelativeMotionSource::RelativeMotionSource(qv::Window& window, qv::MessagePump& pump)
    : window_(window), pump_(pump) {
    // The mouse begins with the window's input focus as it stands now.
    mouse_.setFocus((SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0);
    pump_.attachRelativeMouse(&mouse_);
}

// Detaching comes first, so the pump no longer holds the address of mouse_ once this object is
// gone.
RelativeMotionSource::~RelativeMotionSource() {
    pump_.attachRelativeMouse(nullptr);
    window_.setRelativeMouseMode(false);
}

int32_t RelativeMotionSource::acquire() {
    const int32_t answer = answerOf(mouse_.acquire());
    if (answer >= 0) {
        window_.setRelativeMouseMode(true);
    }
    return answer;
}

void RelativeMotionSource::unacquire() {
    mouse_.unacquire();
    window_.setRelativeMouseMode(false);
}

int32_t RelativeMotionSource::read(MouseMotionEvent* events, size_t capacity, size_t& count) {
    // The mouse fills this local buffer, and only the first capacity motions are copied to the
    // caller.
    std::array<qv::RelativeMotion, qv::RelativeMouse::kCapacity> motion;
    size_t taken = 0;
    const qv::RelativeMouseResult result = mouse_.read(motion, taken);
    count = std::min(taken, capacity);
    for (size_t i = 0; i < count; ++i) {
        events[i].axis = motion[i].axis == qv::MouseAxis::X ? MouseMotionEvent::Axis::X
                                                            : MouseMotionEvent::Axis::Y;
        events[i].value = motion[i].delta;
    }
    return answerOf(result);
}

void RelativeMotionSource::systemCursor(int32_t& x, int32_t& y) {
    x = pump_.cursorX();
    y = pump_.cursorY();
}
