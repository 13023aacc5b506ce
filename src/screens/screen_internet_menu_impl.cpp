/*
 * Runs the internet lobby screen. oneTimeInit creates its chat, list, button and dialog children
 * once. restoreDeviceObjects lays them out in a chain where each control is placed from the rect
 * of one placed before it. onEnter and onLeave decide whether the controls are shown or the player
 * is sent back. Button and field callbacks turn player actions into session requests (publish,
 * join, start, leave, chat) and open a modal status box, which stays up until the lobby-message
 * methods close it on a server answer. ownGame points into lobbyState and is cleared whenever the
 * screen is entered or left; disconnect ends the session and hands control back to the main menu
 * through the screen manager.
 */
#include "screens/screen_internet_menu_impl.h"

#include "app/screen_host.h"
#include "client/client_game.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "net/session/net_session.h"
#include "net/session/news_manager.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/game_details_dlg.h"
#include "screens/lobby_text.h"
#include "screens/message_dlg.h"
#include "screens/screen_main_menu.h"
#include "screens/screen_manager_impl.h"
#include "screens/text_info_dlg.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"
#include "ui/text_field.h"

namespace {

using Self = WFScreenInternetMenuImpl;

// Shows every control in the list in order. None is checked for null, so this may only run after
// oneTimeInit has created them.
void showAll(std::initializer_list<WFControl*> controls) {
    for (WFControl* control : controls) {
        control->show();
    }
}

}  // namespace

// news starts as the global news store. Every control pointer stays null until oneTimeInit, and
// some methods test for that: restoreDeviceObjects tests chatLog and setLobbyName tests
// lobbyNameLabel.
WFScreenInternetMenuImpl::WFScreenInternetMenuImpl() : news(&gNewsManager) {}

WFScreenInternetMenuImpl::~WFScreenInternetMenuImpl() = default;

ScreenHost* WFScreenInternetMenuImpl::host() const {
    return screenHostOf(app);
}

// dynamic_cast gives null both when clientGame is null and when it is not a CLIGameInstance, so
// client() and roster() can return null and their callers test for it.
CLIGameInstance* WFScreenInternetMenuImpl::client() const {
    return dynamic_cast<CLIGameInstance*>(clientGame);
}

// The roster is the object held inside the client game, reached by address, so edits through this
// pointer change the client game's own record.
CMNLobbyGame* WFScreenInternetMenuImpl::roster() const {
    CLIGameInstance* game = client();
    return game != nullptr ? &game->lobbyGame() : nullptr;
}

// Without a client game there is no copy and nothing happens.
void WFScreenInternetMenuImpl::clearRoster() {
    if (CMNLobbyGame* copy = roster()) {
        copy->clearMembers();
    }
}

// Without a session the id is -1. The lobby handlers compare it with creator, member and sender
// ids, so ownership tests such as the one in onLobbyState then match only a record that carries
// -1.
int32_t WFScreenInternetMenuImpl::ownPlayerId() const {
    return session != nullptr ? session->ownPlayerId() : -1;
}

std::u16string WFScreenInternetMenuImpl::userName() const {
    return session != nullptr ? session->userName : std::u16string();
}

// The order of creation is the order of children, which hideControls walks. The chat field's
// callback and the send button are both bound with memberCall to sendChat.
void WFScreenInternetMenuImpl::oneTimeInit() {
    WFScreen::oneTimeInit();
    fader.showPicture(u"bgdInet.jpg");

    disconnectButton = addMenuButton(*this, gResourceManager.getText(u"netMenu.disconnect"),
                                     memberCall(this, &Self::onDisconnectButtonPress));
    lobbyNameLabel = addLabel(*this, gResourceManager.getText(u"netMenu.connectedToLobby") + u" ");
    chatLabel = addLabel(*this, gResourceManager.getText(u"internetMenu.chat"));

    chatLog = addChatLog(*this);

    // kChatMaxLength is passed as the field's limit; sendChat sends what the field holds without
    // shortening it again.
    chatEntry = addEntryField(*this, kChatMaxLength, memberCall(this, &Self::sendChat));
    chatEntry->labelKey = u"internetMenu.chat";

    sendButton = addMenuButton(*this, gResourceManager.getText(u"gameDetailsDlg.send"),
                               memberCall(this, &Self::sendChat));
    openGamesLabel = addLabel(*this, gResourceManager.getText(u"netMenu.openGames"));
    openGamesList = addListBox(*this, kListRows);
    openGamesList->labelKey = u"netMenu.openGames";
    // Each selection calls onOpenGameSelected, which enables the join button. joinGame still
    // checks that the chosen key is a listed row.
    openGamesList->autoSelect = true;
    openGamesList->setSelectCallback(memberCall(this, &Self::onOpenGameSelected));
    joinButton = addMenuButton(*this, gResourceManager.getText(u"netMenu.joinGame"),
                               memberCall(this, &Self::joinGame));
    createButton = addMenuButton(*this, gResourceManager.getText(u"netMenu.createNewGame"),
                                 memberCall(this, &Self::onCreateGameButtonPress));
    lobbyPlayersLabel = addLabel(*this, gResourceManager.getText(u"netMenu.playersInLobby"));
    lobbyPlayersList = addListBox(*this, kListRows);
    lobbyPlayersList->labelKey = u"netMenu.playersInLobby";
    gamePlayersLabel = addLabel(*this, gResourceManager.getText(u"netMenu.playersInGames"));
    gamePlayersList = addListBox(*this, kListRows);
    gamePlayersList->labelKey = u"netMenu.playersInGames";

    // The dialogs are created hidden and added as children, so hideControls hides them too. They
    // become visible only through show or doModal in the handlers.
    detailsDlg = new GameDetailsDlg(this);
    addChild(detailsDlg);
    detailsDlg->hide();

    statusBox = new MessageDlg(std::u16string(), false, true, MessageDlg::kPlain, false);
    // The cancel callback does nothing, so the status box stays until a handler calls
    // hideStatusBox or a restore or onLeave hides it.
    statusBox->setCancelCallback(memberCall(this, &Self::onStatusBoxCancel));
    addChild(statusBox);
    statusBox->hide();

    // OK runs disconnect and cancel runs closeDisconnectPrompt. The prompt is also disabled here
    // and re-enabled only by onDisconnectButtonPress, so it is disabled whenever it is not asking.
    disconnectPrompt = new MessageDlg(std::u16string(), true, true, MessageDlg::kQuestion, false);
    disconnectPrompt->spinnerShown = false;
    disconnectPrompt->setOkCallback(memberCall(this, &Self::disconnect));
    disconnectPrompt->setCancelCallback(memberCall(this, &Self::closeDisconnectPrompt));
    addChild(disconnectPrompt);
    disconnectPrompt->hide();
    disconnectPrompt->disable();

    newsDlg = new TextInfoDlg(gResourceManager.getText(u"netMenu.news"));
    addChild(newsDlg);
    newsDlg->hide();

    // The news link is not hidden here; onEnter's call to showControls or hideControls decides
    // whether it shows.
    newsLink = new WFTextLink(true);
    newsLink->text = gResourceManager.getText(u"netMenu.newsLink");
    newsLink->setCallback(memberCall(this, &Self::showNews));
    addChild(newsLink);
}

// Each activation restarts the menu music through the screen host; without a host nothing plays.
void WFScreenInternetMenuImpl::onAppActivate() {
    if (ScreenHost* screens = host()) {
        screens->playMusic(kMenuMusic, -1, 0);
    }
}

// These three device hooks only forward to the base class; the layout is redone in
// restoreDeviceObjects alone.
void WFScreenInternetMenuImpl::initDeviceObjects() {
    WFScreen::initDeviceObjects();
}

void WFScreenInternetMenuImpl::invalidateDeviceObjects() {
    WFScreen::invalidateDeviceObjects();
}

void WFScreenInternetMenuImpl::deleteDeviceObjects() {
    WFScreen::deleteDeviceObjects();
}

// The label is parked at the origin and sized to its text, then right-aligned against the screen's
// right edge minus margin, 10 px below the top. For a screen whose right edge is 800, a label 200
// wide and a margin of 10, its left edge lands at 590.
void WFScreenInternetMenuImpl::placeLobbyNameLabel(int32_t margin) {
    lobbyNameLabel->moveTo(0, 0);
    lobbyNameLabel->autoSize();
    const int32_t width = lobbyNameLabel->rect.right - lobbyNameLabel->rect.left;
    lobbyNameLabel->moveTo(rect.right - width - margin, rect.top + 10);
}

// Before oneTimeInit chatLog is null and nothing is laid out. Each step reads the rect of a
// control already placed, so the order matters. For example, with chatLabel ending at y 70, the
// log spans x 50 to 600 and y 75 to 278, the entry spans x 50 to 550 and y 280 to 303, and the
// send button spans x 551 to 600 on the same row.
void WFScreenInternetMenuImpl::restoreDeviceObjects() {
    WFScreen::restoreDeviceObjects();
    if (chatLog == nullptr) {
        return;
    }
    const int32_t r = rect.right, b = rect.bottom;
    placeLobbyNameLabel(10);

    chatLabel->moveTo(50, 50);
    chatLabel->autoSize();
    const int32_t logLeft = chatLabel->rect.left, logTop = chatLabel->rect.bottom + 5;
    chatLog->setBounds(WFRect{logLeft, logTop, logLeft + 550, logTop + 203});
    const WFRect log = chatLog->rect;
    chatEntry->setBounds(WFRect{log.left, log.bottom + 2, log.right - 50, log.bottom + 25});
    const WFRect entry = chatEntry->rect;
    sendButton->setBounds(WFRect{entry.right + 1, entry.top, log.right, entry.bottom});

    // Both player lists start 5 px below their labels, are 150 wide and end at the send button's
    // bottom, so they line up with the chat row. The game players list sits 10 px right of the
    // lobby players list.
    lobbyPlayersLabel->moveTo(log.right + 10, chatLabel->rect.top);
    lobbyPlayersLabel->autoSize();
    const WFRect lobbyLabel = lobbyPlayersLabel->rect;
    lobbyPlayersList->setBounds(WFRect{lobbyLabel.left, lobbyLabel.bottom + 5,
                                       lobbyLabel.left + 150, sendButton->rect.bottom});
    gamePlayersLabel->moveTo(lobbyPlayersList->rect.right + 10, chatLabel->rect.top);
    gamePlayersLabel->autoSize();
    const WFRect gameLabel = gamePlayersLabel->rect;
    gamePlayersList->setBounds(WFRect{gameLabel.left, gameLabel.bottom + 5, gameLabel.left + 150,
                                      sendButton->rect.bottom});

    // The open games list starts 40 px below the chat entry and is as wide as the chat log. Join
    // (80 wide) is right-aligned 10 px under it, and create (120 wide) sits 10 px to join's left.
    openGamesLabel->moveTo(log.left, entry.bottom + 40);
    openGamesLabel->autoSize();
    const WFRect openLabel = openGamesLabel->rect;
    openGamesList->setBounds(
        WFRect{log.left, openLabel.bottom + 5, log.right, openLabel.bottom + 255});
    const WFRect list = openGamesList->rect;
    joinButton->setBounds(WFRect{list.right - 80, list.bottom + 10, list.right, list.bottom + 30});
    const WFRect join = joinButton->rect;
    createButton->setBounds(WFRect{join.left - 130, join.top, join.left - 10, join.bottom});

    statusBox->setBounds(WFRect{200, 200, 450, 300});
    statusBox->hide();

    // The disconnect button keeps the size it was created with and is only moved, 15 px from the
    // right and 20 px from the bottom. The move uses r and b, read before any child moved.
    const WFRect button = disconnectButton->rect;
    const int32_t buttonWidth = button.right - button.left;
    const int32_t buttonHeight = button.bottom - button.top;
    disconnectButton->moveTo(r - 15 - buttonWidth, b - 20 - buttonHeight);

    disconnectPrompt->setBounds(WFRect{200, 200, 560, 300});
    disconnectPrompt->centerInParent();
    disconnectPrompt->title = gResourceManager.getText(u"neMenu.promptDisconnectTitle");
    disconnectPrompt->setMessage(gResourceManager.getText(u"neMenu.promptDisconnect"));

    newsDlg->setBounds(WFRect{rect.left + 200, rect.top + 190, r - 200, b - 190});

    // The link is as wide as its text in smallBoldFont, or 0 wide when that font is missing. It is
    // 23 px tall, with its bottom level with the disconnect button's.
    int32_t linkWidth = 0, linkHeight = 0;
    if (smallBoldFont != nullptr) {
        smallBoldFont->GetTextExtent(newsLink->text, linkWidth, linkHeight);
    }
    const int32_t linkBottom = disconnectButton->rect.bottom;
    newsLink->setBounds(WFRect{log.left, linkBottom - 23, log.left + linkWidth, linkBottom});
}

// The name is kept even before oneTimeInit has made the label. The label is placed here with a 15
// px margin, which the next restoreDeviceObjects replaces with 10.
void WFScreenInternetMenuImpl::setLobbyName(const std::u16string& name) {
    lobbyName = name;
    if (lobbyNameLabel == nullptr) {
        return;
    }
    lobbyNameLabel->moveTo(0, 0);
    lobbyNameLabel->setText(gResourceManager.getText(u"netMenu.lobby") + u" " + shownText(name));
    placeLobbyNameLabel(15);
}

void WFScreenInternetMenuImpl::onEnter() {
    WFScreen::onEnter();
    // ownGame points into lobbyState. It is cleared on every entry and found again only by
    // onLobbyState, which showControls calls when contents are stored.
    ownGame = nullptr;
    const bool loggedIn = session != nullptr && session->sessionState() == kSessionLoggedIn;
    if (loggedIn) {
        gLog.log(1, u"WFScreenInternetMenu::onEnter--> in the lobby");
        showControls();
    } else {
        gLog.log(1, u"WFScreenInternetMenu::onEnter--> not logged in; disconnecting");
        hideControls();
        // Without a logged-in session the controls are hidden and disconnect sends the player back
        // at once, so the rest of onEnter runs on a screen being left.
        disconnect();
    }
    if (session != nullptr) {
        // The session's lobby chat is emptied on every entry, logged in or not; onChatLine reads
        // lines from it by index.
        session->clearLobbyChat();
    }
    // A prompt left open when the screen was last left is closed and disabled again.
    disconnectPrompt->hide();
    disconnectPrompt->disable();
    if (ScreenHost* screens = host()) {
        screens->playMusic(kMenuMusic, -1, 0);
    }
    // An entry without a log-in has sent the player back already: the news would open on a
    // screen that is being left, so it waits for the next entry.
    if (loggedIn && news != nullptr && news->newsArrived()) {
        news->setNewsArrived(false);
        showNews();
    }
}

// lobbyState is destroyed here, so ownGame, which points into it, is cleared beside it. Until new
// contents arrive, each lobby handler that needs them drops its message.
void WFScreenInternetMenuImpl::onLeave() {
    WFScreen::onLeave();
    detailsDlg->hide();
    openGamesList->clear();
    statusBox->hide();
    ownGame = nullptr;
    lobbyState.reset();
}

// Empties the chat log and all three lists and enables the chat and disconnect controls. Join and
// create start disabled, and showControls enables create right after.
void WFScreenInternetMenuImpl::resetControls() {
    chatLog->setText(std::u16string(), false);
    openGamesList->clear();
    lobbyPlayersList->clear();
    gamePlayersList->clear();
    disconnectButton->enable();
    chatEntry->enable();
    sendButton->enable();
    joinButton->disable();
    createButton->disable();
}

void WFScreenInternetMenuImpl::showControls() {
    resetControls();
    showAll({chatEntry, chatLog, openGamesList, joinButton, chatLabel, createButton,
             disconnectButton, sendButton, lobbyPlayersList, gamePlayersList, openGamesLabel,
             lobbyPlayersLabel, gamePlayersLabel, lobbyNameLabel, newsLink});
    createButton->enable();
    // Stored contents are replayed to refill the lists resetControls just emptied. Because the
    // same pointer comes back, onLobbyState neither takes ownership again nor resets the cap
    // counters.
    if (lobbyState) {
        onLobbyState(lobbyState.get());
    }
    if (app != nullptr) {
        app->setFocus(chatEntry, false, false);
    }
}

// Hides every child, the dialogs and the news link included; nothing is disabled.
void WFScreenInternetMenuImpl::hideControls() {
    for (auto& child : children) {
        child->hide();
    }
}

void WFScreenInternetMenuImpl::hideStatusBox() {
    if (statusBox != nullptr) {
        statusBox->hide();
    }
}

// Depends only on whether any row is listed, not on whether one is selected.
void WFScreenInternetMenuImpl::updateJoinButton() {
    if (openGamesList->count() > 0) {
        joinButton->enable();
    } else {
        joinButton->disable();
    }
}

void WFScreenInternetMenuImpl::onOpenGameSelected() {
    joinButton->enable();
}

// The dialog opens as the creator's. Create and join stay disabled until leaveGame or
// onGameDetailsClosed enables them again.
void WFScreenInternetMenuImpl::onCreateGameButtonPress() {
    detailsDlg->isCreator = true;
    detailsDlg->doModal();
    createButton->disable();
    joinButton->disable();
}

// The status box stays modal until onGameAnnounced hides it. publishRequest is a member reused by
// every publish, so each settings field is written, the reserved ones as 0; maxPlayers is narrowed
// to uint8_t.
void WFScreenInternetMenuImpl::publishGame(int32_t maxPlayers, int32_t gameType, int32_t difficulty,
                                           int32_t duration) {
    const std::u16string text = gResourceManager.getText(u"netMenu.publishingGame");
    statusBox->title = text;
    statusBox->setMessage(text);
    statusBox->doModal();
    publishRequest.settings.gameType = gameType;
    publishRequest.settings.maxPlayers = static_cast<uint8_t>(maxPlayers);
    publishRequest.settings.difficulty = difficulty;
    publishRequest.settings.matchLength = duration;
    publishRequest.settings.reserved1 = 0;
    publishRequest.settings.reserved2 = 0;
    if (session != nullptr) {
        session->sendPublishGame(publishRequest);
    }
}

void WFScreenInternetMenuImpl::joinGame() {
    // A cleared list keeps its last key: only a listed row is joined.
    const int32_t key = openGamesList->currentChoice();
    // currentChoice returns the key of the chosen row. That key is the game id the row was added
    // with in onLobbyState or onGameAnnounced, and it is what sendJoinGame receives.
    if (key == -1 || openGamesList->indexOf(key) < 0) {
        gLog.log(1, u"WFScreenInternetMenu::joinGame--> no open game is selected");
        return;
    }
    const std::u16string text = gResourceManager.getText(u"netMenu.joiningGame");
    statusBox->title = text;
    statusBox->setMessage(u" " + text);
    statusBox->doModal();
    if (session != nullptr) {
        session->sendJoinGame(key);
    }
    // Join stays disabled until onJoinGameResult or a selection enables it again.
    joinButton->disable();
}

void WFScreenInternetMenuImpl::onStartGameButtonPress() {
    // ownGame is set by onLobbyState, onGameAnnounced or onGameJoinedBroadcast. Without it the
    // start request has no game id, and the player is disconnected instead.
    if (ownGame == nullptr) {
        gLog.log(1, u"WFScreenInternetMenu::onStartGameButtonPress start cant find game ");
        disconnect();
        // The disconnect has sent the player back: the box goes on the screen being entered,
        // since this one is hidden with the switch.
        WFScreen* landing = manager != nullptr ? manager->effectiveScreen() : nullptr;
        WFControl* parent = landing != nullptr ? landing : this;
        messageBox(gResourceManager.getText(u"netMenu.clientError") + u" sgbp",
                   gResourceManager.getText(u"netMenu.errorDisconnectedCode") + u" sgbp", parent,
                   nullptr, MessageDlg::kExclamation, nullptr, std::u16string());
        return;
    }
    // The request carries the game to start.
    if (session != nullptr) {
        session->sendStartGame(ownGame->gameId);
    }
}

// Re-enables the dialog's start button so the creator can try again, then tells the player that
// the start failed.
void WFScreenInternetMenuImpl::onStartGameResult() {
    detailsDlg->enableStartButton();
    messageBox(gResourceManager.getText(u"netMenu.failedToStartGame"),
               gResourceManager.getText(u"netMenu.playersLeft"), this, nullptr,
               MessageDlg::kExclamation, nullptr, std::u16string());
}

// Closes the status box opened by joinGame and enables join only while rows remain. droppedOwnJoin
// also calls this when the server's join answer cannot be applied.
void WFScreenInternetMenuImpl::onJoinGameResult() {
    hideStatusBox();
    if (openGamesList->count() > 0) {
        joinButton->enable();
    }
    messageBox(gResourceManager.getText(u"netMenu.failedToJoinGame"),
               gResourceManager.getText(u"netMenu.failedToJoin"), this, nullptr,
               MessageDlg::kExclamation, nullptr, std::u16string());
}

// The roster is cleared and the client game's id set to -1 before the leave request goes out, so
// later lobby messages no longer match this game as the client game's.
void WFScreenInternetMenuImpl::leaveGame() {
    clearRoster();
    if (clientGame != nullptr) {
        clientGame->setGameId(-1);
    }
    if (session != nullptr) {
        session->sendLeaveGame(kLeaveOpenGame);
    }
    updateJoinButton();
    createButton->enable();
    detailsDlg->close();
}

// Unlike leaveGame, this sends no leave request and keeps the client game's id; it only empties
// the roster and re-enables create and join.
void WFScreenInternetMenuImpl::onGameDetailsClosed() {
    clearRoster();
    createButton->enable();
    updateJoinButton();
}

// Chat needs lobby contents; before they arrive the typed text stays in the field. A blank line
// only clears the field, and a line refused by allowChatMessage also stays in the field.
void WFScreenInternetMenuImpl::sendChat() {
    if (!lobbyState) {
        return;
    }
    std::u16string trimmed = chatEntry->text;
    trimWString(trimmed);
    if (trimmed.empty()) {
        chatEntry->setText(std::u16string(), false);
        chatEntry->setActive(true);
        return;
    }
    ScreenHost* screens = host();
    if (screens != nullptr && !screens->allowChatMessage()) {
        messageBox(gResourceManager.getText(u"tooManyChats.title"),
                   gResourceManager.getText(u"tooManyChats.message"), this, nullptr,
                   MessageDlg::kExclamation, nullptr, std::u16string());
        return;
    }
    // The trimmed copy only decides emptiness; the untrimmed text is both echoed and sent. The
    // echo carries the user name and separator and passes through filterChatText, while the
    // session gets the typed text alone. Own lines are shown only here, since onChatLine skips
    // lines from the own player id.
    const std::u16string typed = chatEntry->text;
    std::u16string line =
        userName() + gResourceManager.getText(u"gameScreen.chatSeparator") + u" " + typed;
    if (screens != nullptr) {
        screens->filterChatText(line);
    }
    chatLog->appendText(shownText(line));
    chatEntry->setActive(true);
    if (session != nullptr) {
        session->sendLobbyChat(typed);
    }
    chatEntry->setText(std::u16string(), false);
}

// Without a news store the dialog keeps whatever text it had; it is shown and made modal either
// way.
void WFScreenInternetMenuImpl::showNews() {
    if (news != nullptr) {
        newsDlg->setText(news->getText());
    }
    newsDlg->show();
    newsDlg->doModal();
}

// The prompt is enabled before it is shown and made modal, and then takes the focus.
void WFScreenInternetMenuImpl::onDisconnectButtonPress() {
    disconnectPrompt->enable();
    disconnectPrompt->show();
    disconnectPrompt->doModal();
    if (app != nullptr) {
        app->setFocus(disconnectPrompt, false, false);
    }
}

void WFScreenInternetMenuImpl::closeDisconnectPrompt() {
    disconnectPrompt->disable();
    disconnectPrompt->hide();
}

// Runs from the prompt's OK, from onEnter without a log-in and from onStartGameButtonPress without
// a game. The controls are disabled and hidden before goBack. The main menu is told
// kDisconnectCodeUser after goBack, whichever path led here.
void WFScreenInternetMenuImpl::disconnect() {
    disconnectPrompt->disable();
    disconnectPrompt->hide();
    disconnectButton->disable();
    if (session != nullptr) {
        session->disconnect();
    }
    openGamesList->clear();
    joinButton->disable();
    createButton->disable();
    chatEntry->disable();
    sendButton->disable();
    hideControls();
    if (manager != nullptr) {
        manager->goBack();
        if (WFScreenMainMenu* menu = manager->mainMenu()) {
            menu->onDisconnected(kDisconnectCodeUser);
        }
    }
}
