// WFScreenMainMenu: the operations the screen manager calls on the main menu. The main menu
// itself derives from this and implements them; until it exists the manager's slot is empty.
#pragma once

#include <cstdint>
#include <string>

#include "screens/screen.h"

class CLINetSession;
class CMNGameInstance;

class WFScreenMainMenu : public WFScreen {
public:
    virtual void onLobbyList() = 0;
    virtual void onConnectStarted(const std::u16string& hostName) = 0;
    virtual void onConnectProgress(const std::u16string& address) = 0;
    virtual bool isNetRequestCancelled() = 0;
    virtual void onConnected() = 0;
    virtual void onConnectFailed(int32_t code) = 0;
    virtual bool hasServerAnswered() = 0;
    virtual void onAccountCreationResult(int32_t code) = 0;
    virtual void onPasswordReminderResult(int32_t code) = 0;
    virtual void onDisconnected(int32_t code) = 0;
    // Shown when the menu is next entered.
    virtual void setPendingDisconnect(int32_t code) = 0;
    virtual void placeOptionsCharacter() = 0;

    CMNGameInstance* clientGame = nullptr;
    CLINetSession* session = nullptr;
};
