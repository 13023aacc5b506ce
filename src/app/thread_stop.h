// Ends a worker thread that watches a quit event and signals an ended event on its way out:
// joins it when it ends within the timeout, else leaves it running (detached).
#pragma once

#include <chrono>
#include <thread>

#include "platform/event.h"

// False when the thread did not end in time and was left running.
inline bool stopWorkerThread(std::thread& thread, qv::ManualResetEvent& quitEvent,
                             qv::ManualResetEvent& endedEvent, std::chrono::milliseconds timeout) {
    quitEvent.set();
    if (endedEvent.wait(timeout)) {
        thread.join();
        return true;
    }
    thread.detach();
    return false;
}
