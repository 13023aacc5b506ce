// The application object's network requests, its forwarders of session and client-game events
// to the screen manager, the chat services, and the quits and card back the screens ask for.
#include "app/chat_words.h"
#include "app/game_app.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "platform/window/desktop.h"
#include "resources/audio_manager.h"

namespace {

// Connection failures retried on the second master server.
constexpr int32_t kNoResponse = 1;
constexpr int32_t kTimedOut = 2;
// Reported by takeWorkerResults when the worker's look-up fails; onConnectionFailed never retries
// it.
constexpr int32_t kNoAddressFound = 14;
constexpr const char16_t* kDefaultUpdatePage = u"https://www.quilvarine.example/update";

bool isWebAddress(const std::u16string& address) {
    return address.rfind(u"https://", 0) == 0 || address.rfind(u"http://", 0) == 0;
}

}  // namespace

// True only when called from the thread recorded in windowThread_. Any other caller is logged with
// origin and refused, so every forwarder below does nothing off that thread.
bool GameApp::onWindowThread(const char16_t* origin) const {
    if (std::this_thread::get_id() == windowThread_) {
        return true;
    }
    gLog.log(1, u"GameApp::%s--> called off the window thread; refused", origin);
    return false;
}

// Hands on what the master-server worker left for this thread: first a connect notice posted by
// onConnectStarted from another thread, then an address that is ready or a look-up that failed.
// The flag and host are read and cleared under connectNoticeLock_, and the host is swapped out so
// each notice is handed on once. onConnectStarted is called only after the lock is released.
void GameApp::takeWorkerResults() {
    bool notice = false;
    std::u16string host;
    {
        std::lock_guard guard(connectNoticeLock_);
        notice = connectNoticePending_;
        connectNoticePending_ = false;
        host.swap(connectNoticeHost_);
    }
    if (notice) {
        onConnectStarted(host);
    }
    // A ready address is taken before a failed look-up is checked. A failed look-up is reported as
    // kNoAddressFound, which onConnectionFailed does not retry.
    if (worker_->takeAddressReady()) {
        connectToMasterServer();
    } else if (worker_->takeLookupFailed()) {
        onConnectionFailed(kNoAddressFound);
    }
}

// Stores the credentials on the session and records the login mode in connectMode.
// connectToMasterServer uses that mode once takeWorkerResults sees an address. Unlike the other
// two requests, this one does not call initClient here.
void GameApp::login(const std::u16string& userName, const std::u16string& password) {
    netSession->userName = userName;
    netSession->password = password;
    netSession->email.clear();
    netSession->furtherText = userName;
    connectMode = CMNLoginMsg::kModeLogin;
    requestMasterServerIP();
}

void GameApp::createAccount(const std::u16string& userName, const std::u16string& password,
                            const std::u16string& email) {
    // Account creation also sends the e-mail address, and furtherText carries the user name as it
    // does in login.
    netSession->initClient();
    netSession->userName = userName;
    netSession->password = password;
    netSession->email = email;
    netSession->furtherText = userName;
    connectMode = CMNLoginMsg::kModeCreateAccount;
    requestMasterServerIP();
}

// Only the e-mail address is sent. The name, password and further text are cleared so that nothing
// from an earlier login goes along with it.
void GameApp::requestPasswordReminder(const std::u16string& email) {
    netSession->initClient();
    netSession->userName.clear();
    netSession->password.clear();
    netSession->furtherText.clear();
    netSession->email = email;
    connectMode = CMNLoginMsg::kModePasswordReminder;
    requestMasterServerIP();
}

bool GameApp::enterLobby(const std::u16string& address, int32_t port) {
    // A cancelled request, or having no screen manager at all, stops the lobby connection before
    // the session is reset.
    if (isNetRequestCancelled()) {
        gLog.log(1, u"GameApp::enterLobby--> the request was cancelled; not connecting");
        return false;
    }
    netSession->initClient();
    if (clientGame) {
        clientGame->resetToLobby();
    }
    netSession->connectToServer(CMNLoginMsg::kModeEnterLobby, address, port);
    return true;
}

bool GameApp::isNetRequestCancelled() {
    // Without a screen manager, every network request counts as cancelled.
    return !screenManager || screenManager->isNetRequestCancelled();
}

bool GameApp::hasServerAnswered() {
    // Without a screen manager, the server counts as not having answered, so onConnectionFailed
    // takes its retry path.
    return screenManager && screenManager->hasServerAnswered();
}

void GameApp::connectToMasterServer() {
    // Connects with the address the worker resolved, the port in masterServerPort_, and the mode
    // set by the last login, createAccount or requestPasswordReminder. A cancelled request still
    // resets the session but sends nothing.
    if (!netSession) {
        return;
    }
    netSession->initClient();
    if (!isNetRequestCancelled()) {
        netSession->connectToServer(connectMode, worker_->address(), masterServerPort_);
    }
}

void GameApp::onConnectionFailed(int32_t code) {
    if (!onWindowThread(u"onConnectionFailed")) {
        return;
    }
    // Once the server has answered, the failure goes straight to the screens: there is no retry,
    // and the cached address is kept.
    if (hasServerAnswered()) {
        screenManager->onConnectFailed(code);
        return;
    }
    // Removes the cached master-server address and its update time from the settings file, unless
    // the worker uses a fixed address.
    if (!worker_->fixedAddress()) {
        gConfig.setValue(u"masServerIP", MasterServerWorker::kNoAddress);
        gConfig.setValue(u"timeMSIPLastUpdated", u"0");
        gConfig.saveValue(u"masServerIP");
        gConfig.saveValue(u"timeMSIPLastUpdated");
    }
    // Only no response and a time-out are retried. With the server index at 1, a time-out moves it
    // to 2, records the failed address and asks the worker for another. A second time-out at index
    // 2 goes to the screens and resets the index to 1 with both addresses cleared. kNoAddressFound
    // goes to the screens at once.
    const bool retryable = code == kNoResponse || code == kTimedOut;
    if (retryable && worker_->serverIndex() < 2) {
        worker_->setServerIndex(worker_->serverIndex() + 1);
        worker_->setFailedAddress(worker_->address());
        worker_->setAddress(MasterServerWorker::kNoAddress);
        worker_->requestAddress();
        return;
    }
    if (screenManager) {
        screenManager->onConnectFailed(code);
    }
    if (retryable) {
        worker_->setServerIndex(1);
        worker_->setAddress(MasterServerWorker::kNoAddress);
        worker_->setFailedAddress(MasterServerWorker::kNoAddress);
    }
}

void GameApp::exitGame() {
    gAudioManager.stopAllMusic();
    gAudioManager.stopPerformance();
    requestQuit();
}

std::u16string GameApp::updatePageAddress() {
    // Appends the client version as the v parameter, using ? or & depending on whether the address
    // already has a query. For example, page?x=1 becomes page?x=1&v= followed by kVersion.
    std::u16string address = gConfig.getString(u"updatePageAddress", kDefaultUpdatePage);
    address += address.find(u'?') == std::u16string::npos ? u"?v=" : u"&v=";
    return address + CLINetSession::kVersion;
}

void GameApp::openUpdatePage() {
    const std::u16string address = updatePageAddress();
    // The address comes from the settings file: only a web address goes to the browser.
    if (isWebAddress(address)) {
        qv::openWebPage(address);
    } else {
        gLog.log(1, u"GameApp::openUpdatePage--> [%s] is not a web address; not opened", address);
    }
    // The quit is requested whether or not the page was opened.
    requestQuit();
}

void GameApp::setCardBackTexture(const std::u16string& name) {
    cardBackTexture = name;
    // The name is written to the settings held in memory under cbtexture; nothing here calls
    // saveValue.
    gConfig.setValue(u"cbtexture", name);
}

bool GameApp::allowChatMessage() {
    // Asks the flood counter whether a chat line may go out now, passing the shared current time.
    return chatFlood_.allow(gCurrentTime.load());
}

void GameApp::filterChatText(std::u16string& text) {
    ::filterChatText(chatWordList, text);
}

void GameApp::placeOptionsCharacter() {
    if (screenManager) {
        screenManager->placeOptionsCharacter();
    }
}

int32_t GameApp::getMaxPlayerValue() {
    // Returns 0 when no client game exists.
    return clientGame ? clientGame->getMaxFoundationCards() : 0;
}

// The session's events. Each reaches the screen manager, which hands it to the effective
// screen; without a control tree there is nobody to tell.

void GameApp::onConnectStarted(const std::u16string& hostName) {
    // Off the window thread, the notice is queued for takeWorkerResults rather than refused like
    // the other events. A second notice before the next take replaces the host of the first.
    if (std::this_thread::get_id() != windowThread_) {
        // The worker's blocking look-up announces itself; the next frame passes it on.
        std::lock_guard guard(connectNoticeLock_);
        connectNoticePending_ = true;
        connectNoticeHost_ = hostName;
        return;
    }
    if (screenManager) {
        screenManager->onConnectStarted(hostName);
    }
}

void GameApp::onConnectProgress(const std::u16string& address) {
    if (onWindowThread(u"onConnectProgress") && screenManager) {
        screenManager->onConnectProgress(address);
    }
}

void GameApp::onConnected() {
    if (onWindowThread(u"onConnected") && screenManager) {
        screenManager->onConnected();
    }
}

void GameApp::onDisconnected(int32_t code) {
    if (onWindowThread(u"onDisconnected") && screenManager) {
        screenManager->onDisconnected(code);
    }
}

void GameApp::onChatLine(int32_t index, int32_t channel) {
    if (onWindowThread(u"onChatLine") && screenManager) {
        screenManager->onChatLine(index, channel);
    }
}

namespace {

// A message forwarder's answer when nothing can take the message: the session deletes it.
bool dropMessage(const char16_t* origin) {
    gLog.log(1, u"GameApp::%s--> no control tree; the message is dropped", origin);
    return true;
}

}  // namespace

// Each message forwarder returns the screen manager's answer, which the session uses to decide
// whether to delete the message. Off the window thread, or without a control tree, the answer is
// true and the message is deleted.
bool GameApp::onGameRemoved(CMNGameRemovedMsg* message) {
    if (!onWindowThread(u"onGameRemoved") || !screenManager) {
        return dropMessage(u"onGameRemoved");
    }
    return screenManager->onGameRemoved(message);
}

bool GameApp::onGameAnnounced(CMNGameAnnouncedMsg* message) {
    if (!onWindowThread(u"onGameAnnounced") || !screenManager) {
        return dropMessage(u"onGameAnnounced");
    }
    return screenManager->onGameAnnounced(message);
}

bool GameApp::onGameJoinedBroadcast(CMNGameJoinedMsg* message) {
    if (!onWindowThread(u"onGameJoinedBroadcast") || !screenManager) {
        return dropMessage(u"onGameJoinedBroadcast");
    }
    return screenManager->onGameJoinedBroadcast(message);
}

void GameApp::onNetGameStarting() {
    if (onWindowThread(u"onNetGameStarting") && screenManager) {
        screenManager->onNetGameStarting();
    }
}

void GameApp::onActiveGameInfo(CMNGameStartedMsg* message) {
    // The session deletes this message whatever the screens answer.
    if (onWindowThread(u"onActiveGameInfo") && screenManager) {
        screenManager->onActiveGameInfo(message);
    }
}

bool GameApp::onLobbyList(CMNLoginReplyMsg* message) {
    // Off the window thread the session deletes the reply, and the lobby list kept from the
    // previous reply stays in place.
    if (!onWindowThread(u"onLobbyList")) {
        return true;
    }
    // Kept for the main menu's lobby page until the next reply replaces it.
    lobbyListMessage.reset(message);
    if (screenManager) {
        screenManager->onLobbyList(message);
    }
    // Returns false because lobbyListMessage now holds the message, so the session must not delete
    // it.
    return false;
}

bool GameApp::onLobbyState(CMNLobbyContentsMsg* message) {
    if (!onWindowThread(u"onLobbyState") || !screenManager) {
        return dropMessage(u"onLobbyState");
    }
    return screenManager->onLobbyState(message);
}

bool GameApp::onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) {
    if (!onWindowThread(u"onPlayerEnteredLobby") || !screenManager) {
        return dropMessage(u"onPlayerEnteredLobby");
    }
    return screenManager->onPlayerEnteredLobby(message);
}

bool GameApp::onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) {
    if (!onWindowThread(u"onPlayerLeftLobby") || !screenManager) {
        return dropMessage(u"onPlayerLeftLobby");
    }
    return screenManager->onPlayerLeftLobby(message);
}

bool GameApp::onGamePlayerStateChanged(CMNPlayerStateMsg* message) {
    if (!onWindowThread(u"onGamePlayerStateChanged") || !screenManager) {
        return dropMessage(u"onGamePlayerStateChanged");
    }
    return screenManager->onGamePlayerStateChanged(message);
}

void GameApp::onAccountCreationResult(int32_t code) {
    if (onWindowThread(u"onAccountCreationResult") && screenManager) {
        screenManager->onAccountCreationResult(code);
    }
}

void GameApp::onAccountCreationDone() {
    // The server closes the link next; that disconnect is reported as the account made.
    if (onWindowThread(u"onAccountCreationDone") && screenManager) {
        screenManager->onDisconnectNotice();
    }
}

void GameApp::onStartGameResult() {
    if (onWindowThread(u"onStartGameResult") && screenManager) {
        screenManager->onStartGameResult();
    }
}

void GameApp::onJoinGameResult() {
    if (onWindowThread(u"onJoinGameResult") && screenManager) {
        screenManager->onJoinGameResult();
    }
}

void GameApp::onPasswordReminderResult(int32_t code) {
    if (onWindowThread(u"onPasswordReminderResult") && screenManager) {
        screenManager->onPasswordReminderResult(code);
    }
}

// The restart flags go to the client game's roster of the networked game.
void GameApp::onPlayerWantsRestart(int32_t playerId) {
    // The roster flag is set only when a client game exists; without one, the restart notice is
    // lost.
    if (onWindowThread(u"onPlayerWantsRestart") && clientGame) {
        clientGame->setRosterFlagA(playerId);
    }
}

void GameApp::onPlayerRestartLoading(int32_t playerId) {
    if (onWindowThread(u"onPlayerRestartLoading") && clientGame) {
        clientGame->setRosterFlagB(playerId);
    }
}

void GameApp::onPlayerRestartReady(int32_t playerId) {
    if (onWindowThread(u"onPlayerRestartReady") && clientGame) {
        clientGame->setRosterFlagC(playerId);
    }
}

void GameApp::showGameScreen() {
    if (onWindowThread(u"showGameScreen") && screenManager) {
        screenManager->showGameScreen(true);
    }
}

void GameApp::setDisconnectReason(int32_t reason) {
    if (onWindowThread(u"setDisconnectReason") && screenManager) {
        screenManager->setDisconnectReason(reason);
    }
}

// The client game's notices and the game screen's buttons.

void GameApp::onGameLoadStarted() {
    if (onWindowThread(u"onGameLoadStarted") && screenManager) {
        screenManager->onGameLoadStarted();
    }
}

void GameApp::onGameLoadFinished() {
    // The client game hands the loading thread's notice over to the window thread first.
    if (onWindowThread(u"onGameLoadFinished") && screenManager) {
        screenManager->onGameLoadFinished();
    }
}

// The game-screen setters all follow one pattern: they forward only on the window thread and only
// when a screen manager exists. Off the thread, onWindowThread logs the call; with no screen
// manager, it is dropped silently.
void GameApp::setUndoEnabled(bool on) {
    if (onWindowThread(u"setUndoEnabled") && screenManager) {
        screenManager->setUndoEnabled(on);
    }
}

bool GameApp::setRedoEnabled(bool on) {
    if (onWindowThread(u"setRedoEnabled") && screenManager) {
        screenManager->setRedoEnabled(on);
    }
    // Returns the state that was asked for, whether or not it reached the screens.
    return on;
}

void GameApp::setHintEnabled(bool on) {
    if (onWindowThread(u"setHintEnabled") && screenManager) {
        screenManager->setHintEnabled(on);
    }
}

void GameApp::setGamePaused(bool paused) {
    if (onWindowThread(u"setGamePaused") && screenManager) {
        screenManager->setGamePaused(paused);
    }
}

void GameApp::setChatButtonState(bool state) {
    if (onWindowThread(u"setChatButtonState") && screenManager) {
        screenManager->setChatButtonState(state);
    }
}

void GameApp::setTutorialButtonState(bool state) {
    if (onWindowThread(u"setTutorialButtonState") && screenManager) {
        screenManager->setTutorialButtonState(state);
    }
}

void GameApp::showHintButton(bool shown) {
    if (onWindowThread(u"showHintButton") && screenManager) {
        screenManager->showHintButton(shown);
    }
}

void GameApp::showUndoButton(bool shown) {
    if (onWindowThread(u"showUndoButton") && screenManager) {
        screenManager->showUndoButton(shown);
    }
}

void GameApp::setGameScreenRestartFlag(bool flag) {
    if (onWindowThread(u"setGameScreenRestartFlag") && screenManager) {
        screenManager->setGameScreenRestartFlag(flag);
    }
}

void GameApp::hideThinkingPrompt() {
    if (onWindowThread(u"hideThinkingPrompt") && screenManager) {
        screenManager->hideThinkingPrompt();
    }
}

void GameApp::onHintSearchFinished(bool found) {
    if (onWindowThread(u"onHintSearchFinished") && screenManager) {
        screenManager->onHintSearchFinished(found);
    }
}

void GameApp::showHighScoreEntry() {
    if (onWindowThread(u"showHighScoreEntry") && screenManager) {
        screenManager->showHighScoreEntry();
    }
}

void GameApp::hideHighScoreEntry() {
    if (onWindowThread(u"hideHighScoreEntry") && screenManager) {
        screenManager->hideHighScoreEntry();
    }
}

void GameApp::showLessonButtonPrompt(double seconds) {
    if (onWindowThread(u"showLessonButtonPrompt") && screenManager) {
        screenManager->showLessonButtonPrompt(seconds);
    }
}

void GameApp::hideLessonPrompt() {
    if (onWindowThread(u"hideLessonPrompt") && screenManager) {
        screenManager->hideLessonPrompt();
    }
}

void GameApp::setLessonPanelAtTop(bool high) {
    if (onWindowThread(u"setLessonPanelAtTop") && screenManager) {
        screenManager->setLessonPanelLeft(high);
    }
}
