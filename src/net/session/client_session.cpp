/*
 * Implements the client session. The transport calls back into it for connection state, log-in and
 * each received frame, and the window thread drains what it queued. Received frames are decoded by
 * GetNetMsgFromDeserializer and queued with their wire size. Local events, such as a connect
 * result, a lost connection or a log-in timeout, are queued as messages of size 0.
 * processIncomingMessages passes queued messages one at a time to the derived class's onMessage
 * and pauses whenever isReadyForMessages turns false. handleSessionMessage turns connect results,
 * lost connections and log-in refusals into state changes. The queue and its byte total are shared
 * between threads under queueLock_, and state_ is atomic.
 */
#include "net/session/client_session.h"

#include "foundation/log.h"
#include "net/lobby_messages.h"
#include "net/net_msg_factory.h"
#include "net/transport/client_tcp.h"
#include "net/wire/serializer.h"

namespace {

// The server's refusal codes as connect results.
int32_t refusalToConnectResult(int32_t refusal) {
    // Refusal 0 maps to 10, 1 to 11 and 4 to 15. Every other refusal, for example 2 or 3, maps to
    // 16.
    switch (refusal) {
        case 0:
            return 10;  // the program is out of date
        case 1:
            return 11;  // user name or password not accepted
        case 4:
            return 15;  // the user is banned
        default:
            return 16;
    }
}

// Connect modes of the master server's requests: log in, create an account, ask for a
// reminder. Their connect result 0 only says the server took the request; its answer follows.
bool isMasterServerRequest(int32_t connectMode) {
    return connectMode == 2 || connectMode == 3 || connectMode == 6;
}

// Decides whether a decoded message answers the log-in. The five reply types always count. A
// connect result counts unless it carries kConnectResultLoggedIn while the connect mode is 2, 3 or
// 6. For example, mode 2 with that code gives false, and mode 1 with it gives true.
bool answersLogin(const CMNNetMsg& message, int32_t connectMode) {
    switch (message.type) {
        case kMsgLoginRefused:
        case kMsgLoginReply:
        case kMsgCreateAccountResult:
        case kMsgAccountCreationDone:
        case kMsgPasswordReminderResult:
            return true;
        case kMsgConnectResult:
            return static_cast<const CMNConnectResultMsg&>(message).code !=
                       kConnectResultLoggedIn ||
                   !isMasterServerRequest(connectMode);
        default:
            return false;
    }
}

}  // namespace

WFClientSession::WFClientSession() = default;

// The transport is destroyed before the queue is cleared, so anything it pushed up to that point
// is freed as well.
WFClientSession::~WFClientSession() {
    client_.reset();
    clearIncomingMessages();
}

bool WFClientSession::onResolvingHost(const std::u16string&) {
    state_ = kSessionResolving;
    return true;
}

bool WFClientSession::onConnecting(const std::u16string&) {
    state_ = kSessionConnecting;
    return true;
}

// loginAnswered_ is reset before sending, so an answer to an earlier attempt is not counted. The
// log-in goes through sendEncoded, not sendNumbered, so it uses up no sequence number.
// newestNewsId is 0 unless a derived class overrides getLastNewsId.
bool WFClientSession::login() {
    state_ = kSessionLoggingIn;
    loginAnswered_ = false;
    CMNLoginMsg message;  // keeps sequence number -1
    message.clientKind = clientKind_;
    message.connectMode = connectMode_;
    message.userName = userName;
    message.password = password;
    message.email = email;
    message.version = version_;
    message.furtherText = furtherText;
    message.newestNewsId = getLastNewsId();
    gLog.log(5, u"WFClientSession::login--> sending log-in mode=[%d]", connectMode_);
    return sendEncoded(message);
}

// Any code other than kConnectResultLoggedIn closes the socket through disconnect. The method
// returns true either way.
bool WFClientSession::onConnectResult(int32_t code) {
    if (code == kConnectResultLoggedIn) {
        state_ = kSessionLoggedIn;
    } else {
        gLog.log(5, u"WFClientSession::onConnectResult--> connect failed code=[%d]", code);
        disconnect();
    }
    return true;
}

// socketOpen_ is cleared only when a transport exists and its shutdown succeeds. With no
// transport, socketOpen_ keeps its value.
bool WFClientSession::onConnectionLost() {
    state_ = kSessionIdle;
    if (client_ != nullptr && client_->shutdown()) {
        socketOpen_ = false;
    }
    return true;
}

// Keep-alives are numbered, so each one advances the shared sequence counter.
bool WFClientSession::sendKeepAlive() {
    CMNKeepAliveMsg message;
    return sendNumbered(message);
}

// A frame that does not decode, or whose type is unknown, returns false and queues nothing.
// loginAnswered_ is set when the frame is decoded, before the message ever reaches onMessage.
bool WFClientSession::onFrame(const uint8_t* bytes, int32_t length, int32_t connection) {
    WFDeserializer in(bytes, length);
    std::unique_ptr<CMNNetMsg> message = GetNetMsgFromDeserializer(in);
    if (message == nullptr || !in.ok()) {
        return false;
    }
    message->connection = connection;
    if (answersLogin(*message, connectMode_)) {
        loginAnswered_ = true;
    }
    // The frame is counted as length + 2 bytes. For example, a 30-byte frame counts 32 against
    // kMaxQueuedBytes until it is dispatched.
    pushIncomingMessage(std::move(message), static_cast<size_t>(length) + 2);
    return true;
}

void WFClientSession::queueConnectResult(int32_t code) {
    auto message = std::make_unique<CMNConnectResultMsg>();
    message->code = code;
    pushIncomingMessage(std::move(message));
}

void WFClientSession::queueConnectionLost() {
    pushIncomingMessage(std::make_unique<CMNConnectionLostMsg>());
}

// The reason is queued ahead of the lost-connection message, so the handler sees why before it
// sees the drop.
void WFClientSession::queueLoginTimedOut() {
    auto reason = std::make_unique<CMNDisconnectReasonMsg>();
    reason->code = CMNDisconnectReasonMsg::kTimedOut;
    pushIncomingMessage(std::move(reason));
    queueConnectionLost();
}

void WFClientSession::createClient() {
    setClient(std::make_unique<WFClientTCP2>());
}

// Passing null only clears client_. Any earlier transport is destroyed by the assignment. A
// non-null transport gets this session as owner and is started at once.
void WFClientSession::setClient(std::unique_ptr<WFClient> client) {
    client_ = std::move(client);
    if (client_ != nullptr) {
        client_->setOwner(this);
        client_->startup();
    }
}

bool WFClientSession::initClient() {
    if (client_ == nullptr || !client_->init()) {
        return false;
    }
    socketOpen_ = true;
    return true;
}

// The state shows connecting during the attempt. It goes back to idle when there is no transport
// or the transport refuses the connect.
bool WFClientSession::connectToServer(int32_t connectMode, const std::u16string& address,
                                      int32_t port) {
    state_ = kSessionConnecting;
    if (client_ == nullptr || !client_->connectToServer(connectMode, address, port)) {
        state_ = kSessionIdle;
        return false;
    }
    return true;
}

// Returns true without doing anything when the socket is not open. State goes idle even if
// shutdown then fails. In that case socketOpen_ stays true, so a later call tries again. A missing
// transport counts as shut down.
bool WFClientSession::disconnect() {
    if (!socketOpen_) {
        return true;
    }
    state_ = kSessionIdle;
    const bool done = client_ == nullptr || client_->shutdown();
    if (done) {
        socketOpen_ = false;
    }
    return done;
}

// Stops with false if disconnect fails. The transport is released only when cleanup succeeds.
// Otherwise it is kept, but true is still returned.
bool WFClientSession::destroyClient() {
    if (!disconnect()) {
        return false;
    }
    if (client_ != nullptr && client_->cleanup()) {
        client_.reset();
    }
    return true;
}

bool WFClientSession::sendBytes(const uint8_t* bytes, int32_t length) {
    return client_ != nullptr && client_->sendMessage(bytes, length);
}

void WFClientSession::pumpClient() {
    if (client_ != nullptr) {
        client_->pump();
    }
}

bool WFClientSession::getMasterServerIP(std::u16string& address, int32_t selector,
                                        qv::ManualResetEvent* abandon) {
    return client_ != nullptr && client_->getMasterServerIP(address, selector, abandon);
}

bool WFClientSession::sendEncoded(const CMNNetMsg& message) {
    // Each send encodes into a fresh buffer made with kSendBufferBytes. If the serializer's status
    // is not kOk afterwards, the failure is logged and nothing is sent.
    WFSerializer out(kSendBufferBytes);
    message.write(out);
    if (out.status() != WFSerializer::kOk) {
        gLog.log(1, u"WFClientSession::sendEncoded--> could not encode type [%d]",
                 static_cast<int32_t>(message.type));
        return false;
    }
    return sendBytes(out.data(), out.used());
}

bool WFClientSession::sendNumbered(CMNNetMsg& message) {
    // The number is assigned before encoding, so it is part of the sent bytes. The counter starts
    // at 0 and pre-increments, so the first numbered message carries 1.
    message.sequenceNumber = nextSequenceNumber();
    return sendEncoded(message);
}

// A null message is ignored, so its size is never counted.
void WFClientSession::pushIncomingMessage(std::unique_ptr<CMNNetMsg> message, size_t wireBytes) {
    if (message == nullptr) {
        return;
    }
    std::lock_guard guard(queueLock_);
    incoming_.push_back({std::move(message), wireBytes});
    incomingBytes_ += wireBytes;
}

bool WFClientSession::isIncomingFull() const {
    std::lock_guard guard(queueLock_);
    // Either bound alone makes the queue full. For example, 10 messages that together reach
    // 4194304 bytes count as full.
    return incoming_.size() >= kMaxQueuedMessages || incomingBytes_ >= kMaxQueuedBytes;
}

void WFClientSession::processIncomingMessages() {
    size_t count = 0;
    {
        std::lock_guard guard(queueLock_);
        // The count is taken once at the start, so messages pushed during this call wait for the
        // next frame.
        count = std::min<size_t>(incoming_.size(), kMaxMessagesPerFrame);
    }
    // Readiness is asked before every message: a handler may start loading a table, and
    // the messages after it then wait for a later frame, in order.
    for (size_t i = 0; i < count; ++i) {
        if (!isReadyForMessages()) {
            return;
        }
        std::unique_ptr<CMNNetMsg> message;
        {
            std::lock_guard guard(queueLock_);
            // The queue can be emptied by clearIncomingMessages between the count and this point,
            // so it is checked again under the lock.
            if (incoming_.empty()) {
                return;
            }
            message = std::move(incoming_.front().message);
            // The byte total drops as the message leaves the queue, before it is handled. This
            // frees room for the transport at once.
            incomingBytes_ -= incoming_.front().wireBytes;
            incoming_.pop_front();
        }
        bool keep = false;
        onMessage(message.get(), keep);
        // When the message is not kept, the unique_ptr deletes it at the end of this pass.
        if (keep) {
            (void)message.release();  // the handler owns it now
        }
    }
}

void WFClientSession::clearIncomingMessages() {
    std::lock_guard guard(queueLock_);
    incoming_.clear();
    incomingBytes_ = 0;
}

size_t WFClientSession::queuedMessageCount() const {
    std::lock_guard guard(queueLock_);
    return incoming_.size();
}

size_t WFClientSession::queuedMessageBytes() const {
    std::lock_guard guard(queueLock_);
    return incomingBytes_;
}

// keep is always false, so the session deletes every message this method sees.
bool WFClientSession::handleSessionMessage(CMNNetMsg* message, bool& keep) {
    keep = false;
    switch (message->type) {
        case kMsgConnectResult:
            onConnectResult(static_cast<CMNConnectResultMsg*>(message)->code);
            break;
        case kMsgConnectionLost:
            onConnectionLost();
            break;
        case kMsgLoginRefused:
            // The refusal goes through onConnectResult as a mapped code. Any mapped code other
            // than kConnectResultLoggedIn therefore disconnects.
            onConnectResult(
                refusalToConnectResult(static_cast<CMNLoginRefusedMsg*>(message)->code));
            break;
        default:
            break;
    }
    return true;
}
