// GameDetailsDlg: the lobby's modal dialog in which one network game is set up. As its
// creator the player picks the game, players, difficulty and duration, publishes it, watches
// players join, chats with them and starts it from two players on; as a joiner the player sees
// the game's settings, its players and its chat until it starts, is withdrawn or is left. It
// draws its own framed window with an outlined title bar that flashes on a press outside it.
#pragma once

#include <cstdint>
#include <string>

#include "net/lobby_messages.h"
#include "platform/gfx/gfx_types.h"
#include "ui/control.h"

class WFComboBox;
class WFLabel;
class WFListBox;
class WFMenuButton;
class WFPanel;
class WFScreenInternetMenuImpl;
class WFTextBox;
class WFTextField;

class GameDetailsDlg : public WFControl {
public:
    static constexpr uint32_t kFrameVertexCount = 20;
    static constexpr uint32_t kFrameColour = 0xFF004966;
    static constexpr uint32_t kBodyColour = 0xFFC1C1C1;
    static constexpr uint32_t kShadowColour = 0x96282828;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr int32_t kTitleBarHeight = 25;
    static constexpr int32_t kFlashSteps = 6;
    static constexpr float kFlashStepSeconds = 0.085f;
    static constexpr int32_t kFlashSound = 14;
    static constexpr int32_t kChatMaxLength = 110;
    static constexpr int32_t kRandomGameType = 5;

    explicit GameDetailsDlg(WFScreenInternetMenuImpl* lobby);
    ~GameDetailsDlg() override;

    // Buttons.
    void onPublishButtonPress();
    void onStartButtonPress();
    void onCancelButtonPress();
    void close();
    void enableStartButton();
    void updateStartButton();
    void sendChat();

    // What the lobby tells it.
    void onGamePublished(const CMNGameAnnouncedMsg& message);
    // The server answered the player's publish with a game it cannot be (one listed already):
    // the player is told, and the dialog is back before publishing, to publish again or cancel.
    // False when no publish of this dialog was waiting.
    bool onPublishRefused();
    bool onBroadcastGameJoined(const CMNGameJoinedMsg& message);
    void onPlayerLeftGame(const CMNLobbyGame& game, int32_t playerId);
    bool onGameRemoved(const CMNGameRemovedMsg& message);
    void onChatLine(int32_t lineIndex, int32_t channel);

    std::u16string getJoinedGameText(const std::u16string& name) const;
    std::u16string getPlayerEnteredText(const std::u16string& name) const;
    std::u16string getPlayerLeftText(const std::u16string& name) const;
    void setFrameColour();

    void onHide() override;
    void onShow() override;
    void onRectChanged() override;
    void onClickOutsideModal() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    int32_t step = 0;  // 0 closed, 1 shown, 2 publish pressed, 3 own game published
    bool isCreator = true;
    qv::gfx::VertexBufferId frameVertices = 0;
    float flashStepTime = 0;
    bool flashing = false;
    int32_t flashCount = 0;
    WFScreenInternetMenuImpl* lobby;
    std::u16string titleText() const override { return title; }
    std::u16string title;
    int32_t gameId = -1;
    int32_t creatorId = -1;
    WFMenuButton* startButton = nullptr;  // children: the tree owns them
    WFMenuButton* publishButton = nullptr;
    WFMenuButton* cancelButton = nullptr;
    WFMenuButton* sendButton = nullptr;
    WFComboBox* gameTypeCombo = nullptr;
    WFComboBox* playersCombo = nullptr;
    WFLabel* chatLabel = nullptr;
    WFTextBox* chatLog = nullptr;
    WFTextField* chatEntry = nullptr;
    WFLabel* gameTypeLabel = nullptr;
    WFLabel* playersLabel = nullptr;
    WFLabel* playerListLabel = nullptr;
    WFListBox* playerList = nullptr;
    WFLabel* statusLabel = nullptr;
    WFPanel* statusPanel = nullptr;
    WFPanel* settingsPanel = nullptr;
    WFComboBox* durationCombo = nullptr;
    WFLabel* durationLabel = nullptr;
    WFLabel* difficultyLabel = nullptr;
    WFComboBox* difficultyCombo = nullptr;

private:
    void writeFrame();
    void focus(WFControl* control);
    void setChatEnabled(bool enabled);
    int32_t ownPlayerId() const;
    // A player's name from the lobby's player list, else the given fallback.
    std::u16string nameOf(int32_t playerId, const std::u16string& fallback) const;
};
