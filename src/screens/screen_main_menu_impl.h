// WFScreenMainMenuImpl: the title screen. It shows the background picture, the logo, the
// version and two drifting clouds, a menu on the left whose entries open one panel at a time
// on the right (play now, choose game, options, login), plays the menu music while current,
// and starts single-player games from its panels. It also carries out the login panel's
// internet requests, following each with a progress box until the lobby screen takes over.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "screens/net_login_dlg.h"
#include "screens/screen_main_menu.h"
#include "ui/ui_quad_manager.h"

class ChooseGameDlg;
class MessageDlg;
class NetLoginDlg;
class OptionsDlg;
class PlayNowDlg;
class WFLabel;
class WFMenu;
class WFPicture;

class WFScreenMainMenuImpl : public WFScreenMainMenu, public NetLoginRequests {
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
    // The screen itself takes no keys: a box closing hands the focus back here, and it goes on
    // to the menu, where entering the screen puts it.
    void onFocusGained() override;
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

    // The internet connection control (main_menu_connection.cpp): the login dialog's
    // requests, the session's events the screen manager forwards, the progress box's Cancel.
    void login(const std::u16string& userName, const std::u16string& password) override;
    void createAccount(const std::u16string& userName, const std::u16string& password,
                       const std::u16string& email) override;
    void requestPasswordReminder(const std::u16string& email) override;
    void enterLobby(int32_t lobbyId) override;
    void onLobbyList() override;
    // Window thread only: the application hands the worker's look-up notice over.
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
    void onCancelNetRequest();
    void onAccountCreatedOk();
    void onReminderSentOk();
    void showLobbyScreen();
    static std::u16string getResolvingText(const std::u16string& hostName);
    static std::u16string getConnectingText(const std::u16string& address);
    static std::u16string getReminderSendingText(const std::u16string& address);
    void placeOptionsCharacter() override;

    WFMenu* menu = nullptr;  // children: the tree owns them
    WFPicture* logo = nullptr;
    WFLabel* versionLabel = nullptr;
    PlayNowDlg* playNowDlg = nullptr;
    ChooseGameDlg* chooseGameDlg = nullptr;
    OptionsDlg* optionsDlg = nullptr;
    NetLoginDlg* loginDlg = nullptr;
    MessageDlg* progressBox = nullptr;
    UIQuadManager cloud1;
    UIQuadManager cloud2;
    float cloud1X = 5, cloud1Y = 45;
    float cloud2X = 500, cloud2Y = 125;
    int32_t selection = kNone;
    int32_t chooseGameIndex = 0;
    // The internet request under way (0 none, 1 log-in, 2 logged in at the master server,
    // 3 entering a lobby, 4 in a lobby, 5 account creation, 6 password reminder).
    int32_t pendingRequest = 0;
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
    // The progress box: shown empty, given a text, hidden.
    void showProgressBox();
    void setProgressText(const std::u16string& message);
    void hideProgressBox();
    // A box over the main menu or over the login dialog, titled and filled from language keys.
    void showBox(WFControl* parent, const std::u16string& title, const std::u16string& message,
                 int32_t kind, WFCallback* okCallback = nullptr);
    void showBoxOverLogin(const std::u16string& title, const std::u16string& message);
    void showConnectionFailedBox();
    void forgetDisconnectReason();

    std::thread::id windowThread_ = std::this_thread::get_id();
};
