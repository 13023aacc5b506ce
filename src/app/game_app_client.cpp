// The application object as the client game's host: sound and music, the session's state,
// and the table started from the command line.
#include "app/game_app.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "platform/window/desktop.h"
#include "resources/audio_manager.h"

void GameApp::startTable(const TableOptions& options) {
    tableStart_ = std::make_unique<TableStart>(*clientGame, camera, particles, options);
    tableStart_->setRaySource(this);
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

bool GameApp::isSessionLoggedIn() {
    return false;
}

int32_t GameApp::getOwnPlayerId() {
    return -1;
}

void GameApp::showHighScoreEntry() {
    if (screenManager) {
        screenManager->showHighScoreEntry();
        return;
    }
    // The table has no name box: the local player's name goes in as it stands.
    CMNPlayer* local = clientGame ? clientGame->getLocalPlayer() : nullptr;
    if (local != nullptr) {
        gLog.log(1, u"GameApp::showHighScoreEntry--> the table enters the name [%ls]", local->name);
        clientGame->onHighScoreNameEntered(local->name);
    }
}

void GameApp::hideHighScoreEntry() {
    if (screenManager) {
        screenManager->hideHighScoreEntry();
    }
}

void GameApp::setGameScreenRestartFlag(bool on) {
    if (screenManager) {
        screenManager->setGameScreenRestartFlag(on);
    }
}

void GameApp::goBack() {
    if (screenManager) {
        screenManager->goBack();
    } else if (tableStart_) {
        gLog.log(1, u"GameApp::goBack--> the table quits");
        requestQuit();
    }
}
