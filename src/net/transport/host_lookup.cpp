// Host-name look-ups on a thread of their own.
#include "net/transport/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace qv {

namespace {

// What the look-up thread shares with the thread that waits for it; each holds a reference,
// so it lives until both are done with it.
struct PendingLookup {
    ManualResetEvent done;
    std::mutex lock;  // guards the answer
    bool found = false;
    std::string address;
    int error = 0;
};

}  // namespace

bool resolveHostIPv4(const std::string& host, std::string& address, int& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (error != 0 || found == nullptr) {
        if (found != nullptr) {
            ::freeaddrinfo(found);
        }
        return false;
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool converted = ::inet_ntop(AF_INET, &first->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    if (!converted) {
        error = errno;
        return false;
    }
    address = text;
    return true;
}

LookupResult resolveUnlessAbandoned(const HostResolver& resolver, const std::string& host,
                                    std::string& address, int& error, ManualResetEvent& abandon) {
    auto pending = std::make_shared<PendingLookup>();
    // Everything the thread reads is its own: the resolver and the host name are copies, the
    // answer goes to the shared record.
    std::thread lookup;
    try {
        lookup = std::thread([pending, resolver, host] {
            std::string looked;
            int failure = 0;
            const bool found = resolver(host, looked, failure);
            {
                std::lock_guard guard(pending->lock);
                pending->found = found;
                pending->address = std::move(looked);
                pending->error = failure;
            }
            pending->done.set();
        });
    } catch (const std::system_error& failure) {
        // No thread to be had (a process limit): the look-up fails as a name that does not
        // resolve does, and can be asked for again.
        error = failure.code().value();
        return LookupResult::kNotFound;
    }
    lookup.detach();
    // The abandon event is listed first: once it is set, an answer that comes at the same
    // moment is dropped as well.
    int woken = -1;
    while (woken < 0) {
        woken = waitForAny({&abandon, &pending->done}, std::chrono::hours(1));
    }
    if (woken != 1) {
        return LookupResult::kAbandoned;
    }
    std::lock_guard guard(pending->lock);
    error = pending->error;
    if (!pending->found) {
        return LookupResult::kNotFound;
    }
    address = pending->address;
    return LookupResult::kFound;
}

}  // namespace qv
