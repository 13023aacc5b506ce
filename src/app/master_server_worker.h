// The application's worker thread that finds the master server's address: from the address
// cached in the settings while it is younger than three days (or pinned by a negative time
// stamp), otherwise by a blocking host-name look-up, so the window thread never waits for it.
// The window thread asks for an address and picks up the answer through two flags once a frame.
//
// Threads: the worker runs findAddress; the window thread reads and clears the flags and, in the
// connection-failure handler, changes the addresses and the server index. The flags and the
// index are atomics, the two address texts sit behind a lock. The look-up gives up as soon as
// the thread is told to quit, so the thread never outlives this object: the blocking system
// call is left to a thread of the look-up's own that touches nothing of this object.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/event.h"

class WFConfig;

class MasterServerWorker {
public:
    // Looks the host name of master server 1 or 2 up; false when it does not resolve, and at
    // once when `abandon` is set (the thread is quitting).
    using Lookup = std::function<bool(std::u16string& address, int32_t serverIndex,
                                      qv::ManualResetEvent& abandon)>;
    // Calendar time in seconds.
    using Clock = std::function<int64_t()>;

    static constexpr int64_t kCacheSeconds = 259200;  // three days
    static constexpr const char16_t* kNoAddress = u"X";

    MasterServerWorker(WFConfig& config, Lookup lookup, Clock clock);
    // Stops the thread (see stop).
    ~MasterServerWorker();
    MasterServerWorker(const MasterServerWorker&) = delete;
    MasterServerWorker& operator=(const MasterServerWorker&) = delete;

    void start();
    // Asks the thread to quit, which ends a look-up under way, and joins it; one that has not
    // ended within the time-out is logged and left detached.
    void stop(std::chrono::milliseconds timeout);
    // Wakes the thread for one search.
    void requestAddress() { workEvent_.set(); }

    // One search, as the thread runs it for each request (tests call it directly).
    void findAddress();

    // Window thread: each answers whether the flag was set and clears it.
    bool takeAddressReady() { return addressReady_.exchange(false); }
    bool takeLookupFailed() { return lookupFailed_.exchange(false); }

    std::u16string address() const;
    void setAddress(const std::u16string& address);
    std::u16string failedAddress() const;
    void setFailedAddress(const std::u16string& address);
    int32_t serverIndex() const { return serverIndex_.load(); }
    void setServerIndex(int32_t index) { serverIndex_ = index; }
    bool addressFromCache() const { return addressFromCache_.load(); }
    // The stored look-up time is negative: the stored address never expires.
    bool fixedAddress() const { return fixedAddress_.load(); }

private:
    void run();
    // The stored look-up time; a text that is not a whole number counts as 0 (a look-up).
    int64_t storedLookupTime();
    void writeCache(const std::u16string& address, int64_t now);

    WFConfig& config_;
    Lookup lookup_;
    Clock clock_;
    std::thread thread_;
    qv::ManualResetEvent quitEvent_;
    qv::ManualResetEvent workEvent_;
    qv::ManualResetEvent endedEvent_;

    mutable std::mutex addressLock_;  // guards the two texts
    std::u16string address_ = kNoAddress;
    std::u16string failedAddress_ = kNoAddress;
    std::atomic<bool> addressReady_{false};
    std::atomic<int32_t> serverIndex_{1};
    std::atomic<bool> lookupFailed_{false};
    std::atomic<bool> addressFromCache_{false};
    std::atomic<bool> fixedAddress_{false};
};
