// WFScreenManager: the root of the control tree and owner of the screens, as the application
// object drives it. The screens' library implements it; the application only creates it
// through a factory, wires it up and forwards to it. Window thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/control.h"

class CLINetSession;
class CMNGameAnnouncedMsg;
class CMNGameJoinedMsg;
class CMNGameRemovedMsg;
class CMNGameStartedMsg;
class CMNLobbyContentsMsg;
class CMNLoginReplyMsg;
class CMNPlayerEnteredLobbyMsg;
class CMNPlayerLeftLobbyMsg;
class CMNPlayerStateMsg;
class ParticleManager;
class UIFader;
class WFScreen;

class WFScreenManager : public WFControl {
public:
    // The application, the camera and the fonts reach the manager through the control tree's
    // own setters; these are the links only the manager keeps.
    virtual void setParticleManager(ParticleManager* particles) = 0;
    virtual void setSession(CLINetSession* session) = 0;

    // The current screen, or the one about to become current while a switch is under way.
    virtual WFScreen* effectiveScreen() = 0;
    virtual WFScreen* gameScreen() = 0;
    // The current screen's name for test scripts (start, main-menu, lobby, game), or
    // "switching" while a change of screen is under way.
    virtual const char* screenName() { return ""; }
    virtual void pauseScreen() = 0;
    virtual void resumeScreen() = 0;
    // The statistics overlay was toggled: the game screen lays its panels out again.
    virtual void onStatsOverlayToggled() = 0;
    // The full-window fader over every screen.
    virtual UIFader& fader() = 0;
    // The options dialog places its preview character for the window's size.
    virtual void placeOptionsCharacter() = 0;

    // The master-server requests of the main menu: whether the pending one was cancelled (or
    // the main menu is not the effective screen), whether the server answered it, and a failed
    // connection to report.
    virtual bool isNetRequestCancelled() = 0;
    virtual bool hasServerAnswered() = 0;
    virtual void onConnectFailed(int32_t code) = 0;

    // The session's and the client game's events, each passed to the screen that handles it
    // when that screen is effective. These defaults drop the event (a boolean result of true
    // means dropped: the caller deletes the message).
    virtual void onLobbyList(CMNLoginReplyMsg*) {}
    virtual bool onGameAnnounced(CMNGameAnnouncedMsg*) { return true; }
    virtual bool onGameJoinedBroadcast(CMNGameJoinedMsg*) { return true; }
    virtual bool onLobbyState(CMNLobbyContentsMsg*) { return true; }
    virtual bool onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg*) { return true; }
    virtual bool onPlayerLeftLobby(CMNPlayerLeftLobbyMsg*) { return true; }
    virtual bool onGameRemoved(CMNGameRemovedMsg*) { return true; }
    virtual bool onActiveGameInfo(CMNGameStartedMsg*) { return true; }
    virtual bool onGamePlayerStateChanged(CMNPlayerStateMsg*) { return true; }
    virtual void onStartGameResult() {}
    virtual void onJoinGameResult() {}
    virtual void onChatLine(int32_t /*lineIndex*/, int32_t /*channel*/) {}
    virtual void onNetGameStarting() {}
    virtual void onConnectStarted(const std::u16string& /*hostName*/) {}
    virtual void onConnectProgress(const std::u16string& /*address*/) {}
    virtual void onConnected() {}
    virtual void onAccountCreationResult(int32_t /*code*/) {}
    virtual void onPasswordReminderResult(int32_t /*code*/) {}
    virtual void onDisconnectNotice() {}
    virtual void setDisconnectReason(int32_t /*code*/) {}
    virtual void onDisconnected(int32_t /*code*/) {}
    virtual void showGameScreen(bool /*backLink*/) {}
    virtual void showHighScoreEntry() {}
    virtual void hideHighScoreEntry() {}
    virtual void setUndoEnabled(bool) {}
    virtual void setHintEnabled(bool) {}
    virtual void showUndoButton(bool) {}
    virtual void showHintButton(bool) {}
    virtual void setRedoEnabled(bool) {}
    virtual void setGamePaused(bool) {}
    virtual void setChatButtonState(bool) {}
    virtual void setTutorialButtonState(bool) {}
    virtual void hideThinkingPrompt() {}
    virtual void onHintSearchFinished(bool /*found*/) {}
    virtual void showLessonButtonPrompt(double /*seconds*/) {}
    virtual void hideLessonPrompt() {}
    virtual void setLessonPanelLeft(bool) {}
    virtual void setGameScreenRestartFlag(bool) {}
    // Back to the screen the current one was reached from (a finished series leaves the table).
    virtual void goBack() {}
    virtual void onGameLoadStarted() {}
    virtual void onGameLoadFinished() {}
};
