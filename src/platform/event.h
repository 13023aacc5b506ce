// Manual-reset events and waits on several of them, over a mutex and condition variables.
// A set event stays set, waking every waiter, until it is reset.
#pragma once

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace qv {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void set();
    void reset();
    bool isSet() const;
    // True when the event was set within the time-out.
    bool wait(std::chrono::milliseconds timeout);

private:
    friend int waitForAny(std::initializer_list<ManualResetEvent*>, std::chrono::milliseconds);
    struct Waiter {
        std::mutex lock;
        std::condition_variable wake;
        bool signalled = false;  // guarded by lock
    };

    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool set_;
    std::vector<Waiter*> waiters_;  // guarded by lock_
};

// Waits until one of the events is set. Returns the index of the first set event in the
// list, or -1 after the time-out.
int waitForAny(std::initializer_list<ManualResetEvent*> events, std::chrono::milliseconds timeout);

}  // namespace qv
