// WFScreenManagerImpl: the root of the control tree. It creates the four screens once, keeps
// one current, switches between them with short fades while it holds back all input, draws the
// statistics overlay on top, and passes every network, session and client-game event to the
// screen that is current or about to become current. The main menu, the internet lobby and the
// game screen come from factories; a screen whose factory is unset leaves its slot empty, and
// an empty slot is never effective, so its events are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/screen_manager.h"
#include "screens/screen_game.h"
#include "screens/screen_internet_menu.h"
#include "screens/screen_main_menu.h"
#include "screens/screen_start.h"
#include "ui/ui_fader.h"

class CMNGameInstance;
class ScreenHost;

struct ScreenFactories {
    std::function<std::unique_ptr<WFScreenMainMenu>()> mainMenu;
    std::function<std::unique_ptr<WFScreenInternetMenu>()> internetMenu;
    std::function<std::unique_ptr<WFScreenGame>()> game;
};

class WFScreenManagerImpl : public WFScreenManager {
public:
    enum TransitionState : int32_t { kIdle = 0, kRequested = 1, kFadingIn = 2 };
    enum TransitionKind : int32_t { kImmediate = 0, kThroughBlack = 3, kFromWhite = 4 };
    static constexpr float kBlackFadeSeconds = 0.1f;
    static constexpr float kWhiteFadeSeconds = 0.5f;
    static constexpr uint32_t kStatsColour = 0xFFFFFF00;  // opaque yellow
    static constexpr int32_t kStatsX = 5;
    static constexpr int32_t kStatsY = 5;

    explicit WFScreenManagerImpl(ScreenFactories factories = {});

    // Before oneTimeInitTree.
    void setClientGame(CMNGameInstance* game) { clientGame_ = game; }
    void setParticleManager(ParticleManager* particles) override { particles_ = particles; }
    void setSession(CLINetSession* session) override { session_ = session; }

    // Switching.
    void showScreen(WFScreen* screen, bool backLink);
    void showMainMenu(bool backLink) { showScreen(mainMenu_, backLink); }
    void showInternetMenu(bool backLink) { showScreen(internetMenu_, backLink); }
    void showGameScreen(bool backLink) override { showScreen(game_, backLink); }
    void goBack();
    void startTransition(bool backLink);
    // Calls off a switch that has been asked for but not made: the current screen stays.
    void cancelTransition();
    void updateTransition(float seconds);
    void renderOverlay();

    WFScreen* effectiveScreen() override;
    WFScreen* gameScreen() override { return game_; }
    WFScreen* currentScreen() const { return current_; }
    const char* screenName() override;
    WFScreenStart* startScreen() const { return start_; }
    WFScreenMainMenu* mainMenu() const { return mainMenu_; }
    WFScreenInternetMenu* internetMenu() const { return internetMenu_; }
    int32_t transitionState() const { return state_; }
    int32_t transitionKind() const { return kind_; }
    int32_t disconnectReason() const { return disconnectReason_; }
    void clearDisconnectReason() { disconnectReason_ = 0; }
    UIFader& fader() override { return fader_; }

    // The tree.
    void oneTimeInit() override { createScreens(); }
    void onRectChanged() override;
    void initDeviceObjects() override;
    void restoreDeviceObjects() override;
    void invalidateDeviceObjects() override {}
    void deleteDeviceObjects() override;
    void frameMove(float seconds) override;
    void renderAfterChildren() override { renderOverlay(); }
    void onAppActivate() override;
    void onAppDeactivate() override;
    void pauseScreen() override;
    void resumeScreen() override;
    void placeOptionsCharacter() override;
    void onStatsOverlayToggled() override;

    // The forwarding rows.
    void onLobbyList(CMNLoginReplyMsg* message) override;
    bool onGameAnnounced(CMNGameAnnouncedMsg* message) override;
    bool onGameJoinedBroadcast(CMNGameJoinedMsg* message) override;
    bool onLobbyState(CMNLobbyContentsMsg* message) override;
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) override;
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) override;
    bool onGameRemoved(CMNGameRemovedMsg* message) override;
    bool onActiveGameInfo(CMNGameStartedMsg* message) override;
    bool onGamePlayerStateChanged(CMNPlayerStateMsg* message) override;
    void onStartGameResult() override;
    void onJoinGameResult() override;
    void onChatLine(int32_t lineIndex, int32_t channel) override;
    void onNetGameStarting() override;
    void onConnectStarted(const std::u16string& hostName) override;
    void onConnectProgress(const std::u16string& address) override;
    bool isNetRequestCancelled() override;
    void onConnected() override;
    void onConnectFailed(int32_t code) override;
    bool hasServerAnswered() override;
    void onAccountCreationResult(int32_t code) override;
    void onPasswordReminderResult(int32_t code) override;
    void onDisconnectNotice() override;
    void setDisconnectReason(int32_t code) override;
    void onDisconnected(int32_t code) override;
    void showHighScoreEntry() override;
    void hideHighScoreEntry() override;
    void setUndoEnabled(bool enabled) override;
    void setHintEnabled(bool enabled) override;
    void showUndoButton(bool shown) override;
    void showHintButton(bool shown) override;
    void setRedoEnabled(bool) override {}
    void setGamePaused(bool paused) override;
    void setChatButtonState(bool state) override;
    void setTutorialButtonState(bool state) override;
    void hideThinkingPrompt() override;
    void onHintSearchFinished(bool found) override;
    void showLessonButtonPrompt(double seconds) override;
    void hideLessonPrompt() override;
    void setLessonPanelLeft(bool left) override;
    void setGameScreenRestartFlag(bool flag) override;
    void onGameLoadStarted() override;
    void onGameLoadFinished() override;

    // Makes, in the order they came, the calls other threads handed over; the manager's update
    // starts with it.
    void runHandedOffCalls();

    // Before oneTimeInitTree: the program opens at the table. The first switch after loading
    // goes to the game screen, with the main menu as its way back; `setUp` starts the game
    // just before the game screen is entered.
    void openAtTable(std::function<void()> setUp) { tableSetUp_ = std::move(setUp); }

private:
    void createScreens();
    void switchScreen();
    template <typename T>
    T* addScreen(std::unique_ptr<T> screen, bool enabledAtStart);
    // The lobby or the main menu when it is the effective screen, else null.
    WFScreenInternetMenu* effectiveLobby();
    WFScreenMainMenu* effectiveMainMenu();
    WFScreenGame* effectiveGame();
    ScreenHost* host() const;
    // The switches and the forwarding rows belong to the window thread (the thread that made
    // the manager). Called from another thread, a row that returns nothing is queued for the
    // window thread's next update: handOff then answers true and the caller returns at once.
    bool handOff(std::function<void()> call);
    // A row with an answer cannot wait for the window thread; called from another thread it is
    // dropped with a log line (true) and answers as for a screen that is not effective.
    bool droppedOffWindowThread(const char16_t* operation);
    // A query from another thread is logged once, as it would race the tree.
    void checkWindowThread(const char16_t* operation);

    ScreenFactories factories_;
    CMNGameInstance* clientGame_ = nullptr;
    ParticleManager* particles_ = nullptr;
    CLINetSession* session_ = nullptr;
    UIFader fader_;
    int32_t state_ = kIdle;
    bool backLink_ = true;
    bool disconnectNotice_ = false;
    WFScreen* current_ = nullptr;
    WFScreenStart* start_ = nullptr;
    WFScreenMainMenu* mainMenu_ = nullptr;
    WFScreenInternetMenu* internetMenu_ = nullptr;
    WFScreenGame* game_ = nullptr;
    int32_t kind_ = kImmediate;
    bool fadeOutFirst_ = false;
    int32_t disconnectReason_ = 0;
    std::thread::id windowThread_;
    bool threadReported_ = false;
    std::mutex handOffLock_;
    std::vector<std::function<void()>> handedOff_;
    std::function<void()> tableSetUp_;
};
