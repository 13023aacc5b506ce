// The base of every network message (type byte, sequence number, connection), the table of
// message type numbers, and the four body shapes several message types share. Each message
// class reads and writes its own fields in wire order; the factory (net_msg_factory.h) is the
// only place that maps a type number to a class.
#pragma once

#include <cstdint>

class WFSerializer;
class WFDeserializer;

// The message type numbers of the protocol. The numbers are what peers send; never renumber.
enum CMNNetMsgType : uint8_t {
    kMsgChat = 1,
    kMsgPlayerId = 4,
    kMsgMove = 6,
    kMsgStockClick = 7,
    kMsgLeaveGame = 8,
    kMsgGameRemoved = 9,
    kMsgMoveRejected = 10,
    kMsgPublishGame = 12,
    kMsgGameAnnounced = 13,
    kMsgStartGame = 14,
    kMsgJoinGame = 15,
    kMsgGameJoined = 16,
    kMsgGameSetup = 17,
    kMsgGameLoaded = 18,
    kMsgGameStarted = 19,
    kMsgGameResult = 20,
    kMsgNewGameRequest = 21,
    kMsgLobbyServer = 27,
    kMsgLoginReply = 28,
    kMsgConnectResult = 31,
    kMsgConnectionLost = 32,  // made by the transport only; never accepted from the wire
    kMsgLobbyContents = 34,
    kMsgPlayerEnteredLobby = 35,
    kMsgPlayerLeftLobby = 36,
    kMsgCreateAccountResult = 37,
    kMsgEndGameRequest = 44,
    kMsgPlayerState = 45,
    kMsgLogin = 46,
    kMsgAccountCreationDone = 48,
    kMsgStartGameFailed = 49,
    kMsgJoinGameFailed = 50,
    kMsgPasswordReminderResult = 51,
    kMsgPlayerWantsRestart = 52,
    kMsgLoginRefused = 53,
    kMsgPlayerRestartReady = 55,
    kMsgGameReceived = 56,
    kMsgPlayerRestartLoading = 57,
    kMsg58 = 58,
    kMsgJoinedGame = 60,
    kMsgKeepAlive = 61,
    kMsg62 = 62,
    kMsgDisconnectReason = 63,
};

class CMNNetMsg {
public:
    // The header on the wire: the type byte and the sequence number.
    static constexpr int32_t kHeaderBytes = 5;

    explicit CMNNetMsg(uint8_t type) : type(type) {}
    virtual ~CMNNetMsg() = default;
    CMNNetMsg(const CMNNetMsg&) = delete;
    CMNNetMsg& operator=(const CMNNetMsg&) = delete;

    void writeHeader(WFSerializer& out) const;
    // Reads the type byte again and the sequence number; false once the reader has failed.
    bool readHeader(WFDeserializer& in);

    // The header, then the body in wire order. `read` stops at the first failed field and
    // returns false; the reader's status says why.
    virtual bool read(WFDeserializer& in);
    virtual void write(WFSerializer& out) const;

    uint8_t type;
    int32_t sequenceNumber = -1;  // -1 until a sender numbers it; received ones keep the peer's
    int32_t connection = -1;      // socket the frame came from, stored by the transport
};

// A message with no body.
class CMNEmptyMsg : public CMNNetMsg {
public:
    using CMNNetMsg::CMNNetMsg;
};

// A message with one 32-bit value.
class CMNIntMsg : public CMNNetMsg {
public:
    explicit CMNIntMsg(uint8_t type, int32_t initial = -1) : CMNNetMsg(type), value(initial) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t value;
};

// A message with one code byte, kept as a 32-bit integer in memory (0 to 255 when read).
class CMNCodeMsg : public CMNNetMsg {
public:
    explicit CMNCodeMsg(uint8_t type, int32_t initial = 0) : CMNNetMsg(type), code(initial) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t code;
};

// A message with two 32-bit values.
class CMNIntPairMsg : public CMNNetMsg {
public:
    explicit CMNIntPairMsg(uint8_t type) : CMNNetMsg(type) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t first = -1;
    int32_t second = -1;
};
