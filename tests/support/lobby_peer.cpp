/*
 * Acts as the lobby server for a client on the other end of a ScriptedPeer. The constructor seeds
 * the lobby through startAfresh. After the client connects, a test calls answerLogin once and then
 * serve as often as needed. serve hands each frame to answer, which decodes it, records its type
 * and replies. Each reply also updates the kept lobby state, so later answers and the scripted
 * second player's actions agree with what the client was told. Requests the lobby does not handle
 * go to onGameMessage, and a started game is passed to onGameStarted.
 */
#include "support/lobby_peer.h"

#include "net/game_messages.h"
#include "net/net_msg_factory.h"
#include "net/wire/serializer.h"

namespace qvtest {

namespace {

std::unique_ptr<CMNLobbyPlayer> lobbyPlayer(int32_t id, const std::u16string& name) {
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = id;
    player->name = name;
    return player;
}

// Copied through assign, so a game gets its own player record and the lobby's list keeps the
// original.
std::unique_ptr<CMNLobbyPlayer> copyOf(const CMNLobbyPlayer& player) {
    auto copy = std::make_unique<CMNLobbyPlayer>();
    copy->assign(player);
    return copy;
}

}  // namespace

LobbyPeer::LobbyPeer(int32_t ownId, int32_t secondId) : ownId_(ownId), secondId_(secondId) {
    startAfresh();
}

// Reseeds the lobby with the own player and player 3, plus open game 50. That game was created by
// player 3 and holds only player 3, so the client starts out seeing one game it can join.
void LobbyPeer::startAfresh() {
    lobby.players.records.clear();
    lobby.openGames.records.clear();
    lobby.activeGames.records.clear();
    requests_.clear();
    leaveFlags_.clear();
    startValue_ = -1;
    nextGameId_ = kFirstGameId;
    sequence_ = kFirstSequence;
    announceNextPublishAs = -1;
    lobby.ownPlayerId = ownId_;
    lobby.players.add(lobbyPlayer(ownId_, u"ann"));
    lobby.players.add(lobbyPlayer(3, u"cy"));
    auto open = std::make_unique<CMNLobbyGame>();
    open->gameId = 50;
    open->creatorId = 3;
    open->settings.gameType = 1;
    open->settings.maxPlayers = 2;
    open->settings.difficulty = 1;
    open->settings.matchLength = 2;
    open->addMember(lobbyPlayer(3, u"cy"));
    lobby.openGames.add(std::move(open));
}

bool LobbyPeer::send(const CMNNetMsg& message) {
    WFSerializer out;
    message.write(out);
    // Short-circuits: nothing is sent when serialising failed.
    return out.status() == WFSerializer::kOk && peer_.sendFrame(out.bytes());
}

bool LobbyPeer::sendNumbered(CMNNetMsg& message) {
    // Post-increment: the first numbered message carries 1000 and the next 1001, until startAfresh
    // resets the count.
    message.sequenceNumber = sequence_++;
    return send(message);
}

bool LobbyPeer::answerLogin() {
    std::optional<Bytes> login = peer_.readFrame();
    // The first frame must be non-empty, and its first byte must be the log-in type.
    if (!login || login->empty() || (*login)[0] != kMsgLogin) {
        return false;
    }
    CMNConnectResultMsg result;
    result.code = 0;
    // The connect result goes first and the lobby contents second; nothing is sent if the result
    // could not be.
    return send(result) && send(lobby);
}

// Searches open games only. Once the own game has started it sits in activeGames, so this returns
// nullptr unless another open game holds the own player.
CMNLobbyGame* LobbyPeer::ownGame() {
    for (const auto& game : lobby.openGames.records) {
        if (game->findMember(ownId_) != nullptr) {
            return game.get();
        }
    }
    return nullptr;
}

bool LobbyPeer::serve(int waitMs) {
    // Only the first wait uses waitMs. Later rounds wait 0, so the loop drains only what has
    // already arrived.
    while (peer_.hasData(waitMs)) {
        std::optional<Bytes> bytes = peer_.readFrame();
        if (!bytes) {
            return false;
        }
        if (!answer(*bytes)) {
            return false;
        }
        waitMs = 0;
    }
    // Returns false when the connection has closed, even if every frame was answered.
    return peer_.connected();
}

bool LobbyPeer::answer(const Bytes& bytes) {
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::unique_ptr<CMNNetMsg> message = GetNetMsgFromDeserializer(in);
    // A frame that does not decode is skipped: it is not recorded, and serving goes on.
    if (!message) {
        return true;
    }
    // Recorded before answering, so refused requests also appear in requests().
    requests_.push_back(message->type);
    switch (message->type) {
        case kMsgPublishGame: {
            const auto& publish = static_cast<const CMNPublishGameMsg&>(*message);
            // A one-shot override: the value is reset, no game is added and no join is sent.
            if (announceNextPublishAs >= 0) {
                CMNGameAnnouncedMsg announced;
                announced.gameId = announceNextPublishAs;
                announced.creatorId = ownId_;
                announced.settings.assign(publish.settings);
                announceNextPublishAs = -1;
                return send(announced);
            }
            auto game = std::make_unique<CMNLobbyGame>();
            // Ids count up from 100, so the first publish creates game 100 and the second 101. The
            // code relies on the own player being listed, which startAfresh ensures.
            game->gameId = nextGameId_++;
            game->creatorId = ownId_;
            game->settings.assign(publish.settings);
            game->addMember(copyOf(*lobby.players.find(ownId_)));
            CMNGameAnnouncedMsg announced;
            announced.gameId = game->gameId;
            announced.creatorId = ownId_;
            announced.settings.assign(publish.settings);
            CMNGameJoinedMsg joined;
            joined.first = game->gameId;
            joined.second = ownId_;
            lobby.openGames.add(std::move(game));
            // The announcement is sent before the join.
            return send(announced) && send(joined);
        }
        case kMsgJoinGame: {
            const auto& join = static_cast<const CMNJoinGameMsg&>(*message);
            CMNLobbyGame* game = lobby.openGames.find(join.gameId);
            // Refused when the game is unknown or when addMember rejects the player.
            if (game == nullptr || !game->addMember(copyOf(*lobby.players.find(ownId_)))) {
                return send(CMNJoinGameFailedMsg());
            }
            CMNGameJoinedMsg joined;
            joined.first = game->gameId;
            joined.second = ownId_;
            return send(joined);
        }
        case kMsgStartGame: {
            // Stored before the check, so startValue() shows the requested id even when the start
            // is refused.
            startValue_ = static_cast<const CMNIntMsg&>(*message).value;
            CMNLobbyGame* game = lobby.openGames.find(startValue_);
            // A freshly published game holds only the own player, so starting it fails until
            // secondPlayerJoins has added a second member.
            if (game == nullptr || game->members.size() < 2) {
                return send(CMNStartGameFailedMsg());
            }
            CMNGameStartedMsg started;
            started.value = game->gameId;
            std::unique_ptr<CMNLobbyGame> running = lobby.openGames.detach(game->gameId);
            // The pointer stays valid after the unique_ptr moves into activeGames, because the
            // object itself does not move.
            CMNLobbyGame* copy = running.get();
            lobby.activeGames.add(std::move(running));
            if (!send(started)) {
                return false;
            }
            if (onGameStarted) {
                onGameStarted(*copy);
            }
            // Reports the connection state after the handler, so a handler that closes the
            // connection ends serving.
            return peer_.connected();
        }
        case kMsgChat: {
            const auto& chat = static_cast<const CMNChatMsg&>(*message);
            CMNChatMsg echo;
            echo.playerId = ownId_;
            echo.text = chat.text;
            echo.channel = chat.channel;
            return send(echo);
        }
        case kMsgLeaveGame: {
            // The code is recorded even when the own player is in no open game.
            leaveFlags_.push_back(static_cast<const CMNCodeMsg&>(*message).code);
            CMNLobbyGame* game = ownGame();
            if (game == nullptr) {
                return true;
            }
            CMNPlayerStateMsg left;
            left.gameId = game->gameId;
            left.playerId = ownId_;
            // Uses the same state value that secondPlayerLeaves sends.
            left.state = 3;
            game->removeMember(ownId_);
            return send(left);
        }
        default:
            // Without a handler the message is ignored and serving goes on; otherwise the
            // handler's result decides.
            return !onGameMessage || onGameMessage(*message);
    }
}

bool LobbyPeer::secondPlayerEnters() {
    CMNPlayerEnteredLobbyMsg entered;
    entered.player.playerId = secondId_;
    entered.player.name = u"bob";
    // Adding the player to the lobby before sending lets secondPlayerJoins find them, so this must
    // come first.
    lobby.players.add(copyOf(entered.player));
    return send(entered);
}

bool LobbyPeer::secondPlayerJoins() {
    CMNLobbyGame* game = ownGame();
    const CMNLobbyPlayer* bob = lobby.players.find(secondId_);
    // Fails without sending anything when there is no own open game, the second player has not
    // entered, or addMember refuses.
    if (game == nullptr || bob == nullptr || !game->addMember(copyOf(*bob))) {
        return false;
    }
    CMNGameJoinedMsg joined;
    joined.first = game->gameId;
    joined.second = secondId_;
    return send(joined);
}

bool LobbyPeer::secondPlayerChats(const std::u16string& text, int32_t channel) {
    CMNChatMsg chat;
    chat.playerId = secondId_;
    chat.text = text;
    chat.channel = channel;
    return send(chat);
}

bool LobbyPeer::secondPlayerLeaves() {
    CMNLobbyGame* game = ownGame();
    if (game == nullptr) {
        return false;
    }
    game->removeMember(secondId_);
    CMNPlayerStateMsg left;
    left.gameId = game->gameId;
    left.playerId = secondId_;
    left.state = 3;
    return send(left);
}

bool LobbyPeer::dropWithReason(int32_t reason) {
    CMNDisconnectReasonMsg why;
    why.code = reason;
    const bool sent = send(why);
    // The connection is closed even when sending failed; the result says only whether the reason
    // went out.
    peer_.closeConnection();
    return sent;
}

bool LobbyPeer::sendAccountCreationDone() {
    return send(CMNAccountCreationDoneMsg());
}

}  // namespace qvtest
