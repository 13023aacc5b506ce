/*
 * Sets up, lays out and drives the game screen. oneTimeInit creates the pause menu, the buttons,
 * the chat labels, the high-score entry and ten message boxes as children, and keeps raw pointers
 * to them. restoreDeviceObjects lays them out against the current rectangle, and the device calls
 * pass on to the fader, the dimmer and the client game. frameMove updates the table, camera,
 * particles, chat expiry and tutorial each frame, and starts a pending game once the table is
 * idle. render draws the board and table, then a restart status or loading notice. Mouse and keys
 * reach the table only while not paused and no prompt is open.
 */
#include "screens/screen_game_impl.h"

#include <cmath>
#include <thread>

#include "app/screen_host.h"
#include "client/client_game.h"
#include "client/hud_resources.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "platform/gfx/device.h"
#include "resources/audio_manager.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "scene/d3d_font.h"
#include "scene/particle_manager.h"
#include "screens/game_chat_dlg.h"
#include "screens/message_dlg.h"
#include "screens/text_entry_dlg.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_button.h"

namespace {

constexpr int32_t kTopEntry = 2;

std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

}  // namespace

// Records the constructing thread; onGameLoadFinished compares the calling thread against it.
WFScreenGameImpl::WFScreenGameImpl() : windowThread_(std::this_thread::get_id()) {}

WFScreenGameImpl::~WFScreenGameImpl() = default;

CLIGameInstance* WFScreenGameImpl::game() const {
    // Null when clientGame is null or not a CLIGameInstance. Nearly every caller checks for that;
    // clearPauseStateQuietly relies on its caller's check.
    return dynamic_cast<CLIGameInstance*>(clientGame);
}

bool WFScreenGameImpl::isNetworkGame() const {
    // A network game needs a session that is logged in. A session in any other state counts as
    // single-player for every check that uses this.
    return session != nullptr && session->sessionState() == kSessionLoggedIn;
}

// Construction and layout.

void WFScreenGameImpl::oneTimeInit() {
    // The base runs first so that the screen's fader gets the app.
    WFScreen::oneTimeInit();
    dimmer.app = app;

    menu = new WFMenu();
    addChild(menu);
    // All four items pass kTopEntry unchanged. They are later found by their label text, not by
    // position.
    menu->addItem(text(u"gameScreen.returnToGame"), memberCall(this, &WFScreenGameImpl::onResume),
                  kTopEntry);
    menu->addItem(text(u"gameScreen.startNewGame"),
                  memberCall(this, &WFScreenGameImpl::onStartNewGame), kTopEntry);
    menu->addItem(text(u"gameScreen.quitToMainMenu"),
                  memberCall(this, &WFScreenGameImpl::onQuitToMenu), kTopEntry);
    menu->addItem(text(u"gameScreen.exitGameEntirely"),
                  memberCall(this, &WFScreenGameImpl::onExitGame), kTopEntry);
    // The menu stays disabled and hidden until setGamePaused(true) shows it.
    menu->disable();
    menu->hide();

    highScoreEntry = new TextEntryDlg(text(u"gameScreen.youHaveHighScore"));
    addChild(highScoreEntry);
    highScoreEntry->setMessage(text(u"gameScreen.enterYourName"));
    highScoreEntry->setOkCallback(memberCall(this, &WFScreenGameImpl::onHighScoreNameEntered));
    highScoreEntry->setRect(150, 250, 250, 550);
    highScoreEntry->disable();
    highScoreEntry->hide();

    // Every game button is made through addMenuButton with font index 1, calling the given member
    // on press.
    auto button = [this](const char16_t* key, void (WFScreenGameImpl::*operation)()) {
        WFMenuButton* made = addMenuButton(*this, text(key), memberCall(this, operation));
        made->fontIndex = 1;
        return made;
    };
    menuButton = button(u"gameScreen.menu", &WFScreenGameImpl::onPause);
    chatButton = button(u"gameScreen.chat", &WFScreenGameImpl::showChatDialog);
    chatButton->hide();  // shown in network games

    chatDlg = new GameChatDlg();
    addChild(chatDlg);
    chatDlg->setSendCallback(memberCall(this, &WFScreenGameImpl::onChatEntered));
    chatDlg->hide();

    // The table's own one-time set-up runs only if a client game is attached by now.
    if (CLIGameInstance* table = game()) {
        table->oneTimeInit();
    }

    // Each chat label is created with a box, with the same font argument 0 for all.
    for (WFLabel*& line : chatLines) {
        line = new WFLabel(0);
        line->hasBox = true;
        addChild(line);
    }

    tutorialButton = button(u"tutorial.tutorial", &WFScreenGameImpl::onTutorialButton);
    tutorialButton->hide();
    undoButton = button(u"gameScreen.undo", &WFScreenGameImpl::onUndoButton);
    // Undo and hint start disabled; setUndoEnabled and setHintEnabled change that.
    undoButton->disable();
    hintButton = button(u"gameScreen.hint", &WFScreenGameImpl::onHintButton);
    hintButton->disable();

    // One row per message box. A null key keeps the box's own button label, and a null member
    // pointer leaves that callback unset. hasOk defaults to true; thinkingBox is the only box
    // without an OK button.
    struct BoxSpec {
        MessageDlg** box;
        const char16_t* title;
        bool hasCancel;
        int32_t kind;
        bool spinner;
        const char16_t* okKey;
        const char16_t* cancelKey;
        void (WFScreenGameImpl::*ok)();
        void (WFScreenGameImpl::*cancel)();
        bool hasOk = true;
    };
    using S = WFScreenGameImpl;
    const BoxSpec boxes[] = {
        {&tutorialQuestionBox, u"tutorial.tutorial", true, MessageDlg::kQuestion, false, nullptr,
         nullptr, &S::showLessonList, &S::onTutorialDeclined},
        {&quitTutorialBox, u"tutorial.tutorial", true, MessageDlg::kQuestion, false, u"common.yes",
         u"common.no", &S::leaveTutorial, &S::onQuitTutorialCancelled},
        {&finishedBox, u"gameScreen.congratualations", false, MessageDlg::kPlain, false,
         u"gameScreen.startPlaying", nullptr, &S::leaveTutorial, nullptr},
        {&undoBox, u"gameScreen.undo", true, MessageDlg::kQuestion, false, nullptr, nullptr,
         &S::onUndoConfirmed, &S::onUndoCancelled},
        {&hintBox, u"gameScreen.hint", true, MessageDlg::kQuestion, false, nullptr, nullptr,
         &S::onHintConfirmed, &S::onHintCancelled},
        {&thinkingBox, u"gameScreen.hint", true, MessageDlg::kQuestion, true, nullptr, nullptr,
         nullptr, &S::onHintCancelled, false},
        {&keepBox, u"gameScreen.hint", true, MessageDlg::kQuestion, false, u"gameScreen.keep",
         u"gameScreen.takeBack", &S::onKeepHint, &S::onTakeBackHint},
        {&notFoundBox, u"gameScreen.hint", false, MessageDlg::kExclamation, false, nullptr, nullptr,
         &S::onHintCancelled, nullptr},
        {&exitBox, u"gameScreen.exitToWindows", true, MessageDlg::kQuestion, false, nullptr,
         nullptr, &S::onExitConfirmed, &S::onExitCancelled},
        {&quitBox, u"gameScreen.endGame", true, MessageDlg::kQuestion, false, nullptr, nullptr,
         &S::onQuitConfirmed, &S::onQuitCancelled},
    };
    // Each box is hidden and disabled at creation, and its pointer is written back through
    // spec.box.
    for (const BoxSpec& spec : boxes) {
        auto* box = new MessageDlg(text(spec.title), spec.hasOk, spec.hasCancel, spec.kind, false);
        box->spinnerShown = spec.spinner;
        if (spec.okKey != nullptr) {
            box->setOkText(text(spec.okKey));
        }
        if (spec.cancelKey != nullptr) {
            box->setCancelText(text(spec.cancelKey));
        }
        if (spec.ok != nullptr) {
            box->setOkCallback(memberCall(this, spec.ok));
        }
        if (spec.cancel != nullptr) {
            box->setCancelCallback(memberCall(this, spec.cancel));
        }
        addChild(box);
        box->hide();
        box->disable();
        *spec.box = box;
        // The lesson prompt sits between the tutorial's boxes and the game's.
        if (spec.box == &finishedBox) {
            lessonPrompt = new WFLabel(2);
            addChild(lessonPrompt);
            lessonPrompt->hide();
        }
    }
}

void WFScreenGameImpl::initDeviceObjects() {
    // The order is the base's fader, then the dimmer, then the table, which also receives the
    // device.
    WFScreen::initDeviceObjects();
    dimmer.device = device;
    dimmer.initDeviceObjects();
    if (CLIGameInstance* table = game()) {
        table->setDevice(device);
        table->initDeviceObjects();
    }
}

void WFScreenGameImpl::invalidateDeviceObjects() {
    WFScreen::invalidateDeviceObjects();
    if (CLIGameInstance* table = game()) {
        table->invalidateDeviceObjects();
    }
}

void WFScreenGameImpl::deleteDeviceObjects() {
    WFScreen::deleteDeviceObjects();
    dimmer.deleteDeviceObjects();
    if (CLIGameInstance* table = game()) {
        table->deleteDeviceObjects();
    }
}

void WFScreenGameImpl::restoreDeviceObjects() {
    WFScreen::restoreDeviceObjects();
    dimmer.device = device;
    dimmer.restoreDeviceObjects();
    if (CLIGameInstance* table = game()) {
        table->setDevice(device);
        table->restoreDeviceObjects();
    }
    if (menuButton == nullptr) {
        return;  // before the one-time set-up
    }
    // The lesson prompt and the pause menu are placed first, the menu in the middle of the screen.
    lessonPrompt->moveTo(100, 500);
    menu->centerInParent();

    // The game buttons form a row along the bottom edge. The menu button sits at the left, then
    // chat or tutorial, then hint, then undo, each kButtonWidth wide. With width w they span 0 to
    // w, w to 2w, 2w to 3w and 3w to 4w.
    menuButton->setBounds(WFRect{0, 0, kButtonWidth, kButtonHeight});
    menuButton->moveTo(0, rect.bottom - kButtonHeight);
    const WFRect& menuRect = menuButton->rect;
    chatButton->setBounds(WFRect{0, 0, kButtonWidth, kButtonHeight});
    chatButton->moveTo(menuRect.right, menuRect.top);
    chatDlg->setBounds(WFRect{0, 0, 400, 100});
    chatDlg->centerInParent();

    // Each label gets a one-character text so that layoutChatLines stacks them by a non-empty
    // height. They are then cleared and refilled from the session.
    for (WFLabel* line : chatLines) {
        line->setText(u"0");
    }
    layoutChatLines();
    for (WFLabel* line : chatLines) {
        line->setText(std::u16string());
    }
    refreshChatLines();

    // The chat and tutorial buttons share a place; at most one of them shows.
    tutorialButton->setBounds(WFRect{0, 0, kButtonWidth, kButtonHeight});
    tutorialButton->moveTo(menuRect.right, menuRect.top);
    hintButton->setBounds(WFRect{0, 0, kButtonWidth, kButtonHeight});
    hintButton->moveTo(tutorialButton->rect.right, tutorialButton->rect.top);
    undoButton->setBounds(WFRect{0, 0, kButtonWidth, kButtonHeight});
    undoButton->moveTo(hintButton->rect.right, hintButton->rect.top);
    layoutBoxes();
}

void WFScreenGameImpl::layoutBoxes() {
    // The exit, quit and tutorial boxes are given a 360 by 100 size and then centred. The finished
    // box is only sized.
    const WFRect centred{200, 200, 560, 300};
    for (MessageDlg* box : {exitBox, quitBox, tutorialQuestionBox, quitTutorialBox}) {
        box->setBounds(centred);
    }
    exitBox->title = text(u"gameScreen.exitToWindows");
    exitBox->setMessage(text(u"gameScreen.promptExitEntirely"));
    tutorialQuestionBox->setMessage(text(u"gameScreen.quitToDoTutorial"));
    quitTutorialBox->setMessage(text(u"gameScreen.wantToQuitTutorial"));
    for (MessageDlg* box : {exitBox, quitBox, tutorialQuestionBox, quitTutorialBox}) {
        box->centerInParent();
    }
    finishedBox->setBounds(centred);
    // Near the top-left corner, clear of the table's middle.
    for (MessageDlg* box : {undoBox, hintBox, thinkingBox, keepBox, notFoundBox}) {
        // The five undo and hint boxes share one 360 by 100 rectangle at 20, 70.
        box->setBounds(WFRect{20, 70, 380, 170});
    }
    keepBox->setMessage(text(u"gameScreen.wantToKeepMove"));
    notFoundBox->setMessage(text(u"gameScreen.unableToFindMove"));
}

void WFScreenGameImpl::layoutChatLines() {
    ScreenHost* host = screenHostOf(app);
    // The stack starts lower while the host's stats overlay is shown.
    int32_t y = host != nullptr && host->statsOverlayShown() ? kChatLineYWithStats : kChatLineY;
    for (WFLabel* line : chatLines) {
        if (line == nullptr) {
            return;
        }
        line->moveTo(kChatLineX, y);
        // Each label goes kChatLineGap below the previous one's bottom. The loop stops at the
        // first null label.
        y = line->rect.bottom + kChatLineGap;
    }
}

// Entering and leaving.

void WFScreenGameImpl::onEnter() {
    WFScreen::onEnter();
    gLog.log(1, u"WFScreenGame::onEnter--> %s game",
             std::u16string(isNetworkGame() ? u"a network" : u"a single-player"));
    resetScreen();
    gAudioManager.stopAllMusic();
    if (menu == nullptr) {
        return;
    }
    // A network game clears its chat, hides "start new game" and relabels the quit item for the
    // lobby. A single-player game reverses both.
    if (isNetworkGame()) {
        session->clearGameChat();
        menu->hideItem(text(u"gameScreen.startNewGame"));
        menu->renameItem(text(u"gameScreen.quitToMainMenu"), text(u"gameScreen.quitToLobby"));
    } else {
        menu->showItem(text(u"gameScreen.startNewGame"));
        menu->renameItem(text(u"gameScreen.quitToLobby"), text(u"gameScreen.quitToMainMenu"));
    }
}

// Brings the screen to a fresh state. It closes the menu and every box, puts the camera back in
// the game view, clears the seat highlight and drops the prompt flags.
void WFScreenGameImpl::resetScreen() {
    if (menu != nullptr) {
        menu->hide();
        menu->disable();
    }
    if (camera != nullptr) {
        camera->currentView = kGameView;
        camera->update();
    }
    CLIGameInstance* table = game();
    if (table != nullptr) {
        table->highlightSeat = -1;
    }
    for (MessageDlg* box : {tutorialQuestionBox, quitTutorialBox, finishedBox, hintBox, thinkingBox,
                            notFoundBox, keepBox, exitBox, quitBox, undoBox}) {
        if (box != nullptr) {
            box->hide();
            box->disable();
        }
    }
    // With their boxes gone no prompt is open, whatever was left open when the last game
    // went (a lost connection ends a game under any box).
    hintPromptOpen = false;
    undoPromptOpen = false;
    tutorialQuestionOpen = false;
    if (chatDlg != nullptr) {
        chatDlg->hide();
    }
    // The menu button is re-enabled only when the table is already idle; otherwise
    // onGameLoadFinished does it.
    if (menuButton != nullptr && table != nullptr && table->isIdle()) {
        menuButton->enable();
    }
    undim();
    if (!isNetworkGame()) {
        // Offline, restartFlag makes frameMove start a game once the table is idle. A network game
        // waits for startGame from the manager.
        restartFlag = true;
    }
    if (table != nullptr) {
        clearPauseStateQuietly();
    }
}

void WFScreenGameImpl::clearPauseStateQuietly() {
    // The flag silences setGamePaused's sounds for anything that runs during clearPauseState.
    quietPause_ = true;
    game()->clearPauseState();
    quietPause_ = false;
}

void WFScreenGameImpl::onLeave() {
    // The base hides and disables the screen before the table is emptied.
    WFScreen::onLeave();
    if (CLIGameInstance* table = game()) {
        // Emptying the table under a running layout would free what the layout writes.
        table->settleLayout(u"WFScreenGame::onLeave");
        table->clear();
        table->clearRoster();
    }
}

// The frame.

void WFScreenGameImpl::fetchPickRay() {
    if (app != nullptr) {
        // Fills the three ray members from the app's current cursor position.
        app->getPickRay(rayOrigin, rayDirection, rayCursor);
    }
}

void WFScreenGameImpl::frameMove(float seconds) {
    CLIGameInstance* table = game();
    // A single-player game stands still behind its menu: the table, its faders, the tutorial.
    if (paused && !isNetworkGame()) {
        return;
    }
    WFScreen::frameMove(seconds);
    // Table, particles, picking and camera run only while the game state is not none.
    if (table != nullptr && table->getGameState() != eGameStateNone) {
        if (particles != nullptr) {
            particles->update();
        }
        fetchPickRay();
        table->update();
        // The camera is held still while the table holds its display.
        if (!table->isDisplayOnHold() && camera != nullptr) {
            camera->update();
        }
        // Rebuilding when the oldest shown line expires drops it from view.
        if (shownChatLines > 0 && gCurrentTime.load() >= chatExpiryTime) {
            refreshChatLines();
        }
    }
    dimmer.frameMove();
    updateTutorial(seconds);
    // The flag is cleared only after startGame, and only once the table is idle, so a loading
    // table defers the start.
    if (restartFlag && table != nullptr && table->isIdle()) {
        startGame();
        restartFlag = false;
    }
}

void WFScreenGameImpl::render() {
    WFScreen::render();
    CLIGameInstance* table = game();
    if (table == nullptr) {
        return;
    }
    if (device != nullptr) {
        // The vertex format is set before the board is drawn.
        device->setVertexFormat(qv::gfx::fvf::kPosition | qv::gfx::fvf::kNormal |
                                qv::gfx::fvf::kTex1);
    }
    table->renderBoard(device);
    const int32_t state = table->getGameState();
    // Running covers every state from countdown to over, inclusive, so it relies on those states
    // being numbered in order.
    const bool running = state >= eGameStateCountDown && state <= eGameStateOver;
    if (!running && isNetworkGame()) {
        renderRestartStatus();
    }
    // A network game draws the table, particles and dimmer even between games.
    if (running || isNetworkGame()) {
        table->render();
        if (particles != nullptr) {
            particles->render(0);
        }
        dimmer.render();
    }
    if (!table->isIdle()) {
        CD3DFont* font =
            table->hud() != nullptr ? table->hud()->font(HudResources::kPromptFont) : nullptr;
        if (font != nullptr && app != nullptr) {
            const std::u16string loading = text(u"gameScreen.loading");
            const int32_t width = static_cast<int32_t>(app->backBufferWidth());
            const int32_t height = static_cast<int32_t>(app->backBufferHeight());
            // The loading text is centred roughly by its length. With 10 characters, n is 62; on a
            // 1024 by 768 buffer that gives x = 512 − 62 = 450 and y = 153 − 5 = 148.
            const int32_t n = static_cast<int32_t>(static_cast<double>(loading.size()) * 2.2 + 40);
            font->DrawText(static_cast<float>(width / 2 - 2 * (n / 2)),
                           static_cast<float>(height / 5 - 5), kLoadingColour, loading);
        }
    }
}

// The mouse.

WFControl* WFScreenGameImpl::onMouseMove(WFPoint* /*point*/) {
    CLIGameInstance* table = game();
    if (!paused && table != nullptr) {
        fetchPickRay();
        table->onMouseMove(rayOrigin, rayDirection, rayCursor);
    }
    // The screen always names itself as the control under the mouse.
    return this;
}

void WFScreenGameImpl::onLeftButtonDown(WFPoint* /*point*/) {
    CLIGameInstance* table = game();
    if (paused || table == nullptr) {
        return;
    }
    if (app != nullptr) {
        // Capture keeps the button-up coming here; it is released on button-up and in onPause.
        app->setCapture(this);
    }
    fetchPickRay();
    // The press ray is kept because a double click reports the press position, not the current
    // one.
    pressOrigin_ = rayOrigin;
    pressDirection_ = rayDirection;
    pressCursor_ = rayCursor;
    table->onLeftButtonDown(rayOrigin, rayDirection, rayCursor);
}

void WFScreenGameImpl::onLeftButtonUp(WFPoint* /*point*/) {
    CLIGameInstance* table = game();
    if (paused || table == nullptr) {
        return;
    }
    fetchPickRay();
    table->onLeftButtonUp(rayOrigin, rayDirection, rayCursor);
    if (app != nullptr) {
        app->releaseCapture(this);
    }
}

void WFScreenGameImpl::onLeftDoubleClick() {
    CLIGameInstance* table = game();
    if (!paused && table != nullptr) {
        table->onLeftDoubleClick(pressOrigin_, pressDirection_, pressCursor_);
    }
}

void WFScreenGameImpl::onMiddleButtonDown(WFPoint* /*point*/) {
    if (!paused) {
        // The middle button opens the pause menu just as the menu button does.
        onPause();
    }
}

void WFScreenGameImpl::onMouseWheel(int32_t* amount) {
    if (paused || camera == nullptr || amount == nullptr) {
        return;
    }
    // Only the wheel's direction counts: each notch zooms by a fixed kWheelStep.
    camera->zoom(0, *amount > 0 ? kWheelStep : -kWheelStep);
}

// Keys.

void WFScreenGameImpl::onKey(int32_t code, bool isChar) {
    CLIGameInstance* table = game();
    // No key is handled while a hint or undo prompt is open, without a table, or while the table
    // is loading.
    if (hintPromptOpen || undoPromptOpen || table == nullptr || !table->isIdle()) {
        return;
    }
    if (paused) {
        // While paused only Escape does anything, and it resumes.
        if (isChar && code == kEscapeChar) {
            onResume();
        }
        return;
    }
    if (table->getGameState() == eGameStateOver) {
        // A key press arrives as its key-down and, for most keys, its character; the end of a
        // game takes the character, so one press moves it on once (and F11's screenshot none).
        if (isChar) {
            table->onKey();
        }
        return;
    }
    if (isChar && code == kEscapeChar) {
        onPause();
        return;
    }
    // The End key-down is swallowed before the base control sees it.
    if (!isChar && code == kEndKey) {
        return;
    }
    // In a network game, Tab, c or C opens the chat box instead of reaching the base control.
    if (isNetworkGame() && isChar && (code == kTabChar || code == 'c' || code == 'C')) {
        showChatDialog();
        return;
    }
    WFControl::onKey(code, isChar);
}

// Pause and resume.

void WFScreenGameImpl::onPause() {
    CLIGameInstance* table = game();
    if (table == nullptr) {
        return;
    }
    // Any drag under way is cancelled and capture released, so no button-up is left waiting while
    // the menu is open.
    table->cancelDrag(true);
    if (app != nullptr) {
        app->releaseCapture(this);
    }
    gLog.log(1, u"WFScreenGame::onPause--> state %d, idle %d", table->getGameState(),
             table->isIdle() ? 1 : 0);
    if (menu != nullptr) {
        const std::u16string quit = text(u"gameScreen.quitToMainMenu");
        const std::u16string startNew = text(u"gameScreen.startNewGame");
        // Items are found by their label: a quit item relabelled for the lobby stays as it is.
        if (table->isIdle()) {
            menu->enableItem(quit);
            // "Start new game" is enabled only for an idle single-player table in the play state.
            if (table->getGameState() == eGameStatePlay && !isNetworkGame()) {
                menu->enableItem(startNew);
            } else {
                menu->disableItem(startNew);
            }
        } else {
            menu->disableItem(quit);
            menu->disableItem(startNew);
        }
    }
    // The music stops even when a prompt is open and the menu is not opened.
    gAudioManager.stopAllMusic();
    if (hintPromptOpen || undoPromptOpen) {
        return;
    }
    // In tutorial mode a goal reminder shows instead of the game menu.
    if (table->tutorialMode) {
        showGoalReminder();
    } else {
        table->openGameMenu();
    }
    // Particles pause only when the screen is already paused here, and only offline.
    if (paused && !isNetworkGame() && particles != nullptr) {
        particles->pause();
    }
}

void WFScreenGameImpl::onResume() {
    const int32_t music = gAudioManager.getCurrentMusic();
    // Looping music restarts before the prompt check, so it returns even while a box is open.
    if (AudioManager::isLoopingMusic(music)) {
        if (ScreenHost* host = screenHostOf(app)) {
            host->playMusic(music, -1, 0);
        }
    }
    if (hintPromptOpen || undoPromptOpen) {
        return;
    }
    if (paused && !isNetworkGame() && particles != nullptr) {
        particles->resume();
    }
    CLIGameInstance* table = game();
    // The table's game menu closes unless it is in tutorial mode.
    if (table != nullptr && !table->tutorialMode) {
        table->closeGameMenu();
    }
}

void WFScreenGameImpl::onAppActivate() {
    // Music is restarted on activation only while a hint, undo or tutorial question is open.
    if (!hintPromptOpen && !undoPromptOpen && !tutorialQuestionOpen) {
        return;
    }
    const int32_t music = gAudioManager.getCurrentMusic();
    if (AudioManager::isLoopingMusic(music)) {
        if (ScreenHost* host = screenHostOf(app)) {
            host->playMusic(music, -1, 0);
        }
    }
}

void WFScreenGameImpl::onAppDeactivate() {
    if (CLIGameInstance* table = game()) {
        table->onAppDeactivate();
    }
    // Deactivating always ends in onPause, which also stops the music.
    onPause();
}

// The loading notices.

void WFScreenGameImpl::onGameLoadStarted() {
    if (menuButton != nullptr) {
        menuButton->disable();
    }
}

void WFScreenGameImpl::onGameLoadFinished() {
    // The client game hands the load's end over to the window thread; the tree is not to be
    // touched from any other.
    if (std::this_thread::get_id() != windowThread_) {
        gLog.log(1, u"WFScreenGame::onGameLoadFinished--> called off the window thread; dropped");
        return;
    }
    CLIGameInstance* table = game();
    // The menu button comes back only when not paused and not in tutorial mode. A missing table
    // counts as not in tutorial mode.
    if (menuButton != nullptr && !paused && (table == nullptr || !table->tutorialMode)) {
        menuButton->enable();
    }
}
