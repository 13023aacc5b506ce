// What the client network session calls in the application: connection events and the
// forwarders that carry lobby, account and chat events to the screens. The application object
// implements it; the session only holds a link.
//
// Operations that take a message and return a boolean follow one rule: true lets the session
// delete the message; false means the application has taken it and will delete it itself.
#pragma once

#include <cstdint>
#include <string>

class CMNGameAnnouncedMsg;
class CMNGameJoinedMsg;
class CMNGameRemovedMsg;
class CMNGameStartedMsg;
class CMNLobbyContentsMsg;
class CMNLoginReplyMsg;
class CMNPlayerEnteredLobbyMsg;
class CMNPlayerLeftLobbyMsg;
class CMNPlayerStateMsg;

class WFSessionApp {
public:
    virtual ~WFSessionApp() = default;

    // Called on the application's worker thread: the master server's name is being looked up.
    virtual void onConnectStarted(const std::u16string& hostName) = 0;
    virtual void onConnectProgress(const std::u16string& address) = 0;
    virtual void onConnected() = 0;
    // 1 could not connect, 10 to 16 refusals and the server closing during log-in.
    virtual void onConnectionFailed(int32_t code) = 0;
    virtual void onDisconnected(int32_t code) = 0;

    // Masks the blocked words of the text in place.
    virtual void filterChatText(std::u16string& text) = 0;
    // A new line at `index` of the lobby chat (channel 0) or the game chat (channel 1).
    virtual void onChatLine(int32_t index, int32_t channel) = 0;

    virtual bool onGameRemoved(CMNGameRemovedMsg* message) = 0;
    virtual bool onGameAnnounced(CMNGameAnnouncedMsg* message) = 0;
    virtual bool onGameJoinedBroadcast(CMNGameJoinedMsg* message) = 0;
    virtual void onNetGameStarting() = 0;
    // The session deletes the message afterwards.
    virtual void onActiveGameInfo(CMNGameStartedMsg* message) = 0;
    // The application keeps the reply (the lobby servers) and returns false.
    virtual bool onLobbyList(CMNLoginReplyMsg* message) = 0;
    virtual bool onLobbyState(CMNLobbyContentsMsg* message) = 0;
    virtual bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) = 0;
    virtual bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) = 0;
    virtual void onAccountCreationResult(int32_t code) = 0;
    virtual bool onGamePlayerStateChanged(CMNPlayerStateMsg* message) = 0;
    virtual void onAccountCreationDone() = 0;
    virtual void onStartGameResult() = 0;
    virtual void onJoinGameResult() = 0;
    virtual void onPasswordReminderResult(int32_t code) = 0;
    virtual void onPlayerWantsRestart(int32_t playerId) = 0;
    virtual void onPlayerRestartLoading(int32_t playerId) = 0;
    virtual void onPlayerRestartReady(int32_t playerId) = 0;
    virtual void showGameScreen() = 0;
    // 1: the session timed out.
    virtual void setDisconnectReason(int32_t reason) = 0;
};
