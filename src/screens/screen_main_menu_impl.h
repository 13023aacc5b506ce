// WFScreenMainMenuImpl: the title screen. It shows the background picture, the logo, the
// version and two drifting clouds, a menu on the left whose entries open one panel at a time
// on the right (play now, choose game, options, login), plays the menu music while current,
// and starts single-player games from its panels. The internet requests of the login panel
// are carried out here too once that panel exists.
#pragma once

#include <cstdint>
#include <string>

#include "screens/screen_main_menu.h"
#include "ui/ui_quad_manager.h"

class ChooseGameDlg;
class OptionsDlg;
class PlayNowDlg;
class WFLabel;
class WFMenu;
class WFPicture;

class WFScreenMainMenuImpl : public WFScreenMainMenu {
public:
    // The panel that is open, by the entry that opened it.
    enum Selection : int32_t {
        kNone = 0,
        kPlayQuilvarine = 1,
        kPlaySolitaire = 2,
        kChooseGame = 3,
        kKlondike = 4,
        kGolf = 5,
        kThirteen = 6,
        kFreecell = 7,
        kRuvodAdad = 8,
        kInternetGame = 9,
        kOptions = 10,
    };
    static constexpr int32_t kMenuView = 8;
    static constexpr int32_t kMenuMusic = 37;
    static constexpr float kCloud1Speed = 0.09f;  // pixels per second
    static constexpr float kCloud2Speed = 0.22f;

    WFScreenMainMenuImpl();
    ~WFScreenMainMenuImpl() override;

    void onKey(int32_t code, bool isChar) override;
    void onAppActivate() override;
    void frameMove(float seconds) override;
    void render() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override;
    void deleteDeviceObjects() override;
    void oneTimeInit() override;
    void onEnter() override;

    // The menu's entries.
    void onPlayQuilvarine();
    void onPlaySolitaire();
    void onChooseGame();
    void onChooseKlondike();
    void onChooseGolf();
    void onChoose13InMiddle();
    void onChooseFreecell();
    void onChooseSpeedFrog();
    void onInternetGame();
    void onOptions();
    void onExit();
    // The play-now panel's Play in mode 1 (three players) and in any other mode (alone).
    void startGameWithOpponents();
    void startSolitaireGame();

    // What the screen manager forwards. The internet connection control is not built yet:
    // these keep the flags it reads and log the events.
    void onLobbyList() override;
    void onConnectStarted(const std::u16string& hostName) override;
    void onConnectProgress(const std::u16string& address) override;
    bool isNetRequestCancelled() override { return requestCancelled; }
    void onConnected() override;
    void onConnectFailed(int32_t code) override;
    bool hasServerAnswered() override { return serverAnswered; }
    void onAccountCreationResult(int32_t code) override;
    void onPasswordReminderResult(int32_t code) override;
    void onDisconnected(int32_t code) override;
    void setPendingDisconnect(int32_t code) override;
    void placeOptionsCharacter() override;

    WFMenu* menu = nullptr;  // children: the tree owns them
    WFPicture* logo = nullptr;
    WFLabel* versionLabel = nullptr;
    PlayNowDlg* playNowDlg = nullptr;
    ChooseGameDlg* chooseGameDlg = nullptr;
    OptionsDlg* optionsDlg = nullptr;
    // The login panel comes with its own dialog; until then this slot stays empty and its
    // entry only sets `selection` and closes the other panels.
    WFControl* loginDlg = nullptr;
    UIQuadManager cloud1;
    UIQuadManager cloud2;
    float cloud1X = 5, cloud1Y = 45;
    float cloud2X = 500, cloud2Y = 125;
    int32_t selection = kNone;
    int32_t chooseGameIndex = 0;
    bool serverAnswered = false;
    bool requestCancelled = false;
    bool disconnectPending = false;
    int32_t storedDisconnectCode = 0;

protected:
    // Starts the options panel's opening sweep.
    virtual void startOptionsOpening();

private:
    void chooseVariant(int32_t gameType, int32_t variantSelection);
    void startSinglePlayer(int32_t players);
    void playMenuMusic();
    void logSelection() const;
};
