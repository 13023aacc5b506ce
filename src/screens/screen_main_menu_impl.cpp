/*
 * Builds the title screen's children once in oneTimeInit, lays them out again on each device
 * restore, and moves two cloud quads every frame. Each menu entry hides the other panels, shows
 * its own and records it in selection, which chooseVariant reads to decide what to close. The
 * play-now panel's callbacks lead to startSinglePlayer, which switches to the game screen only if
 * the start succeeded. A disconnect stored while another screen was current is shown by onEnter.
 */
#include "screens/screen_main_menu_impl.h"

#include "app/input_handler.h"
#include "app/screen_host.h"
#include "client/client_game.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "resources/resource_manager.h"
#include "scene/camera_controller.h"
#include "screens/choose_game_dlg.h"
#include "screens/message_dlg.h"
#include "screens/net_login_dlg.h"
#include "screens/options_dlg.h"
#include "screens/play_now_dlg.h"
#include "screens/screen_manager_impl.h"
#include "screens/single_player_start.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/picture.h"

namespace {

// Item styles passed to WFMenu::addItem; the five game sub-entries use kSubEntry and sit right
// after the choose-game entry, whose index onChooseGame passes to expandAfter.
constexpr int32_t kTopEntry = 2;
constexpr int32_t kSubEntry = 3;
constexpr int32_t kEscapeChar = 27;
constexpr int32_t kMarkChar = 118;  // 'v'
constexpr int32_t kMarkLogLevel = 5;

// Game types.
constexpr int32_t kTypeKlondike = 0;
// Game types for ChooseGameDlg::setGameType, numbered differently from Selection (Freecell is type
// 1 but selection kFreecell, 7), so each entry handler pairs the two explicitly.
constexpr int32_t kTypeFreecell = 1;
constexpr int32_t kTypeThirteen = 2;
constexpr int32_t kTypeGolf = 3;
constexpr int32_t kTypeRuvodAdad = 4;
// Third and fourth fields of the fixed SinglePlayerGame setup built in startSinglePlayer.
constexpr int32_t kEasy = 1;
constexpr int32_t kOpenSeries = 3;

// Accepts null, so entry handlers can hide any panel without checking it first.
void hidePanel(WFControl* panel) {
    if (panel != nullptr) {
        panel->hide();
    }
}

void showPanel(WFControl* panel) {
    if (panel != nullptr) {
        panel->show();
    }
}

using Entry = void (WFScreenMainMenuImpl::*)();

}  // namespace

WFScreenMainMenuImpl::WFScreenMainMenuImpl() = default;
WFScreenMainMenuImpl::~WFScreenMainMenuImpl() = default;

// Order matters: chooseGameDlg copies clientGame here, so clientGame must be set before this runs;
// a null or non-CLIGameInstance clientGame leaves the dialog with null.
void WFScreenMainMenuImpl::oneTimeInit() {
    WFScreen::oneTimeInit();
    fader.showPicture(u"Quilvarine.jpg");

    logo = new WFPicture(false);
    addChild(logo);

    menu = new WFMenu();
    addChild(menu);
    menu->setPosition(200, 150);
    struct Item {
        const char16_t* key;
        int32_t style;
        Entry entry;
    };
    // Table order is menu order; the kSubEntry rows must follow the choose-game row.
    const Item items[] = {
        {u"mainMenu.playQuilvarine", kTopEntry, &WFScreenMainMenuImpl::onPlayQuilvarine},
        {u"mainMenu.playSolitaire", kTopEntry, &WFScreenMainMenuImpl::onPlaySolitaire},
        {u"mainMenu.chooseGame", kTopEntry, &WFScreenMainMenuImpl::onChooseGame},
        {u"chooseGame.playTraditional", kSubEntry, &WFScreenMainMenuImpl::onChooseKlondike},
        {u"chooseGame.playGolf", kSubEntry, &WFScreenMainMenuImpl::onChooseGolf},
        {u"chooseGame.play13InMiddle", kSubEntry, &WFScreenMainMenuImpl::onChoose13InMiddle},
        {u"chooseGame.playFreecell", kSubEntry, &WFScreenMainMenuImpl::onChooseFreecell},
        {u"chooseGame.playSpeedFrog", kSubEntry, &WFScreenMainMenuImpl::onChooseSpeedFrog},
        {u"mainMenu.internetGame", kTopEntry, &WFScreenMainMenuImpl::onInternetGame},
        {u"mainMenu.options", kTopEntry, &WFScreenMainMenuImpl::onOptions},
        {u"mainMenu.exit", kTopEntry, &WFScreenMainMenuImpl::onExit},
    };
    for (const Item& item : items) {
        const int32_t index = menu->addItem(gResourceManager.getText(item.key),
                                            memberCall(this, item.entry), item.style);
        // Matching the member pointer rather than a position keeps chooseGameIndex right if rows
        // are reordered.
        if (item.entry == &WFScreenMainMenuImpl::onChooseGame) {
            chooseGameIndex = index;
        }
    }

    logo->setImage(u"qvlogo.png");

    // Both play-now callbacks lead to startSinglePlayer with a different player count.
    playNowDlg = new PlayNowDlg(gResourceManager.getText(u"playNowDlg.playQuilvarine"));
    addChild(playNowDlg);
    playNowDlg->hide();
    optionsDlg = new OptionsDlg(gResourceManager.getText(u"mainMenu.options"));
    addChild(optionsDlg);
    optionsDlg->hide();
    chooseGameDlg = new ChooseGameDlg(std::u16string());
    chooseGameDlg->clientGame = dynamic_cast<CLIGameInstance*>(clientGame);
    addChild(chooseGameDlg);
    chooseGameDlg->hide();
    playNowDlg->setQuilvarineCallback(
        memberCall(this, &WFScreenMainMenuImpl::startGameWithOpponents));
    playNowDlg->setSolitaireCallback(memberCall(this, &WFScreenMainMenuImpl::startSolitaireGame));

    versionLabel = new WFLabel(0);
    addChild(versionLabel);
    versionLabel->text = std::u16string(u"V") + CLINetSession::kVersion;

    loginDlg = new NetLoginDlg(this);
    addChild(loginDlg);
    loginDlg->oneTimeInitTree();
    loginDlg->hide();
    // Modal over whichever panel is open while a request is under way.
    progressBox = new MessageDlg(u"", false, true, MessageDlg::kPlain, false);
    addChild(progressBox);
    progressBox->oneTimeInitTree();
    // Cancel on the progress box goes to onCancelNetRequest.
    progressBox->setCancelCallback(memberCall(this, &WFScreenMainMenuImpl::onCancelNetRequest));
    progressBox->setRect(200, 200, 300, 450);
    progressBox->hide();
}

// Each cloud gets the device before its own initDeviceObjects, then starts at the stored X/Y with
// fixed sizes (400×213 and 243×89).
void WFScreenMainMenuImpl::initDeviceObjects() {
    WFScreen::initDeviceObjects();
    cloud1.device = device;
    cloud1.initDeviceObjects();
    cloud1.setup(u"cloud3.png", cloud1X, cloud1X + 400, cloud1Y, cloud1Y + 213, 0, 1, 0, 1, 0);
    cloud2.device = device;
    cloud2.initDeviceObjects();
    cloud2.setup(u"cloud4.png", cloud2X, cloud2X + 243, cloud2Y, cloud2Y + 89, 0, 1, 0, 1, 0);
}

// The null checks let a restore run even if oneTimeInit has not yet created the children.
void WFScreenMainMenuImpl::restoreDeviceObjects() {
    WFScreen::restoreDeviceObjects();
    if (logo != nullptr) {
        logo->setBounds(WFRect{15, 15, 173, 52});
    }
    if (versionLabel != nullptr) {
        versionLabel->autoSize();
        // Anchors the label to the bottom-right corner: a 60×16 label on a screen whose rect ends
        // at 1024,768 moves to 944,742.
        const int32_t width = versionLabel->rect.right - versionLabel->rect.left;
        const int32_t height = versionLabel->rect.bottom - versionLabel->rect.top;
        versionLabel->moveTo(rect.right - 20 - width, rect.bottom - 10 - height);
    }
    if (menu != nullptr) {
        menu->moveTo(12, 174);
    }
    if (loginDlg != nullptr) {
        loginDlg->setBounds(WFRect{324, 200, 774, 450});
    }
    cloud1.restoreDeviceObjects();
    cloud2.restoreDeviceObjects();
}

void WFScreenMainMenuImpl::invalidateDeviceObjects() {
    WFScreen::invalidateDeviceObjects();
}

void WFScreenMainMenuImpl::deleteDeviceObjects() {
    WFScreen::deleteDeviceObjects();
    cloud1.deleteDeviceObjects();
    cloud2.deleteDeviceObjects();
}

// At these speeds cloud1 moves 5.4 pixels a minute and cloud2 13.2; after the first frame the
// vertical spans and widths are the fixed ones set here.
void WFScreenMainMenuImpl::frameMove(float seconds) {
    WFScreen::frameMove(seconds);
    // The clouds drift by the frame time and never come back.
    cloud1X += seconds * kCloud1Speed;
    cloud2X += seconds * kCloud2Speed;
    cloud1.setRect(cloud1X, cloud1X + 375, 45, 250, 0);
    cloud2.setRect(cloud2X, cloud2X + 298, 125, 234, 0);
}

void WFScreenMainMenuImpl::render() {
    WFScreen::render();
    cloud1.render();
    cloud2.render();
}

// Focus goes to the menu's first focus receiver. A stored disconnect is replayed once, with the
// flag cleared first so a later entry does not show it again.
void WFScreenMainMenuImpl::onEnter() {
    WFScreen::onEnter();
    if (camera != nullptr) {
        camera->currentView = kMenuView;
        camera->update();
    }
    if (app != nullptr && menu != nullptr) {
        app->setFocus(menu->findFirstFocusReceiver(), false, false);
    }
    playMenuMusic();
    if (disconnectPending) {
        disconnectPending = false;
        onDisconnected(storedDisconnectCode);
    }
}

void WFScreenMainMenuImpl::onFocusGained() {
    if (app != nullptr && menu != nullptr && visible) {
        app->setFocus(menu->findFirstFocusReceiver(), false, false);
    }
}

void WFScreenMainMenuImpl::onAppActivate() {
    playMenuMusic();
}

void WFScreenMainMenuImpl::playMenuMusic() {
    if (ScreenHost* host = screenHostOf(app)) {
        host->playMusic(kMenuMusic, -1, 0);
    }
}

// Both special keys are matched only as characters, so Escape does nothing here, and 'v' writes a
// log marker and clears the input handler's motion figures; everything else goes to
// WFControl::onKey.
void WFScreenMainMenuImpl::onKey(int32_t code, bool isChar) {
    if (isChar && code == kEscapeChar) {
        return;
    }
    if (isChar && code == kMarkChar) {
        gLog.log(kMarkLogLevel, u"\n\n\n ****************** MARK ****************** \n\n\n");
        gInputHandler.clearMotionFigures();
        return;
    }
    WFControl::onKey(code, isChar);
}

// Entries.

void WFScreenMainMenuImpl::onPlayQuilvarine() {
    // playNowDlg is used unchecked, so oneTimeInit must have run first.
    selection = kPlayQuilvarine;
    hidePanel(optionsDlg);
    hidePanel(chooseGameDlg);
    playNowDlg->setMode(PlayNowDlg::kWithOpponents);
    playNowDlg->show();
    playNowDlg->startOpening();
    hidePanel(loginDlg);
    logSelection();
}

void WFScreenMainMenuImpl::onPlaySolitaire() {
    selection = kPlaySolitaire;
    hidePanel(optionsDlg);
    hidePanel(chooseGameDlg);
    playNowDlg->setMode(2);
    playNowDlg->show();
    playNowDlg->startOpening();
    hidePanel(loginDlg);
    logSelection();
}

// Closes every panel; kChooseGame lies outside kKlondike..kRuvodAdad, so the next variant opens
// the choose-game panel afresh.
void WFScreenMainMenuImpl::onChooseGame() {
    hidePanel(optionsDlg);
    hidePanel(playNowDlg);
    hidePanel(chooseGameDlg);
    hidePanel(loginDlg);
    menu->expandAfter(chooseGameIndex);
    selection = kChooseGame;
    logSelection();
}

void WFScreenMainMenuImpl::onChooseKlondike() {
    chooseVariant(kTypeKlondike, kKlondike);
}

void WFScreenMainMenuImpl::onChooseGolf() {
    chooseVariant(kTypeGolf, kGolf);
}

void WFScreenMainMenuImpl::onChoose13InMiddle() {
    chooseVariant(kTypeThirteen, kThirteen);
}

void WFScreenMainMenuImpl::onChooseFreecell() {
    chooseVariant(kTypeFreecell, kFreecell);
}

void WFScreenMainMenuImpl::onChooseSpeedFrog() {
    chooseVariant(kTypeRuvodAdad, kRuvodAdad);
}

// From kGolf (5), picking Freecell sets type 1 and selection 7 without reopening. From kOptions
// (10), it opens the panel, hides options, then sets 7. From kChooseGame nothing more is hidden,
// since onChooseGame already closed everything.
void WFScreenMainMenuImpl::chooseVariant(int32_t gameType, int32_t variantSelection) {
    chooseGameDlg->setGameType(gameType);
    // A variant picked while another is showing changes the open panel in place.
    if (selection >= kKlondike && selection <= kRuvodAdad) {
        selection = variantSelection;
        logSelection();
        return;
    }
    chooseGameDlg->startOpening();
    chooseGameDlg->show();
    if (selection == kOptions) {
        hidePanel(optionsDlg);
    } else if (selection == kPlayQuilvarine || selection == kPlaySolitaire) {
        hidePanel(playNowDlg);
    } else if (selection == kInternetGame) {
        hidePanel(loginDlg);
    }
    selection = variantSelection;
    logSelection();
}

void WFScreenMainMenuImpl::logSelection() const {
    gLog.log(1, u"WFScreenMainMenu--> selection %d", selection);
}

// Unlike the other entries, the login panel is shown without an opening sweep.
void WFScreenMainMenuImpl::onInternetGame() {
    hidePanel(playNowDlg);
    hidePanel(chooseGameDlg);
    showPanel(loginDlg);
    hidePanel(optionsDlg);
    selection = kInternetGame;
    logSelection();
}

void WFScreenMainMenuImpl::onOptions() {
    selection = kOptions;
    hidePanel(playNowDlg);
    hidePanel(chooseGameDlg);
    showPanel(optionsDlg);
    // Virtual, so a derived screen can replace the options sweep.
    startOptionsOpening();
    hidePanel(loginDlg);
    logSelection();
}

void WFScreenMainMenuImpl::startOptionsOpening() {
    if (optionsDlg != nullptr) {
        optionsDlg->startOpening();
    }
}

// Forwards the screen manager's request to the options panel, if it exists.
void WFScreenMainMenuImpl::placeOptionsCharacter() {
    if (optionsDlg != nullptr) {
        optionsDlg->placeCharacter();
    }
}

// Without a screen host the exit entry does nothing.
void WFScreenMainMenuImpl::onExit() {
    if (ScreenHost* host = screenHostOf(app)) {
        host->exitGame();
    }
}

// Single-player starts from the play-now panel.

void WFScreenMainMenuImpl::startGameWithOpponents() {
    startSinglePlayer(3);
}

void WFScreenMainMenuImpl::startSolitaireGame() {
    startSinglePlayer(1);
}

// The setup always uses Klondike, easy, open series; only the player count (3 or 1) varies. The
// game screen is shown only if startSinglePlayerGame returns true and a manager is set.
void WFScreenMainMenuImpl::startSinglePlayer(int32_t players) {
    const SinglePlayerGame setup{players, kTypeKlondike, kEasy, kOpenSeries};
    if (startSinglePlayerGame(dynamic_cast<CLIGameInstance*>(clientGame), setup,
                              u"WFScreenMainMenu") &&
        manager != nullptr) {
        manager->showGameScreen(true);
    }
}
