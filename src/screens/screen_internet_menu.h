// WFScreenInternetMenu: the operations the screen manager calls on the internet lobby. The
// lobby itself derives from this and implements them; until it exists the manager's slot is
// empty. A boolean result of true means the message was dropped (the caller deletes it).
#pragma once

#include <cstdint>
#include <string>

#include "screens/screen.h"

class CLINetSession;
class CMNGameAnnouncedMsg;
class CMNGameInstance;
class CMNGameJoinedMsg;
class CMNGameRemovedMsg;
class CMNGameStartedMsg;
class CMNLobbyContentsMsg;
class CMNPlayerEnteredLobbyMsg;
class CMNPlayerLeftLobbyMsg;
class CMNPlayerStateMsg;

class WFScreenInternetMenu : public WFScreen {
public:
    virtual bool onGameAnnounced(CMNGameAnnouncedMsg* message) = 0;
    virtual bool onGameJoinedBroadcast(CMNGameJoinedMsg* message) = 0;
    virtual bool onLobbyState(CMNLobbyContentsMsg* message) = 0;
    virtual bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) = 0;
    virtual bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) = 0;
    virtual bool onGameRemoved(CMNGameRemovedMsg* message) = 0;
    virtual bool onActiveGameInfo(CMNGameStartedMsg* message) = 0;
    virtual bool onGamePlayerStateChanged(CMNPlayerStateMsg* message) = 0;
    virtual void onStartGameResult() = 0;
    virtual void onJoinGameResult() = 0;
    virtual void onChatLine(int32_t lineIndex, int32_t channel) = 0;
    // The display name of the lobby server being entered, shown once the lobby is current.
    virtual void setLobbyName(const std::u16string& /*name*/) {}

    CMNGameInstance* clientGame = nullptr;
    CLINetSession* session = nullptr;
};
