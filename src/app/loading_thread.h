// The framework's loading thread: it waits for a load request, runs the load (the device
// objects and the files that go with them) and reports its end, until it is told to quit. The
// load checks quitRequested() between its steps, so a quit never waits for a whole load.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/event.h"

class LoadingThread {
public:
    using Load = std::function<void()>;

    LoadingThread() = default;
    ~LoadingThread();
    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

    // Starts the thread, which waits for requestLoad.
    void start(Load load);
    // Starts one load; the end of an earlier one, if nobody waited for it, is forgotten.
    void requestLoad() {
        doneEvent_.reset();
        initEvent_.set();
    }
    // True when a load ended within the time-out; the report is consumed.
    bool waitDone(std::chrono::milliseconds timeout);
    bool quitRequested() const { return quitEvent_.isSet(); }
    // Asks the thread to quit and joins it. A thread that has not ended within the time-out is
    // logged and left detached.
    void stop(std::chrono::milliseconds timeout);
    // Asks the running load to end at its next step.
    void requestQuit() { quitEvent_.set(); }

private:
    void run();

    Load load_;
    std::thread thread_;
    qv::ManualResetEvent quitEvent_;
    qv::ManualResetEvent initEvent_;
    qv::ManualResetEvent doneEvent_;
    qv::ManualResetEvent endedEvent_;
};
