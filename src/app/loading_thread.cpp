// The framework's loading thread.
#include "app/loading_thread.h"

#include "app/thread_stop.h"
#include "foundation/log.h"

// Gives a load under way up to seven seconds to notice the quit request before the thread is left
// detached.
LoadingThread::~LoadingThread() {
    stop(std::chrono::milliseconds(7000));
}

void LoadingThread::start(Load load) {
    load_ = std::move(load);
    thread_ = std::thread([this] { run(); });
}

bool LoadingThread::waitDone(std::chrono::milliseconds timeout) {
    if (!doneEvent_.wait(timeout)) {
        return false;
    }
    doneEvent_.reset();
    return true;
}

void LoadingThread::stop(std::chrono::milliseconds timeout) {
    if (!thread_.joinable()) {
        return;
    }
    if (!stopWorkerThread(thread_, quitEvent_, endedEvent_, timeout)) {
        gLog.log(1,
                 u"CD3DApplication::initThreadStop--> the loading thread did not end within "
                 u"%d ms; left running",
                 static_cast<int32_t>(timeout.count()));
    }
}

void LoadingThread::run() {
    for (;;) {
        int woken = -1;
        // A negative answer from the wait goes back to waiting, so the thread sleeps until the
        // quit or init event is set.
        while (woken < 0) {
            woken = qv::waitForAny({&quitEvent_, &initEvent_}, std::chrono::hours(1));
        }
        gLog.log(1, u"CD3DApplication::initThreadProc() wait released");
        // The index follows the order of the list: 0 is the quit event, 1 the load request.
        if (woken == 0) {
            gLog.log(1, u"CD3DApplication::initThreadProc() quit event notified");
            break;
        }
        if (woken != 1) {
            continue;
        }
        // Cleared before the load, not after, so a requestLoad that comes during this load stays
        // set and runs one more load.
        initEvent_.reset();
        load_();
        // Reports the end; waitDone consumes it and requestLoad clears an unclaimed one.
        doneEvent_.set();
    }
    // Tells stop that the loop has been left.
    endedEvent_.set();
}
