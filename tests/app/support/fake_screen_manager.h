// A screen manager for the application's tests: it records what the application forwards to
// it and holds one focusable control that counts the mouse and keys it receives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/screen_manager.h"
#include "screens/screen.h"
#include "ui/ui_fader.h"

// A control that keeps a log of what reached it; the log outlives the control.
class CountingControl : public WFControl {
public:
    // Marked focusable so that key input can be routed to this control.
    CountingControl() { focusable = true; }
    // Each log entry is a short string such as "down 3,4", which tests compare directly.
    void onLeftButtonDown(WFPoint* point) override {
        log->push_back("down " + std::to_string(point->x) + "," + std::to_string(point->y));
    }
    void onLeftButtonUp(WFPoint* point) override {
        log->push_back("up " + std::to_string(point->x) + "," + std::to_string(point->y));
    }
    // isChar keeps character input ("char 65") apart from key codes ("key 65").
    void onKey(int32_t code, bool isChar) override {
        log->push_back((isChar ? "char " : "key ") + std::to_string(code));
    }
    // A test can copy this shared pointer before the manager goes away and still read the entries
    // afterwards.
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

class FakeScreenManager : public WFScreenManager {
public:
    // After release the unique_ptr no longer deletes the control, and the raw pointer goes to
    // addChild. The `control` field is a non-owning pointer that tests use to reach it.
    FakeScreenManager() {
        auto owned = std::make_unique<CountingControl>();
        control = owned.get();
        addChild(owned.release());
    }

    void setParticleManager(ParticleManager* value) override { particles = value; }
    void setSession(CLINetSession* value) override { session = value; }
    // Tests choose which screen the application sees by setting onGameScreen; both screens are
    // members, so the pointers stay valid for the manager's lifetime.
    WFScreen* effectiveScreen() override { return onGameScreen ? &game : &menu; }
    WFScreen* gameScreen() override { return &game; }
    void pauseScreen() override { calls.push_back("pause"); }
    void resumeScreen() override { calls.push_back("resume"); }
    void onStatsOverlayToggled() override { calls.push_back("stats"); }
    UIFader& fader() override { return fader_; }
    void placeOptionsCharacter() override { calls.push_back("placeOptionsCharacter"); }
    bool isNetRequestCancelled() override { return cancelled; }
    bool hasServerAnswered() override { return answered; }
    void onConnectFailed(int32_t code) override {
        calls.push_back("connectFailed " + std::to_string(code));
    }
    void oneTimeInit() override { calls.push_back("oneTimeInit"); }

    // The forwarding rows: each is recorded; a message row answers `messageAnswer`.
    void onLobbyList(CMNLoginReplyMsg* message) override {
        calls.push_back("lobbyList");
        lastMessage = message;
    }
    bool onGameAnnounced(CMNGameAnnouncedMsg* m) override { return take("gameAnnounced", m); }
    bool onGameJoinedBroadcast(CMNGameJoinedMsg* m) override { return take("gameJoined", m); }
    bool onLobbyState(CMNLobbyContentsMsg* m) override { return take("lobbyState", m); }
    bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* m) override {
        return take("playerEntered", m);
    }
    bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* m) override { return take("playerLeft", m); }
    bool onGameRemoved(CMNGameRemovedMsg* m) override { return take("gameRemoved", m); }
    bool onActiveGameInfo(CMNGameStartedMsg* m) override { return take("activeGame", m); }
    bool onGamePlayerStateChanged(CMNPlayerStateMsg* m) override { return take("playerState", m); }
    void onStartGameResult() override { calls.push_back("startGameResult"); }
    void onJoinGameResult() override { calls.push_back("joinGameResult"); }
    void onChatLine(int32_t index, int32_t channel) override {
        calls.push_back("chatLine " + std::to_string(index) + " " + std::to_string(channel));
    }
    void onNetGameStarting() override { calls.push_back("netGameStarting"); }
    void onConnectStarted(const std::u16string& host) override {
        // Each UTF-16 unit is cast to a char, so ASCII host names appear readable in `calls`.
        calls.push_back("connectStarted " + std::string(host.begin(), host.end()));
    }
    void onConnectProgress(const std::u16string& address) override {
        calls.push_back("connectProgress " + std::string(address.begin(), address.end()));
    }
    void onConnected() override { calls.push_back("connected"); }
    void onAccountCreationResult(int32_t code) override { add("accountResult", code); }
    void onPasswordReminderResult(int32_t code) override { add("reminderResult", code); }
    void onDisconnectNotice() override { calls.push_back("disconnectNotice"); }
    void setDisconnectReason(int32_t code) override { add("disconnectReason", code); }
    void onDisconnected(int32_t code) override { add("disconnected", code); }
    // Bools go through add as int32_t and are logged as "showGameScreen 1" or "showGameScreen 0".
    void showGameScreen(bool backLink) override { add("showGameScreen", backLink); }
    void showHighScoreEntry() override { calls.push_back("showHighScoreEntry"); }
    void hideHighScoreEntry() override { calls.push_back("hideHighScoreEntry"); }
    void setUndoEnabled(bool on) override { add("undoEnabled", on); }
    void setHintEnabled(bool on) override { add("hintEnabled", on); }
    void showUndoButton(bool on) override { add("showUndo", on); }
    void showHintButton(bool on) override { add("showHint", on); }
    void setRedoEnabled(bool on) override { add("redoEnabled", on); }
    void setGamePaused(bool on) override { add("gamePaused", on); }
    void setChatButtonState(bool on) override { add("chatButton", on); }
    void setTutorialButtonState(bool on) override { add("tutorialButton", on); }
    void hideThinkingPrompt() override { calls.push_back("hideThinking"); }
    void onHintSearchFinished(bool found) override { add("hintSearchFinished", found); }
    // The seconds are truncated toward zero: 2.9 is logged as "lessonPrompt 2".
    void showLessonButtonPrompt(double seconds) override {
        add("lessonPrompt", static_cast<int32_t>(seconds));
    }
    void hideLessonPrompt() override { calls.push_back("hideLessonPrompt"); }
    void setLessonPanelLeft(bool on) override { add("lessonPanelLeft", on); }
    void setGameScreenRestartFlag(bool on) override { add("restartFlag", on); }
    void onGameLoadStarted() override { calls.push_back("loadStarted"); }
    void onGameLoadFinished() override { calls.push_back("loadFinished"); }

    CountingControl* control = nullptr;
    ParticleManager* particles = nullptr;
    CLINetSession* session = nullptr;
    bool onGameScreen = false;
    // Defaults to true, so a net request reads as cancelled until a test clears this flag.
    bool cancelled = true;
    bool answered = false;
    std::vector<std::string> calls;
    // The return value of every take-based row; a test sets it to false to make the application
    // see a message as not handled.
    bool messageAnswer = true;
    // Stored as const void* so a test can check which message object was forwarded, whatever its
    // type.
    const void* lastMessage = nullptr;

private:
    // Shared by the bool message rows: it records the name, keeps the pointer for identity checks
    // and answers messageAnswer.
    bool take(const std::string& name, const void* message) {
        calls.push_back(name);
        lastMessage = message;
        return messageAnswer;
    }
    // Appends the value after a space, for example "disconnected 3".
    void add(const std::string& name, int32_t value) {
        calls.push_back(name + " " + std::to_string(value));
    }

    // Plain screens handed out by address from effectiveScreen and gameScreen.
    WFScreen menu;
    WFScreen game;
    UIFader fader_;
};
