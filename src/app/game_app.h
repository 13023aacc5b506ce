// GameApp: the one application object over the framework. It builds the game's application
// level in a fixed order (card back, network session, window title, depth and stencil, window
// size, music variant, the master-server worker, the chat word list), owns the particles, the
// camera, the session and the root of the control tree (the screen manager), runs their device
// objects through the framework's life cycle, advances the clock and the loading screen each
// frame, draws, handles the function keys and routes the mouse and keys to the control tree as
// its ControlHost. It makes the screens' network requests and carries the session's and the
// client game's events to the screen manager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/chat_flood_limit.h"
#include "app/d3d_application.h"
#include "app/game_script_world.h"
#include "app/loading_screen.h"
#include "app/master_server_worker.h"
#include "app/screen_host.h"
#include "app/screen_manager.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "net/session/session_app.h"
#include "platform/gfx/matrix.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"
#include "ui/input_router.h"

class CLINetSession;

class GameApp : public CD3DApplication,
                public InputRouter,
                public ClientHost,
                public ScreenHost,
                public WFSessionApp,
                public ScriptWorldHost {
public:
    // Makes the root of the control tree; OneTimeSceneInit calls it once. Without one the
    // application runs with no control tree (the loading screen, then its footer).
    using ScreenManagerFactory = std::function<std::unique_ptr<WFScreenManager>()>;
    static constexpr int32_t kMasterServerPort = 25941;

    GameApp();
    ~GameApp() override;

    // Before Create.
    void setScreenManagerFactory(ScreenManagerFactory factory) { factory_ = std::move(factory); }

    void pause() override;
    void resume() override;
    // The normal way out: saves the placement, stops the music and closes the window.
    void requestQuit() override;
    // The software cursor and the full-screen mouse in full screen.
    bool usesDirectInputMouse() override { return !isWindowed() || showCursorWhenFullscreen; }

    // The screenshot the next frame saves (F11).
    void requestScreenshot() { screenshotRequested = true; }
    // What an input script sees (QUILVARINE_SCRIPT); null when no script is named.
    GameScriptWorld* scriptWorld() const { return scriptWorld_.get(); }

    // ScriptWorldHost.
    CLIGameInstance* scriptGame() override { return clientGame.get(); }
    WFScreenManager* scriptScreens() override { return screenManager.get(); }
    WFControl* scriptModalTop() override { return modalTop(); }
    bool scriptProject(const qv::Vec3& point, int32_t& x, int32_t& y) override;
    int32_t scriptWidth() override;
    int32_t scriptHeight() override;
    bool scriptReady() override { return readyForPlay() && uiReady; }
    double scriptClock() override;
    // Saved as PNG at the end of the next frame drawn.
    void scriptScreenshot(const std::string& path) override { scriptShotPath_ = path; }
    const qv::gfx::Matrix4& projectionMatrix() const { return projection; }
    // The grooves come from the audio manager, which plays the variant it is given.
    void toggleMusicVariant() override;
    int32_t getMusicVariant() const { return musicVariant; }
    void getCardBackTexture(std::u16string& name) const { name = cardBackTexture; }
    // The control tree may be drawn (set by the start screen).
    void setUiReady(bool ready) { uiReady = ready; }
    // Gives the screen manager the drawing area: the client area windowed, the back buffer in
    // full screen (inclusive right and bottom edges).
    void updateRootBounds();
    WFScreenManager* getScreenManager() const { return screenManager.get(); }
    CLINetSession* session() const { return netSession.get(); }
    MasterServerWorker& masterServerWorker() { return *worker_; }
    const std::vector<std::u16string>& getChatWordList() const { return chatWordList; }
    int32_t loadingScreenState() const { return loadingState; }
    bool readyForPlay() const override {
        return CD3DApplication::readyForPlay() && loadingState == LoadingScreen::kDone;
    }
    bool gameInPlay() const override;

    // Network requests and services (game_app_network.cpp). Every request fills the session's
    // log-in fields, chooses the connect mode and wakes the worker for the master server's
    // address; the frame update connects once it is there.
    void login(const std::u16string& userName, const std::u16string& password);
    void createAccount(const std::u16string& userName, const std::u16string& password,
                       const std::u16string& email);
    void requestPasswordReminder(const std::u16string& email);
    // False, with nothing done, when the main menu's request was cancelled or another screen
    // is effective; otherwise connects straight to the lobby server.
    bool enterLobby(const std::u16string& address, int32_t port);
    // True without a control tree: nobody follows the request.
    bool isNetRequestCancelled();
    bool hasServerAnswered();
    void requestMasterServerIP() { worker_->requestAddress(); }
    void connectToMasterServer();
    int32_t getConnectMode() const { return connectMode; }
    // The master server's port; tests point it at a local peer.
    void setMasterServerPort(int32_t port) { masterServerPort_ = port; }
    // The game screen's quit, and the quit to the update page (the setting "updatePageAddress"
    // plus the program version).
    void exitGame();
    void openUpdatePage();
    static std::u16string updatePageAddress();
    void setCardBackTexture(const std::u16string& name);
    // The flood limit on the program clock: false means the line is not sent.
    bool allowChatMessage() override;
    void placeOptionsCharacter();
    int32_t getMaxPlayerValue();
    // The last log-in reply with the lobby servers; none before the first.
    CMNLoginReplyMsg* lobbyList() const { return lobbyListMessage.get(); }

    // WFSessionApp: the session's events, each handed on to the screen manager. Window thread
    // only; a call from another thread is refused with a log line, except the host-name notice
    // that the worker's look-up gives, which waits for the next frame.
    void onConnectStarted(const std::u16string& hostName) override;
    void onConnectProgress(const std::u16string& address) override;
    void onConnected() override;
    // A failed master-server connection (14: the worker found no address).
    void onConnectionFailed(int32_t code) override;
    void onDisconnected(int32_t code) override;
    void filterChatText(std::u16string& text) override;
    void onChatLine(int32_t index, int32_t channel) override;
    bool onGameRemoved(CMNGameRemovedMsg* message) override;
    bool onGameAnnounced(CMNGameAnnouncedMsg* message) override;
    bool onGameJoinedBroadcast(CMNGameJoinedMsg* message) override;
    void onNetGameStarting() override;
    void onActiveGameInfo(CMNGameStartedMsg* message) override;
    bool onLobbyList(CMNLoginReplyMsg* message) override;
    bool onLobbyState(CMNLobbyContentsMsg* message) override;
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) override;
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) override;
    void onAccountCreationResult(int32_t code) override;
    bool onGamePlayerStateChanged(CMNPlayerStateMsg* message) override;
    void onAccountCreationDone() override;
    void onStartGameResult() override;
    void onJoinGameResult() override;
    void onPasswordReminderResult(int32_t code) override;
    void onPlayerWantsRestart(int32_t playerId) override;
    void onPlayerRestartLoading(int32_t playerId) override;
    void onPlayerRestartReady(int32_t playerId) override;
    void showGameScreen() override;
    void setDisconnectReason(int32_t reason) override;

    // The game screen's button states the client game sets.
    bool setRedoEnabled(bool on);
    void setGamePaused(bool paused);
    void setChatButtonState(bool state);
    void setTutorialButtonState(bool state);
    void showHintButton(bool shown);
    void showUndoButton(bool shown);
    void setGameScreenRestartFlag(bool flag);

    // ControlHost: the platform side of the routing.
    void getCursorPosition(WFPoint& point) override;
    void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) override;
    bool isShiftDown() const override { return CD3DApplication::isShiftDown(); }
    bool isControlDown() const override { return CD3DApplication::isControlDown(); }
    void copyToClipboard(const std::u16string& text) override;
    bool pasteFromClipboard(std::u16string& text) override;
    void useArrowCursor() override;
    void useTextCursor() override;
    void playSound(int32_t soundId) override;
    uint32_t backBufferWidth() const override { return backBufferDesc.width; }
    uint32_t backBufferHeight() const override { return backBufferDesc.height; }

    // ClientHost: what the client game asks of the application (game_app_client.cpp).
    std::u16string getCardBackTexture() override { return cardBackTexture; }
    CD3DFont* getGdiFont() override { return largeFont.get(); }
    int32_t getBackBufferWidth() override { return static_cast<int32_t>(backBufferDesc.width); }
    int32_t getBackBufferHeight() override { return static_cast<int32_t>(backBufferDesc.height); }
    double getDoubleClickSeconds() override;
    void playMusic(int32_t musicId, int32_t repeats, int32_t boundary) override;
    void stopAllMusic() override;
    int32_t getGrooveId(int32_t level) override;
    int32_t getCurrentMusic() override;
    void setVelocityLevel(int32_t gameType, int32_t level) override;
    void setMusicTempo(float factor) override;
    bool isSessionLoggedIn() override;
    int32_t getOwnPlayerId() override;
    // The game screen's notices and prompts (game_app_network.cpp): nothing shows them
    // before the screens exist.
    void onGameLoadStarted() override;
    void onGameLoadFinished() override;
    void setUndoEnabled(bool on) override;
    void setHintEnabled(bool on) override;
    void hideThinkingPrompt() override;
    void onHintSearchFinished(bool found) override;
    void showHighScoreEntry() override;
    void hideHighScoreEntry() override;
    void showLessonButtonPrompt(double seconds) override;
    void hideLessonPrompt() override;
    void setLessonPanelAtTop(bool high) override;
    CD3DFont* getSmallFont() override { return smallBoldFont.get(); }
    // A finished series leaves the table: the screens go back.
    void goBack() override;

    // ScreenHost: what the screens ask of the application.
    void setScreensReady(bool ready) override { setUiReady(ready); }
    bool statsOverlayShown() const override { return statsOverlay; }
    std::u16string frameStatsText() const override { return frameStats(); }
    CMNGameInstance* getClientGame() override { return clientGame.get(); }
    // The disconnect row of the screen manager; it can run inside the transport's pump while
    // a table is being laid out, which is waited for first, as the game screen's onLeave does.
    void clearClientGame() override;
    // The options dialog's view of the application (game_app_options.cpp; the card back's
    // setter, with the network forwarders, also answers it).
    ParticleManager* getParticleManager() override { return &particles; }
    bool isWindowed() const override { return CD3DApplication::isWindowed(); }
    void getWindowOuterSize(int32_t& width, int32_t& height) override;
    void setFullscreenChosen(bool chosen) override { keepSizeOnRestore = chosen; }
    bool isFullscreenChosen() const override { return keepSizeOnRestore; }
    void readScreenSize() override { CD3DApplication::readScreenSize(); }
    bool isScreenAtLeast1024x768() const override {
        return CD3DApplication::isScreenAtLeast1024x768();
    }
    void saveWindowPlacement() override { CD3DApplication::saveWindowPlacement(); }
    int32_t ToggleFullscreen() override { return CD3DApplication::ToggleFullscreen(); }

    ParticleManager particles;
    CameraController camera;
    // After the camera and the particles: the game links both and goes first.
    std::unique_ptr<CLIGameInstance> clientGame;

protected:
    int32_t ConfirmDevice(const qv::gfx::DeviceCaps& caps, uint32_t behavior,
                          qv::gfx::Format format) override;
    int32_t OneTimeSceneInit() override;
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t FrameMove() override;
    int32_t Render() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    int32_t FinalCleanup() override;
    // Before the device goes on a close: the client game's shut-down.
    void stopDeviceUsers() override;
    void onActivate() override;
    void onDeactivate() override { routeDeactivate(); }
    void onLeftButtonDown() override { routeLeftButtonDown(); }
    void onLeftButtonUp() override { routeLeftButtonUp(); }
    void onRightButtonDown() override { routeRightButtonDown(); }
    void onRightButtonUp() override { routeRightButtonUp(); }
    void onMiddleButtonDown() override { routeMiddleButtonDown(); }
    void onMiddleButtonUp() override { routeMiddleButtonUp(); }
    void onMouseWheel(int32_t amount) override { routeMouseWheel(amount); }
    void onCaptureChanged() override {}
    void onKey(uint32_t code, bool isChar) override;
    void onMouseMove() override { routeMouseMove(); }
    void onRunEnd() override;

    // InputRouter's platform.
    uint32_t clockMilliseconds() override;
    uint32_t doubleClickInterval() override;
    void captureSystemMouse() override { CD3DApplication::captureSystemMouse(true); }
    void releaseSystemMouse() override { CD3DApplication::captureSystemMouse(false); }
    bool routingSuspended() override { return isLoading(); }
    void placeSoftwareCursor(const WFPoint& point) override;

    // The worker's hand-over, once a frame: the host-name notice, then the address to connect
    // to or the failed look-up.
    void takeWorkerResults();
    // Waits for a table layout under way, before its device objects are dropped.
    void settleTableLayout();
    // Stops the table-loading thread (a layout under way finishes), empties the table and
    // makes the client game forget the session and the device. Once.
    void shutDownClientGame();
    // Whether the caller runs on the window thread; logs and answers false otherwise.
    bool onWindowThread(const char16_t* origin) const;

    // One frame of the loading screen, its quads copied to the device where they changed.
    void stepLoadingScreen();
    // Whether the screen manager's effective screen is the game screen.
    bool showingGameScreen();

    qv::gfx::Matrix4 projection = qv::gfx::Matrix4::identity();
    bool uiReady = false;
    std::unique_ptr<CLINetSession> netSession;
    float lastFrameTime = 0;     // the previous frame's clock, single precision
    double fixedFrameStep_ = 0;  // QUILVARINE_FIXED_STEP: seconds a frame, 0 for the real clock
    std::unique_ptr<WFScreenManager> screenManager;
    bool screenshotRequested = false;
    bool statsOverlay = false;
    std::u16string cardBackTexture;
    int32_t musicVariant = 0;
    int32_t connectMode = 0;
    std::vector<std::u16string> chatWordList;
    std::unique_ptr<CMNLoginReplyMsg> lobbyListMessage;

private:
    ScreenManagerFactory factory_;
    std::unique_ptr<GameScriptWorld> scriptWorld_;
    std::string scriptShotPath_;
    std::unique_ptr<MasterServerWorker> worker_;
    std::unique_ptr<LoadingScreen> loadingScreen_;
    // QUILVARINE_LOADING_SHOTS=<folder>: a screenshot at the first frame of each loading state.
    std::string loadingShotFolder_;
    int32_t lastShotState_ = -1;
    WFPoint lastCursor_{-1, -1};  // the full-screen cursor at the previous frame
    std::thread::id windowThread_ = std::this_thread::get_id();  // the constructing thread
    int32_t masterServerPort_ = kMasterServerPort;
    ChatFloodLimit chatFlood_;
    bool clientGameShutDown_ = false;
    // The worker's host-name notice, waiting for the window thread.
    std::mutex connectNoticeLock_;
    bool connectNoticePending_ = false;
    std::u16string connectNoticeHost_;
};

// The one application object, valid while the entry function runs it.
extern GameApp* gGameApp;
