// The application object as the client game's host: the card back, the fonts, sizes, sound
// and music, the session's state and the game screen's notices, and the table started from
// the command line.
#include "app/game_app.h"
#include "app/table_start.h"
#include "client/client_game.h"
#include "platform/window/desktop.h"
#include "resources/audio_manager.h"

void GameApp::startTable(const TableOptions& options) {
    tableStart_ = std::make_unique<TableStart>(*clientGame, camera, options);
}

std::u16string GameApp::getCardBackTexture() {
    return cardBackTexture;
}

CD3DFont* GameApp::getGdiFont() {
    return nullptr;
}

int32_t GameApp::getBackBufferWidth() {
    return static_cast<int32_t>(backBufferDesc.width);
}

int32_t GameApp::getBackBufferHeight() {
    return static_cast<int32_t>(backBufferDesc.height);
}

double GameApp::getDoubleClickSeconds() {
    return qv::doubleClickTimeMs() * 0.001;
}

void GameApp::playMusic(int32_t musicId, int32_t repeats, int32_t boundary) {
    gAudioManager.playMusic(musicId, repeats, boundary);
}

void GameApp::stopAllMusic() {
    gAudioManager.stopAllMusic();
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

void GameApp::toggleMusicVariant() {}
