// What the client game asks of the application that owns it: the pick ray, the card back, the
// GDI font for 3D texts, the back buffer's size, sound and music, whether the network session
// is logged in, and the notices and forwarders to the game screen. The application implements
// it; tests fake it. Every call comes on the window thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/vec.h"

class CD3DFont;

class ClientHost {
public:
    virtual ~ClientHost() = default;

    // The ray under the mouse.
    virtual void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) = 0;
    virtual std::u16string getCardBackTexture() = 0;
    // The system font 3D texts are drawn with; null when there is none.
    virtual CD3DFont* getGdiFont() = 0;
    virtual int32_t getBackBufferWidth() = 0;
    virtual int32_t getBackBufferHeight() = 0;
    virtual double getDoubleClickSeconds() = 0;

    // Sound and music by id.
    virtual void playSound(int32_t soundId) = 0;
    virtual void playMusic(int32_t musicId, int32_t repeats, int32_t boundary) = 0;
    virtual void stopAllMusic() = 0;
    virtual int32_t getGrooveId(int32_t level) = 0;
    virtual void setVelocityLevel(int32_t gameType, int32_t level) = 0;
    virtual void setMusicTempo(float factor) = 0;

    // The network session: logged in makes a game networked.
    virtual bool isSessionLoggedIn() = 0;
    virtual int32_t getOwnPlayerId() = 0;

    // Load notices: a table load started (the menu button is disabled) and ended.
    virtual void onGameLoadStarted() = 0;
    virtual void onGameLoadFinished() = 0;
    // Game-screen forwarders.
    virtual void setUndoEnabled(bool on) = 0;
    virtual void setHintEnabled(bool on) = 0;
    virtual void hideThinkingPrompt() = 0;
    virtual void onHintSearchFinished(bool found) = 0;
    virtual void showHighScoreEntry() = 0;
    virtual void hideHighScoreEntry() = 0;
    virtual void showLessonButtonPrompt(double seconds) = 0;
    virtual void hideLessonPrompt() = 0;
    virtual void setLessonPanelAtTop(bool high) = 0;
    virtual void toggleMusicVariant() = 0;

    // The framework's Arial 9 bold, which measures and draws the small heads-up texts; null
    // when there is none.
    virtual CD3DFont* getSmallFont() { return nullptr; }
    // After a game: the game screen's one-shot restart flag, and the way back from a finished
    // series.
    virtual void setGameScreenRestartFlag(bool) {}
    virtual void goBack() {}
    // The game screen's other button states and the music playing (-1: none); nothing to show
    // them before the screens exist.
    virtual bool setRedoEnabled(bool on) { return on; }
    virtual void setGamePaused(bool) {}
    virtual void setChatButtonState(bool) {}
    virtual void setTutorialButtonState(bool) {}
    virtual void showHintButton(bool) {}
    virtual void showUndoButton(bool) {}
    virtual int32_t getCurrentMusic() { return -1; }
};
