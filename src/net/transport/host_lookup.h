// Host-name look-ups that the waiting thread can give up on. The system's resolver blocks for
// as long as the name service takes (seconds per server without a network) and cannot be
// interrupted, so a look-up runs on a thread of its own that owns everything it touches: the
// waiting thread may leave at once when told to, and the look-up thread ends by itself when
// the resolver returns, whatever has been freed meanwhile.
#pragma once

#include <functional>
#include <string>

#include "platform/event.h"

namespace qv {

// Blocking: the first IPv4 address of `host` in dotted form; false when the name does not
// resolve. `error` receives the resolver's error code (0 when none).
using HostResolver = std::function<bool(const std::string& host, std::string& address, int& error)>;

// The system resolver (getaddrinfo, IPv4 only).
bool resolveHostIPv4(const std::string& host, std::string& address, int& error);

enum class LookupResult { kFound, kNotFound, kAbandoned };

// Runs `resolver` for `host` on its own thread, with its own copies of both, and waits for its
// answer or for `abandon`, whichever comes first. On kAbandoned the look-up is left to end by
// itself; its answer is dropped.
LookupResult resolveUnlessAbandoned(const HostResolver& resolver, const std::string& host,
                                    std::string& address, int& error, ManualResetEvent& abandon);

}  // namespace qv
