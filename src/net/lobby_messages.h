// The messages of logging in, creating an account and asking for a password reminder, of the
// lobby (its contents, players and games coming and going, chat), and of the connection
// itself (result, loss, keep-alive, the reason for a coming disconnect).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/lobby_game.h"
#include "net/net_msg.h"
#include "net/news_item.h"

// Type 1: one chat line.
class CMNChatMsg : public CMNNetMsg {
public:
    static constexpr int32_t kChannelLobby = 0;
    static constexpr int32_t kChannelGame = 1;
    static constexpr int32_t kChannelDirect = 2;  // carries a target player id

    CMNChatMsg() : CMNNetMsg(kMsgChat) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t playerId = -1;  // the sender
    std::u16string text;
    int32_t channel = 0;          // a byte on the wire
    int32_t targetPlayerId = -1;  // on the wire only with channel 2
};

// Type 4: `value` is the client's own player id.
class CMNPlayerIdMsg : public CMNIntMsg {
public:
    CMNPlayerIdMsg() : CMNIntMsg(kMsgPlayerId) {}
};

// Type 9: `value` is the open game that was withdrawn.
class CMNGameRemovedMsg : public CMNIntMsg {
public:
    CMNGameRemovedMsg() : CMNIntMsg(kMsgGameRemoved) {}
};

// Type 12: publish a new open game.
class CMNPublishGameMsg : public CMNNetMsg {
public:
    CMNPublishGameMsg() : CMNNetMsg(kMsgPublishGame) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    CMNLobbyGameSettings settings;
    int32_t character = 0;  // a byte on the wire, 1 to 4
};

// Type 13: a new open game in the lobby.
class CMNGameAnnouncedMsg : public CMNNetMsg {
public:
    CMNGameAnnouncedMsg() : CMNNetMsg(kMsgGameAnnounced) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t gameId = -1;
    int32_t creatorId = -1;
    CMNLobbyGameSettings settings;
};

// Type 14: `value` is the own open game to start.
class CMNStartGameMsg : public CMNIntMsg {
public:
    CMNStartGameMsg() : CMNIntMsg(kMsgStartGame, 0) {}
};

// Type 15: join an open game.
class CMNJoinGameMsg : public CMNNetMsg {
public:
    CMNJoinGameMsg() : CMNNetMsg(kMsgJoinGame) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t gameId = -1;
    int32_t character = 0;  // a byte on the wire, 1 to 4
};

// Type 16: `first` is the open game, `second` the player who joined it.
class CMNGameJoinedMsg : public CMNIntPairMsg {
public:
    CMNGameJoinedMsg() : CMNIntPairMsg(kMsgGameJoined) {}
};

// Type 27: one lobby server; the program takes no action on it.
class CMNLobbyServerMsg : public CMNNetMsg {
public:
    CMNLobbyServerMsg() : CMNNetMsg(kMsgLobbyServer) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    CMNLobbyServer server;
};

// Type 28: the log-in succeeded. On the wire the news come before the lobby servers.
class CMNLoginReplyMsg : public CMNNetMsg {
public:
    CMNLoginReplyMsg() : CMNNetMsg(kMsgLoginReply) {}
    CMNLobbyServer* findLobbyServer(int32_t serverId) const;

    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    std::vector<std::unique_ptr<CMNLobbyServer>> lobbyServers;
    std::vector<std::unique_ptr<CMNNewsItem>> newsItems;
    int32_t keepAliveInterval = 0;  // seconds without sending before a keep-alive; 0 none
    int32_t receiveTimeout = 0;     // seconds; 0 disables the loss check
    int32_t timeoutFactor = 3;      // lost after timeout x factor seconds of silence
};

// Type 31, from the server or made by the transport: `code` 0 means logged in; any other
// code ends the attempt (16: the server closed the connection during log-in).
class CMNConnectResultMsg : public CMNCodeMsg {
public:
    CMNConnectResultMsg() : CMNCodeMsg(kMsgConnectResult, 3) {}
};

// Type 32, made by the transport only when the connection closes or fails. The factory
// refuses it from the wire: a peer must not be able to fake a local event.
class CMNConnectionLostMsg : public CMNEmptyMsg {
public:
    CMNConnectionLostMsg() : CMNEmptyMsg(kMsgConnectionLost) {}
};

// Type 34: the lobby was entered.
class CMNLobbyContentsMsg : public CMNNetMsg {
public:
    CMNLobbyContentsMsg() : CMNNetMsg(kMsgLobbyContents) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t ownPlayerId = -1;
    CMNLobbyPlayerList players;
    CMNLobbyGameList openGames;
    CMNLobbyGameList activeGames;
};

// Type 35: a player entered the lobby.
class CMNPlayerEnteredLobbyMsg : public CMNNetMsg {
public:
    CMNPlayerEnteredLobbyMsg() : CMNNetMsg(kMsgPlayerEnteredLobby) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    CMNLobbyPlayer player;
};

// Type 36: `value` is the player who left the lobby.
class CMNPlayerLeftLobbyMsg : public CMNIntMsg {
public:
    CMNPlayerLeftLobbyMsg() : CMNIntMsg(kMsgPlayerLeftLobby) {}
};

// Type 37: `code` 5 created, 1 user name taken, 2 user name not valid, 3 password not
// valid, 4 e-mail address taken; others an unknown error.
class CMNCreateAccountResultMsg : public CMNCodeMsg {
public:
    CMNCreateAccountResultMsg() : CMNCodeMsg(kMsgCreateAccountResult, 0) {}
};

// Type 46: log in. Sent with sequence number -1. It carries the password: never log it.
class CMNLoginMsg : public CMNNetMsg {
public:
    static constexpr int32_t kModeLogin = 2;
    static constexpr int32_t kModeCreateAccount = 3;
    static constexpr int32_t kModeEnterLobby = 4;
    static constexpr int32_t kModePasswordReminder = 6;

    CMNLoginMsg() : CMNNetMsg(kMsgLogin) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t clientKind = 0;   // a byte on the wire; 1 for this program
    int32_t connectMode = 0;  // a byte on the wire
    std::u16string userName;
    std::u16string password;
    std::u16string email;
    std::u16string version;
    std::u16string furtherText;
    int32_t newestNewsId = 0;
};

class CMNAccountCreationDoneMsg : public CMNEmptyMsg {  // type 48
public:
    CMNAccountCreationDoneMsg() : CMNEmptyMsg(kMsgAccountCreationDone) {}
};

class CMNStartGameFailedMsg : public CMNEmptyMsg {  // type 49
public:
    CMNStartGameFailedMsg() : CMNEmptyMsg(kMsgStartGameFailed) {}
};

class CMNJoinGameFailedMsg : public CMNEmptyMsg {  // type 50
public:
    CMNJoinGameFailedMsg() : CMNEmptyMsg(kMsgJoinGameFailed) {}
};

// Type 51: `code` 1 sent, 2 unknown e-mail address, 3 the e-mail could not be sent.
class CMNPasswordReminderResultMsg : public CMNCodeMsg {
public:
    CMNPasswordReminderResultMsg() : CMNCodeMsg(kMsgPasswordReminderResult, 0) {}
};

// Type 53: the log-in was refused; `code` is the refusal code.
class CMNLoginRefusedMsg : public CMNCodeMsg {
public:
    CMNLoginRefusedMsg() : CMNCodeMsg(kMsgLoginRefused, 0) {}
};

// Type 58: no body; the program takes no action on it.
class CMNNetMsg58 : public CMNEmptyMsg {
public:
    CMNNetMsg58() : CMNEmptyMsg(kMsg58) {}
};

// Type 60: this client joined a game.
class CMNJoinedGameMsg : public CMNNetMsg {
public:
    CMNJoinedGameMsg() : CMNNetMsg(kMsgJoinedGame) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    CMNLobbyGame game;
    int32_t ownPlayerId = -1;
};

class CMNKeepAliveMsg : public CMNEmptyMsg {  // type 61
public:
    CMNKeepAliveMsg() : CMNEmptyMsg(kMsgKeepAlive) {}
};

// Type 62: six values the program carries and does not use.
class CMNNetMsg62 : public CMNNetMsg {
public:
    CMNNetMsg62() : CMNNetMsg(kMsg62) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t values[6] = {0, 0, 0, 0, 3, 3};
};

// Type 63: `code` is why the server will close the connection; 1 the session timed out.
class CMNDisconnectReasonMsg : public CMNCodeMsg {
public:
    static constexpr int32_t kTimedOut = 1;  // the connection was idle too long

    CMNDisconnectReasonMsg() : CMNCodeMsg(kMsgDisconnectReason, 0) {}
};
