// The master-server address worker.
#include "app/master_server_worker.h"

#include <cstdlib>

#include "app/thread_stop.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "platform/text.h"

namespace {

// A whole decimal number with an optional sign, nothing else.
bool parseWholeNumber(const std::u16string& text, int64_t& value) {
    // The text is narrowed to UTF-8 first; empty text and text over 19 characters are refused.
    const std::string narrow = qv::utf16ToUtf8(text);
    if (narrow.empty() || narrow.size() > 19) {
        return false;
    }
    char* end = nullptr;
    const long long parsed = std::strtoll(narrow.c_str(), &end, 10);
    // strtoll would accept a leading space or plus sign and stop at stray characters, so each of
    // these is refused: "-3" gives -3, while " 5", "+5" and "5x" all fail.
    if (end == narrow.c_str() || *end != '\0' || narrow[0] == ' ' || narrow[0] == '+') {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace

MasterServerWorker::MasterServerWorker(WFConfig& config, Lookup lookup, Clock clock)
    : config_(config), lookup_(std::move(lookup)), clock_(std::move(clock)) {}

MasterServerWorker::~MasterServerWorker() {
    stop(std::chrono::milliseconds(7000));
}

// A second call while the thread exists does nothing.
void MasterServerWorker::start() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
}

void MasterServerWorker::stop(std::chrono::milliseconds timeout) {
    if (!thread_.joinable()) {
        return;
    }
    if (!stopWorkerThread(thread_, quitEvent_, endedEvent_, timeout)) {
        gLog.log(1,
                 u"GameApp::initGameAppThreadStop--> the worker thread did not end within %d ms; "
                 u"left running",
                 static_cast<int32_t>(timeout.count()));
    }
}

void MasterServerWorker::run() {
    for (;;) {
        // Index 0 is the quit event, 1 a request; anything else waits again.
        const int woken = qv::waitForAny({&quitEvent_, &workEvent_}, std::chrono::hours(1));
        if (woken == 0) {
            gLog.log(1, u"GameApp::initGameAppThreadProc() quit event notified");
            break;
        }
        if (woken != 1) {
            continue;
        }
        // Cleared before the search, so a request made during it wakes the thread for another.
        workEvent_.reset();
        findAddress();
    }
    endedEvent_.set();
}

std::u16string MasterServerWorker::address() const {
    std::lock_guard guard(addressLock_);
    return address_;
}

void MasterServerWorker::setAddress(const std::u16string& address) {
    std::lock_guard guard(addressLock_);
    address_ = address;
}

std::u16string MasterServerWorker::failedAddress() const {
    std::lock_guard guard(addressLock_);
    return failedAddress_;
}

void MasterServerWorker::setFailedAddress(const std::u16string& address) {
    std::lock_guard guard(addressLock_);
    failedAddress_ = address;
}

int64_t MasterServerWorker::storedLookupTime() {
    const std::u16string text = config_.getString(u"timeMSIPLastUpdated", u"0");
    int64_t time = 0;
    // The default "0" lies far in the past, so a missing time stamp also leads to a look-up.
    if (!parseWholeNumber(text, time)) {
        gLog.log(1,
                 u"GameApp::initGameAppThreadProc--> the stored look-up time [%s] is not a "
                 u"number; looking the master server up",
                 text);
        return 0;
    }
    return time;
}

void MasterServerWorker::findAddress() {
    const int64_t now = clock_();
    // An address already held skips the search and goes straight to the cache write and the ready
    // flag.
    if (address() == kNoAddress) {
        const std::u16string first = config_.getString(u"masServerIP", u"127.0.0.1");
        const std::u16string second = config_.getString(u"masServerIP2", u"127.0.0.1");
        const int64_t stored = storedLookupTime();
        fixedAddress_ = stored < 0;
        if (stored > now) {
            gLog.log(1,
                     u"GameApp::initGameAppThreadProc--> the stored look-up time lies %u s in "
                     u"the future; the stored address is used",
                     static_cast<uint32_t>(std::min<int64_t>(stored - now, UINT32_MAX)));
        }
        bool found = false;
        // The cache serves while it is younger than three days: stored 1000 and now 200000 gives
        // an age of 199000, under 259200. A stored time in the future gives a negative age, so it
        // serves too. Server 1 takes the first setting, any other index the second.
        if ((now - stored < kCacheSeconds && first != kNoAddress) || stored < 0) {
            setAddress(serverIndex_ == 1 ? first : second);
            addressFromCache_ = true;
            found = true;
        } else {
            addressFromCache_ = false;
            std::u16string looked;
            // The look-up watches the quit event itself; the check below tells a given-up look-up
            // from a failed one.
            found = lookup_(looked, serverIndex_, quitEvent_);
            if (quitEvent_.isSet()) {
                // Given up for the close: there is nobody left to tell.
                gLog.log(1, u"GameApp::initGameAppThreadProc--> the look-up was given up");
                setAddress(kNoAddress);
                return;
            }
            // A result equal to the address that last failed counts as a failure.
            if (found && looked == failedAddress()) {
                // The server that just failed is not handed out again.
                found = false;
            }
            if (found) {
                setAddress(looked);
            } else {
                gLog.log(1,
                         u"GameApp::initGameAppThreadProc--> master server %d could not be "
                         u"looked up",
                         serverIndex_.load());
                setFailedAddress(address());
            }
        }
        // The window thread learns of the failure through takeLookupFailed.
        if (!found) {
            setAddress(kNoAddress);
            lookupFailed_ = true;
            return;
        }
    }
    // Only a fresh look-up is written back; a cached or pinned address leaves the stored time
    // stamp alone.
    if (!addressFromCache_ && !fixedAddress_) {
        writeCache(address(), now);
    }
    // The window thread picks this up through takeAddressReady.
    addressReady_ = true;
}

void MasterServerWorker::writeCache(const std::u16string& address, int64_t now) {
    // Only server 1's address is cached. Any other index resets the settings to no address and
    // time 0, so the next search finds no usable cache and looks server 1 up again.
    if (serverIndex_ == 1) {
        config_.setValue(u"masServerIP", address);
        config_.setValue(u"timeMSIPLastUpdated", qv::utf8ToUtf16(std::to_string(now)));
    } else {
        config_.setValue(u"masServerIP", kNoAddress);
        config_.setValue(u"timeMSIPLastUpdated", u"0");
    }
    config_.saveValue(u"masServerIP");
    config_.saveValue(u"timeMSIPLastUpdated");
}
