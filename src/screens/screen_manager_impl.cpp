/*
 * Builds the start screen and up to three factory-made screens as children, keeps one current, and
 * moves between them through a small state machine driven once per frame by frameMove. A switch is
 * asked for by setting the current screen's nextLink and calling startTransition. The fader covers
 * the switch, and hitAsUnit with focus on the manager holds input until it is idle again. Calls
 * from other threads that return nothing are queued and run on the next frame, while calls that
 * must answer are dropped. Network, session and game events go to whatever effectiveScreen
 * reports, which during a requested switch is the target.
 */
#include "screens/screen_manager_impl.h"

#include "app/screen_host.h"
#include "client/client_game.h"
#include "foundation/log.h"
#include "model/game_instance.h"
#include "net/game_messages.h"
#include "net/session/net_session.h"
#include "scene/d3d_font.h"
#include "screens/message_dlg.h"

// The constructing thread is taken as the window thread for now; createScreens records it again,
// so the thread that runs oneTimeInit is the one whose calls run directly.
WFScreenManagerImpl::WFScreenManagerImpl(ScreenFactories factories)
    : factories_(std::move(factories)), windowThread_(std::this_thread::get_id()) {}

// May be null; every caller here checks before using it.
ScreenHost* WFScreenManagerImpl::host() const {
    return screenHostOf(app);
}

template <typename T>
T* WFScreenManagerImpl::addScreen(std::unique_ptr<T> screen, bool enabledAtStart) {
    if (!screen) {
        return nullptr;
    }
    T* raw = screen.release();
    raw->manager = this;
    addChild(raw);
    raw->hide();
    if (enabledAtStart) {
        raw->enable();
    } else {
        raw->disable();
    }
    return raw;
}

// Only the first off-thread query is logged, because threadReported_ latches for good. The query
// itself still runs; nothing is queued or refused.
void WFScreenManagerImpl::checkWindowThread(const char16_t* operation) {
    if (std::this_thread::get_id() == windowThread_ || threadReported_) {
        return;
    }
    threadReported_ = true;
    gLog.log(1, u"WFScreenManager::%s--> called off the window thread", std::u16string(operation));
}

// On the window thread this answers false and the caller runs its body. Elsewhere the call is
// queued under the lock and true is returned. When it later runs on the window thread, the same
// method's handOff answers false and the body runs. Lambdas capture their arguments by value, so
// strings such as hostName outlive the caller, but `this` is kept as a pointer.
bool WFScreenManagerImpl::handOff(std::function<void()> call) {
    if (std::this_thread::get_id() == windowThread_) {
        return false;
    }
    std::lock_guard guard(handOffLock_);
    handedOff_.push_back(std::move(call));
    return true;
}

// Unlike checkWindowThread, this logs every dropped call, not just the first.
bool WFScreenManagerImpl::droppedOffWindowThread(const char16_t* operation) {
    if (std::this_thread::get_id() == windowThread_) {
        return false;
    }
    gLog.log(1, u"WFScreenManager::%s--> called off the window thread; dropped",
             std::u16string(operation));
    return true;
}

// The queue is swapped out under the lock and run with the lock released, so other threads can
// keep queuing meanwhile. Anything queued during this run waits for the next frame.
void WFScreenManagerImpl::runHandedOffCalls() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard guard(handOffLock_);
        calls.swap(handedOff_);
    }
    for (auto& call : calls) {
        call();
    }
}

// Only sets a flag. The next onDisconnected consumes it and replaces its own code with 2.
void WFScreenManagerImpl::onDisconnectNotice() {
    if (handOff([this] { onDisconnectNotice(); })) {
        return;
    }
    disconnectNotice_ = true;
}

// Stored only; it is read through disconnectReason and reset by clearDisconnectReason.
void WFScreenManagerImpl::setDisconnectReason(int32_t code) {
    if (handOff([=, this] { setDisconnectReason(code); })) {
        return;
    }
    disconnectReason_ = code;
}

// Each factory-made screen gets clientGame_, session_ and, for the game, particles_ as they stand
// at this moment, so the setters must run first. The client game is taken from the host only when
// none was set.
void WFScreenManagerImpl::createScreens() {
    windowThread_ = std::this_thread::get_id();
    fader_.app = app;
    if (clientGame_ == nullptr && host() != nullptr) {
        clientGame_ = host()->getClientGame();
    }
    start_ = addScreen(std::make_unique<WFScreenStart>(), true);
    if (factories_.mainMenu) {
        mainMenu_ = addScreen(factories_.mainMenu(), false);
        if (mainMenu_ != nullptr) {
            mainMenu_->clientGame = clientGame_;
            mainMenu_->session = session_;
        }
    }
    if (factories_.internetMenu) {
        internetMenu_ = addScreen(factories_.internetMenu(), false);
        if (internetMenu_ != nullptr) {
            internetMenu_->clientGame = clientGame_;
            internetMenu_->session = session_;
        }
    }
    if (factories_.game) {
        game_ = addScreen(factories_.game(), false);
        if (game_ != nullptr) {
            game_->clientGame = clientGame_;
            game_->session = session_;
            game_->particles = particles_;
        }
    }
    // The start screen is entered directly, with no transition, so state_ stays kIdle.
    current_ = start_;
    // With openAtTable called and a game screen present, the start screen leads to the game;
    // otherwise it leads to the main menu. If the main menu's factory is unset, that is null, and
    // startTransition then returns without switching.
    start_->nextLink = tableSetUp_ && game_ != nullptr ? static_cast<WFScreen*>(game_) : mainMenu_;
    start_->onEnter();
    if (app != nullptr) {
        app->setFocus(start_, false, false);
    }
}

// Ignored before createScreens, when there is no current screen. A second call while a switch is
// still requested overwrites nextLink and restarts startTransition, so the switch is retargeted. A
// null screen clears nextLink, and startTransition then does nothing.
void WFScreenManagerImpl::showScreen(WFScreen* screen, bool backLink) {
    if (handOff([=, this] { showScreen(screen, backLink); })) {
        return;
    }
    if (current_ == nullptr) {
        return;
    }
    if (screen == current_) {
        // Back to the screen a switch under way would leave: the switch is called off. Taking
        // it as a switch to itself would clear the link the switch runs on.
        cancelTransition();
        return;
    }
    current_->nextLink = screen;
    startTransition(backLink);
}

// nextLink is cleared in any state, but the state changes only while kRequested; a fade-in already
// under way is left to finish. A game switch is already fading to black, so it turns into a fade
// back in from black. Any other requested switch has not touched the fader yet, so it simply
// returns to idle and releases input.
void WFScreenManagerImpl::cancelTransition() {
    if (current_ != nullptr) {
        current_->nextLink = nullptr;
    }
    if (state_ != kRequested) {
        return;
    }
    gLog.log(1, u"WFScreenManager::cancelTransition--> the switch under way is called off");
    if (fadeOutFirst_) {
        // The screen stays; it comes back out of the black it was fading to.
        fadeOutFirst_ = false;
        kind_ = kThroughBlack;
        state_ = kFadingIn;
        fader_.fadeIn(kBlackFadeSeconds);
        return;
    }
    hitAsUnit = false;
    state_ = kIdle;
}

// onBeforeGoBack runs even when there is no way back. Going back passes false, so the screen
// returned to does not record the one just left as its backLink. Without that, A to B and back
// would leave A pointing at B.
void WFScreenManagerImpl::goBack() {
    if (handOff([this] { goBack(); })) {
        return;
    }
    if (current_ == nullptr) {
        return;
    }
    current_->onBeforeGoBack();
    if (current_->backLink == nullptr) {
        return;
    }
    current_->nextLink = current_->backLink;
    startTransition(false);
}

// backLink_ is stored even when there is nothing to switch to. The target's own nextLink is
// cleared so a stale link cannot chain a second switch. Lobby to game, or start to game at the
// table, fades through black, because the game check wins over the start check. Start to main menu
// fades in from white, and main menu to lobby is immediate. hitAsUnit and focus on the manager
// hold input until updateTransition returns to idle.
void WFScreenManagerImpl::startTransition(bool backLink) {
    if (handOff([=, this] { startTransition(backLink); })) {
        return;
    }
    backLink_ = backLink;
    if (current_ == nullptr || current_->nextLink == nullptr) {
        return;
    }
    WFScreen* target = current_->nextLink;
    target->nextLink = nullptr;
    const bool gameInvolved =
        game_ != nullptr && (target == game_ || current_ == static_cast<WFScreen*>(game_));
    if (gameInvolved) {
        fadeOutFirst_ = true;
        kind_ = kThroughBlack;
    } else {
        fadeOutFirst_ = false;
        kind_ = current_ == start_ ? kFromWhite : kImmediate;
    }
    state_ = kRequested;
    if (fadeOutFirst_) {
        fader_.fadeOut(kBlackFadeSeconds);
    }
    hitAsUnit = true;
    if (app != nullptr) {
        app->setFocus(this, false, false);
    }
}

// Queued calls run before the transition update, so a switch handed over from another thread
// starts in this same frame.
void WFScreenManagerImpl::frameMove(float seconds) {
    // Input dispatch is over for this frame: boxes closed by it can go now.
    MessageDlg::deleteClosedBoxes();
    runHandedOffCalls();
    updateTransition(seconds);
}

// Timing belongs to the fader, whose frameMove runs at the end of every path, including the early
// return.
void WFScreenManagerImpl::updateTransition(float /*seconds*/) {
    if (state_ == kRequested) {
        // The switch waits until the fader no longer reports fading out, then the new screen is
        // entered under black and faded in.
        if (fadeOutFirst_) {
            if (fader_.state != UIFader::kFadingOut) {
                state_ = kFadingIn;
                switchScreen();
                if (kind_ == kThroughBlack) {
                    fader_.fadeIn(kBlackFadeSeconds);
                }
            }
        } else {
            // Without a fade-out the switch is made on the first update after the request.
            switchScreen();
            // A screen that sends the player on as it is entered (the lobby without a log-in)
            // has asked for the next switch already: it is made in the next update.
            if (current_ != nullptr && current_->nextLink != nullptr) {
                // state_ stays kRequested, and the kind and fade-out set by the screen's own
                // startTransition govern the next update.
                fader_.frameMove();
                return;
            }
            if (kind_ == kImmediate) {
                hitAsUnit = false;
                state_ = kIdle;
            } else if (kind_ == kThroughBlack) {
                state_ = kFadingIn;
                fader_.fadeIn(kBlackFadeSeconds);
            } else if (kind_ == kFromWhite) {
                state_ = kFadingIn;
                fader_.fadeInFromWhite(kWhiteFadeSeconds);
            }
        }
    } else if (state_ == kFadingIn) {
        // A fade-in is over once the fader leaves the fade state matching the kind. Immediate
        // switches never reach kFadingIn.
        const bool waiting = (kind_ == kThroughBlack && fader_.state == UIFader::kFadingIn) ||
                             (kind_ == kFromWhite && fader_.state == UIFader::kFadingInWhite);
        if (!waiting) {
            hitAsUnit = false;
            state_ = kIdle;
        }
    }
    fader_.frameMove();
}

// current_ moves to the target before the old screen's onLeave, and focus moves before the new
// screen's onEnter. With backLink_ set, the old screen becomes the way back.
void WFScreenManagerImpl::switchScreen() {
    WFScreen* old = current_;
    if (old == nullptr || old->nextLink == nullptr) {
        // A switch always has a target; the next link was cleared only on the target.
        gLog.log(1, u"WFScreenManager::switchScreen--> no target");
        hitAsUnit = false;
        state_ = kIdle;
        return;
    }
    current_ = old->nextLink;
    old->nextLink = nullptr;
    old->onLeave();
    if (backLink_) {
        current_->backLink = old;
    }
    if (old == start_ && tableSetUp_) {
        // Opened at the table: the game is set up now, and leaving it goes to the main menu.
        std::function<void()> setUp = std::move(tableSetUp_);
        tableSetUp_ = nullptr;
        current_->backLink = mainMenu_;
        setUp();
    }
    if (app != nullptr) {
        app->setFocus(current_, false, false);
    }
    current_->onEnter();
}

// While kRequested, the target is reported, so events between request and switch go to the screen
// about to appear. During a 0.1 s fade from lobby to game, the lobby is still current but the game
// is effective, so lobby events are dropped. In kFadingIn, current_ is already the new screen.
WFScreen* WFScreenManagerImpl::effectiveScreen() {
    checkWindowThread(u"effectiveScreen");
    if (state_ == kRequested && current_ != nullptr && current_->nextLink != nullptr) {
        return current_->nextLink;
    }
    return current_;
}

// Any state but kIdle reports switching, even though current_ is set.
const char* WFScreenManagerImpl::screenName() {
    if (state_ != kIdle) {
        return "switching";
    }
    if (current_ != nullptr && current_ == start_) {
        return "start";
    }
    if (current_ != nullptr && current_ == mainMenu_) {
        return "main-menu";
    }
    if (current_ != nullptr && current_ == internetMenu_) {
        return "lobby";
    }
    if (current_ != nullptr && current_ == game_) {
        return "game";
    }
    return "none";
}

void WFScreenManagerImpl::renderOverlay() {
    // Outside a switch the fader shows only a fade of its own (the white fade of F3).
    if (state_ != kIdle || fader_.fading()) {
        // Drawn before the stats text, which therefore stays visible over a black fade.
        fader_.render();
    }
    ScreenHost* screens = host();
    if (screens != nullptr && screens->statsOverlayShown() && smallBoldFont != nullptr) {
        smallBoldFont->DrawText(kStatsX, kStatsY, kStatsColour, screens->frameStatsText(), 0);
    }
}

// Every child, screen or not, is given the manager's whole rect.
void WFScreenManagerImpl::onRectChanged() {
    for (auto& child : children) {
        child->setBounds(rect);
    }
}

// The fader is a member, not a child, so the device is copied to it by hand before each init and
// restore.
void WFScreenManagerImpl::initDeviceObjects() {
    fader_.device = device;
    fader_.initDeviceObjects();
}

void WFScreenManagerImpl::restoreDeviceObjects() {
    fader_.device = device;
    fader_.restoreDeviceObjects();
}

void WFScreenManagerImpl::deleteDeviceObjects() {
    fader_.deleteDeviceObjects();
}

// The lifecycle hooks go to current_, not to the effective screen, so a requested target does not
// get them until it is entered.
void WFScreenManagerImpl::onAppActivate() {
    if (handOff([this] { onAppActivate(); })) {
        return;
    }
    if (current_ != nullptr) {
        current_->onAppActivate();
    }
}

void WFScreenManagerImpl::onAppDeactivate() {
    if (handOff([this] { onAppDeactivate(); })) {
        return;
    }
    if (current_ != nullptr) {
        current_->onAppDeactivate();
    }
}

void WFScreenManagerImpl::pauseScreen() {
    if (handOff([this] { pauseScreen(); })) {
        return;
    }
    if (current_ != nullptr) {
        current_->onPause();
    }
}

void WFScreenManagerImpl::resumeScreen() {
    if (handOff([this] { resumeScreen(); })) {
        return;
    }
    if (current_ != nullptr) {
        current_->onResume();
    }
}

// Neither handed off nor gated on the effective screen; it reaches the main menu whenever the slot
// is filled.
void WFScreenManagerImpl::placeOptionsCharacter() {
    if (mainMenu_ != nullptr) {
        mainMenu_->placeOptionsCharacter();
    }
}

// Chat lines are laid out again on the game screen whether or not it is shown.
void WFScreenManagerImpl::onStatsOverlayToggled() {
    if (handOff([this] { onStatsOverlayToggled(); })) {
        return;
    }
    if (game_ != nullptr) {
        game_->layoutChatLines();
        game_->refreshChatLines();
    }
}

// The null check means an empty slot never matches, so events for a screen with no factory are
// dropped.
WFScreenInternetMenu* WFScreenManagerImpl::effectiveLobby() {
    WFScreen* effective = effectiveScreen();
    return effective != nullptr && effective == internetMenu_ ? internetMenu_ : nullptr;
}

WFScreenMainMenu* WFScreenManagerImpl::effectiveMainMenu() {
    WFScreen* effective = effectiveScreen();
    return effective != nullptr && effective == mainMenu_ ? mainMenu_ : nullptr;
}

WFScreenGame* WFScreenManagerImpl::effectiveGame() {
    WFScreen* effective = effectiveScreen();
    return effective != nullptr && effective == game_ ? game_ : nullptr;
}

// The message is never read, which lets the queued call pass null instead of keeping the pointer.
void WFScreenManagerImpl::onLobbyList(CMNLoginReplyMsg* /*message*/) {
    if (handOff([this] { onLobbyList(nullptr); })) {
        return;
    }
    if (mainMenu_ != nullptr) {
        mainMenu_->onLobbyList();
    }
}

bool WFScreenManagerImpl::onGameAnnounced(CMNGameAnnouncedMsg* message) {
    // Off the window thread the answer is true, the same as when no lobby is effective.
    if (droppedOffWindowThread(u"onGameAnnounced")) {
        return true;
    }
    WFScreenInternetMenu* lobby = effectiveLobby();
    return lobby != nullptr ? lobby->onGameAnnounced(message) : true;
}

bool WFScreenManagerImpl::onGameJoinedBroadcast(CMNGameJoinedMsg* message) {
    if (droppedOffWindowThread(u"onGameJoinedBroadcast")) {
        return true;
    }
    WFScreenInternetMenu* lobby = effectiveLobby();
    return lobby != nullptr ? lobby->onGameJoinedBroadcast(message) : true;
}

bool WFScreenManagerImpl::onLobbyState(CMNLobbyContentsMsg* message) {
    if (droppedOffWindowThread(u"onLobbyState")) {
        return true;
    }
    // The lobby keeps its list up to date while a game started from it is shown.
    if (internetMenu_ != nullptr && (effectiveLobby() != nullptr || effectiveGame() != nullptr)) {
        return internetMenu_->onLobbyState(message);
    }
    return true;
}

bool WFScreenManagerImpl::onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) {
    if (droppedOffWindowThread(u"onPlayerEnteredLobby")) {
        return true;
    }
    WFScreenInternetMenu* lobby = effectiveLobby();
    return lobby != nullptr ? lobby->onPlayerEnteredLobby(message) : true;
}

bool WFScreenManagerImpl::onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) {
    if (droppedOffWindowThread(u"onPlayerLeftLobby")) {
        return true;
    }
    WFScreenInternetMenu* lobby = effectiveLobby();
    return lobby != nullptr ? lobby->onPlayerLeftLobby(message) : true;
}

bool WFScreenManagerImpl::onGameRemoved(CMNGameRemovedMsg* message) {
    if (droppedOffWindowThread(u"onGameRemoved")) {
        return true;
    }
    WFScreenInternetMenu* lobby = effectiveLobby();
    return lobby != nullptr ? lobby->onGameRemoved(message) : true;
}

// With no lobby effective, only a game-started message whose value equals the client game's id
// starts the shown game; any other id is ignored.
bool WFScreenManagerImpl::onActiveGameInfo(CMNGameStartedMsg* message) {
    if (droppedOffWindowThread(u"onActiveGameInfo")) {
        return true;
    }
    if (WFScreenInternetMenu* lobby = effectiveLobby()) {
        return lobby->onActiveGameInfo(message);
    }
    if (WFScreenGame* game = effectiveGame()) {
        if (message != nullptr && clientGame_ != nullptr &&
            message->value == clientGame_->getGameId()) {
            game->startGame();
        }
    }
    return true;
}

// Changes to the player's own state are ignored. Without a session the own id is -1. A player
// counts as known if the client game has them, or, when the client game is a CLIGameInstance, if
// its lobby game lists them.
bool WFScreenManagerImpl::onGamePlayerStateChanged(CMNPlayerStateMsg* message) {
    if (droppedOffWindowThread(u"onGamePlayerStateChanged")) {
        return true;
    }
    if (WFScreenInternetMenu* lobby = effectiveLobby()) {
        return lobby->onGamePlayerStateChanged(message);
    }
    if (effectiveGame() != nullptr && message != nullptr && clientGame_ != nullptr) {
        const int32_t own = session_ != nullptr ? session_->ownPlayerId() : -1;
        if (message->playerId == own) {
            return true;
        }
        // A player the game does not know has no state to change here.
        auto* table = dynamic_cast<CLIGameInstance*>(clientGame_);
        const bool known = clientGame_->getPlayerById(message->playerId) != nullptr ||
                           (table != nullptr && table->lobbyGame().findMember(message->playerId));
        if (!known) {
            gLog.log(1,
                     u"WFScreenManager::onGamePlayerStateChanged--> player %d is not in the "
                     u"game; dropped",
                     message->playerId);
            return true;
        }
        clientGame_->setPlayerState(message->playerId, message->state);
    }
    return true;
}

void WFScreenManagerImpl::onStartGameResult() {
    if (handOff([this] { onStartGameResult(); })) {
        return;
    }
    if (WFScreenInternetMenu* lobby = effectiveLobby()) {
        lobby->onStartGameResult();
    }
}

void WFScreenManagerImpl::onJoinGameResult() {
    if (handOff([this] { onJoinGameResult(); })) {
        return;
    }
    if (WFScreenInternetMenu* lobby = effectiveLobby()) {
        lobby->onJoinGameResult();
    }
}

void WFScreenManagerImpl::onChatLine(int32_t lineIndex, int32_t channel) {
    if (handOff([=, this] { onChatLine(lineIndex, channel); })) {
        return;
    }
    // The screens index the session's stored lines; an index outside them would read past
    // the end.
    size_t stored = 0;
    if (session_ != nullptr) {
        // Channel 1 is checked against the game chat, and any other channel against the lobby
        // chat. With three game lines stored, index 3 on channel 1 fails 3 >= 3 and is dropped.
        // Without a session, stored is 0 and every line is dropped.
        stored = channel == 1 ? session_->gameChat().size() : session_->lobbyChat().size();
    }
    if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= stored) {
        gLog.log(1, u"WFScreenManager::onChatLine--> line %d of channel %d is not stored",
                 lineIndex, channel);
        return;
    }
    // The lobby gets lines from both channels; the game screen only gets channel 1.
    if (WFScreenInternetMenu* lobby = effectiveLobby()) {
        lobby->onChatLine(lineIndex, channel);
    } else if (WFScreenGame* game = effectiveGame(); game != nullptr && channel == 1) {
        game->onChatLine(lineIndex, channel);
    }
}

// The check matters: with the game already current, showScreen(game_) would take the same-screen
// path and call off a switch.
void WFScreenManagerImpl::onNetGameStarting() {
    if (handOff([this] { onNetGameStarting(); })) {
        return;
    }
    if (effectiveGame() == nullptr) {
        showGameScreen(true);
    }
}

void WFScreenManagerImpl::onConnectStarted(const std::u16string& hostName) {
    if (handOff([=, this] { onConnectStarted(hostName); })) {
        return;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onConnectStarted(hostName);
    }
}

void WFScreenManagerImpl::onConnectProgress(const std::u16string& address) {
    if (handOff([=, this] { onConnectProgress(address); })) {
        return;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onConnectProgress(address);
    }
}

// Answers true off-thread or when the main menu is not effective; hasServerAnswered answers false
// in the same cases.
bool WFScreenManagerImpl::isNetRequestCancelled() {
    if (droppedOffWindowThread(u"isNetRequestCancelled")) {
        return true;
    }
    WFScreenMainMenu* menu = effectiveMainMenu();
    return menu != nullptr ? menu->isNetRequestCancelled() : true;
}

void WFScreenManagerImpl::onConnected() {
    if (handOff([this] { onConnected(); })) {
        return;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onConnected();
    }
}

void WFScreenManagerImpl::onConnectFailed(int32_t code) {
    if (handOff([=, this] { onConnectFailed(code); })) {
        return;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onConnectFailed(code);
    }
}

bool WFScreenManagerImpl::hasServerAnswered() {
    if (droppedOffWindowThread(u"hasServerAnswered")) {
        return false;
    }
    WFScreenMainMenu* menu = effectiveMainMenu();
    return menu != nullptr ? menu->hasServerAnswered() : false;
}

void WFScreenManagerImpl::onAccountCreationResult(int32_t code) {
    if (handOff([=, this] { onAccountCreationResult(code); })) {
        return;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onAccountCreationResult(code);
    }
}

void WFScreenManagerImpl::onPasswordReminderResult(int32_t code) {
    if (handOff([=, this] { onPasswordReminderResult(code); })) {
        return;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onPasswordReminderResult(code);
    }
}

// The pending notice is consumed here whichever screen is effective; on the start screen nothing
// else happens.
void WFScreenManagerImpl::onDisconnected(int32_t code) {
    if (handOff([=, this] { onDisconnected(code); })) {
        return;
    }
    if (disconnectNotice_) {
        disconnectNotice_ = false;
        code = 2;
    }
    if (WFScreenMainMenu* menu = effectiveMainMenu()) {
        menu->onDisconnected(code);
        return;
    }
    const bool onGame = effectiveGame() != nullptr;
    if (onGame && host() != nullptr) {
        host()->clearClientGame();
    }
    if (onGame || effectiveLobby() != nullptr) {
        if (mainMenu_ != nullptr && current_ == mainMenu_) {
            // The switch away from the main menu has not been made yet (the loss came in the
            // same receive as the answer that asked for it): the menu stays and hears of the
            // loss now, as it does at any other moment; no later entry would tell it.
            cancelTransition();
            mainMenu_->onDisconnected(code);
            return;
        }
        if (mainMenu_ != nullptr) {
            mainMenu_->setPendingDisconnect(code);
        }
        // Without a back link, the main menu does not record the game or lobby as its way back.
        showMainMenu(false);
    }
}

// High-score entry goes only to a game screen that is effective.
void WFScreenManagerImpl::showHighScoreEntry() {
    if (handOff([this] { showHighScoreEntry(); })) {
        return;
    }
    if (WFScreenGame* game = effectiveGame()) {
        game->showHighScoreEntry();
    }
}

void WFScreenManagerImpl::hideHighScoreEntry() {
    if (handOff([this] { hideHighScoreEntry(); })) {
        return;
    }
    if (WFScreenGame* game = effectiveGame()) {
        game->hideHighScoreEntry();
    }
}

// The client game's and the tutorial's events reach the game screen whatever is effective.
void WFScreenManagerImpl::setUndoEnabled(bool enabled) {
    if (handOff([=, this] { setUndoEnabled(enabled); })) {
        return;
    }
    if (game_ != nullptr)
        game_->setUndoEnabled(enabled);
}
void WFScreenManagerImpl::setHintEnabled(bool enabled) {
    if (handOff([=, this] { setHintEnabled(enabled); })) {
        return;
    }
    if (game_ != nullptr)
        game_->setHintEnabled(enabled);
}
void WFScreenManagerImpl::showUndoButton(bool shown) {
    if (handOff([=, this] { showUndoButton(shown); })) {
        return;
    }
    if (game_ != nullptr)
        game_->showUndoButton(shown);
}
void WFScreenManagerImpl::showHintButton(bool shown) {
    if (handOff([=, this] { showHintButton(shown); })) {
        return;
    }
    if (game_ != nullptr)
        game_->showHintButton(shown);
}
void WFScreenManagerImpl::setGamePaused(bool paused) {
    if (handOff([=, this] { setGamePaused(paused); })) {
        return;
    }
    if (game_ != nullptr)
        game_->setGamePaused(paused);
}
void WFScreenManagerImpl::setChatButtonState(bool state) {
    if (handOff([=, this] { setChatButtonState(state); })) {
        return;
    }
    if (game_ != nullptr)
        game_->setChatButtonState(state);
}
void WFScreenManagerImpl::setTutorialButtonState(bool state) {
    if (handOff([=, this] { setTutorialButtonState(state); })) {
        return;
    }
    if (game_ != nullptr)
        game_->setTutorialButtonState(state);
}
void WFScreenManagerImpl::hideThinkingPrompt() {
    if (handOff([this] { hideThinkingPrompt(); })) {
        return;
    }
    if (game_ != nullptr)
        game_->hideThinkingPrompt();
}
void WFScreenManagerImpl::onHintSearchFinished(bool found) {
    if (handOff([=, this] { onHintSearchFinished(found); })) {
        return;
    }
    if (game_ != nullptr)
        game_->onHintSearchFinished(found);
}
void WFScreenManagerImpl::showLessonButtonPrompt(double seconds) {
    if (handOff([=, this] { showLessonButtonPrompt(seconds); })) {
        return;
    }
    if (game_ != nullptr)
        game_->showLessonButtonPrompt(seconds);
}
void WFScreenManagerImpl::hideLessonPrompt() {
    if (handOff([this] { hideLessonPrompt(); })) {
        return;
    }
    if (game_ != nullptr)
        game_->hideLessonPrompt();
}
void WFScreenManagerImpl::setLessonPanelLeft(bool left) {
    if (handOff([=, this] { setLessonPanelLeft(left); })) {
        return;
    }
    if (game_ != nullptr)
        game_->setLessonPanelLeft(left);
}
// Sets the game screen's field directly rather than calling it, queued like the others when off
// the window thread.
void WFScreenManagerImpl::setGameScreenRestartFlag(bool flag) {
    if (handOff([=, this] { setGameScreenRestartFlag(flag); })) {
        return;
    }
    if (game_ != nullptr)
        game_->restartFlag = flag;
}
void WFScreenManagerImpl::onGameLoadStarted() {
    if (handOff([this] { onGameLoadStarted(); })) {
        return;
    }
    if (game_ != nullptr)
        game_->onGameLoadStarted();
}
void WFScreenManagerImpl::onGameLoadFinished() {
    if (handOff([this] { onGameLoadFinished(); })) {
        return;
    }
    if (game_ != nullptr)
        game_->onGameLoadFinished();
}
