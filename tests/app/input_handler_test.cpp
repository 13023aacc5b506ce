// The full-screen mouse: the acceleration in single precision, the carried fractions, the clamp
// at the edges, and reads that are not plain successes.
#include "app/input_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace {

// Each case gives a raw delta, the whole pixels accelerate should return and the fraction it
// should leave in the remainder. A delta of 4 moves 5 and keeps 0.28, 5 and 10 come out whole at 7
// and 18, and a negative delta mirrors its positive one.
TEST(InputHandlerAcceleration, FollowsTheTableInSinglePrecision) {
    struct Case {
        int32_t d;
        int32_t moved;
        float remainder;
    };
    for (const Case& c : {Case{1, 1, 0.08f}, Case{4, 5, 0.28f}, Case{5, 7, 0.0f},
                          Case{10, 18, 0.0f}, Case{-10, -18, 0.0f}, Case{0, 0, 0.0f}}) {
        // The remainder starts at zero for each case, so one case's carried fraction cannot change
        // the next case's result.
        float remainder = 0;
        EXPECT_EQ(InputHandler::accelerate(c.d, remainder), c.moved) << c.d;
        EXPECT_NEAR(remainder, c.remainder, 1e-5f) << c.d;
    }
}

// By the first table case, one unit moves 1 pixel and keeps 0.08. Over thirteen calls the kept
// fractions add up to about 1.04, which gives exactly one extra pixel: 13 + 1 = 14.
TEST(InputHandlerAcceleration, ThirteenSmallStepsCarryTheirFractions) {
    float remainder = 0;
    int32_t total = 0;
    for (int i = 0; i < 13; ++i) {
        total += InputHandler::accelerate(1, remainder);
    }
    EXPECT_EQ(total, 14);
}

// A motion source fed by the test: queued reads, scripted answers.
class ScriptedSource : public MouseMotionSource {
public:
    // Each call is counted and answers the next scripted code, or 0 once the script is used up, so
    // a test can choose how many tries fail before input is retaken.
    int32_t acquire() override {
        ++acquires;
        if (acquireAnswers.empty()) {
            return 0;
        }
        const int32_t answer = acquireAnswers.front();
        acquireAnswers.pop_front();
        return answer;
    }
    void unacquire() override {}
    // Copies as many queued events as fit in the capacity and empties the queue on every read. It
    // then returns the scripted code, so events reach the handler even when that code is not 0.
    int32_t read(MouseMotionEvent* out, size_t capacity, size_t& count) override {
        count = std::min(capacity, events.size());
        std::copy(events.begin(), events.begin() + count, out);
        events.clear();
        return readAnswer;
    }
    // The fixed position the handler is expected to start its cursor from.
    void systemCursor(int32_t& x, int32_t& y) override {
        x = 500;
        y = 400;
    }

    std::vector<MouseMotionEvent> events;
    int32_t readAnswer = 0;
    std::deque<int32_t> acquireAnswers;
    int32_t acquires = 0;
};

class InputHandlerReading : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves to the handler, so tests can keep scripting
    // the source. With bounds 1023 and 767 the expected clamps are 1021 and 765.
    void SetUp() override {
        auto owned = std::make_unique<ScriptedSource>();
        source = owned.get();
        ASSERT_TRUE(handler.createMouse(std::move(owned)));
        handler.setBounds(1023, 767);
    }
    void push(MouseMotionEvent::Axis axis, int32_t value, int times = 1) {
        for (int i = 0; i < times; ++i) {
            source->events.push_back(MouseMotionEvent{axis, value});
        }
    }

    InputHandler handler;
    ScriptedSource* source = nullptr;
};

TEST_F(InputHandlerReading, StartsAtTheSystemCursorAndStaysInsideTheEdges) {
    EXPECT_EQ(handler.cursorX, 500);
    EXPECT_EQ(handler.cursorY, 400);
    // Five accelerated steps of 100 on each axis should carry the cursor onto the edge clamps,
    // while the Other axis event should move nothing.
    push(MouseMotionEvent::Axis::X, 100, 5);
    push(MouseMotionEvent::Axis::Y, -100, 5);
    push(MouseMotionEvent::Axis::Other, 100);
    handler.readBufferedData();
    EXPECT_EQ(handler.cursorX, 1021);  // width - 3
    EXPECT_EQ(handler.cursorY, 0);
    push(MouseMotionEvent::Axis::X, -100, 5);
    push(MouseMotionEvent::Axis::Y, 100, 5);
    handler.readBufferedData();
    EXPECT_EQ(handler.cursorX, 0);
    EXPECT_EQ(handler.cursorY, 765);  // height - 3
}

TEST_F(InputHandlerReading, AReadThatIsNotAPlainSuccessMovesNothing) {
    // The source still hands this event out, so the cursor staying at 500 shows the handler
    // dropped the events of a read that answered 1.
    push(MouseMotionEvent::Axis::X, 10);
    source->readAnswer = 1;  // the buffer overflowed
    handler.readBufferedData();
    EXPECT_EQ(handler.cursorX, 500);
}

TEST_F(InputHandlerReading, LostInputIsRetakenWithinABoundedNumberOfTries) {
    // Acquires during setup are cleared, so only those made by one read are counted: 1001 when
    // every try fails, and 2 when the second try succeeds.
    source->acquires = 0;
    source->readAnswer = MouseMotionSource::kInputLost;
    source->acquireAnswers.assign(2000, MouseMotionSource::kInputLost);
    handler.readBufferedData();
    EXPECT_EQ(source->acquires, 1001);
    source->acquires = 0;
    source->acquireAnswers.assign({MouseMotionSource::kInputLost, 0});
    handler.readBufferedData();
    EXPECT_EQ(source->acquires, 2);
}

TEST_F(InputHandlerReading, ConcurrentBoundsFromTheLoadingThreadArriveWhole) {
    // The loading thread gives the bounds while the window thread reads the mouse each frame:
    // each read clamps to one whole pair, never to the right edge of one and the bottom of
    // another.
    std::atomic<bool> done{false};
    // Alternates the two bound pairs 2000 times while the main thread keeps reading.
    std::thread loader([&] {
        for (int i = 0; i < 2000; ++i) {
            handler.setBounds(i % 2 == 0 ? 639 : 1023, i % 2 == 0 ? 479 : 767);
        }
        done = true;
    });
    int reads = 0;
    // Reads until the loader ends and at least ten reads have been made. After each read the
    // cursor must sit at the corner of one pair, 637,477 or 1021,765, never at a mix of the two.
    while (!done || reads < 10) {
        push(MouseMotionEvent::Axis::X, 100, 3);
        push(MouseMotionEvent::Axis::Y, 100, 3);
        handler.readBufferedData();
        const bool small = handler.cursorX == 637 && handler.cursorY == 477;
        const bool large = handler.cursorX == 1021 && handler.cursorY == 765;
        ASSERT_TRUE(small || large) << handler.cursorX << "," << handler.cursorY;
        ++reads;
    }
    loader.join();
}

}  // namespace
