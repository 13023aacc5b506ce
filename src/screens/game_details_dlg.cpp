/*
 * Builds and runs the lobby dialog in which one network game is set up. oneTimeInit creates the
 * settings combos, buttons, player list and chat children. restoreDeviceObjects writes the
 * 20-vertex window frame and places the children relative to one another, and render draws that
 * frame and the title. The step field carries the flow: onShow sets it to 1, the publish press to
 * 2 and onGamePublished to 3, and the cancel and refusal handlers read it. The join, leave and
 * removal handlers first compare the message's game with gameId. Chat goes out through sendChat
 * and comes in through onChatLine, with the player's own lines echoed locally rather than
 * received.
 */
#include "screens/game_details_dlg.h"

#include <initializer_list>

#include "app/screen_host.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "platform/gfx/device.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/lobby_text.h"
#include "screens/message_dlg.h"
#include "screens/screen_internet_menu_impl.h"
#include "ui/colour_vertex.h"
#include "ui/combo_box.h"
#include "ui/control_builders.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/panel.h"
#include "ui/text_box.h"
#include "ui/text_field.h"

namespace {

using Self = GameDetailsDlg;

// Passed to the constructors as the row counts of each combo and of the player list.
constexpr int32_t kComboRows = 5;
constexpr int32_t kListRows = 8;

// One combo entry: its shown text and the value stored with it.
struct Row {
    const char16_t* key;  // a language key, or the literal text when `literal` is set
    int32_t value;
    bool literal = false;
};

// Adds a combo to owner and runs its one-time init before any rows are added, then passes selected
// to select as it is. Every call below passes one of its own rows' values, such as 3 for the
// players combo's "three" row.
WFComboBox* addCombo(WFControl& owner, std::initializer_list<Row> rows, int32_t selected) {
    auto* combo = new WFComboBox(kComboRows);
    owner.addChild(combo);
    combo->oneTimeInitTree();
    for (const Row& row : rows) {
        combo->addItem(row.literal ? std::u16string(row.key) : gResourceManager.getText(row.key),
                       row.value);
    }
    combo->select(selected);
    return combo;
}

void setEnabled(WFControl* control, bool enabled) {
    if (enabled) {
        control->enable();
    } else {
        control->disable();
    }
}

}  // namespace

// The dialog starts as a 600 by 400 rectangle with the create-game title; onShow replaces the
// title for a creator, and onBroadcastGameJoined replaces it for a joiner.
GameDetailsDlg::GameDetailsDlg(WFScreenInternetMenuImpl* lobby)
    : lobby(lobby), title(gResourceManager.getText(u"gameDetailsDlg.createGame")) {
    rect = WFRect{150, 200, 750, 600};
    focusable = true;
    focusReceiver = false;
}

GameDetailsDlg::~GameDetailsDlg() = default;

void GameDetailsDlg::oneTimeInit() {
    statusPanel = new WFPanel();
    addChild(statusPanel);
    settingsPanel = new WFPanel();
    settingsPanel->filled = false;
    addChild(settingsPanel);
    statusLabel = addLabel(*this, std::u16string());
    startButton = addMenuButton(*this, gResourceManager.getText(u"gameDetailsDlg.start"),
                                memberCall(this, &Self::onStartButtonPress));
    cancelButton = addMenuButton(*this, gResourceManager.getText(u"button.cancel"),
                                 memberCall(this, &Self::onCancelButtonPress));
    publishButton = addMenuButton(*this, gResourceManager.getText(u"gameDetailsDlg.publish"),
                                  memberCall(this, &Self::onPublishButtonPress));

    chatLog = addChatLog(*this);
    // Both the entry field's callback and the send button call sendChat, so Enter and the button
    // behave the same.
    chatEntry = addEntryField(*this, kChatMaxLength, memberCall(this, &Self::sendChat));
    sendButton = addMenuButton(*this, gResourceManager.getText(u"gameDetailsDlg.send"),
                               memberCall(this, &Self::sendChat));

    // Golf is not played over the network.
    gameTypeCombo = addCombo(*this,
                             {{u"quilvarine.klondike", 0},
                              {u"quilvarine.freecell", 1},
                              {u"quilvarine.thirteenInMiddle", 2},
                              {u"quilvarine.speedFrog", 4},
                              {u"Random", kRandomGameType, true}},
                             0);
    gameTypeLabel = addLabel(*this, gResourceManager.getText(u"gameDetailsDlg.gameType"));
    playersCombo = addCombo(
        *this, {{u"chooseGameDlg.two", 2}, {u"chooseGameDlg.three", 3}, {u"chooseGameDlg.four", 4}},
        3);
    playersLabel = addLabel(*this, gResourceManager.getText(u"gameDetailsDlg.numPlayers"));
    playerListLabel = addLabel(*this, gResourceManager.getText(u"gameDetailsDlg.players"));
    playerList = new WFListBox(kListRows);
    addChild(playerList);
    chatLabel = addLabel(*this, gResourceManager.getText(u"internetMenu.chat"));
    difficultyLabel = addLabel(*this, gResourceManager.getText(u"chooseGameDlg.difficulty"));
    difficultyCombo = addCombo(
        *this,
        {{u"chooseGameDlg.easy", 1}, {u"chooseGameDlg.medium", 2}, {u"chooseGameDlg.hard", 3}}, 1);
    durationLabel = addLabel(*this, gResourceManager.getText(u"chooseGameDlg.duration"));
    durationCombo =
        addCombo(*this, {{u"chooseGameDlg.oneGame", 1}, {u"chooseGameDlg.firstToTwo", 2}}, 2);
    // Each control's labelKey names the same language key as the visible label beside it.
    gameTypeCombo->labelKey = u"gameDetailsDlg.gameType";
    playersCombo->labelKey = u"gameDetailsDlg.numPlayers";
    playerList->labelKey = u"gameDetailsDlg.players";
    chatEntry->labelKey = u"internetMenu.chat";
    difficultyCombo->labelKey = u"chooseGameDlg.difficulty";
    durationCombo->labelKey = u"chooseGameDlg.duration";
}

// Creates the frame buffer only when none exists, so a repeated call does not make a second
// buffer.
void GameDetailsDlg::initDeviceObjects() {
    if (frameVertices == 0) {
        frameVertices = createColourBuffer(device, kFrameVertexCount);
    }
}

void GameDetailsDlg::deleteDeviceObjects() {
    releaseColourBuffer(device, frameVertices);
}

// Writes all 20 frame vertices from the current rect. Offsets 0 to 3 form the outline line strip,
// 4 to 7 the title bar, 8 to 11 the body, 12 to 15 the bottom shadow and 16 to 19 the right
// shadow; these are the offsets render draws from.
void GameDetailsDlg::writeFrame() {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const uint32_t frame = kFrameColour;
    ColourVertex v[kFrameVertexCount] = {
        // The outline: right, bottom and left edges.
        colourVertex(r - 1, t, frame),
        colourVertex(r - 1, b - 1, frame),
        colourVertex(l, b - 1, frame),
        colourVertex(l, t, frame),
        // The title bar, in the 25 pixels above the rectangle.
        colourVertex(l, t + 1, frame),
        colourVertex(l, t - 24, frame),
        colourVertex(r, t + 1, frame),
        colourVertex(r, t - 24, frame),
        // The body.
        colourVertex(l + 1, b - 1, kBodyColour),
        colourVertex(l + 1, t + 1, kBodyColour),
        colourVertex(r - 1, b - 1, kBodyColour),
        colourVertex(r - 1, t + 1, kBodyColour),
        // The shadows below and to the right.
        colourVertex(l + 2, b + 4, kShadowColour),
        colourVertex(l + 2, b, kShadowColour),
        colourVertex(r + 2, b + 4, kShadowColour),
        colourVertex(r + 2, b, kShadowColour),
        colourVertex(r, b, kShadowColour),
        colourVertex(r, t - 22, kShadowColour),
        colourVertex(r + 2, b, kShadowColour),
        colourVertex(r + 2, t - 22, kShadowColour),
    };
    writeColourVertices(device, frameVertices, 0, v, kFrameVertexCount);
    // While a flash runs, the outline and title bar are rewritten in the flash's current colour,
    // so a layout pass in the middle of a flash does not put back the plain frame colour.
    if (flashing) {
        setFrameColour();
    }
}

// Rewrites only vertices 0 to 7, the outline and title bar, at the same positions writeFrame uses.
// They are white when flashCount is even and the frame colour when it is odd, so a flash begins
// white at count 0.
void GameDetailsDlg::setFrameColour() {
    const uint32_t colour = flashCount % 2 == 0 ? kWhite : kFrameColour;
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const ColourVertex v[8] = {
        colourVertex(r - 1, t, colour), colourVertex(r - 1, b - 1, colour),
        colourVertex(l, b - 1, colour), colourVertex(l, t, colour),
        colourVertex(l, t + 1, colour), colourVertex(l, t - 24, colour),
        colourVertex(r, t + 1, colour), colourVertex(r, t - 24, colour),
    };
    writeColourVertices(device, frameVertices, 0, v, 8);
}

// Nothing is drawn until initDeviceObjects has created the buffer.
void GameDetailsDlg::render() {
    if (device == nullptr || frameVertices == 0) {
        return;
    }
    using qv::gfx::PrimitiveType;
    using qv::gfx::RenderState;
    // The body and both shadows are drawn first, and the shadow colour has partial alpha. Blending
    // is switched off only after them, for the outline's three lines and the title bar, which are
    // drawn last and so lie on top.
    beginColourDrawing(*device, frameVertices);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 8, 2);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 12, 2);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 16, 2);
    device->setRenderState(RenderState::AlphaBlendEnable, 0);
    device->drawPrimitive(PrimitiveType::LineStrip, 0, 3);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 4, 2);
    endColourDrawing(*device);
    if (smallBoldFont != nullptr && !title.empty()) {
        int32_t w = 0, h = 0;
        smallBoldFont->GetTextExtent(title, w, h);
        // Centres the text vertically in the bar above the rectangle. With the bar 25 high and a
        // text height of 15, y is rect.top - 25 + 5, which is rect.top - 20.
        const int32_t y = rect.top - kTitleBarHeight + (kTitleBarHeight - h) / 2;
        smallBoldFont->DrawText(static_cast<float>(rect.left + 5), static_cast<float>(y), kWhite,
                                title, 0);
    }
}

// A move or resize rewrites the frame and lays out the children again through the tree's restore
// pass.
void GameDetailsDlg::onRectChanged() {
    restoreDeviceObjectsTree();
}

// The frame is rewritten before the check below, so it follows the rect even before oneTimeInit
// has created the children; cancelButton stands in for all of them.
void GameDetailsDlg::restoreDeviceObjects() {
    writeFrame();
    if (cancelButton == nullptr) {
        return;
    }
    // Each placement reads rects set by earlier lines, and a label is autoSized before its rect is
    // read, so the order of these statements carries the layout. Cancel sits 4 pixels in from the
    // bottom right corner. Labels line up at l + 10, the combos start 25 pixels right of the game
    // type label, and the rows are 25 pixels apart.
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    cancelButton->setBounds(WFRect{r - 62, b - 27, r - 4, b - 4});
    gameTypeLabel->moveTo(l + 10, t + 20);
    gameTypeLabel->autoSize();
    gameTypeCombo->moveTo(gameTypeLabel->rect.right + 25, gameTypeLabel->rect.top);
    playersCombo->moveTo(gameTypeCombo->rect.left, gameTypeCombo->rect.bottom + 25);
    playersLabel->moveTo(gameTypeLabel->rect.left, playersCombo->rect.top);
    difficultyLabel->moveTo(gameTypeLabel->rect.left, playersCombo->rect.bottom + 25);
    difficultyLabel->autoSize();
    difficultyCombo->moveTo(playersCombo->rect.left, difficultyLabel->rect.top);
    durationLabel->moveTo(gameTypeLabel->rect.left, difficultyCombo->rect.bottom + 25);
    durationLabel->autoSize();
    durationCombo->moveTo(playersCombo->rect.left, durationLabel->rect.top);
    statusLabel->moveTo(gameTypeCombo->rect.right + 40, gameTypeCombo->rect.top + 2);
    statusLabel->autoSize();
    playersLabel->autoSize();
    chatLabel->moveTo(l + 10, durationCombo->rect.bottom + 25);
    chatLabel->autoSize();
    // The chat log runs from below the chat label to 45 pixels above cancel and leaves the right
    // 160 pixels for the player list. The entry and the send button share the 23-pixel strip just
    // below the log.
    chatLog->setBounds(
        WFRect{l + 10, chatLabel->rect.bottom + 5, r - 160, cancelButton->rect.top - 45});
    const WFRect log = chatLog->rect;
    chatEntry->setBounds(WFRect{log.left, log.bottom + 2, log.right - 50, log.bottom + 25});
    const WFRect entry = chatEntry->rect;
    sendButton->setBounds(WFRect{entry.right + 1, entry.top, log.right, entry.bottom});
    playerListLabel->moveTo(log.right + 10, chatLabel->rect.top);
    playerListLabel->autoSize();
    playerList->setBounds(WFRect{playerListLabel->rect.left, playerListLabel->rect.bottom + 5,
                                 r - 10, sendButton->rect.bottom});
    const WFRect status = statusLabel->rect;
    // The status panel frames the status label, reaching 10 pixels to its left and 2 above and
    // below; the settings panel runs from there down to the bottom of the players combo.
    statusPanel->setBounds(WFRect{status.left - 10, status.top - 2, r - 10, status.bottom + 2});
    settingsPanel->setBounds(
        WFRect{status.left - 10, status.bottom + 2, r - 10, playersCombo->rect.bottom});
    const int32_t comboRight = gameTypeCombo->rect.right;
    // m is 42 pixels left of the midpoint between the game type combo and the right edge. With the
    // combo ending at 300 and r at 750, m is 483, so publish spans 458 to 543 and start spans 553
    // to 638.
    const int32_t m = comboRight + (r - comboRight) / 2 - 42;
    const int32_t panelBottom = statusPanel->rect.bottom;
    publishButton->setBounds(WFRect{m - 25, panelBottom + 17, m + 60, panelBottom + 40});
    const WFRect publish = publishButton->rect;
    startButton->setBounds(
        WFRect{publish.right + 10, publish.top, publish.right + 95, publish.bottom});
}

// Starts a flash of the outline and title bar: count 0 paints them white at once, and frameMove
// advances the flash from there.
void GameDetailsDlg::onClickOutsideModal() {
    flashing = true;
    flashCount = 0;
    flashStepTime = static_cast<float>(gCurrentTime.load());
    setFrameColour();
    if (app != nullptr) {
        app->playSound(kFlashSound);
    }
}

// Advances the flash once more than kFlashStepSeconds have passed since the last step. Counts 1 to
// 5 alternate between the frame colour and white. At count 6 flashing stops without a rewrite,
// which leaves the frame colour written at count 5.
void GameDetailsDlg::frameMove(float /*seconds*/) {
    if (!visible || !flashing) {
        return;
    }
    const float now = static_cast<float>(gCurrentTime.load());
    if (now - flashStepTime <= kFlashStepSeconds) {
        return;
    }
    ++flashCount;
    if (flashCount >= kFlashSteps) {
        flashing = false;
        return;
    }
    setFrameColour();
    flashStepTime = now;
}

// Hiding ends any flash, and frameMove also does nothing while the dialog is invisible.
void GameDetailsDlg::onHide() {
    flashing = false;
    flashCount = 0;
}

void GameDetailsDlg::focus(WFControl* control) {
    if (app != nullptr) {
        app->setFocus(control, false, false);
    }
}

// The log, the entry and the send button are always enabled or disabled together.
void GameDetailsDlg::setChatEnabled(bool enabled) {
    setEnabled(sendButton, enabled);
    setEnabled(chatLog, enabled);
    setEnabled(chatEntry, enabled);
}

// Resets the dialog each time it is shown: the player list, log and entry are emptied and any
// flash is cleared. A creator gets editable settings, an enabled publish button, a start button
// shown but disabled until updateStartButton sees two members, and chat off until publishing. A
// joiner gets locked settings, no publish or start button, and chat at once.
void GameDetailsDlg::onShow() {
    centerInParent();
    flashing = false;
    flashCount = 0;
    gameTypeLabel->show();
    playersLabel->show();
    sendButton->show();
    playerList->clear();
    chatLog->setText(std::u16string(), false);
    chatEntry->setText(std::u16string(), false);
    if (isCreator) {
        startButton->show();
        startButton->disable();
        publishButton->enable();
        publishButton->show();
        gameTypeCombo->show();
        gameTypeCombo->enable();
        playersCombo->show();
        playersCombo->enable();
        focus(gameTypeCombo);
        title = gResourceManager.getText(u"gameDetailsDlg.creatingNew");
        statusLabel->setText(gResourceManager.getText(u"gameDetailsDlg.stepOne"));
        setChatEnabled(false);
        difficultyCombo->enable();
        durationCombo->enable();
    } else {
        publishButton->hide();
        startButton->hide();
        gameTypeCombo->show();
        gameTypeCombo->disable();
        playersCombo->show();
        playersCombo->disable();
        focus(chatEntry);
        statusLabel->setText(gResourceManager.getText(u"gameDetailsDlg.waitingForCreator"));
        setChatEnabled(true);
        difficultyCombo->disable();
        durationCombo->disable();
    }
    cancelButton->show();
    // Every path through onShow ends at step 1, before anything is published.
    step = 1;
}

// Step 2 marks a publish that is waiting on the server; onGamePublished moves it to 3 and
// onPublishRefused moves it back to 1. The selected keys of the four combos go to the lobby as the
// game's settings.
void GameDetailsDlg::onPublishButtonPress() {
    step = 2;
    lobby->publishGame(playersCombo->selectedKey, gameTypeCombo->selectedKey,
                       difficultyCombo->selectedKey, durationCombo->selectedKey);
}

// Disabled at once so it cannot be pressed again while the lobby handles the start.
void GameDetailsDlg::onStartButtonPress() {
    startButton->disable();
    lobby->onStartGameButtonPress();
}

// A joiner, or a creator at step 2 or later, goes through the lobby's leaveGame, and this method
// does not hide the dialog itself. A creator still at step 1 has published nothing, so the dialog
// hides and tells the lobby it has closed.
void GameDetailsDlg::onCancelButtonPress() {
    if (!isCreator || step >= 2) {
        lobby->leaveGame();
        return;
    }
    hide();
    lobby->onGameDetailsClosed();
}

// Step 0 records the dialog as closed.
void GameDetailsDlg::close() {
    hide();
    step = 0;
}

void GameDetailsDlg::enableStartButton() {
    startButton->enable();
}

// Only a creator's start button follows the membership of this game in the lobby state. One member
// leaves it disabled and two or more enable it. Nothing changes while the lobby has no state or no
// entry for gameId.
void GameDetailsDlg::updateStartButton() {
    const CMNLobbyContentsMsg* state = lobby->getLobbyState();
    if (!isCreator || state == nullptr) {
        return;
    }
    const CMNLobbyGame* game = state->openGames.find(gameId);
    if (game == nullptr) {
        return;
    }
    setEnabled(startButton, game->members.size() >= 2);
}

int32_t GameDetailsDlg::ownPlayerId() const {
    return lobby->ownPlayerId();
}

// The lobby's own name is used only when its state lists the player; otherwise the fallback goes
// through shownText.
std::u16string GameDetailsDlg::nameOf(int32_t playerId, const std::u16string& fallback) const {
    const CMNLobbyContentsMsg* state = lobby->getLobbyState();
    if (state != nullptr && state->players.find(playerId) != nullptr) {
        return lobby->playerName(playerId);
    }
    return shownText(fallback);
}

// Runs when the server accepts this dialog's publish: the settings lock, chat opens, and the
// announced id becomes the gameId that the join, leave and removal handlers compare against.
void GameDetailsDlg::onGamePublished(const CMNGameAnnouncedMsg& message) {
    publishButton->disable();
    gameTypeCombo->disable();
    playersCombo->disable();
    difficultyCombo->disable();
    durationCombo->disable();
    setChatEnabled(true);
    focus(chatEntry);
    step = 3;
    gameId = message.gameId;
    statusLabel->setText(gResourceManager.getText(u"gameDetailsDlg.stepTwo"));
    updateStartButton();
}

// message.first is the game and message.second the player. Returns false for another game, for
// another player's join that the lobby's game does not list, and for a joiner's own join while the
// lobby holds no such game; returns true once the join is shown.
bool GameDetailsDlg::onBroadcastGameJoined(const CMNGameJoinedMsg& message) {
    if (message.first != gameId) {
        return false;
    }
    const CMNLobbyContentsMsg* state = lobby->getLobbyState();
    const CMNLobbyGame* game = state != nullptr ? state->openGames.find(gameId) : nullptr;
    const CMNLobbyPlayer* member = game != nullptr ? game->findMember(message.second) : nullptr;
    const bool own = message.second == ownPlayerId();
    if (game != nullptr && member == nullptr && !own) {
        // The game was full: the player is not at its table, so not in its list either. The
        // player's own join is the server's answer and is shown whatever the lobby holds.
        return false;
    }
    gLog.log(1, u"GameDetailsDlg::onBroadcastGameJoined--> player [%d] joined", message.second);
    // The lobby's player name comes first; the member's stored name, or an empty string when there
    // is no member, is the fallback.
    const std::u16string name = nameOf(message.second, member != nullptr ? member->name : u"");
    // A creator, or anyone seeing another player arrive, adds one row. A joiner's own join instead
    // copies the whole game: its settings into the locked combos, every member into the list, and
    // the creator's name into the title.
    if (isCreator || !own) {
        playerList->addItem(name, message.second);
    } else {
        if (game == nullptr) {
            gLog.log(1, u"GameDetailsDlg::onBroadcastGameJoined game [%d] not found ", gameId);
            return false;
        }
        gameTypeCombo->select(game->settings.gameType);
        playersCombo->select(game->settings.maxPlayers);
        durationCombo->select(game->settings.matchLength);
        difficultyCombo->select(game->settings.difficulty);
        for (const auto& each : game->members) {
            const std::u16string memberName = nameOf(each->playerId, each->name);
            playerList->addItem(memberName, each->playerId);
            if (each->playerId == creatorId) {
                title = getJoinedGameText(memberName);
            }
        }
        if (member == nullptr) {
            // Four sit at the game in the lobby's picture; the server has seated the player.
            playerList->addItem(name, message.second);
        }
    }
    // The creator's own join confirms the publish, so two status lines go to the log in place of
    // the entered-game line.
    if (isCreator && own) {
        chatLog->appendText(gResourceManager.getText(u"gameDetailsDlg.gameHasBeenPublished"));
        chatLog->appendText(gResourceManager.getText(u"gameDetailsDlg.waitFor2Player"));
    } else {
        chatLog->appendText(getPlayerEnteredText(name));
    }
    updateStartButton();
    return true;
}

// Ignores leaves while the dialog is hidden or when they are for another game. The name is looked
// up with an empty fallback, and the row keyed by the player id is then removed.
void GameDetailsDlg::onPlayerLeftGame(const CMNLobbyGame& game, int32_t playerId) {
    if (!visible || game.gameId != gameId) {
        return;
    }
    const std::u16string name = nameOf(playerId, std::u16string());
    playerList->removeItem(playerId);
    chatLog->appendText(getPlayerLeftText(name));
    updateStartButton();
}

// Handles a refusal only for a visible creator's dialog with a publish pending at step 2. The
// message box is parented to this dialog, which stays shown, back at step 1.
bool GameDetailsDlg::onPublishRefused() {
    if (!isCreator || !visible || step != 2) {
        return false;
    }
    step = 1;
    messageBox(gResourceManager.getText(u"mainMenu.unknownError"),
               gResourceManager.getText(u"netLoginDlg.generalFailureContact"), this, nullptr,
               MessageDlg::kExclamation, nullptr, std::u16string());
    return true;
}

// Only a joiner's dialog for this game reacts. It hides first, and the box is parented to the
// dialog's parent rather than to the hidden dialog.
bool GameDetailsDlg::onGameRemoved(const CMNGameRemovedMsg& message) {
    if (isCreator || message.value != gameId) {
        return false;
    }
    hide();
    messageBox(gResourceManager.getText(u"gameDetailsDlg.gameCanceled"),
               gResourceManager.getText(u"gameDetailsDlg.creatorCanceled"), parent, nullptr,
               MessageDlg::kExclamation, nullptr, std::u16string());
    lobby->onGameDetailsClosed();
    return true;
}

// Each of these three methods fills the player-name token of its language string with name.
std::u16string GameDetailsDlg::getJoinedGameText(const std::u16string& name) const {
    return fillTokens(gResourceManager.getText(u"gameDetailsDlg.joinedGame"),
                      {{u"%*%playerName%*%", name}});
}

std::u16string GameDetailsDlg::getPlayerEnteredText(const std::u16string& name) const {
    return fillTokens(gResourceManager.getText(u"gameDetailsDlg.hasEnteredGame"),
                      {{u"%*%playerName%*%", name}});
}

std::u16string GameDetailsDlg::getPlayerLeftText(const std::u16string& name) const {
    return fillTokens(gResourceManager.getText(u"gameDetailsDlg.hasLeftGame"),
                      {{u"%*%playerName%*%", name}});
}

// The host's flood check comes first; when it refuses, the player gets a message box and the typed
// text stays in the field. Otherwise the log shows the user's name, the separator and the typed
// text, passed through the host's filter, while the session is sent the typed text alone. The
// field is emptied last.
void GameDetailsDlg::sendChat() {
    ScreenHost* screens = lobby->host();
    if (screens != nullptr && !screens->allowChatMessage()) {
        messageBox(gResourceManager.getText(u"tooManyChats.title"),
                   gResourceManager.getText(u"tooManyChats.message"), this, nullptr,
                   MessageDlg::kExclamation, nullptr, std::u16string());
        return;
    }
    // Unlike the lobby's chat, an empty entry is sent as an empty line.
    const std::u16string typed = chatEntry->text;
    std::u16string line =
        lobby->userName() + gResourceManager.getText(u"gameScreen.chatSeparator") + u" " + typed;
    if (screens != nullptr) {
        screens->filterChatText(line);
    }
    chatLog->appendText(shownText(line));
    chatEntry->setActive(true);
    if (lobby->session != nullptr) {
        lobby->session->sendGameChat(typed);
    }
    chatEntry->setText(std::u16string(), false);
}

// Shows game chat lines, channel 1, taken from the session's list by index. Indexes outside the
// list are dropped. So are the player's own lines, which sendChat has already echoed, and lines
// from senders the lobby state does not list.
void GameDetailsDlg::onChatLine(int32_t lineIndex, int32_t channel) {
    CLINetSession* session = lobby->session;
    if (channel != 1 || session == nullptr) {
        return;
    }
    const auto& lines = session->gameChat();
    if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= lines.size()) {
        return;
    }
    const CLIChatLine& line = lines[static_cast<size_t>(lineIndex)];
    const CMNLobbyContentsMsg* state = lobby->getLobbyState();
    if (line.senderId == ownPlayerId() || state == nullptr ||
        state->players.find(line.senderId) == nullptr) {
        return;
    }
    chatLog->appendText(lobby->playerName(line.senderId) +
                        gResourceManager.getText(u"gameScreen.chatSeparator") + u" " +
                        shownText(line.text));
}
