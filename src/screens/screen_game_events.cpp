// The game screen's answers: its buttons, menu items and boxes, the events the client game and
// the session send through the screen manager, the chat lines and the ways out of a game.
#include <algorithm>
#include <cmath>

#include "app/screen_host.h"
#include "client/client_game.h"
#include "foundation/app_clock.h"
#include "foundation/config.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "net/session/net_session.h"
#include "resources/resource_manager.h"
#include "scene/d3d_font.h"
#include "screens/game_chat_dlg.h"
#include "screens/message_dlg.h"
#include "screens/screen_game_impl.h"
#include "screens/screen_manager_impl.h"
#include "screens/text_entry_dlg.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_button.h"

namespace {

// The placeholder that withCount replaces with a number in the plural texts.
constexpr char16_t kCountToken[] = u"%*%numTwoOrGreater%*%";
constexpr uint32_t kPromptRed = 0xFFFF0000;
constexpr uint32_t kPromptGreen = 0xFF00FF00;

std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// Replaces every occurrence of the placeholder with the decimal value, so with value 3 each token
// becomes "3".
std::u16string withCount(const char16_t* key, int32_t value) {
    std::u16string filled = text(key);
    replaceAll(filled, kCountToken, intToWString(value));
    return filled;
}

// Skips null controls and controls already in the wanted state, so show or hide is never called
// twice in a row.
void setShown(WFControl* control, bool shown) {
    if (control == nullptr || control->visible == shown) {
        return;
    }
    if (shown) {
        control->show();
    } else {
        control->hide();
    }
}

void setEnabled(WFControl* control, bool enabled) {
    if (control == nullptr) {
        return;
    }
    if (enabled) {
        control->enable();
    } else {
        control->disable();
    }
}

}  // namespace

// Button states.

void WFScreenGameImpl::setUndoEnabled(bool enabled) {
    // In a network game the button is hidden whatever the argument. Offline only its enabled state
    // changes, and its visibility is left alone.
    if (isNetworkGame()) {
        setShown(undoButton, false);
    } else {
        setEnabled(undoButton, enabled);
    }
}

void WFScreenGameImpl::setHintEnabled(bool enabled) {
    if (isNetworkGame()) {
        setShown(hintButton, false);
    } else {
        setEnabled(hintButton, enabled);
    }
}

void WFScreenGameImpl::showUndoButton(bool shown) {
    setShown(undoButton, shown);
}

void WFScreenGameImpl::showHintButton(bool shown) {
    setShown(hintButton, shown);
}

// Offline the chat button is always hidden. In a network game it is shown, and state sets only
// whether it is enabled.
void WFScreenGameImpl::setChatButtonState(bool state) {
    if (!isNetworkGame()) {
        setShown(chatButton, false);
        return;
    }
    setShown(chatButton, true);
    setEnabled(chatButton, state);
}

void WFScreenGameImpl::setTutorialButtonState(bool state) {
    // Offered only where the tutorial course is there to start.
    if (isNetworkGame() || !tutorialAvailable()) {
        setShown(tutorialButton, false);
        return;
    }
    setShown(tutorialButton, true);
    setEnabled(tutorialButton, state);
}

void WFScreenGameImpl::dim() {
    // Jumps the dimmer straight to kDimLevel rather than fading.
    dimmer.finish(kDimLevel);
}

void WFScreenGameImpl::undim() {
    // Dropping the dimmer back to idle clears the dimming at once.
    dimmer.state = UIFader::kIdle;
}

void WFScreenGameImpl::setGamePaused(bool pause) {
    // The early return keeps the sound, the dimming and the focus change from repeating when the
    // state is set again.
    if (pause == paused) {
        return;
    }
    paused = pause;
    if (paused) {
        gLog.log(1, u"WFScreenGame::setGamePaused--> the menu is open");
        for (WFControl* button :
             {static_cast<WFControl*>(menuButton), static_cast<WFControl*>(chatButton),
              static_cast<WFControl*>(tutorialButton), static_cast<WFControl*>(undoButton),
              static_cast<WFControl*>(hintButton)}) {
            setEnabled(button, false);
        }
        dim();
        // quietPause_ is raised by clearPauseStateQuietly so that a reset between games plays no
        // pause or resume sound.
        if (!quietPause_ && app != nullptr) {
            app->playSound(kPauseSound);
        }
        if (menu != nullptr) {
            menu->enable();
            menu->show();
            if (app != nullptr) {
                app->setFocus(menu->findFirstFocusReceiver(), false, false);
            }
        }
    } else {
        // Resuming re-enables only the menu button; the chat, tutorial, undo and hint buttons wait
        // for their own setters.
        setEnabled(menuButton, true);
        gLog.log(1, u"WFScreenGame::setGamePaused--> the menu is closed");
        if (!quietPause_ && app != nullptr) {
            app->playSound(kResumeSound);
        }
        undim();
        if (menu != nullptr) {
            menu->hide();
            menu->disable();
        }
    }
}

void WFScreenGameImpl::startGame() {
    // Starting means entering the countdown state. frameMove calls this once restartFlag is set
    // and the table is idle.
    if (CLIGameInstance* table = game()) {
        table->setGameState(eGameStateCountDown);
    }
}

// The in-game menu.

void WFScreenGameImpl::onStartNewGame() {
    // Offline only. onResume closes the game menu before the table is asked to end the game.
    if (isNetworkGame()) {
        return;
    }
    onResume();
    if (CLIGameInstance* table = game()) {
        table->requestEndGame();
        gLog.log(1, u"WFScreenGame::onStartNewGame--> the game ends");
    }
}

// The box is enabled and shown before it becomes modal, and focus moves to it last.
void WFScreenGameImpl::openBox(MessageDlg* box) {
    box->enable();
    box->show();
    box->doModal();
    if (app != nullptr) {
        app->setFocus(box, false, false);
    }
}

void WFScreenGameImpl::closeBox(MessageDlg* box) {
    box->hide();
    box->disable();
}

void WFScreenGameImpl::onQuitToMenu() {
    // A single-player quit needs no confirmation and goes straight to the confirmed path.
    if (!isNetworkGame()) {
        onQuitConfirmed();
        return;
    }
    quitBox->title = text(u"gameScreen.endGame");
    quitBox->setMessage(text(u"gameScreen.promptExitToLobby"));
    openBox(quitBox);
}

void WFScreenGameImpl::onQuitConfirmed() {
    gLog.log(1, u"WFScreenGame::onQuitConfirmed--> leaving the game");
    // This also runs straight from onQuitToMenu offline, when quitBox was never opened.
    closeBox(quitBox);
    // The game state is set to none before the manager goes back.
    if (CLIGameInstance* table = game()) {
        table->setGameState(eGameStateNone);
    }
    if (manager != nullptr) {
        manager->goBack();
    }
}

void WFScreenGameImpl::onQuitCancelled() {
    closeBox(quitBox);
    if (app != nullptr && menu != nullptr) {
        app->setFocus(menu->findFirstFocusReceiver(), false, false);
    }
}

void WFScreenGameImpl::onExitGame() {
    openBox(exitBox);
}

void WFScreenGameImpl::onExitConfirmed() {
    gLog.log(1, u"WFScreenGame::onExitConfirmed--> the program closes");
    closeBox(exitBox);
    // In a network game the session is told the player is leaving the program before the table's
    // lobby data is cleared.
    if (isNetworkGame()) {
        session->sendLeaveGame(kLeaveProgram);
    }
    if (CLIGameInstance* table = game()) {
        table->setGameState(eGameStateNone);
        table->lobbyGame().clearMembers();
        // The game id -1 leaves the table with no game.
        table->setGameId(-1);
    }
    if (ScreenHost* host = screenHostOf(app)) {
        host->exitGame();
    }
}

void WFScreenGameImpl::onExitCancelled() {
    closeBox(exitBox);
    if (app != nullptr && menu != nullptr) {
        app->setFocus(menu->findFirstFocusReceiver(), false, false);
    }
}

void WFScreenGameImpl::onBeforeGoBack() {
    // In a network game the lobby members and game id are cleared first, then the session is told
    // the player is going back to the lobby. In every case the table ends in state none.
    CLIGameInstance* table = game();
    if (isNetworkGame()) {
        if (table != nullptr) {
            table->lobbyGame().clearMembers();
            table->setGameId(-1);
        }
        session->sendLeaveGame(kLeaveToLobby);
    }
    if (table != nullptr) {
        table->setGameState(eGameStateNone);
    }
}

// Undo.

std::u16string WFScreenGameImpl::getUndosLeftText(int32_t count) {
    // Only a count of 1 takes the singular text. Any other count, 0 included, fills the plural
    // text, so 0 gives that text with "0".
    return count == 1 ? text(u"gameScreen.canUndoMoveOneTime")
                      : withCount(u"gameScreen.canUndoMoveTwoOrMoreTimes", count);
}

std::u16string WFScreenGameImpl::getUndoCostText(int32_t cost) {
    return withCount(u"gameScreen.payToUndo", cost);
}

std::u16string WFScreenGameImpl::getHintsLeftText(int32_t count) {
    return count == 1 ? text(u"gameScreen.canGetHintOneTime")
                      : withCount(u"gameScreen.canGetHintTwoOrMoreTimes", count);
}

std::u16string WFScreenGameImpl::getHintCostText(int32_t cost) {
    return withCount(u"gameScreen.payForHint", cost);
}

void WFScreenGameImpl::onUndoButton() {
    CLIGameInstance* table = game();
    if (table == nullptr) {
        return;
    }
    // While this flag is set, onKey ignores keys, and onPause and onResume return before touching
    // the game menu.
    undoPromptOpen = true;
    gLog.log(1, u"WFScreenGame::onUndoButton--> undo asked");
    undoBox->enable();
    undoBox->show();
    dim();
    // The message has two lines: the undos left, then the cost.
    undoBox->setMessage(getUndosLeftText(table->getUndosLeft()) + u"\n" +
                        getUndoCostText(table->getUndoHintCost()));
    undoBox->doModal();
    // The menu button stays disabled until closeUndoPrompt.
    menuButton->disable();
    table->openUndoPrompt();
}

void WFScreenGameImpl::onUndoConfirmed() {
    if (CLIGameInstance* table = game()) {
        // The move is undone before the prompt closes, so the table hears accepted=true after the
        // undo.
        table->undoMove();
    }
    closeUndoPrompt(true);
}

void WFScreenGameImpl::onUndoCancelled() {
    closeUndoPrompt(false);
}

// Shared by confirm and cancel. It clears the flag, closes and undims, re-enables the menu button,
// then tells the table the outcome.
void WFScreenGameImpl::closeUndoPrompt(bool accepted) {
    undoPromptOpen = false;
    closeBox(undoBox);
    undim();
    menuButton->enable();
    if (CLIGameInstance* table = game()) {
        table->closeUndoPrompt(accepted);
    }
}

// Hints.

void WFScreenGameImpl::onHintButton() {
    CLIGameInstance* table = game();
    if (table == nullptr) {
        return;
    }
    if (app != nullptr) {
        app->popModal();
    }
    hintBox->enable();
    hintBox->show();
    hintBox->setMessage(getHintsLeftText(table->getHintsLeft()) + u"\n" +
                        getHintCostText(table->getUndoHintCost()));
    hintBox->doModal();
    menuButton->disable();
    dim();
    hintPromptOpen = true;
    // The hint is requested as soon as the box opens, before the player confirms.
    table->requestHint();
    gLog.log(1, u"WFScreenGame::onHintButton--> hint asked");
}

void WFScreenGameImpl::onHintConfirmed() {
    if (app != nullptr) {
        app->popModal();
    }
    closeBox(hintBox);
    thinkingBox->enable();
    thinkingBox->show();
    thinkingBox->setMessage(text(u"gameScreen.thinkingOfMove"));
    thinkingBox->doModal();
    dim();
    hintPromptOpen = true;
    if (CLIGameInstance* table = game()) {
        // The table is told it is waiting for a hint; onHintSearchFinished or hideThinkingPrompt
        // ends the thinking box.
        table->setHintWaiting();
    }
}

void WFScreenGameImpl::onHintCancelled() {
    // This closes all three hint boxes, so it serves the cancel of hintBox and thinkingBox and the
    // OK of notFoundBox. The table keeps whatever hint move it has.
    gLog.log(1, u"WFScreenGame::onHintCancelled--> hint closed");
    if (app != nullptr) {
        app->popModal();
    }
    closeBox(hintBox);
    closeBox(thinkingBox);
    closeBox(notFoundBox);
    menuButton->enable();
    hintPromptOpen = false;
    undim();
    if (CLIGameInstance* table = game()) {
        table->keepHintMove();
    }
}

void WFScreenGameImpl::onHintSearchFinished(bool found) {
    if (app != nullptr) {
        app->popModal();
    }
    dim();
    // The flag stays raised until the player answers the box shown here.
    hintPromptOpen = true;
    // A found move asks keep or take back; otherwise notFoundBox only informs.
    MessageDlg* box = found ? keepBox : notFoundBox;
    box->enable();
    box->show();
    box->doModal();
}

void WFScreenGameImpl::onKeepHint() {
    gLog.log(1, u"WFScreenGame::onKeepHint--> hint kept");
    closeKeepBox();
}

void WFScreenGameImpl::onTakeBackHint() {
    gLog.log(1, u"WFScreenGame::onTakeBackHint--> hint taken back");
    // closeKeepBox first calls keepHintMove, and the move is taken back after that.
    closeKeepBox();
    if (CLIGameInstance* table = game()) {
        table->takeBackHintMove();
    }
}

void WFScreenGameImpl::closeKeepBox() {
    if (app != nullptr) {
        app->popModal();
    }
    closeBox(keepBox);
    hintPromptOpen = false;
    undim();
    menuButton->enable();
    if (CLIGameInstance* table = game()) {
        table->keepHintMove();
    }
}

// Closes only the thinking box. The menu button stays as it was and is not re-enabled here.
void WFScreenGameImpl::hideThinkingPrompt() {
    if (app != nullptr) {
        app->popModal();
    }
    closeBox(thinkingBox);
    hintPromptOpen = false;
    undim();
}

// The tutorial's question.

void WFScreenGameImpl::onTutorialButton() {
    CLIGameInstance* table = game();
    if (table == nullptr) {
        return;
    }
    // The lesson list is marked stale and the table enters tutorial mode while the question shows.
    // Declining leaves tutorial mode again.
    tutorialQuestionOpen = true;
    menuButton->disable();
    lessonListStale = true;
    tutorialQuestionBox->doModal();
    table->enterTutorialMode();
    dim();
    if (app != nullptr) {
        app->playSound(kPauseSound);
    }
    tutorialQuestionBox->enable();
    tutorialQuestionBox->show();
    if (app != nullptr) {
        app->setFocus(tutorialQuestionBox, false, false);
    }
}

void WFScreenGameImpl::onTutorialDeclined() {
    tutorialQuestionOpen = false;
    menuButton->enable();
    if (CLIGameInstance* table = game()) {
        table->leaveTutorialMode();
    }
    if (app != nullptr) {
        app->playSound(kResumeSound);
    }
    undim();
    closeBox(tutorialQuestionBox);
}

void WFScreenGameImpl::onQuitTutorialCancelled() {
    closeBox(quitTutorialBox);
}

// Shows the hold prompt in red with whole seconds while seconds is above zero, and the release
// prompt in green otherwise.
void WFScreenGameImpl::showLessonButtonPrompt(double seconds) {
    if (lessonPrompt == nullptr) {
        return;
    }
    if (seconds > 0) {
        // The count rounds to the nearest second but never shows below 1. For example, 0.3 rounds
        // to 0 and shows 1, and 2.6 shows 3.
        const int32_t shown = std::max(1, static_cast<int32_t>(std::lround(seconds)));
        lessonPrompt->textColour = kPromptRed;
        lessonPrompt->setText(text(u"lesson.holdButtonDown") + u" " + intToWString(shown));
    } else {
        lessonPrompt->textColour = kPromptGreen;
        lessonPrompt->setText(text(u"lesson.releaseButton"));
    }
    lessonPrompt->show();
}

void WFScreenGameImpl::hideLessonPrompt() {
    if (lessonPrompt != nullptr) {
        lessonPrompt->hide();
    }
}

void WFScreenGameImpl::setLessonPanelLeft(bool left) {
    // The lesson panel comes with the tutorial course; the flag places it once it is there.
    lessonPanelLeft = left;
}

// Chat.

void WFScreenGameImpl::showChatDialog() {
    if (chatDlg != nullptr) {
        chatDlg->show();
    }
}

void WFScreenGameImpl::onChatEntered() {
    if (session != nullptr && chatDlg != nullptr) {
        session->sendGameChat(chatDlg->getText());
    }
}

// The index and channel are not used; every arrival rebuilds the shown lines from the session's
// list.
void WFScreenGameImpl::onChatLine(int32_t /*lineIndex*/, int32_t /*channel*/) {
    refreshChatLines();
    if (app != nullptr) {
        app->playSound(kChatSound);
    }
}

// Every character below 0x20, tab and newline included, and 0x7F become spaces.
std::u16string WFScreenGameImpl::blankControlCharacters(std::u16string line) {
    for (char16_t& c : line) {
        if (c < 0x20 || c == 0x7F) {
            c = u' ';
        }
    }
    return line;
}

// The sender is looked up first among the client game's players, then among the lobby members. If
// neither has the id, the localised "unknown" text is used.
std::u16string WFScreenGameImpl::senderName(int32_t senderId) const {
    if (clientGame != nullptr) {
        if (CMNPlayer* player = clientGame->getPlayerById(senderId)) {
            return player->name;
        }
    }
    if (CLIGameInstance* table = game()) {
        if (CMNLobbyPlayer* member = table->lobbyGame().findMember(senderId)) {
            return member->name;
        }
    }
    return text(u"gameScreen.unknown");
}

void WFScreenGameImpl::refreshChatLines() {
    // Only the labels filled last time are cleared before shownChatLines is reset.
    for (uint8_t i = 0; i < shownChatLines && i < kChatLineCount; ++i) {
        chatLines[i]->setText(std::u16string());
    }
    shownChatLines = 0;
    // The first label is null before oneTimeInit, so nothing is shown then.
    if (session == nullptr || chatLines[0] == nullptr) {
        return;
    }
    const auto& lines = session->gameChat();
    if (lines.empty()) {
        return;
    }
    const double now = gCurrentTime.load();
    // At most the last kChatLineCount lines are candidates; any older ones are never shown.
    size_t first = lines.size() > kChatLineCount ? lines.size() - kChatLineCount : 0;
    // Lines older than kChatLineSeconds are skipped from the front. The first line still in time
    // ends the skipping, and everything after it is shown.
    while (first < lines.size() && lines[first].receiveTime + kChatLineSeconds < now) {
        ++first;
    }
    if (first == lines.size()) {
        return;
    }
    const std::u16string separator = text(u"gameScreen.chatSeparator");
    // The oldest shown line's expiry is saved so that frameMove rebuilds the list when that line
    // ages out.
    chatExpiryTime = lines[first].receiveTime + kChatLineSeconds;
    for (size_t i = first; i < lines.size(); ++i) {
        const CLIChatLine& line = lines[i];
        chatLines[shownChatLines]->setText(blankControlCharacters(senderName(line.senderId)) +
                                           u" " + separator + blankControlCharacters(line.text));
        ++shownChatLines;
    }
    // The labels are restacked after their texts change.
    layoutChatLines();
}

// The high-score name.

void WFScreenGameImpl::showHighScoreEntry() {
    if (highScoreEntry == nullptr) {
        return;
    }
    // The entry is pre-filled with the stored player name, or left empty when none is stored.
    highScoreEntry->setText(gConfig.getString(u"playername", u""));
    highScoreEntry->enable();
    highScoreEntry->show();
    highScoreEntry->doModal();
    if (app != nullptr) {
        app->setFocus(highScoreEntry, false, false);
    }
}

void WFScreenGameImpl::hideHighScoreEntry() {
    if (highScoreEntry != nullptr) {
        highScoreEntry->disable();
        highScoreEntry->hide();
    }
}

void WFScreenGameImpl::onHighScoreNameEntered() {
    if (CLIGameInstance* table = game()) {
        table->onHighScoreNameEntered(highScoreEntry->getText());
    }
    hideHighScoreEntry();
    if (app != nullptr) {
        // Focus returns to the screen so that keys reach onKey again.
        app->setFocus(this, false, false);
    }
}

// The members' restart status between the games of a network series.

std::u16string WFScreenGameImpl::getRestartStatusText(const CMNLobbyPlayer& member,
                                                      uint32_t& colour) {
    // Always writes colour. State 0 gives yellow "waiting" until the member wants a restart, then
    // yellow "loading" until both loading and ready are nonzero, then green "ready". State 5 is
    // yellow "reconnecting", and any other state is red "not in game".
    if (member.state == 0) {
        if (member.wantsRestart == 0) {
            colour = kYellow;
            return text(u"gameScreen.waitingToRestart");
        }
        if (member.restartLoading != 0 && member.restartReady != 0) {
            colour = kGreen;
            return text(u"gameScreen.readyToRestart");
        }
        colour = kYellow;
        return text(u"gameScreen.loadingGame");
    }
    if (member.state == 5) {
        colour = kYellow;
        return text(u"gameScreen.reconnecting");
    }
    colour = kRed;
    return text(u"gameScreen.notInGame");
}

// Draws one line per lobby member, starting at kRestartStatusY and moving down by
// kRestartStatusStep. render calls it only in a network game whose state is outside the running
// range.
void WFScreenGameImpl::renderRestartStatus() {
    CLIGameInstance* table = game();
    if (table == nullptr || mediumBoldFont == nullptr) {
        return;
    }
    int32_t y = kRestartStatusY;
    for (const auto& member : table->lobbyGame().members) {
        uint32_t colour = kRed;
        const std::u16string status = getRestartStatusText(*member, colour);
        mediumBoldFont->DrawText(static_cast<float>(kRestartStatusX), static_cast<float>(y), colour,
                                 blankControlCharacters(member->name) + u"...    " + status);
        y += kRestartStatusStep;
    }
}
