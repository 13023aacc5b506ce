// The TCP transport of the client session: one non-blocking IPv4 socket, polled with zero wait
// once per frame, frames cut from a fixed receive buffer, unsent bytes kept in a bounded
// outgoing queue, keep-alive, receive time-out, a local log-in deadline, and the blocking
// look-up of the master servers' host names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/transport/client.h"
#include "net/transport/frame_cutter.h"
#include "net/transport/host_lookup.h"

class WFClientTCP2 : public WFClient {
public:
    enum State : int32_t {
        kIdle = 1,
        kConnecting = 3,
        kConnected = 4,
        kClosedByServer = 5,
        kFailed = 6,
    };

    static constexpr int32_t kBufferSize = WFFrameCutter::kBufferSize;
    static constexpr int32_t kMaxFrameBytes = kBufferSize - 1;  // what this side sends at most
    static constexpr int32_t kMaxMessageBytes = kMaxFrameBytes - WFFrameCutter::kLengthBytes;
    // Bytes a slow peer may leave waiting in the outgoing queue; at least one whole frame.
    static constexpr int32_t kMaxOutgoingBytes = 8 * kBufferSize;
    // Seconds from the start of a connect until the server must have answered the log-in.
    static constexpr double kDefaultLoginDeadlineSeconds = 30.0;

    WFClientTCP2();
    ~WFClientTCP2() override;
    WFClientTCP2(const WFClientTCP2&) = delete;
    WFClientTCP2& operator=(const WFClientTCP2&) = delete;

    bool startup() override;
    bool init() override;
    bool cleanup() override;
    bool shutdown() override;
    bool connectToServer(int32_t connectMode, const std::u16string& address, int32_t port) override;
    bool sendMessage(const uint8_t* bytes, int32_t length) override;
    void pump() override;
    bool getMasterServerIP(std::u16string& address, int32_t selector,
                           qv::ManualResetEvent* abandon) override;

    // The master server's host name is prefix + selector in decimal + suffix.
    void setMasterServerHost(std::u16string prefix, std::u16string suffix);
    std::u16string masterServerHost(int32_t selector) const;
    void setLoginDeadline(double seconds) { loginDeadlineSeconds_ = seconds; }
    // The resolver the look-up runs (tests put a stand-in in place of the system's); set only
    // before the look-up starts.
    void setHostResolver(qv::HostResolver resolver) { resolver_ = std::move(resolver); }

    State state() const { return state_; }
    bool isOpen() const { return open_; }
    bool isClosed() const { return closed_; }
    int32_t socketHandle() const { return socket_; }
    int32_t queuedOutgoingBytes() const { return static_cast<int32_t>(outgoing_.size()); }

private:
    void doReceives();
    void doSends();
    bool decodeFrame(const uint8_t* bytes, int32_t length);
    // Sends from the front of the outgoing queue until it is empty or the socket would block;
    // false on a socket error.
    bool flushOutgoing();
    // The link cannot carry on (receive, send or framing error): the session is told the
    // connection is lost and nothing more is read.
    void failLink();
    void checkLoginDeadline(double now);

    int32_t socket_ = -1;
    bool closed_ = false;
    bool open_ = false;
    State state_ = kIdle;
    WFFrameCutter cutter_;
    std::vector<uint8_t> outgoing_;  // bytes of accepted frames not yet taken by the socket
    double connectStartTime_ = 0.0;
    double loginDeadlineSeconds_ = kDefaultLoginDeadlineSeconds;
    // Read by the worker thread's look-up; set only before the look-up starts.
    std::u16string hostPrefix_;
    std::u16string hostSuffix_;
    qv::HostResolver resolver_ = qv::resolveHostIPv4;
};
