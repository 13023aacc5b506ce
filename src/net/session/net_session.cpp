/*
 * Routes each incoming message by its type to the client game, the application or the base
 * session, and sends the client's requests, each numbered by sendNumbered. The keep flag ends
 * false unless the message is handed over. It is set true when the client game takes the message
 * through queueNetMessage, or when a receiver returns false to say it took the message. Chat lines
 * go into two bounded queues, and each new line is announced to the application by its index.
 * ownPlayerId_ is set by the player id, joined game and lobby contents messages. It is then used
 * to tell own moves, stock clicks, lobby entries and chat apart.
 */
#include "net/session/net_session.h"

#include <algorithm>

#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "net/game_messages.h"
#include "net/lobby_game.h"
#include "net/lobby_messages.h"
#include "net/session/news_manager.h"

namespace {

// The character chosen in the options, 1 to 4, or 0 when the setting names none.
int32_t localCharacter() {
    const std::u16string setting = gConfig.getString(u"localCharacter", u"0");
    // Only a single digit from 0 to 3 is accepted, and it is shifted up by one: "2" gives 3. An
    // empty setting, "4", "12" or a letter gives 0.
    if (setting.size() == 1 && setting[0] >= u'0' && setting[0] <= u'3') {
        return setting[0] - u'0' + 1;
    }
    return 0;
}

constexpr int32_t kGameStateTwo = 2;  // a set-up in this state needs no loaded message

}  // namespace

// The news store starts as the global one. The client kind and version given to the base session
// come from the class constants.
CLINetSession::CLINetSession() : news_(&gNewsManager) {
    clientKind_ = kClientKind;
    version_ = kVersion;
}

CLINetSession::~CLINetSession() = default;

bool CLINetSession::onResolvingHost(const std::u16string& host) {
    // The application hears of the look-up only when the base session accepts it. The result
    // returned is true either way.
    if (WFClientSession::onResolvingHost(host) && app_ != nullptr) {
        app_->onConnectStarted(host);
    }
    return true;
}

bool CLINetSession::onConnecting(const std::u16string& address) {
    // Unlike the other connection events, the base result is not checked here: the application
    // always hears of the progress when it is set.
    WFClientSession::onConnecting(address);
    if (app_ != nullptr) {
        app_->onConnectProgress(address);
    }
    return true;
}

bool CLINetSession::onConnectResult(int32_t code) {
    if (WFClientSession::onConnectResult(code) && app_ != nullptr) {
        // Only kConnectResultLoggedIn counts as success. Every other code, including refusals, is
        // passed to onConnectionFailed as it arrived.
        if (code == kConnectResultLoggedIn) {
            app_->onConnected();
        } else {
            app_->onConnectionFailed(code);
        }
    }
    return true;
}

bool CLINetSession::onConnectionLost() {
    if (WFClientSession::onConnectionLost() && app_ != nullptr) {
        // A lost connection is reported with code 0.
        app_->onDisconnected(0);
    }
    return true;
}

bool CLINetSession::isReadyForMessages() {
    // With no client game linked, messages are always dispatched. Otherwise the game decides, for
    // example holding them back while a table loads.
    return game_ == nullptr || game_->readyForMessages();
}

int32_t CLINetSession::getLastNewsId() {
    return news_ != nullptr ? news_->lastItemId() : 0;
}

bool CLINetSession::onMessage(CMNNetMsg* message, bool& keep) {
    // Reset first, so that any path that does not hand the message over leaves it for the session
    // to delete.
    keep = false;
    switch (message->type) {
        case kMsgChat:
            onChat(message);
            return true;
        case kMsgPlayerId:
            ownPlayerId_ = static_cast<CMNPlayerIdMsg*>(message)->value;
            return true;
        case kMsgMove:
        case kMsgStockClick:
        case kMsgMoveRejected:
        case kMsgGameSetup:
        case kMsgGameResult:
        case kMsgJoinedGame:
            return dispatchToGame(message, keep);
        // A keep-alive needs no action; the message is simply dropped.
        case kMsgKeepAlive:
            return true;
        case kMsgConnectResult:
        case kMsgConnectionLost:
        case kMsgLoginRefused:
            return handleSessionMessage(message, keep);
        // Any type not named here goes to dispatchToApp, which passes types it does not know on to
        // handleSessionMessage.
        default:
            return dispatchToApp(message, keep);
    }
}

void CLINetSession::onChat(CMNNetMsg* message) {
    auto* chat = static_cast<CMNChatMsg*>(message);
    // Channels other than lobby and game are ignored, and nothing is stored for them.
    if (chat->channel != CMNChatMsg::kChannelLobby && chat->channel != CMNChatMsg::kChannelGame) {
        return;
    }
    CLIChatLine line;
    line.text = chat->text;
    if (app_ != nullptr) {
        // The text is filtered once, before storing, so the stored lines and later reads all see
        // the masked text.
        app_->filterChatText(line.text);
    }
    line.receiveTime = gCurrentTime.load();
    line.senderId = chat->playerId;
    std::deque<CLIChatLine>& lines =
        chat->channel == CMNChatMsg::kChannelLobby ? lobbyChat_ : gameChat_;
    lines.push_back(std::move(line));
    // The oldest lines are dropped after the push. With kMaxChatLines of 200, the 201st line
    // removes the first, and the new line sits at index 199.
    while (lines.size() > kMaxChatLines) {
        lines.pop_front();
    }
    if (app_ != nullptr) {
        // The index is that of the line just added, always the last of its queue.
        app_->onChatLine(static_cast<int32_t>(lines.size()) - 1, chat->channel);
    }
}

bool CLINetSession::dispatchToGame(CMNNetMsg* message, bool& keep) {
    // A joined game message is handled even with no client game linked: the own id is still taken
    // and the game screen still shown.
    if (message->type == kMsgJoinedGame) {
        auto* joined = static_cast<CMNJoinedGameMsg*>(message);
        ownPlayerId_ = joined->ownPlayerId;
        // Clearing before assign keeps no member of an earlier game when the new game's list is
        // shorter.
        if (game_ != nullptr) {
            // A plain copy: the members of a game joined before must not stay.
            game_->lobbyGame().clearMembers();
            game_->lobbyGame().assign(joined->game);
        }
        if (app_ != nullptr) {
            app_->showGameScreen();
        }
        return true;
    }
    // Other game messages are dropped with a log line when no client game exists.
    if (game_ == nullptr) {
        gLog.log(1, u"CLINetSession::onMessage--> no client game for type [%d]",
                 static_cast<int32_t>(message->type));
        return true;
    }
    switch (message->type) {
        case kMsgMove:
            return onMove(message, keep);
        case kMsgStockClick: {
            auto* click = static_cast<CMNStockClickMsg*>(message);
            // A click by another player is queued, and the game takes ownership. An own click is
            // applied at once.
            if (click->value != ownPlayerId_) {
                keep = true;
                game_->queueNetMessage(std::unique_ptr<CMNNetMsg>(message));
            } else {
                keep = !game_->applyNetStockClick(click, false);
            }
            return true;
        }
        case kMsgMoveRejected:
            // keep follows the interface's rule: a false return means the game kept the message.
            keep = !game_->onMoveResult(static_cast<CMNMoveRejectedMsg*>(message), false);
            return true;
        case kMsgGameSetup:
            onGameSetup(message);
            return true;
        case kMsgGameResult:
            keep = !game_->onGameResult(static_cast<CMNGameResultMsg*>(message));
            return true;
        default:
            return true;
    }
}

bool CLINetSession::onMove(CMNNetMsg* message, bool& keep) {
    auto* move = static_cast<CMNMoveMsg*>(message);
    // The receive time is stamped before any branch, so queued and applied moves both carry it.
    move->receiveTime = gCurrentTime.load();
    const bool own = move->playerId == ownPlayerId_;
    // An own move echoed back, with no pending entry found for its value, is applied directly
    // instead of queued.
    if (own && game_->findPendingMove(move->value) == nullptr) {
        keep = !game_->applyNetMove(move, false, false);
        return true;
    }
    // Moves not flagged immediate wait in the game's queue and are applied in turn.
    if (!move->immediate) {
        keep = true;
        game_->queueNetMessage(std::unique_ptr<CMNNetMsg>(message));
        return true;
    }
    // Dispatch runs only while the table is idle, so an immediate move is applied at once.
    game_->queueNetMoveId(move->sourcePileId, move->sequenceNumber);
    game_->queueNetMoveId(move->targetPileId, move->sequenceNumber);
    keep = !game_->applyNetMoveNow(move);
    return true;
}

void CLINetSession::onGameSetup(CMNNetMsg* message) {
    auto* setup = static_cast<CMNGameSetupMsg*>(message);
    // The acknowledgement goes out before the snapshot is read, so a set-up that fails is still
    // acknowledged.
    sendGameReceived();
    // On failure nothing loads and the application is not told a game is starting.
    if (!game_->readSnapshot(setup->snapshot)) {
        gLog.log(1, u"CLINetSession::onMessage--> the game set-up could not be applied");
        return;
    }
    game_->requestLoad();
    game_->setLocalPlayerState(0);
    // In any state other than kGameStateTwo, the loaded message waits until the table is idle.
    if (game_->getGameState() != kGameStateTwo) {
        game_->setSendLoadedWhenIdle(true);
    }
    if (app_ != nullptr) {
        app_->onNetGameStarting();
    }
}

bool CLINetSession::dispatchToApp(CMNNetMsg* message, bool& keep) {
    // Before the application sees the reply, its news items are moved into the store, which
    // empties the reply's vector. The link's timing values are also applied.
    if (message->type == kMsgLoginReply) {
        auto* reply = static_cast<CMNLoginReplyMsg*>(message);
        if (news_ != nullptr) {
            news_->addItems(reply->newsItems);
        }
        if (client() != nullptr) {
            // The three are unsigned on the wire: a "negative" one is a very large value. They
            // are taken as sent; with a time-out set, a factor of 0 drops the link at the first
            // pump after the last frame received.
            client()->setKeepAliveInterval(static_cast<uint32_t>(reply->keepAliveInterval));
            client()->setReceiveTimeout(static_cast<uint32_t>(reply->receiveTimeout));
            client()->setTimeoutFactor(static_cast<uint32_t>(reply->timeoutFactor));
        }
    } else if (message->type == kMsgLobbyContents) {
        // The own id is updated before the application reads the lobby contents.
        ownPlayerId_ = static_cast<CMNLobbyContentsMsg*>(message)->ownPlayerId;
    }
    // With no application linked, the message is dropped. Three types are expected then and are
    // not logged.
    if (app_ == nullptr) {
        if (message->type != kMsgLobbyServer && message->type != kMsg58 &&
            message->type != kMsg62) {
            gLog.log(1, u"CLINetSession::onMessage--> no application for type [%d]",
                     static_cast<int32_t>(message->type));
        }
        return true;
    }
    switch (message->type) {
        case kMsgGameRemoved:
            keep = !app_->onGameRemoved(static_cast<CMNGameRemovedMsg*>(message));
            break;
        case kMsgGameAnnounced:
            keep = !app_->onGameAnnounced(static_cast<CMNGameAnnouncedMsg*>(message));
            break;
        case kMsgGameJoined:
            keep = !app_->onGameJoinedBroadcast(static_cast<CMNGameJoinedMsg*>(message));
            break;
        case kMsgGameStarted:
            app_->onActiveGameInfo(static_cast<CMNGameStartedMsg*>(message));
            break;
        case kMsgLoginReply:
            keep = !app_->onLobbyList(static_cast<CMNLoginReplyMsg*>(message));
            break;
        case kMsgLobbyContents:
            keep = !app_->onLobbyState(static_cast<CMNLobbyContentsMsg*>(message));
            break;
        case kMsgPlayerEnteredLobby: {
            auto* entered = static_cast<CMNPlayerEnteredLobbyMsg*>(message);
            // The server's notice of this client entering the lobby is not passed on; keep stays
            // false.
            if (entered->player.playerId != ownPlayerId_) {
                keep = !app_->onPlayerEnteredLobby(entered);
            }
            break;
        }
        case kMsgPlayerLeftLobby:
            keep = !app_->onPlayerLeftLobby(static_cast<CMNPlayerLeftLobbyMsg*>(message));
            break;
        case kMsgCreateAccountResult:
            app_->onAccountCreationResult(static_cast<CMNCreateAccountResultMsg*>(message)->code);
            break;
        case kMsgPlayerState:
            keep = !app_->onGamePlayerStateChanged(static_cast<CMNPlayerStateMsg*>(message));
            break;
        case kMsgAccountCreationDone:
            app_->onAccountCreationDone();
            break;
        case kMsgStartGameFailed:
            app_->onStartGameResult();
            break;
        case kMsgJoinGameFailed:
            app_->onJoinGameResult();
            break;
        case kMsgPasswordReminderResult:
            app_->onPasswordReminderResult(
                static_cast<CMNPasswordReminderResultMsg*>(message)->code);
            break;
        case kMsgPlayerWantsRestart:
            app_->onPlayerWantsRestart(static_cast<CMNIntMsg*>(message)->value);
            break;
        case kMsgPlayerRestartLoading:
            app_->onPlayerRestartLoading(static_cast<CMNIntMsg*>(message)->value);
            break;
        case kMsgPlayerRestartReady:
            app_->onPlayerRestartReady(static_cast<CMNIntMsg*>(message)->value);
            break;
        case kMsgDisconnectReason:
            app_->setDisconnectReason(static_cast<CMNDisconnectReasonMsg*>(message)->code);
            break;
        default:
            // Types this session does not know go to the base session's handler.
            return handleSessionMessage(message, keep);
    }
    return true;
}

bool CLINetSession::sendGameReceived() {
    CMNGameReceivedMsg message;
    // Each send builds a fresh message on the stack and returns sendNumbered's result unchanged.
    return sendNumbered(message);
}

bool CLINetSession::sendGameLoaded() {
    CMNGameLoadedMsg message;
    return sendNumbered(message);
}

bool CLINetSession::sendPublishGame(CMNPublishGameMsg& message) {
    // The caller's character stays when the setting names none.
    if (const int32_t character = localCharacter(); character != 0) {
        message.character = character;
    }
    return sendNumbered(message);
}

bool CLINetSession::sendStartGame(int32_t gameId) {
    CMNStartGameMsg message;
    message.value = gameId;
    return sendNumbered(message);
}

bool CLINetSession::sendJoinGame(int32_t gameId) {
    CMNJoinGameMsg message;
    message.gameId = gameId;
    // Unlike publishing, joining always sends the setting's value, 0 when none is chosen.
    message.character = localCharacter();
    return sendNumbered(message);
}

bool CLINetSession::sendMove(int32_t playerId, int32_t sourcePileId, int32_t stackStartIndex,
                             int32_t targetPileId, int32_t targetCardId, int32_t moverPoints,
                             int32_t moverProgress, int32_t movePoints, int32_t chainFactor,
                             int32_t stackSize, const uint8_t (&bytes)[3], CMNPlayer* player,
                             CMNPile* pile, int32_t value) {
    auto message = std::make_unique<CMNMoveMsg>();
    message->playerId = playerId;
    message->sourcePileId = sourcePileId;
    message->stackStartIndex = stackStartIndex;
    message->targetPileId = targetPileId;
    message->targetCardId = targetCardId;
    message->moverPoints = moverPoints;
    message->moverProgress = moverProgress;
    message->movePoints = movePoints;
    message->chainFactor = chainFactor;
    message->stackSize = stackSize;
    // The message is sent before any pending entry exists; the logged sequence number is read back
    // from the message after sendNumbered.
    if (!sendNumbered(*message)) {
        // Nothing is pending: no pile is locked waiting for an answer that cannot come.
        gLog.log(1, u"CLINetSession::sendMove--> move not sent, seq=[%d]", message->sequenceNumber);
        return false;
    }
    // With no client game, a sent move leaves nothing to track.
    if (game_ == nullptr) {
        return true;
    }
    auto pending = std::make_unique<CLIPendingNetMove>();
    pending->message = std::move(message);
    // The three bytes are copied, so the caller's array need not outlive the call.
    std::copy(std::begin(bytes), std::end(bytes), pending->bytes);
    pending->player = player;
    pending->pile = pile;
    pending->value = value;
    // The game now owns the entry and its message.
    game_->addPendingMove(std::move(pending));
    return true;
}

bool CLINetSession::sendStockClick(int32_t playerId) {
    CMNStockClickMsg message;
    message.value = playerId;
    return sendNumbered(message);
}

bool CLINetSession::sendLeaveGame(int32_t reason) {
    CMNLeaveGameMsg message;
    message.code = reason;
    return sendNumbered(message);
}

bool CLINetSession::sendChat(const std::u16string& text, int32_t channel) {
    // When not logged in, nothing is sent and false is returned.
    if (sessionState() != kSessionLoggedIn) {
        return false;
    }
    CMNChatMsg message;
    message.playerId = ownPlayerId_;
    message.text = text;
    message.channel = channel;
    return sendNumbered(message);
}

bool CLINetSession::sendLobbyChat(const std::u16string& text) {
    return sendChat(text, CMNChatMsg::kChannelLobby);
}

bool CLINetSession::sendGameChat(const std::u16string& text) {
    return sendChat(text, CMNChatMsg::kChannelGame);
}

bool CLINetSession::sendNewGameRequest() {
    CMNNewGameRequestMsg message;
    return sendNumbered(message);
}

bool CLINetSession::sendEndGameRequest() {
    CMNEndGameRequestMsg message;
    return sendNumbered(message);
}
