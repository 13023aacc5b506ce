// The loading thread: one load per request, its end reported once, and a quit that stops a
// slow load at its next step and joins the thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/loading_thread.h"
#include "platform/event.h"

using namespace std::chrono_literals;

TEST(LoadingThread, RunsOneLoadPerRequestAndReportsEachEnd) {
    std::atomic<int> loads{0};
    LoadingThread thread;
    thread.start([&] { ++loads; });
    EXPECT_FALSE(thread.waitDone(0ms));
    thread.requestLoad();
    ASSERT_TRUE(thread.waitDone(10s));
    EXPECT_EQ(loads.load(), 1);
    EXPECT_FALSE(thread.waitDone(0ms));  // the report was consumed
    thread.requestLoad();
    ASSERT_TRUE(thread.waitDone(10s));
    EXPECT_EQ(loads.load(), 2);
    thread.stop(10s);
}

TEST(LoadingThread, AQuitDuringASlowLoadEndsItAtTheNextStepAndJoins) {
    qv::ManualResetEvent started;
    std::atomic<int> stepsAfterQuit{0};
    LoadingThread thread;
    thread.start([&] {
        started.set();
        // A load of steps without end, each checking for the quit as the framework's load does.
        while (!thread.quitRequested()) {
            std::this_thread::yield();
        }
        ++stepsAfterQuit;
    });
    thread.requestLoad();
    ASSERT_TRUE(started.wait(10s));
    thread.requestQuit();
    EXPECT_TRUE(thread.waitDone(10s));
    EXPECT_EQ(stepsAfterQuit.load(), 1);
    thread.stop(10s);
}

TEST(LoadingThread, StopsWhileWaitingForWork) {
    LoadingThread thread;
    thread.start([] {});
    thread.stop(10s);
    thread.stop(10s);  // a second stop does nothing
}
