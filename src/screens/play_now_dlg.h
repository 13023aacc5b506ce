// PlayNowDlg: the main menu's panel that starts a single-player game at once, in one of two
// modes: against computer opponents (mode 1) or alone (any other mode). It shows the mode's
// title, description and picture and a Play button, sweeps open from its left edge, and on
// Play hides itself and calls the main menu back for the mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screens/swept_panel.h"
#include "ui/control.h"

class WFMenuButton;
class WFPicture;
class WFTextBox;

class PlayNowDlg : public WFControl {
public:
    static constexpr int32_t kLeft = 324;
    static constexpr int32_t kTop = 200;
    static constexpr int32_t kBottom = 500;
    static constexpr int32_t kRightMargin = 20;  // from the back buffer's width
    static constexpr uint32_t kDescriptionColour = 0xff105e7du;
    static constexpr int32_t kWithOpponents = 1;

    explicit PlayNowDlg(const std::u16string& title);
    ~PlayNowDlg() override;

    // The mode's title, description, picture and picture rectangle.
    void setMode(int32_t newMode);
    void startOpening();
    // The dialog owns the callbacks; each setter deletes the one it replaces.
    void setQuilvarineCallback(WFCallback* callback);
    void setSolitaireCallback(WFCallback* callback);
    void onPlay();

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
    std::unique_ptr<WFCallback> quilvarineCallback;
    std::unique_ptr<WFCallback> solitaireCallback;
    WFMenuButton* playButton = nullptr;  // children: the tree owns them
    WFPicture* picture = nullptr;
    WFTextBox* description = nullptr;
    int32_t mode = kWithOpponents;

private:
    void placePicture();
};
