/*
 * Tests a manual-reset event and waitForAny over a list of events. A set event stays set across
 * waits until reset. waitForAny returns the index of the first set event in list order, or -1 on
 * time-out. Setting an event from another thread wakes a waiter blocked on several events.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(Event, StaysSetUntilReset) {
    qv::ManualResetEvent event;
    EXPECT_FALSE(event.wait(0ms));
    event.set();
    EXPECT_TRUE(event.wait(0ms));
    // A successful wait does not clear a manual-reset event, so the second wait also succeeds.
    EXPECT_TRUE(event.wait(0ms));
    event.reset();
    EXPECT_FALSE(event.isSet());
}

TEST(Event, WaitForAnyReportsTheFirstSetEventInListOrder) {
    qv::ManualResetEvent quit, work;
    EXPECT_EQ(qv::waitForAny({&quit, &work}, 0ms), -1);
    work.set();
    EXPECT_EQ(qv::waitForAny({&quit, &work}, 0ms), 1);
    quit.set();
    EXPECT_EQ(qv::waitForAny({&quit, &work}, 0ms), 0);
}

TEST(Event, AnotherThreadWakesAWaiterOnSeveralEvents) {
    qv::ManualResetEvent quit, work;
    std::thread setter([&] { work.set(); });
    // The long time-out only bounds a failure; the set wakes the wait at once.
    EXPECT_EQ(qv::waitForAny({&quit, &work}, 60s), 1);
    setter.join();
}

TEST(Event, ConcurrentSettersAndWaitersAlwaysWake) {
    // Two hundred rounds, alternating which event is set, give the race between set and wait many
    // chances to lose a wakeup.
    for (int round = 0; round < 200; ++round) {
        qv::ManualResetEvent a, b;
        std::thread setter([&] { (round % 2 ? a : b).set(); });
        EXPECT_GE(qv::waitForAny({&a, &b}, 60s), 0);
        setter.join();
    }
}
