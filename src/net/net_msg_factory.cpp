// The message factory.
#include "net/net_msg_factory.h"

#include "foundation/log.h"
#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/wire/serializer.h"

// Makes a new message object of the class that matches the type byte, built with its defaults. It
// reads nothing from the wire. GetNetMsgFromDeserializer assigns the type field only after the
// object's read succeeds. Any byte without a case returns null. That includes kMsgConnectionLost,
// which GetNetMsgFromDeserializer refuses before it gets here.
std::unique_ptr<CMNNetMsg> CreateNetMsg(uint8_t type) {
    switch (type) {
        case kMsgChat:
            return std::make_unique<CMNChatMsg>();
        case kMsgPlayerId:
            return std::make_unique<CMNPlayerIdMsg>();
        case kMsgMove:
            return std::make_unique<CMNMoveMsg>();
        case kMsgStockClick:
            return std::make_unique<CMNStockClickMsg>();
        case kMsgLeaveGame:
            return std::make_unique<CMNLeaveGameMsg>();
        case kMsgGameRemoved:
            return std::make_unique<CMNGameRemovedMsg>();
        case kMsgMoveRejected:
            return std::make_unique<CMNMoveRejectedMsg>();
        case kMsgPublishGame:
            return std::make_unique<CMNPublishGameMsg>();
        case kMsgGameAnnounced:
            return std::make_unique<CMNGameAnnouncedMsg>();
        case kMsgStartGame:
            return std::make_unique<CMNStartGameMsg>();
        case kMsgJoinGame:
            return std::make_unique<CMNJoinGameMsg>();
        case kMsgGameJoined:
            return std::make_unique<CMNGameJoinedMsg>();
        case kMsgGameSetup:
            return std::make_unique<CMNGameSetupMsg>();
        case kMsgGameLoaded:
            return std::make_unique<CMNGameLoadedMsg>();
        case kMsgGameStarted:
            return std::make_unique<CMNGameStartedMsg>();
        case kMsgGameResult:
            return std::make_unique<CMNGameResultMsg>();
        case kMsgNewGameRequest:
            return std::make_unique<CMNNewGameRequestMsg>();
        case kMsgLobbyServer:
            return std::make_unique<CMNLobbyServerMsg>();
        case kMsgLoginReply:
            return std::make_unique<CMNLoginReplyMsg>();
        case kMsgConnectResult:
            return std::make_unique<CMNConnectResultMsg>();
        case kMsgLobbyContents:
            return std::make_unique<CMNLobbyContentsMsg>();
        case kMsgPlayerEnteredLobby:
            return std::make_unique<CMNPlayerEnteredLobbyMsg>();
        case kMsgPlayerLeftLobby:
            return std::make_unique<CMNPlayerLeftLobbyMsg>();
        case kMsgCreateAccountResult:
            return std::make_unique<CMNCreateAccountResultMsg>();
        case kMsgEndGameRequest:
            return std::make_unique<CMNEndGameRequestMsg>();
        case kMsgPlayerState:
            return std::make_unique<CMNPlayerStateMsg>();
        case kMsgLogin:
            return std::make_unique<CMNLoginMsg>();
        case kMsgAccountCreationDone:
            return std::make_unique<CMNAccountCreationDoneMsg>();
        case kMsgStartGameFailed:
            return std::make_unique<CMNStartGameFailedMsg>();
        case kMsgJoinGameFailed:
            return std::make_unique<CMNJoinGameFailedMsg>();
        case kMsgPasswordReminderResult:
            return std::make_unique<CMNPasswordReminderResultMsg>();
        case kMsgPlayerWantsRestart:
            return std::make_unique<CMNPlayerWantsRestartMsg>();
        case kMsgLoginRefused:
            return std::make_unique<CMNLoginRefusedMsg>();
        case kMsgPlayerRestartReady:
            return std::make_unique<CMNPlayerRestartReadyMsg>();
        case kMsgGameReceived:
            return std::make_unique<CMNGameReceivedMsg>();
        case kMsgPlayerRestartLoading:
            return std::make_unique<CMNPlayerRestartLoadingMsg>();
        case kMsg58:
            return std::make_unique<CMNNetMsg58>();
        case kMsgJoinedGame:
            return std::make_unique<CMNJoinedGameMsg>();
        case kMsgKeepAlive:
            return std::make_unique<CMNKeepAliveMsg>();
        case kMsg62:
            return std::make_unique<CMNNetMsg62>();
        case kMsgDisconnectReason:
            return std::make_unique<CMNDisconnectReasonMsg>();
        // Returning null here leaves the caller's deserializer untouched. An unknown type
        // therefore comes back with status 0, while a decode error comes back with a non-zero
        // status.
        default:
            return nullptr;
    }
}

// Works in three steps: peek at the type byte, make the matching object, then let that object read
// the frame. Peek leaves the type byte in the stream, so each message's own read starts at it. The
// caller tells the null cases apart by the reader's status afterwards.
std::unique_ptr<CMNNetMsg> GetNetMsgFromDeserializer(WFDeserializer& in) {
    uint8_t type = 0;
    // An empty frame returns null with the status still good, the same as an unknown type.
    if (in.peek(&type, 1) != 1) {
        return nullptr;
    }
    if (type == kMsgConnectionLost) {
        // Only the transport may report a lost connection; a peer sending one is refused.
        gLog.log(1, u"GetNetMsgFromDeserializer refused local-only message type [%d]", type);
        // Unlike the unknown-type path, this marks the reader failed. The caller then sees a
        // non-zero status for a local-only type.
        in.fail(WFDeserializer::kInvalid);
        return nullptr;
    }
    std::unique_ptr<CMNNetMsg> message = CreateNetMsg(type);
    if (!message) {
        // Unknown type: null, and the reader is still ok.
        return nullptr;
    }
    // A reader may fail by setting its own status, or only by returning false. Forcing kInvalid
    // covers the second case, so the ok check below fails either way.
    if (!message->read(in)) {
        in.fail(WFDeserializer::kInvalid);  // a reader that refused without saying why
    }
    // This also catches a read that returned true but left the reader failed. On this path the
    // unique_ptr destroys the partly filled object.
    if (!in.ok()) {
        gLog.log(1, u"GetNetMsgFromDeserializer deserializer error [%d]", in.status());
        return nullptr;
    }
    // The type is stamped only after a complete, valid read. A returned message therefore always
    // carries the byte it was decoded from.
    message->type = type;
    return message;
}
