// A lobby server for the tests that talk to the network, on the scripted peer: it answers the
// log-in, sends the lobby contents on entry and answers the lobby's requests as a server does
// (publish with the game and the creator's own join, join with the join or a refusal, start
// with the started game or a refusal, chat with its echo, leave with the member's departure).
// A second player can be scripted in: entering, joining, chatting and leaving. Messages of a
// running game go to the handler the server gives. Messages are written with the program's own
// message classes. The player ids can be given, so that they
// match the seats of a game the server sets up when a game starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/lobby_messages.h"
#include "support/test_peer.h"

namespace qvtest {

class LobbyPeer {
public:
    static constexpr int32_t kOwnId = 1;
    static constexpr int32_t kSecondId = 2;
    static constexpr int32_t kFirstGameId = 100;

    explicit LobbyPeer(int32_t ownId = kOwnId, int32_t secondId = kSecondId);

    int32_t ownId() const { return ownId_; }
    int32_t secondId() const { return secondId_; }
    // Called after the started game (type 19) was sent, with the game that started.
    std::function<void(const CMNLobbyGame&)> onGameStarted;
    // Called with every message the lobby does not answer itself (the game's moves, stock
    // clicks, loaded and received notes, requests); false ends the serving.
    std::function<bool(CMNNetMsg&)> onGameMessage;

    int port() const { return peer_.port(); }
    ScriptedPeer& peer() { return peer_; }

    // Reads the log-in from the accepted connection, answers it and sends the lobby contents.
    bool answerLogin();
    // Forgets everything the connections before did (the lobby's games and players, the
    // requests, the sequence numbers): the next log-in meets the lobby as the first did. The
    // listening port and the handlers stay.
    void startAfresh();
    // Answers every request that has arrived; false once the connection closed.
    bool serve(int waitMs = 0);
    // The request types read so far, in order.
    const std::vector<int32_t>& requests() const { return requests_; }
    const std::vector<int32_t>& leaveFlags() const { return leaveFlags_; }
    int32_t startValue() const { return startValue_; }

    // The second player: enters the lobby, joins the local player's game, chats in it and
    // leaves it again.
    bool secondPlayerEnters();
    bool secondPlayerJoins();
    bool secondPlayerChats(const std::u16string& text, int32_t channel);
    bool secondPlayerLeaves();
    // A disconnect reason, then the connection closed.
    bool dropWithReason(int32_t reason);
    bool sendAccountCreationDone();
    bool send(const CMNNetMsg& message);
    // Numbers the message with the server's next sequence number, then sends it.
    bool sendNumbered(CMNNetMsg& message);

    // The lobby as the server sees it.
    CMNLobbyContentsMsg lobby;
    // When set, the next publish is answered only with the announcement of this game id as the
    // player's own game (an id the lobby lists already), and no join.
    int32_t announceNextPublishAs = -1;

private:
    bool answer(const Bytes& bytes);
    CMNLobbyGame* ownGame();

    ScriptedPeer peer_;
    int32_t ownId_;
    int32_t secondId_;
    std::vector<int32_t> requests_;
    std::vector<int32_t> leaveFlags_;
    int32_t startValue_ = -1;
    int32_t nextGameId_ = kFirstGameId;
    static constexpr int32_t kFirstSequence = 1000;
    int32_t sequence_ = kFirstSequence;
};

}  // namespace qvtest
