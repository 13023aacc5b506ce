// WFScreenGame: the operations the screen manager calls on the game screen. The game screen
// itself derives from this and implements them; until it exists the manager's slot is empty.
#pragma once

#include <cstdint>

#include "screens/screen.h"

class CLINetSession;
class CMNGameInstance;
class ParticleManager;

class WFScreenGame : public WFScreen {
public:
    virtual void startGame() = 0;
    virtual void onChatLine(int32_t lineIndex, int32_t channel) = 0;
    virtual void showHighScoreEntry() = 0;
    virtual void hideHighScoreEntry() = 0;
    virtual void layoutChatLines() = 0;
    virtual void refreshChatLines() = 0;
    virtual void setUndoEnabled(bool enabled) = 0;
    virtual void setHintEnabled(bool enabled) = 0;
    virtual void showUndoButton(bool shown) = 0;
    virtual void showHintButton(bool shown) = 0;
    virtual void setGamePaused(bool paused) = 0;
    virtual void setChatButtonState(bool state) = 0;
    virtual void setTutorialButtonState(bool state) = 0;
    virtual void hideThinkingPrompt() = 0;
    virtual void onHintSearchFinished(bool found) = 0;
    virtual void showLessonButtonPrompt(double seconds) = 0;
    virtual void hideLessonPrompt() = 0;
    virtual void setLessonPanelLeft(bool left) = 0;
    virtual void onGameLoadStarted() = 0;
    // Called on the client game's table-loading thread: only re-enables the menu button.
    virtual void onGameLoadFinished() = 0;

    CMNGameInstance* clientGame = nullptr;
    CLINetSession* session = nullptr;
    ParticleManager* particles = nullptr;
    bool restartFlag = false;
};
