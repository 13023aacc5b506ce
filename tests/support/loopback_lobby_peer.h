// A server stand-in on 127.0.0.1 that speaks whole messages: it logs a client session in,
// numbers and sends the game's messages, and reads back what the client sends, handing each
// message to the handler registered for its type (a table that other modes extend) or
// keeping it for the test. Grown from ScriptedPeer, which carries the bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "net/net_msg.h"
#include "support/test_peer.h"

class CLINetSession;

namespace qvtest {

class LoopbackLobbyPeer {
public:
    using Handler = std::function<void(CMNNetMsg&)>;

    LoopbackLobbyPeer() = default;
    LoopbackLobbyPeer(const LoopbackLobbyPeer&) = delete;
    LoopbackLobbyPeer& operator=(const LoopbackLobbyPeer&) = delete;

    // Connects the session here, answers its log-in and tells it its player id; true once
    // the session is logged in.
    bool logIn(CLINetSession& session, int32_t ownPlayerId);
    // Numbers the message with the peer's next sequence number (unless it has one) and sends
    // it whole.
    bool send(CMNNetMsg& message, bool keepSequence = false);
    // Lets the session read and dispatch everything sent so far.
    void deliver(CLINetSession& session);
    // Reads every message the client sent so far; each goes to its type's handler or, without
    // one, to `received`. Returns how many were read.
    int pump(int waitMs = 0);
    void on(uint8_t type, Handler handler) { handlers_[type] = std::move(handler); }

    int32_t nextSequence() const { return sequence_; }
    ScriptedPeer& bytes() { return peer_; }

    std::vector<std::unique_ptr<CMNNetMsg>> received;

private:
    ScriptedPeer peer_;
    std::map<uint8_t, Handler> handlers_;
    int32_t sequence_ = 1;
    int socket_ = -1;  // the session's socket, to wait on
};

}  // namespace qvtest
