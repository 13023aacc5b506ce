// A stand-in for the application in client game tests: it answers the pick ray, the sizes
// and the session, and records the sounds, music and notices the game sends it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/client_host.h"
#include "resources/audio_manager.h"

namespace qvtest {

class FakeClientHost : public ClientHost {
public:
    void getPickRay(qv::Vec3& origin, qv::Vec3& direction, qv::Vec3& cursorPoint) override {
        origin = rayOrigin;
        direction = rayDirection;
        cursorPoint = {};
    }
    std::u16string getCardBackTexture() override { return u"cardBack01.png"; }
    CD3DFont* getGdiFont() override { return gdiFont; }
    int32_t getBackBufferWidth() override { return width; }
    int32_t getBackBufferHeight() override { return height; }
    double getDoubleClickSeconds() override { return 0.5; }
    void playSound(int32_t soundId) override { sounds.push_back(soundId); }
    // As the program's audio: stingers and overlays sound over the music; any other piece
    // becomes the one playing and, but for the menu's, the current music, which a stop keeps.
    void playMusic(int32_t musicId, int32_t, int32_t) override {
        music.push_back(musicId);
        if (AudioManager::isStinger(musicId) || musicId == AudioManager::kCarryOverId ||
            musicId == AudioManager::kMouseOverId) {
            return;
        }
        playing = musicId;
        if (musicId != AudioManager::kMenuMusicId) {
            currentMusic = musicId;
        }
    }
    void stopAllMusic() override {
        ++musicStops;
        playing = -1;
        if (onMusicStopped) {
            onMusicStopped();
        }
    }
    int32_t getCurrentMusic() override { return currentMusic; }
    int32_t getGrooveId(int32_t level) override { return 100 + level; }
    void setVelocityLevel(int32_t, int32_t level) override { velocityLevels.push_back(level); }
    void setMusicTempo(float) override {}
    bool isSessionLoggedIn() override { return loggedIn; }
    int32_t getOwnPlayerId() override { return ownPlayerId; }
    void onGameLoadStarted() override { ++loadsStarted; }
    void onGameLoadFinished() override { ++loadsFinished; }
    void setUndoEnabled(bool) override {}
    void setHintEnabled(bool) override {}
    void hideThinkingPrompt() override {}
    void onHintSearchFinished(bool) override {}
    void showHighScoreEntry() override { ++highScoreEntries; }
    void hideHighScoreEntry() override {}
    void showLessonButtonPrompt(double) override {}
    void hideLessonPrompt() override {}
    void setLessonPanelAtTop(bool) override {}
    void toggleMusicVariant() override {}
    CD3DFont* getSmallFont() override { return smallFont; }
    void setGameScreenRestartFlag(bool on) override { restartFlag = on; }
    void goBack() override { ++backs; }

    int32_t width = 1024;
    int32_t height = 768;
    qv::Vec3 rayOrigin{0, 1000, 0};
    qv::Vec3 rayDirection{0, -1, 0};
    bool loggedIn = false;
    int32_t ownPlayerId = -1;
    std::vector<int32_t> sounds;
    std::vector<int32_t> music;
    std::vector<int32_t> velocityLevels;
    int musicStops = 0;
    int32_t playing = -1;  // the music started since the last stop; -1: silence
    int32_t currentMusic = -1;
    // Runs at every stop of the music (the table's clear stops it before the table goes).
    std::function<void()> onMusicStopped;
    int loadsStarted = 0;
    int loadsFinished = 0;
    CD3DFont* gdiFont = nullptr;
    CD3DFont* smallFont = nullptr;
    int highScoreEntries = 0;
    bool restartFlag = false;
    int backs = 0;
};

}  // namespace qvtest
