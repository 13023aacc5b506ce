// ChooseGameDlg: the main menu's panel that sets up a single-player game of one variant: the
// variant's title, description and picture, the number of players, the difficulty and the
// duration, and a Play button that starts the game on the client game and switches to the game
// screen. Golf offers no choices: one player, normal difficulty, an open series.
#pragma once

#include <cstdint>
#include <string>

#include "screens/swept_panel.h"
#include "ui/control.h"

class CLIGameInstance;
class WFComboBox;
class WFLabel;
class WFMenuButton;
class WFPicture;
class WFTextBox;

class ChooseGameDlg : public WFControl {
public:
    static constexpr int32_t kLeft = 324;
    static constexpr int32_t kTop = 150;
    static constexpr int32_t kBottom = 550;
    static constexpr int32_t kRightMargin = 20;  // from the back buffer's width
    static constexpr uint32_t kDescriptionColour = 0xff105e7du;
    static constexpr uint32_t kLabelColour = 0xffffffffu;
    // What Golf always plays.
    static constexpr int32_t kGolfPlayers = 1;
    static constexpr int32_t kGolfDifficulty = 2;
    static constexpr int32_t kGolfSeriesMode = 3;

    explicit ChooseGameDlg(const std::u16string& title);
    ~ChooseGameDlg() override;

    // Shows the variant (a game type 0 to 4) and gives Play the focus.
    void setGameType(int32_t type);
    void startOpening();
    void onPlay();

    void onShow() override;
    // Lays the dialog out again.
    void onRectChanged() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;

    std::u16string titleText() const override { return title; }

    std::u16string title;
    std::u16string buttonLabel;
    SweptPanel panel;
    int32_t gameType = 0;
    CLIGameInstance* clientGame = nullptr;
    WFMenuButton* playButton = nullptr;  // children: the tree owns them
    WFTextBox* description = nullptr;
    WFPicture* picture = nullptr;
    WFLabel* playersLabel = nullptr;
    WFComboBox* playersCombo = nullptr;
    WFLabel* difficultyLabel = nullptr;
    WFComboBox* difficultyCombo = nullptr;
    WFLabel* durationLabel = nullptr;
    WFComboBox* durationCombo = nullptr;

private:
    void focusPlay();
    void showOptionControls(bool shown);
};
