// The application object as the client game's host: sound and music, the session's state.
#include "app/game_app.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "platform/window/desktop.h"
#include "resources/audio_manager.h"

double GameApp::getDoubleClickSeconds() {
    // Converts the platform's double-click interval from milliseconds to seconds, so 500 ms gives
    // 0.5.
    return qv::doubleClickTimeMs() * 0.001;
}

void GameApp::playMusic(int32_t musicId, int32_t repeats, int32_t boundary) {
    gAudioManager.playMusic(musicId, repeats, boundary);
}

void GameApp::stopAllMusic() {
    gAudioManager.stopAllMusic();
}

int32_t GameApp::getCurrentMusic() {
    return gAudioManager.getCurrentMusic();
}

void GameApp::toggleMusicVariant() {
    // Alternates between variants 0 and 1 before handing the new one to the audio manager: 0
    // becomes 1, and 1 becomes 0.
    musicVariant = (musicVariant + 1) % 2;
    gAudioManager.setMusicVariant(musicVariant);
}

int32_t GameApp::getGrooveId(int32_t level) {
    return gAudioManager.getGrooveId(level);
}

void GameApp::setVelocityLevel(int32_t gameType, int32_t level) {
    gAudioManager.setVelocityLevel(gameType, level);
}

void GameApp::setMusicTempo(float factor) {
    gAudioManager.setMusicTempo(factor);
}

bool GameApp::isSessionLoggedIn() {
    // Having no session counts as not logged in.
    return netSession && netSession->sessionState() == kSessionLoggedIn;
}

int32_t GameApp::getOwnPlayerId() {
    // -1 stands for no player when there is no session.
    return netSession ? netSession->ownPlayerId() : -1;
}

void GameApp::goBack() {
    // Does nothing until a screen manager exists.
    if (screenManager) {
        screenManager->goBack();
    }
}
