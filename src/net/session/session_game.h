// What the client network session calls in the client game: networked moves, stock clicks,
// refusals and results, the set-up of a networked game, and the pending local moves. The
// client game implements it; the session only holds a link. Everything runs on the window
// thread.
//
// Operations that take a message and return a boolean follow one rule: true lets the session
// delete the message; false means the client game has taken it and will delete it itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/game_messages.h"

class CMNGameSnapshot;
class CMNLobbyGame;
class CMNPile;
class CMNPlayer;

// A sent move awaiting the server's answer. The client game owns it and its message; the
// three bytes, the player, the pile, the value and the card ids are the client game's own,
// carried through.
struct CLIPendingNetMove {
    std::unique_ptr<CMNMoveMsg> message;
    uint8_t bytes[3] = {0, 0, 0};
    CMNPlayer* player = nullptr;  // not owned
    CMNPile* pile = nullptr;      // not owned
    int32_t value = 0;
    std::vector<int32_t> cardIds;  // the moved cards, bottom first, as they landed
};

class WFSessionGame {
public:
    virtual ~WFSessionGame() = default;

    // False while a table is loading: no message is dispatched then. A game that was never
    // asked to load a table is ready (the lobby's messages come before any table).
    virtual bool readyForMessages() const = 0;
    // Takes a move (type 6) or stock click (type 7), locks its piles with the message's
    // sequence number and applies it when its turn comes.
    virtual void queueNetMessage(std::unique_ptr<CMNNetMsg> message) = 0;
    // An own move echoed without a pending entry.
    virtual bool applyNetMove(CMNMoveMsg* move, bool flag1, bool flag2) = 0;
    // A move flagged as immediate; the table has loaded.
    virtual bool applyNetMoveNow(CMNMoveMsg* move) = 0;
    virtual bool applyNetStockClick(CMNStockClickMsg* click, bool flag) = 0;
    // The server refused a local move.
    virtual bool onMoveResult(CMNMoveRejectedMsg* result, bool flag) = 0;
    // Keeps the result (returns false) and runs the end of the game.
    virtual bool onGameResult(CMNGameResultMsg* result) = 0;
    virtual CLIPendingNetMove* findPendingMove(int32_t sequenceNumber) = 0;
    // Locks the move's piles with its message's sequence number and keeps the entry.
    virtual void addPendingMove(std::unique_ptr<CLIPendingNetMove> move) = 0;
    // Appends the number to the queue of network move ids of the pile with that id.
    virtual void queueNetMoveId(int32_t pileId, int32_t sequenceNumber) = 0;

    // The set-up of a networked game: rebuild from the snapshot (false when it cannot be
    // applied), start loading the table, reset the local player, and mark that the loaded
    // message is to be sent once idle.
    virtual bool readSnapshot(const CMNGameSnapshot& snapshot) = 0;
    virtual void requestLoad() = 0;
    virtual void setLocalPlayerState(int32_t state) = 0;
    virtual int32_t getGameState() const = 0;
    virtual void setSendLoadedWhenIdle(bool send) = 0;
    // The lobby game this client plays in.
    virtual CMNLobbyGame& lobbyGame() = 0;
};
