// What the lessons ask of the client game beyond its ordinary play.
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"

void CLIGameInstance::newGame(int32_t players, int32_t gameType, int32_t difficulty,
                              int32_t seriesMode, bool replay,
                              const std::function<void()>& preset) {
    presetStep = preset;
    newGame(players, gameType, difficulty, seriesMode, replay);
    presetStep = nullptr;
}

void CLIGameInstance::showHoldButtonPrompt(double seconds) {
    if (host_ != nullptr) {
        host_->showLessonButtonPrompt(seconds);
    }
}

void CLIGameInstance::hideHoldButtonPrompt() {
    if (host_ != nullptr) {
        host_->hideLessonPrompt();
    }
}

void CLIGameInstance::setLessonPanelHigh(bool high) {
    if (host_ != nullptr) {
        host_->setLessonPanelAtTop(high);
    }
}

void CLIGameInstance::pauseFrogPileTimers() {
    for (const auto& m : middlePiles) {
        if (CLICardStack* s = stackOf(m.get())) {
            s->pauseTimer();
        }
    }
}

void CLIGameInstance::settleForLesson() {
    cancelDrag(true);
    // Card turns, waiting or in the air, land turned; every other flight goes home.
    returnAnimatedMoves(false, false);
}
