#include "platform/event.h"

#include <algorithm>

namespace qv {

void ManualResetEvent::set() {
    std::vector<Waiter*> waiters;
    {
        std::lock_guard guard(lock_);
        set_ = true;
        waiters = waiters_;
        wake_.notify_all();
        // Notify while holding our lock so that a waiter cannot unregister and vanish first.
        for (Waiter* waiter : waiters) {
            std::lock_guard waiterGuard(waiter->lock);
            waiter->signalled = true;
            waiter->wake.notify_all();
        }
    }
}

void ManualResetEvent::reset() {
    std::lock_guard guard(lock_);
    set_ = false;
}

bool ManualResetEvent::isSet() const {
    std::lock_guard guard(lock_);
    return set_;
}

bool ManualResetEvent::wait(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return wake_.wait_for(guard, timeout, [this] { return set_; });
}

int waitForAny(std::initializer_list<ManualResetEvent*> events, std::chrono::milliseconds timeout) {
    // Lock order is always event, then waiter: set() signals waiters under its own lock, and
    // this function never holds the waiter's lock while it takes an event's.
    ManualResetEvent::Waiter waiter;
    auto firstSet = [&]() {
        int index = 0;
        for (ManualResetEvent* event : events) {
            if (event->isSet()) {
                return index;
            }
            ++index;
        }
        return -1;
    };
    for (ManualResetEvent* event : events) {
        std::lock_guard eventGuard(event->lock_);
        event->waiters_.push_back(&waiter);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int result = firstSet();
    while (result < 0) {
        bool timedOut = false;
        {
            std::unique_lock guard(waiter.lock);
            timedOut = !waiter.wake.wait_until(guard, deadline, [&] { return waiter.signalled; });
            waiter.signalled = false;
        }
        result = firstSet();
        if (timedOut) {
            break;
        }
    }
    for (ManualResetEvent* event : events) {
        std::lock_guard eventGuard(event->lock_);
        auto& list = event->waiters_;
        list.erase(std::remove(list.begin(), list.end(), &waiter), list.end());
    }
    return result;
}

}  // namespace qv
