// The master server's side of the protocol on 127.0.0.1, for the tests and the whole-program
// runs that log in: it takes one client connection at a time, reads the client's log-in frame
// and answers from hand-written bytes with a lobby list, a refusal, an account-creation result
// (then the end-of-creation notice and the close) or a password-reminder result. A lobby
// server that accepts the log-in is the same peer answering a connection with success only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_peer.h"

namespace qvtest {

// One row of the lobby list.
struct LoopbackLobby {
    int32_t id = 0;
    std::u16string address;  // dotted IPv4
    int32_t port = 0;
    std::u16string name;
    int32_t finalValue = 0;
};

// What the client's log-in frame said (the password is not kept).
struct LoopbackLogin {
    int32_t connectMode = -1;  // -1: no log-in frame arrived
    std::u16string userName;
    std::u16string email;
};

class LoopbackMasterPeer {
public:
    static constexpr int32_t kLoggedIn = 0;
    static constexpr int32_t kClosedDuringLogin = 16;

    int port() const { return peer_.port(); }
    ScriptedPeer& peer() { return peer_; }

    // Waits for the next client connection (dropping any earlier one) and reads its log-in,
    // waiting up to patienceMs for it: a program on a loaded machine may send it late.
    LoopbackLogin acceptLogin(int patienceMs = ScriptedPeer::kWaitMs);

    // The answers. Each is the whole conversation after the log-in frame. The lobby list
    // carries the receive time-out (seconds, 0 for none) the client is to keep.
    bool sendLobbyList(const std::vector<LoopbackLobby>& lobbies, int32_t receiveTimeout = 0);
    // A failed log-in with this connect result; 16 closes the connection instead, as a server
    // that hangs up during the log-in.
    bool refuse(int32_t code);
    // Success, the result byte, the end-of-creation notice and the close.
    bool sendAccountResult(int32_t result);
    // Success and the result byte.
    bool sendReminderResult(int32_t result);
    // Success only: a lobby server taking the player in.
    bool acceptIntoLobby();
    void close() { peer_.closeConnection(); }

    // Hand-written messages (type byte, sequence number, body).
    static Bytes connectResultMessage(int32_t code);
    static Bytes loginReplyMessage(const std::vector<LoopbackLobby>& lobbies,
                                   int32_t receiveTimeout = 0);
    static Bytes codeMessage(uint8_t type, int32_t code);

private:
    ScriptedPeer peer_;
};

// The log-in frame's fields, read by hand from its bytes.
LoopbackLogin parseLogin(const Bytes& message);

}  // namespace qvtest
