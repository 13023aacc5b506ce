// The abstract transport of a client session (WFClient) and what a transport calls back in the
// session that owns it (WFClientOwner). The transport moves frames of bytes; turning them into
// messages is the session's work, so this layer knows no message class.
#pragma once

#include <cstdint>
#include <string>

namespace qv {
class ManualResetEvent;
}

// Session states the transport reads.
enum WFSessionState : int32_t {
    kSessionIdle = 0,
    kSessionResolving = 1,
    kSessionConnecting = 2,
    kSessionLoggingIn = 3,
    kSessionLoggedIn = 4,
};

// Implemented by the session. Every call comes from the window thread inside the transport's
// pump or connect, except onResolvingHost, which the master-server look-up makes on the
// application's worker thread.
class WFClientOwner {
public:
    virtual ~WFClientOwner() = default;

    virtual int32_t sessionState() const = 0;
    virtual void setConnectMode(int32_t mode) = 0;
    virtual bool onResolvingHost(const std::u16string& host) = 0;
    virtual bool onConnecting(const std::u16string& address) = 0;
    // The connection stands: the session sends its log-in.
    virtual bool login() = 0;
    virtual bool onConnectResult(int32_t code) = 0;
    virtual bool onConnectionLost() = 0;
    virtual bool sendKeepAlive() = 0;
    // One received frame's message bytes (possibly none); true when a message was decoded and
    // queued. `connection` is the socket the frame came from.
    virtual bool onFrame(const uint8_t* bytes, int32_t length, int32_t connection) = 0;
    // Queues the local messages: a connect result (type 31) and a lost connection (type 32).
    virtual void queueConnectResult(int32_t code) = 0;
    virtual void queueConnectionLost() = 0;
    // The server accepted the log-in (connect result 0) but its answer never came: queues a
    // disconnect reason of "timed out" (type 63, reason 1) and then a lost connection.
    virtual void queueLoginTimedOut() = 0;
    // The answer to the last log-in has been received, even if it still waits to be
    // dispatched: a refusal or a failed connect result in any connect mode; for the master
    // server's requests the log-in reply, account or reminder result, for other modes the
    // connect result 0. Until then the log-in deadline runs.
    virtual bool isLoginAnswered() const = 0;
    // The queue of received messages holds as much as it may: the transport leaves further
    // bytes in the socket until the queue has drained below its bound.
    virtual bool isIncomingFull() const = 0;
};

// Connect results the transport produces.
constexpr int32_t kConnectResultLoggedIn = 0;
constexpr int32_t kConnectResultNoConnection = 1;
constexpr int32_t kConnectResultClosedDuringLogin = 16;

class WFClient {
public:
    static constexpr uint32_t kDefaultTimeoutFactor = 3;

    virtual ~WFClient() = default;

    virtual bool startup() = 0;
    virtual bool init() = 0;
    virtual bool cleanup() = 0;
    virtual bool shutdown() = 0;
    virtual bool connectToServer(int32_t connectMode, const std::u16string& address,
                                 int32_t port) = 0;
    // Sends one encoded message as one frame; false when it was not sent or queued whole.
    virtual bool sendMessage(const uint8_t* bytes, int32_t length) = 0;
    // Once per frame on the window thread; never blocks.
    virtual void pump() = 0;
    // Blocking host look-up of master server 1 or 2; the application's worker thread. With an
    // `abandon` event the call returns false as soon as the event is set, even while the
    // system's resolver still runs.
    virtual bool getMasterServerIP(std::u16string& address, int32_t selector,
                                   qv::ManualResetEvent* abandon) = 0;

    void setOwner(WFClientOwner* owner) { owner_ = owner; }
    // Seconds; 0 turns the keep-alive or the time-out off. Set from the log-in reply.
    void setKeepAliveInterval(uint32_t seconds) { keepAliveInterval_ = seconds; }
    void setReceiveTimeout(uint32_t seconds) { receiveTimeout_ = seconds; }
    void setTimeoutFactor(uint32_t factor) { timeoutFactor_ = factor; }

    int32_t port() const { return port_; }
    uint32_t keepAliveInterval() const { return keepAliveInterval_; }
    uint32_t receiveTimeout() const { return receiveTimeout_; }
    uint32_t timeoutFactor() const { return timeoutFactor_; }
    double lastSendTime() const { return lastSendTime_; }
    double lastReceiveTime() const { return lastReceiveTime_; }

protected:
    WFClientOwner* owner_ = nullptr;  // the session; not owned
    int32_t port_ = -1;
    uint32_t keepAliveInterval_ = 0;
    uint32_t receiveTimeout_ = 0;
    double lastSendTime_ = 0.0;     // gCurrentTime of the last frame sent or queued; 0 when none
    double lastReceiveTime_ = 0.0;  // gCurrentTime of the last decoded frame; 0 when none
    uint32_t timeoutFactor_ = kDefaultTimeoutFactor;
};
