/*
 * Runs the client's TCP transport on one non-blocking IPv4 socket. init opens the socket and
 * connectToServer starts a connect; everything after that happens in pump, which is called once
 * per frame. pump reads and cuts frames for the session, finishes the connect or flushes queued
 * bytes, enforces the log-in deadline, sends keep-alives and watches for silence. state_ tracks
 * the link and open_ tracks the socket, so pump re-checks open_ after each step. getMasterServerIP
 * runs on the worker thread and reads only the host parts and the resolver.
 */
#include "net/transport/client_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "platform/text.h"

namespace {

constexpr int32_t kLogLevel = 5;

// Readiness of the socket right now; never waits.
short pollNow(int fd, short events) {
    // A zero timeout returns at once; both "nothing ready" (0) and a poll error (-1) come back as
    // no events, so callers treat an error as "not ready yet".
    pollfd entry{fd, events, 0};
    const int rc = ::poll(&entry, 1, 0);
    return rc > 0 ? entry.revents : 0;
}

// EINTR counts as would-block, so an interrupted call is tried again at the next pump instead of
// failing the link.
bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

// With these parts, selector 2 gives "master2" followed by the suffix.
WFClientTCP2::WFClientTCP2() : hostPrefix_(u"master"), hostSuffix_(u".quilvarine.example") {}

WFClientTCP2::~WFClientTCP2() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

// POSIX sockets need no library start-up; the flags of every send keep SIGPIPE away.
bool WFClientTCP2::startup() {
    return true;
}

bool WFClientTCP2::init() {
    // Closes any earlier socket and empties its buffers first; shutdown returns at once when
    // nothing is open.
    shutdown();
    closed_ = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        gLog.log(kLogLevel, u"WFClientTCP2::init could not create socket");
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL, 0);
    // If F_GETFL fails, its negative result stands in as rc, so the same failure path closes the
    // descriptor.
    const int rc = flags < 0 ? flags : ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    if (rc < 0) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::init could not make socket non blocking rc=[%d],"
                 u"WSAGetLastError=[%d]",
                 rc, errno);
        ::close(fd);
        return false;
    }
    const int noDelay = 1;
    const int nagleRc = ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // A failure here is only logged; the socket still works, just with Nagle's batching.
    if (nagleRc != 0) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::init could not disable Nagling rc=[%d],WSAGetLastError=[%d]",
                 nagleRc, errno);
    }
    socket_ = fd;
    // Neither half-cut bytes nor queued frames from an earlier connection may leak into the new
    // one.
    cutter_.reset();
    outgoing_.clear();
    open_ = true;
    return true;
}

bool WFClientTCP2::cleanup() {
    // Leaves the socket open; only shutdown closes it.
    state_ = kIdle;
    return true;
}

bool WFClientTCP2::shutdown() {
    if (!open_) {
        return true;
    }
    // Both times are zeroed, and pump's keep-alive and receive time-out checks each need a
    // non-zero time, so they stay off until new traffic.
    lastSendTime_ = 0.0;
    lastReceiveTime_ = 0.0;
    closed_ = true;
    if (::close(socket_) != 0) {
        gLog.log(kLogLevel, u"WFClientTCP2::shutdown closesocket failed.  lastError=[%d]", errno);
    }
    socket_ = -1;
    open_ = false;
    state_ = kIdle;
    cutter_.reset();
    outgoing_.clear();
    return true;
}

bool WFClientTCP2::connectToServer(int32_t connectMode, const std::u16string& address,
                                   int32_t port) {
    port_ = port;
    lastSendTime_ = 0.0;
    lastReceiveTime_ = 0.0;
    if (owner_ != nullptr) {
        owner_->setConnectMode(connectMode);
    }
    // Only a dotted IPv4 address is taken; host names are looked up elsewhere.
    sockaddr_in target{};
    target.sin_family = AF_INET;
    const std::string narrow = qv::utf16ToUtf8(address);
    const bool parsed = narrow.find('\0') == std::string::npos &&
                        ::inet_pton(AF_INET, narrow.c_str(), &target.sin_addr) == 1;
    if (!parsed || target.sin_addr.s_addr == INADDR_BROADCAST || port <= 0 || port > 65535) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::connectToServer invalid address specified serverIP=[%ls],"
                 u"port=[%d]",
                 address, port);
        return false;
    }
    target.sin_port = htons(static_cast<uint16_t>(port));
    // Reached when init has not run or shutdown has closed the socket; EBADF is logged as the
    // cause.
    if (!open_) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::connectToServer connect initiation failed.  lastError=[%d],"
                 u"serverIP=[%ls],port=[%d]",
                 EBADF, address, port);
        return false;
    }
    const int rc = ::connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // A non-blocking connect normally returns -1 with EINPROGRESS, which counts as started.
    if (rc != 0 && errno != EINPROGRESS) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::connectToServer connect initiation failed.  lastError=[%d],"
                 u"serverIP=[%ls],port=[%d]",
                 errno, address, port);
        return false;
    }
    // Even an at-once success is found by the pump, so the log-in always starts there.
    state_ = kConnecting;
    // Both the connect and the later log-in are measured from this moment by checkLoginDeadline.
    connectStartTime_ = gCurrentTime.load();
    if (owner_ != nullptr) {
        owner_->onConnecting(address);
    }
    return true;
}

bool WFClientTCP2::sendMessage(const uint8_t* bytes, int32_t length) {
    if (!open_ || state_ != kConnected) {
        gLog.log(kLogLevel, u"WFClientTCP2::sendMessage not connected, nothing sent.  state=[%d]",
                 static_cast<int32_t>(state_));
        return false;
    }
    // kMaxMessageBytes is 10240 - 1 - 2 = 10237, so a frame is at most 10239 bytes: it fits
    // `frame` and stays within the length the peer's cutter accepts.
    if (length < 0 || length > kMaxMessageBytes) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::sendMessage Hacked internal send buffer not big enough, move to "
                 u"new scheme.  sizeToSend=[%d]",
                 length);
        return false;
    }
    // The length counts its own two bytes: a 5-byte message gives frameLength 7.
    const int32_t frameLength = length + WFFrameCutter::kLengthBytes;
    // Whatever waits from before goes first, so frames never interleave.
    if (!flushOutgoing()) {
        return false;
    }
    // The bound applies only when bytes already wait, so an empty queue always takes a whole
    // frame. With 80000 bytes queued, a 2000-byte frame makes 82000 > 81920 and is refused whole,
    // which keeps the stream's framing intact.
    if (!outgoing_.empty() &&
        static_cast<int32_t>(outgoing_.size()) + frameLength > kMaxOutgoingBytes) {
        gLog.log(kLogLevel,
                 u"WFClientTCP2::sendMessage outgoing queue full, frame not sent.  queued=[%d],"
                 u"sizeToSend=[%d]",
                 static_cast<int32_t>(outgoing_.size()), length);
        return false;
    }
    uint8_t frame[kBufferSize];
    // Little-endian, low byte first: frameLength 300 is written as 0x2C, 0x01.
    frame[0] = static_cast<uint8_t>(frameLength & 0xff);
    frame[1] = static_cast<uint8_t>(frameLength >> 8);
    if (length > 0) {
        std::memcpy(frame + WFFrameCutter::kLengthBytes, bytes, length);
    }
    int32_t sent = 0;
    // Writing directly is allowed only when nothing is queued; otherwise the frame goes behind the
    // queued bytes.
    if (outgoing_.empty()) {
        while (sent < frameLength) {
            // MSG_NOSIGNAL makes a send on a connection the peer has closed fail with EPIPE
            // instead of raising SIGPIPE.
            const ssize_t n = ::send(socket_, frame + sent, frameLength - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<int32_t>(n);
                continue;
            }
            if (n < 0 && wouldBlock(errno)) {
                break;
            }
            gLog.log(kLogLevel,
                     u"WFClientTCP2::sendMessage write failed.  Need to handle throttle case and "
                     u"reimplement this lastError=[%d]",
                     errno);
            failLink();
            return false;
        }
    }
    // The rest of the frame waits for the socket; the queue always takes one whole frame.
    outgoing_.insert(outgoing_.end(), frame + sent, frame + frameLength);
    // Queued bytes count as sent, so the keep-alive interval runs from when the frame was
    // accepted.
    lastSendTime_ = gCurrentTime.load();
    return true;
}

bool WFClientTCP2::flushOutgoing() {
    size_t sent = 0;
    while (sent < outgoing_.size()) {
        const ssize_t n =
            ::send(socket_, outgoing_.data() + sent, outgoing_.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && wouldBlock(errno)) {
            break;
        }
        gLog.log(kLogLevel,
                 u"WFClientTCP2::sendMessage write failed.  Need to handle throttle case and "
                 u"reimplement this lastError=[%d]",
                 errno);
        outgoing_.clear();
        failLink();
        return false;
    }
    // The sent bytes are erased in one step after the loop rather than once per send.
    outgoing_.erase(outgoing_.begin(), outgoing_.begin() + static_cast<std::ptrdiff_t>(sent));
    return true;
}

void WFClientTCP2::pump() {
    if (!open_) {
        return;
    }
    const double now = gCurrentTime.load();
    // Receiving first hands anything that arrived this pump to the session before
    // checkLoginDeadline asks isLoginAnswered.
    doReceives();
    if (!open_) {
        return;
    }
    doSends();
    if (!open_) {
        return;
    }
    checkLoginDeadline(now);
    if (!open_) {
        return;
    }
    // For example, with an interval of 20 and the last send at 100.0, a pump at 120.5 gives 20.5 >
    // 20 and asks for a keep-alive. lastSendTime_ is 0 until the first frame, so nothing fires
    // before the log-in is sent.
    if (state_ == kConnected && keepAliveInterval_ != 0 && lastSendTime_ != 0.0 &&
        now - lastSendTime_ > keepAliveInterval_) {
        if (owner_ != nullptr) {
            owner_->sendKeepAlive();
        }
        if (!open_) {
            return;
        }
    }
    // The allowed silence is receiveTimeout_ times timeoutFactor_: 10 s × 3 = 30 s. This check
    // does not depend on state_.
    if (receiveTimeout_ != 0 && lastReceiveTime_ != 0.0 &&
        now - lastReceiveTime_ > static_cast<double>(receiveTimeout_) * timeoutFactor_) {
        gLog.log(kLogLevel, u"WFClientTCP2::pump nothing received for [%d] seconds",
                 static_cast<int32_t>(now - lastReceiveTime_));
        if (owner_ != nullptr) {
            owner_->onConnectionLost();
        }
    }
}

void WFClientTCP2::checkLoginDeadline(double now) {
    // A deadline of 0 or less turns this off. With a deadline of 30 and a connect started at
    // 1000.0, the first pump after 1030.0 acts.
    if (owner_ == nullptr || loginDeadlineSeconds_ <= 0.0 ||
        now - connectStartTime_ <= loginDeadlineSeconds_) {
        return;
    }
    if (state_ == kConnecting) {
        gLog.log(kLogLevel, u"WFClientTCP2::pump connect timed out.  port=[%d]", port_);
        // A connect still pending past the deadline is reported directly, not through the
        // session's queue.
        state_ = kFailed;
        owner_->onConnectResult(kConnectResultNoConnection);
    } else if (state_ == kConnected && !owner_->isLoginAnswered()) {
        // Anything else the server sends (a keep-alive, news) does not answer the log-in; an
        // answer already received may wait in the session's queue while a table loads.
        const int32_t session = owner_->sessionState();
        if (session == kSessionLoggingIn) {
            gLog.log(kLogLevel, u"WFClientTCP2::pump log-in not answered in time.  port=[%d]",
                     port_);
            // kFailed stops this check from firing again and stops doReceives and doSends, since
            // each acts only while connecting or connected.
            state_ = kFailed;
            owner_->queueConnectResult(kConnectResultClosedDuringLogin);
        } else if (session == kSessionLoggedIn) {
            // Accepted, but the reply that makes the log-in useful never came: a server that
            // only keeps the line alive must not hold the player for ever.
            gLog.log(kLogLevel,
                     u"WFClientTCP2::pump log-in accepted but not answered in time.  port=[%d]",
                     port_);
            state_ = kFailed;
            owner_->queueLoginTimedOut();
        }
    }
}

void WFClientTCP2::doSends() {
    if (state_ == kConnected) {
        // The result of flushOutgoing is not needed here: on error it has already called failLink.
        if (!outgoing_.empty() && (pollNow(socket_, POLLOUT) & POLLOUT) != 0) {
            flushOutgoing();
        }
        return;
    }
    if (state_ != kConnecting) {
        return;
    }
    const short ready = pollNow(socket_, POLLOUT);
    // With no event, the connect is still pending; checkLoginDeadline ends a connect that never
    // completes.
    if ((ready & (POLLOUT | POLLERR | POLLHUP)) == 0) {
        return;  // still connecting
    }
    // A refused connect may report writable and an error together: the socket's own error
    // decides, whatever the combination.
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR returns the socket's pending error and clears it; if the call itself fails, its
    // errno is used instead.
    if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        error = errno;
    }
    if (error != 0 || (ready & (POLLERR | POLLHUP)) != 0) {
        gLog.log(kLogLevel, u"WFClientTCP2::doSends errorfds contains values.. implement me");
        gLog.log(kLogLevel, u"WFClientTCP2::doSends connect failed.  lastError=[%d],port=[%d]",
                 error, port_);
        state_ = kFailed;
        if (owner_ != nullptr) {
            owner_->onConnectResult(kConnectResultNoConnection);
        }
        return;
    }
    // This is the only path to kConnected, so the log-in is always sent from inside pump.
    state_ = kConnected;
    if (owner_ != nullptr) {
        owner_->login();
    }
}

void WFClientTCP2::doReceives() {
    if (state_ != kConnected || socket_ < 0) {
        return;
    }
    if ((pollNow(socket_, POLLIN) & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return;
    }
    if (owner_ != nullptr && owner_->isIncomingFull()) {
        // The game dispatches slower than the server sends: the bytes wait in the socket (and
        // TCP slows the server down) until the queue drains. The server is not silent, so the
        // receive time-out does not count meanwhile.
        lastReceiveTime_ = gCurrentTime.load();
        return;
    }
    // After a good commit, only an unfinished frame shorter than its own length (at most 10240)
    // remains. So at most 10239 bytes are filled, and freeBytes is at least 1, never 0.
    const ssize_t n = ::recv(socket_, cutter_.freeSpace(), cutter_.freeBytes(), 0);
    if (n > 0) {
        // decodeFrame's result is ignored: a frame the session refuses is still consumed.
        const bool good = cutter_.commit(
            static_cast<int32_t>(n),
            [this](const uint8_t* message, int32_t length) { decodeFrame(message, length); });
        if (!good) {
            gLog.log(kLogLevel, u"WFClientTCP2::doReceives- bad frame length, closing");
            failLink();
        }
        return;
    }
    if (n == 0) {
        // The server closed the connection.
        const int32_t sessionState = owner_ != nullptr ? owner_->sessionState() : kSessionIdle;
        if (sessionState == kSessionLoggingIn) {
            owner_->queueConnectResult(kConnectResultClosedDuringLogin);
            lastReceiveTime_ = gCurrentTime.load();
        } else if (sessionState == kSessionLoggedIn) {
            owner_->queueConnectionLost();
        }
        // Further receives and sends stop, but the socket stays open until shutdown.
        state_ = kClosedByServer;
        return;
    }
    if (wouldBlock(errno)) {
        return;
    }
    gLog.log(kLogLevel, u"WFClientTCP2::doReceives- socket error # [%d]", errno);
    failLink();
}

// The socket is not closed here and open_ stays true; the session learns of the loss whatever
// state it is in.
void WFClientTCP2::failLink() {
    state_ = kFailed;
    cutter_.reset();
    if (owner_ != nullptr) {
        owner_->queueConnectionLost();
    }
}

bool WFClientTCP2::decodeFrame(const uint8_t* bytes, int32_t length) {
    // lastReceiveTime_ moves only when the session queued a message, so frames it cannot decode do
    // not hold off the receive time-out. A bare 2-byte frame reaches onFrame with length 0.
    if (owner_ == nullptr || !owner_->onFrame(bytes, length, socket_)) {
        return false;
    }
    lastReceiveTime_ = gCurrentTime.load();
    return true;
}

void WFClientTCP2::setMasterServerHost(std::u16string prefix, std::u16string suffix) {
    hostPrefix_ = std::move(prefix);
    hostSuffix_ = std::move(suffix);
}

std::u16string WFClientTCP2::masterServerHost(int32_t selector) const {
    return hostPrefix_ + intToWString(selector) + hostSuffix_;
}

bool WFClientTCP2::getMasterServerIP(std::u16string& address, int32_t selector,
                                     qv::ManualResetEvent* abandon) {
    // The host name is built on the calling worker thread from hostPrefix_ and hostSuffix_.
    const std::u16string host = masterServerHost(selector);
    if (owner_ != nullptr) {
        owner_->onResolvingHost(host);
    }
    const std::string name = qv::utf16ToUtf8(host);
    std::string text;
    int error = 0;
    bool found = false;
    if (abandon == nullptr) {
        // Without an abandon event, the call blocks for as long as the resolver takes.
        found = resolver_(name, text, error);
    } else {
        // The resolver cannot be interrupted: it runs on a thread of its own, which the caller
        // leaves behind when told to (a close must not wait for a name service that hangs).
        switch (qv::resolveUnlessAbandoned(resolver_, name, text, error, *abandon)) {
            case qv::LookupResult::kFound:
                found = true;
                break;
            case qv::LookupResult::kNotFound:
                break;
            case qv::LookupResult::kAbandoned:
                gLog.log(kLogLevel, u"WFClientTCP2::getMasterServerIP- look-up of [%s] abandoned",
                         host);
                // `address` is left untouched.
                return false;
        }
    }
    // kNotFound also covers a look-up thread that could not be started; `error` then holds the
    // system_error code.
    if (!found) {
        gLog.log(kLogLevel, u"WFClientTCP2::getMasterServerIP- socket error # [%d]", error);
        return false;
    }
    // The result is a dotted IPv4 string, the only form connectToServer accepts.
    address = qv::utf8ToUtf16(text);
    return true;
}
