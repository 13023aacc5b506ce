// Stand-ins for the main menu, the internet lobby and the game screen: each logs the
// operations the screen manager calls on it, "<screen> <operation> <arguments>", into one log
// shared by all three, and counts the mouse presses that reach it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screens/screen_game.h"
#include "screens/screen_internet_menu.h"
#include "screens/screen_main_menu.h"

using CallLog = std::shared_ptr<std::vector<std::string>>;

// Writes a flag as "1" or "0", so a call like setUndoEnabled(true) logs as "game setUndoEnabled 1"
// and a test can compare whole log lines as plain strings.
inline std::string flag(bool value) {
    return value ? "1" : "0";
}

// Each callback appends "menu <operation>" to the log; the two queries log nothing and answer from
// the public fields cancelled and answered, so a test steers the screen manager by setting those
// fields before the call.
class FakeMainMenu : public WFScreenMainMenu {
public:
    // The log is held through a shared pointer, so the vector outlives this screen and the fixture
    // can still read the entries after the manager destroys the screen.
    explicit FakeMainMenu(CallLog log) : log_(std::move(log)) {}
    void add(const std::string& text) { log_->push_back("menu " + text); }
    void onLobbyList() override { add("onLobbyList"); }
    void onConnectStarted(const std::u16string&) override { add("onConnectStarted"); }
    void onConnectProgress(const std::u16string&) override { add("onConnectProgress"); }
    // A pure query: polling it leaves the log unchanged, so the log shows only the notices.
    bool isNetRequestCancelled() override { return cancelled; }
    void onConnected() override { add("onConnected"); }
    void onConnectFailed(int32_t code) override { add("onConnectFailed " + std::to_string(code)); }
    bool hasServerAnswered() override { return answered; }
    void onAccountCreationResult(int32_t code) override {
        add("onAccountCreationResult " + std::to_string(code));
    }
    void onPasswordReminderResult(int32_t code) override {
        add("onPasswordReminderResult " + std::to_string(code));
    }
    void onDisconnected(int32_t code) override { add("onDisconnected " + std::to_string(code)); }
    void setPendingDisconnect(int32_t code) override {
        add("setPendingDisconnect " + std::to_string(code));
    }
    void placeOptionsCharacter() override { add("placeOptionsCharacter"); }
    void onBeforeGoBack() override { add("onBeforeGoBack"); }
    // The point is ignored; every press reaching this screen adds one "menu press" line, and a
    // test counts those lines.
    void onLeftButtonDown(WFPoint*) override { add("press"); }

    bool cancelled = false;
    // Defaults to true, so the server counts as having answered unless a test clears it.
    bool answered = true;

private:
    CallLog log_;
};

// Each message handler answers with the public result field through add, so one setting decides
// whether the manager sees the message as taken.
class FakeLobby : public WFScreenInternetMenu {
public:
    explicit FakeLobby(CallLog log) : log_(std::move(log)) {}
    // Returns result so the bool handlers can forward it; the void handlers ignore it.
    bool add(const std::string& text) {
        log_->push_back("lobby " + text);
        return result;
    }
    bool onGameAnnounced(CMNGameAnnouncedMsg*) override { return add("onGameAnnounced"); }
    bool onGameJoinedBroadcast(CMNGameJoinedMsg*) override { return add("onGameJoinedBroadcast"); }
    bool onLobbyState(CMNLobbyContentsMsg*) override { return add("onLobbyState"); }
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg*) override {
        return add("onPlayerEnteredLobby");
    }
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg*) override { return add("onPlayerLeftLobby"); }
    bool onGameRemoved(CMNGameRemovedMsg*) override { return add("onGameRemoved"); }
    bool onActiveGameInfo(CMNGameStartedMsg*) override { return add("onActiveGameInfo"); }
    bool onGamePlayerStateChanged(CMNPlayerStateMsg*) override {
        return add("onGamePlayerStateChanged");
    }
    void onStartGameResult() override { add("onStartGameResult"); }
    void onJoinGameResult() override { add("onJoinGameResult"); }
    void onChatLine(int32_t index, int32_t channel) override {
        add("onChatLine " + std::to_string(index) + " " + std::to_string(channel));
    }
    // Stores the name in lobbyName instead of logging it, so tests read the name from that field.
    void setLobbyName(const std::u16string& name) override { lobbyName = name; }

    bool result = false;  // the lobby took the message
    std::u16string lobbyName;

private:
    CallLog log_;
};

// Logs every call as "game <operation>", with bool arguments passed through flag.
class FakeGameScreen : public WFScreenGame {
public:
    explicit FakeGameScreen(CallLog log) : log_(std::move(log)) {}
    void add(const std::string& text) { log_->push_back("game " + text); }
    void startGame() override { add("startGame"); }
    void onChatLine(int32_t index, int32_t channel) override {
        add("onChatLine " + std::to_string(index) + " " + std::to_string(channel));
    }
    void showHighScoreEntry() override { add("showHighScoreEntry"); }
    void hideHighScoreEntry() override { add("hideHighScoreEntry"); }
    void layoutChatLines() override { add("layoutChatLines"); }
    void refreshChatLines() override { add("refreshChatLines"); }
    void setUndoEnabled(bool value) override { add("setUndoEnabled " + flag(value)); }
    void setHintEnabled(bool value) override { add("setHintEnabled " + flag(value)); }
    void showUndoButton(bool value) override { add("showUndoButton " + flag(value)); }
    void showHintButton(bool value) override { add("showHintButton " + flag(value)); }
    void setGamePaused(bool value) override { add("setGamePaused " + flag(value)); }
    void setChatButtonState(bool value) override { add("setChatButtonState " + flag(value)); }
    void setTutorialButtonState(bool value) override {
        add("setTutorialButtonState " + flag(value));
    }
    void hideThinkingPrompt() override { add("hideThinkingPrompt"); }
    void onHintSearchFinished(bool value) override { add("onHintSearchFinished " + flag(value)); }
    // The delay argument is dropped, so the log records only that the prompt was asked for.
    void showLessonButtonPrompt(double) override { add("showLessonButtonPrompt"); }
    void hideLessonPrompt() override { add("hideLessonPrompt"); }
    void setLessonPanelLeft(bool value) override { add("setLessonPanelLeft " + flag(value)); }
    void onGameLoadStarted() override { add("onGameLoadStarted"); }
    void onGameLoadFinished() override { add("onGameLoadFinished"); }
    void onBeforeGoBack() override { add("onBeforeGoBack"); }

private:
    CallLog log_;
};
