// The full-screen mouse's raw motion on this platform: the window's relative mouse mode (hidden
// cursor, motion without bounds), whose motion events the message pump buffers for the input
// handler to drain once a frame.
#pragma once

#include "app/input_handler.h"
#include "platform/window/relative_mouse.h"

namespace qv {
class MessagePump;
class Window;
}  // namespace qv

class RelativeMotionSource : public MouseMotionSource {
public:
    // Attaches to the pump for as long as it lives.
    RelativeMotionSource(qv::Window& window, qv::MessagePump& pump);
    ~RelativeMotionSource() override;
    RelativeMotionSource(const RelativeMotionSource&) = delete;
    RelativeMotionSource& operator=(const RelativeMotionSource&) = delete;

    int32_t acquire() override;
    void unacquire() override;
    int32_t read(MouseMotionEvent* events, size_t capacity, size_t& count) override;
    void systemCursor(int32_t& x, int32_t& y) override;

private:
    qv::Window& window_;
    qv::MessagePump& pump_;
    qv::RelativeMouse mouse_;
};
