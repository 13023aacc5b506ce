// The reusable client side of a connection to a server: owns the transport, tracks connecting
// and logging in, numbers outgoing messages (from 1 for the whole run; the log-in carries -1),
// sends the log-in as soon as the connection stands, decodes and queues incoming messages, and
// hands them one by one, at most 100 a frame, to the handler a derived class supplies.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "net/net_msg.h"
#include "net/transport/client.h"

class WFClientSession : public WFClientOwner {
public:
    static constexpr int32_t kMaxMessagesPerFrame = 100;
    static constexpr int32_t kSendBufferBytes = 1024;
    // Bounds of the incoming queue beyond which the transport stops reading from the socket
    // (one read may still add a receive buffer's worth of frames); nothing is ever dropped.
    static constexpr size_t kMaxQueuedMessages = 4096;
    static constexpr size_t kMaxQueuedBytes = size_t{4} << 20;

    WFClientSession();
    ~WFClientSession() override;
    WFClientSession(const WFClientSession&) = delete;
    WFClientSession& operator=(const WFClientSession&) = delete;

    // What the transport calls back.
    int32_t sessionState() const override { return state_.load(); }
    void setConnectMode(int32_t mode) override { connectMode_ = mode; }
    bool onResolvingHost(const std::u16string& host) override;
    bool onConnecting(const std::u16string& address) override;
    bool login() override;
    bool onConnectResult(int32_t code) override;
    bool onConnectionLost() override;
    bool sendKeepAlive() override;
    bool onFrame(const uint8_t* bytes, int32_t length, int32_t connection) override;
    void queueConnectResult(int32_t code) override;
    void queueConnectionLost() override;
    void queueLoginTimedOut() override;
    bool isLoginAnswered() const override { return loginAnswered_; }
    bool isIncomingFull() const override;

    virtual bool isReadyForMessages() { return true; }
    virtual int32_t getLastNewsId() { return 0; }
    // Handles one message. A handler that keeps the message sets `keep` and becomes its owner;
    // otherwise the session deletes it.
    virtual bool onMessage(CMNNetMsg* message, bool& keep) = 0;

    // Creates the TCP transport with this session as its owner.
    void createClient();
    // Uses a transport of the caller's (tests); the session owns it from now on.
    void setClient(std::unique_ptr<WFClient> client);
    bool initClient();
    bool connectToServer(int32_t connectMode, const std::u16string& address, int32_t port);
    bool disconnect();
    bool destroyClient();
    bool sendBytes(const uint8_t* bytes, int32_t length);
    void pumpClient();
    // Blocking; the application's worker thread. Returns false at once when `abandon` is set
    // (see WFClient::getMasterServerIP).
    bool getMasterServerIP(std::u16string& address, int32_t selector,
                           qv::ManualResetEvent* abandon = nullptr);
    int32_t nextSequenceNumber() { return ++sequenceCounter_; }

    // Takes ownership; any thread. `wireBytes` is the size of the frame it came in (0 for a
    // message made locally), counted against the queue's byte bound until it is dispatched.
    void pushIncomingMessage(std::unique_ptr<CMNNetMsg> message, size_t wireBytes = 0);
    // Once per frame on the window thread.
    void processIncomingMessages();
    void clearIncomingMessages();
    size_t queuedMessageCount() const;
    size_t queuedMessageBytes() const;
    // The default for types 31, 32 and 53; every other type is ignored. Always sets keep to
    // false and returns true.
    bool handleSessionMessage(CMNNetMsg* message, bool& keep);

    WFClient* client() const { return client_.get(); }
    int32_t connectMode() const { return connectMode_; }
    int32_t ownPlayerId() const { return ownPlayerId_; }
    bool isSocketOpen() const { return socketOpen_; }

    // Filled by the application before it connects. The password is a secret: it goes into
    // the log-in message and nowhere else (never a log line).
    std::u16string userName;
    std::u16string password;
    std::u16string furtherText;
    std::u16string email;

protected:
    // Encodes the message into a fresh buffer and sends it as one frame.
    bool sendEncoded(const CMNNetMsg& message);
    // Numbers the message with the next sequence number, then sends it.
    bool sendNumbered(CMNNetMsg& message);

    int32_t clientKind_ = 0;
    std::u16string version_;
    int32_t ownPlayerId_ = 0;

private:
    struct Incoming {
        std::unique_ptr<CMNNetMsg> message;
        size_t wireBytes = 0;
    };

    mutable std::mutex queueLock_;   // guards incoming_ and incomingBytes_
    std::deque<Incoming> incoming_;  // oldest first
    size_t incomingBytes_ = 0;       // wire bytes of the queued messages
    // The log-in's answer (see isLoginAnswered) has been decoded since it went out.
    bool loginAnswered_ = false;
    // Written by the window thread, and by the worker thread while it resolves a host name.
    std::atomic<int32_t> state_{kSessionIdle};
    int32_t sequenceCounter_ = 0;
    bool socketOpen_ = false;
    int32_t connectMode_ = 0;
    std::unique_ptr<WFClient> client_;
};
