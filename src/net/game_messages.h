// The messages that carry a networked game: the set-up, moves and stock clicks in both
// directions, the server's refusal of a move, player states, leaving and ending, the result,
// and the restart hand-shake of a series.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/game_snapshot.h"
#include "net/high_score_table.h"
#include "net/net_msg.h"
#include "net/player_result_record.h"
#include "net/series_record.h"

// Type 6. `value` is the confirmed sequence number: in a move from the server, the number of
// the sender's own move message that this one echoes.
class CMNMoveMsg : public CMNIntMsg {
public:
    CMNMoveMsg() : CMNIntMsg(kMsgMove) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t playerId = -1;
    int32_t sourcePileId = -1;
    int32_t targetPileId = -1;
    int32_t targetCardId = -1;      // the target's top card before the move, or its base card
    int32_t stackStartIndex = 255;  // a byte on the wire: cards that stay in the source
    int32_t movePoints = 0;
    int32_t chainFactor = 0;
    int32_t moverPoints = 0;    // the mover's total after the move
    int32_t moverProgress = 0;  // the mover's Ruvod Adad progress after the move
    int32_t stackSize = 0;      // a byte on the wire
    int32_t duration = 0;       // a byte on the wire: seconds of the card flight
    int32_t lateMoveCount = 0;  // a byte on the wire
    bool immediate = false;     // apply at once, even while cards are flying
    double receiveTime = 0.0;   // program clock when dispatched; not on the wire
};

// Type 7: `value` is the player who clicked the stock.
class CMNStockClickMsg : public CMNIntMsg {
public:
    CMNStockClickMsg() : CMNIntMsg(kMsgStockClick) {}
};

// Type 8: `code` is the reason: 0 back to the lobby, 1 quitting the program, 2 leaving an
// open game that has not started.
class CMNLeaveGameMsg : public CMNCodeMsg {
public:
    CMNLeaveGameMsg() : CMNCodeMsg(kMsgLeaveGame, 0) {}
};

// Type 10: `first` is the sequence number of the refused move, `second` the player.
class CMNMoveRejectedMsg : public CMNIntPairMsg {
public:
    CMNMoveRejectedMsg() : CMNIntPairMsg(kMsgMoveRejected) {}
};

// Type 17: the whole game to load.
class CMNGameSetupMsg : public CMNNetMsg {
public:
    CMNGameSetupMsg() : CMNNetMsg(kMsgGameSetup) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    CMNGameSnapshot snapshot;
};

class CMNGameLoadedMsg : public CMNEmptyMsg {  // type 18
public:
    CMNGameLoadedMsg() : CMNEmptyMsg(kMsgGameLoaded) {}
};

// Type 19: `value` is the game that has started.
class CMNGameStartedMsg : public CMNIntMsg {
public:
    CMNGameStartedMsg() : CMNIntMsg(kMsgGameStarted) {}
};

// Type 20, also built by the game model's end of game.
class CMNGameResultMsg : public CMNNetMsg {
public:
    static constexpr int32_t kMaxPlayerResults = 4;

    CMNGameResultMsg() : CMNNetMsg(kMsgGameResult) {}
    // Inserts before the first result with fewer points, else at the end: highest points
    // first, equal points in the order added.
    void addPlayerResult(std::unique_ptr<CMNPlayerResultRecord> result);

    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    CMNSeriesRecord series;
    int32_t endReason = 0;  // a byte on the wire
    std::vector<std::unique_ptr<CMNPlayerResultRecord>> playerResults;
    int32_t pot = 0;
    CMNHighScoreTable highScores;
    uint8_t madeTable = 0;      // 1 when the winner's entry entered the table
    uint8_t tablePosition = 0;  // the entry's slot (0 to 9) when it did
};

class CMNNewGameRequestMsg : public CMNEmptyMsg {  // type 21
public:
    CMNNewGameRequestMsg() : CMNEmptyMsg(kMsgNewGameRequest) {}
};

class CMNEndGameRequestMsg : public CMNEmptyMsg {  // type 44
public:
    CMNEndGameRequestMsg() : CMNEmptyMsg(kMsgEndGameRequest) {}
};

// Type 45: a player's state in a game changed.
class CMNPlayerStateMsg : public CMNNetMsg {
public:
    CMNPlayerStateMsg() : CMNNetMsg(kMsgPlayerState) {}
    bool read(WFDeserializer& in) override;
    void write(WFSerializer& out) const override;

    int32_t gameId = -1;
    int32_t playerId = -1;
    int32_t state = 0;  // a byte on the wire; 3 and 7 take the player out of the game
};

// Types 52, 57 and 55: `value` is the player who asked for another game, is loading it, or
// is ready for it.
class CMNPlayerWantsRestartMsg : public CMNIntMsg {
public:
    CMNPlayerWantsRestartMsg() : CMNIntMsg(kMsgPlayerWantsRestart) {}
};

class CMNPlayerRestartLoadingMsg : public CMNIntMsg {
public:
    CMNPlayerRestartLoadingMsg() : CMNIntMsg(kMsgPlayerRestartLoading) {}
};

class CMNPlayerRestartReadyMsg : public CMNIntMsg {
public:
    CMNPlayerRestartReadyMsg() : CMNIntMsg(kMsgPlayerRestartReady) {}
};

class CMNGameReceivedMsg : public CMNEmptyMsg {  // type 56
public:
    CMNGameReceivedMsg() : CMNEmptyMsg(kMsgGameReceived) {}
};
