/*
 * Drives a real client session against a ScriptedPeer over loopback. logIn connects the session,
 * accepts it, pumps until the client is logging in, takes the log-in frame, then sends the connect
 * result and the player id. deliver lets the session read and process what was sent. send numbers
 * messages from a sequence the peer keeps, and pump reads the client's frames into handlers by
 * type or into received.
 */
#include "support/loopback_lobby_peer.h"

#include "net/lobby_messages.h"
#include "net/net_msg_factory.h"
#include "net/session/net_session.h"
#include "net/transport/client_tcp.h"
#include "net/wire/serializer.h"

namespace qvtest {

namespace {

constexpr uint8_t kConnectResult = 31;
constexpr int kLoginPumps = 1000;
constexpr int kDeliverWaitMs = 1;

}  // namespace

bool LoopbackLobbyPeer::logIn(CLINetSession& session, int32_t ownPlayerId) {
    if (!session.initClient() || !session.connectToServer(4, u"127.0.0.1", peer_.port()) ||
        !peer_.accept()) {
        return false;
    }
    // At most 1000 pumps; the loop stops early once the session reports that it is logging in.
    for (int i = 0; i < kLoginPumps && session.sessionState() != kSessionLoggingIn; ++i) {
        session.pumpClient();
    }
    // The frame's content is not checked, only that one arrived.
    if (!peer_.readFrame()) {
        return false;  // the log-in never came
    }
    auto* tcp = dynamic_cast<WFClientTCP2*>(session.client());
    // Kept for deliver; it is -1 when the client is not the TCP type, and deliver then only
    // processes messages.
    socket_ = tcp != nullptr ? tcp->socketHandle() : -1;
    // The connect result: logged in.
    if (!peer_.sendFrame(cat({Bytes{kConnectResult}, le32(0), Bytes{0}}))) {
        return false;
    }
    CMNPlayerIdMsg id;
    id.value = ownPlayerId;
    if (!send(id)) {
        return false;
    }
    deliver(session);
    // Succeeds only when the session is logged in and has taken the given id.
    return session.sessionState() == kSessionLoggedIn && session.ownPlayerId() == ownPlayerId;
}

bool LoopbackLobbyPeer::send(CMNNetMsg& message, bool keepSequence) {
    // keepSequence lets a test send a message with a number it chose.
    if (!keepSequence) {
        message.sequenceNumber = sequence_++;
    }
    WFSerializer out;
    message.write(out);
    return out.status() == WFSerializer::kOk && peer_.sendFrame(out.bytes());
}

void LoopbackLobbyPeer::deliver(CLINetSession& session) {
    // Everything sent is on the loopback already; a large frame may come in parts.
    bool first = true;
    // The first wait is the peer's long wait; after that, 1 ms waits pick up any remaining parts
    // of a frame.
    while (socket_ >= 0 && waitReadable(socket_, first ? ScriptedPeer::kWaitMs : kDeliverWaitMs)) {
        first = false;
        session.pumpClient();
    }
    session.processIncomingMessages();
}

int LoopbackLobbyPeer::pump(int waitMs) {
    int count = 0;
    // Only the first read waits waitMs; later reads take only what is already there.
    while (peer_.hasData(count == 0 ? waitMs : 0)) {
        std::optional<Bytes> frame = peer_.readFrame();
        if (!frame) {
            break;
        }
        WFDeserializer in(frame->data(), static_cast<int32_t>(frame->size()));
        std::unique_ptr<CMNNetMsg> message = GetNetMsgFromDeserializer(in);
        if (!message) {
            // Frames that do not decode are skipped and not counted.
            continue;
        }
        ++count;
        auto handler = handlers_.find(message->type);
        // A handler registered for the type takes the message; otherwise it is stored in received.
        if (handler != handlers_.end()) {
            handler->second(*message);
        } else {
            received.push_back(std::move(message));
        }
    }
    return count;
}

}  // namespace qvtest
