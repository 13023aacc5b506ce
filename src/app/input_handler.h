// InputHandler: the full-screen mouse. Raw motion, read once per frame from a buffered motion
// source, moves the software cursor with the game's own acceleration (single precision,
// fractions carried per axis) and keeps it two pixels inside the right and bottom edges.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// One buffered motion record.
struct MouseMotionEvent {
    enum class Axis : uint8_t { X, Y, Other };
    Axis axis = Axis::Other;
    int32_t value = 0;
};

// Where the raw motion comes from. Answers: 0 plain success, 1 success with events lost (the
// buffer overflowed), kInputLost when another program took the mouse, other negatives failures.
class MouseMotionSource {
public:
    static constexpr int32_t kInputLost = -2;

    virtual ~MouseMotionSource() = default;
    virtual int32_t acquire() = 0;
    virtual void unacquire() = 0;
    // Takes up to `capacity` events out of the buffer; count receives how many.
    virtual int32_t read(MouseMotionEvent* events, size_t capacity, size_t& count) = 0;
    // The system cursor in the window's client area, for the start position.
    virtual void systemCursor(int32_t& x, int32_t& y) = 0;
};

class InputHandler {
public:
    static constexpr size_t kBufferSize = 32;
    static constexpr int32_t kMaxReacquireAttempts = 1000;

    // The device over a motion source; true at once when created already.
    bool createMouse(std::unique_ptr<MouseMotionSource> source);
    void releaseMouse();
    void acquire();
    void unacquire();
    // Drains the buffered motion and moves the cursor; once per frame.
    void readBufferedData();

    // The right and bottom edges of the screen manager's rectangle (the back buffer's width
    // and height minus one in full screen). The loading thread sets them while the window
    // thread reads the mouse every frame: both edges are handed over together.
    void setBounds(int32_t right, int32_t bottom) {
        bounds_.store(packBounds(right, bottom), std::memory_order_release);
    }
    void getBounds(int32_t& right, int32_t& bottom) const {
        const uint64_t packed = bounds_.load(std::memory_order_acquire);
        right = static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
        bottom = static_cast<int32_t>(static_cast<uint32_t>(packed));
    }
    bool isCreated() const { return created_; }

    int16_t cursorX = 0;
    int16_t cursorY = 0;
    // The last raw and accelerated motion of each axis (0 x, 1 y) and the largest accelerated
    // step seen: figures for reading the log, cleared when the player marks it.
    int32_t lastRawMotion[2] = {0, 0};
    int32_t lastAppliedMotion[2] = {0, 0};
    int32_t largestMotion = 0;
    void clearMotionFigures();

    // One axis value accelerated: |d| (0.08 |d| + 1) with d's sign, plus the carried remainder,
    // truncated toward zero; the new remainder keeps the fraction.
    static int32_t accelerate(int32_t d, float& remainder);

private:
    void move(int axis, int16_t& cursor, int32_t value, float& remainder, int32_t edge);

    std::unique_ptr<MouseMotionSource> source_;
    bool created_ = false;
    static uint64_t packBounds(int32_t right, int32_t bottom) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(right)) << 32) |
               static_cast<uint32_t>(bottom);
    }
    std::atomic<uint64_t> bounds_{0};
    // The fractional pixels carried from one event to the next of the same axis.
    float remainderX_ = 0;
    float remainderY_ = 0;
};

// The program's one full-screen mouse.
extern InputHandler gInputHandler;
