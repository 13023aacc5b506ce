/*
 * Builds the master server's replies byte by byte and reads the client's log-in frame with a
 * bounded reader, all over one ScriptedPeer. acceptLogin must come first: it drops any earlier
 * connection, accepts the next one and parses its first frame. Only then does one of the answer
 * methods write the rest of the conversation. Each reply begins with a connect-result message
 * built by connectResultMessage, and codeMessage and loginReplyMessage add the messages that
 * follow it. sendAccountResult and refuse with kClosedDuringLogin also close the connection.
 */
#include "support/loopback_master_peer.h"

namespace qvtest {

namespace {

// Type bytes, each the first byte of its message; kLogin is the only one read from the client, the
// rest are written.
constexpr uint8_t kConnectResult = 31;
constexpr uint8_t kLoginReply = 28;
constexpr uint8_t kCreateAccountResult = 37;
constexpr uint8_t kAccountCreationDone = 48;
constexpr uint8_t kPasswordReminderResult = 51;
constexpr uint8_t kLogin = 46;
// acceptLogin polls for the log-in frame in steps of this many milliseconds.
constexpr int kPatienceStepMs = 100;

// Reads by hand, bounded by the bytes there are.
class Reader {
public:
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
    // Fails at the end of the bytes without moving the read position.
    bool byte(uint8_t& value) {
        if (at_ + 1 > bytes_.size()) {
            return false;
        }
        value = bytes_[at_++];
        return true;
    }
    // Little-endian, lowest byte first: the bytes 2c 01 00 00 give 300. On failure the position
    // stays put.
    bool int32(int32_t& value) {
        if (at_ + 4 > bytes_.size()) {
            return false;
        }
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            u |= uint32_t(bytes_[at_ + size_t(i)]) << (8 * i);
        }
        at_ += 4;
        value = static_cast<int32_t>(u);
        return true;
    }
    // A 32-bit unit count, then two bytes per unit, low byte first. A negative count, or one
    // needing more bytes than remain, fails before anything is read. A count of 3 needs 6 bytes
    // after the count, and the value is left untouched on failure.
    bool text(std::u16string& value) {
        int32_t count = 0;
        if (!int32(count) || count < 0 || size_t(count) * 2 > bytes_.size() - at_) {
            return false;
        }
        value.clear();
        for (int32_t i = 0; i < count; ++i) {
            value.push_back(static_cast<char16_t>(bytes_[at_] | bytes_[at_ + 1] << 8));
            at_ += 2;
        }
        return true;
    }

private:
    const Bytes& bytes_;
    size_t at_ = 0;
};

}  // namespace

// The frame is the type, a sequence number, a kind byte and a mode byte, then three texts. The
// sequence number and kind are read and dropped, and any short read before the mode leaves
// connectMode at -1.
LoopbackLogin parseLogin(const Bytes& message) {
    LoopbackLogin login;
    Reader in(message);
    uint8_t type = 0, kind = 0, mode = 0;
    int32_t sequence = 0;
    std::u16string password;
    if (!in.byte(type) || type != kLogin || !in.int32(sequence) || !in.byte(kind) ||
        !in.byte(mode)) {
        return login;
    }
    login.connectMode = mode;
    // User name, password, e-mail address: the password is read past, never kept.
    if (!in.text(login.userName) || !in.text(password) || !in.text(login.email)) {
        // connectMode is already set here, so a test sees a log-in that arrived with a cut-short
        // body as an empty user name.
        login.userName.clear();
    }
    return login;
}

Bytes LoopbackMasterPeer::connectResultMessage(int32_t code) {
    return codeMessage(kConnectResult, code);
}

// The type, a zero sequence number, then only the lowest byte of the code: code 16 gives {type, 0,
// 0, 0, 0, 16}.
Bytes LoopbackMasterPeer::codeMessage(uint8_t type, int32_t code) {
    return cat({Bytes{type}, le32(0), Bytes{static_cast<uint8_t>(code)}});
}

// The lobby count comes first, then per lobby its id, address as wide text, port, name as wide
// text and finalValue, all little-endian.
Bytes LoopbackMasterPeer::loginReplyMessage(const std::vector<LoopbackLobby>& lobbies,
                                            int32_t receiveTimeout) {
    Bytes out = cat({Bytes{kLoginReply}, le32(0), le32(0)});  // no news
    out = cat({out, le32(static_cast<int32_t>(lobbies.size()))});
    for (const LoopbackLobby& lobby : lobbies) {
        out = cat({out, le32(lobby.id), wide(lobby.address), le32(lobby.port), wide(lobby.name),
                   le32(lobby.finalValue)});
    }
    // No keep-alive, the receive time-out given, factor 3.
    return cat({out, le32(0), le32(receiveTimeout), le32(3)});
}

// Closing first means a client that reconnects is read on its new connection, never on a stale
// one.
LoopbackLogin LoopbackMasterPeer::acceptLogin(int patienceMs) {
    peer_.closeConnection();
    if (!peer_.accept()) {
        return {};
    }
    // The loop body is empty: the condition both waits and counts. With patience 5000 it makes at
    // most 50 polls of 100 ms, and it leaves early once data arrives. readFrame then waits again
    // on its own.
    for (int waited = 0; waited < patienceMs && !peer_.hasData(kPatienceStepMs);
         waited += kPatienceStepMs) {
    }
    const std::optional<Bytes> message = peer_.readFrame();
    return message ? parseLogin(*message) : LoopbackLogin{};
}

bool LoopbackMasterPeer::sendLobbyList(const std::vector<LoopbackLobby>& lobbies,
                                       int32_t receiveTimeout) {
    return peer_.sendFrame(connectResultMessage(kLoggedIn)) &&
           peer_.sendFrame(loginReplyMessage(lobbies, receiveTimeout));
}

// For kClosedDuringLogin nothing is sent and the result is always true.
bool LoopbackMasterPeer::refuse(int32_t code) {
    if (code == kClosedDuringLogin) {
        peer_.closeConnection();
        return true;
    }
    return peer_.sendFrame(connectResultMessage(code));
}

bool LoopbackMasterPeer::sendAccountResult(int32_t result) {
    const bool sent = peer_.sendFrame(connectResultMessage(kLoggedIn)) &&
                      peer_.sendFrame(codeMessage(kCreateAccountResult, result)) &&
                      peer_.sendFrame(cat({Bytes{kAccountCreationDone}, le32(0)}));
    // The close happens whether or not the sends succeeded, so the client always sees the
    // connection end.
    peer_.closeConnection();
    return sent;
}

bool LoopbackMasterPeer::sendReminderResult(int32_t result) {
    return peer_.sendFrame(connectResultMessage(kLoggedIn)) &&
           peer_.sendFrame(codeMessage(kPasswordReminderResult, result));
}

bool LoopbackMasterPeer::acceptIntoLobby() {
    return peer_.sendFrame(connectResultMessage(kLoggedIn));
}

}  // namespace qvtest
