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
    constexpr int kRounds = 8;
    cancelDrag(true);
    for (int round = 0; round < kRounds && hasWaitingFlights(); ++round) {
        std::vector<std::unique_ptr<CLIAnimatedMove>> waiting;
        waiting.swap(waitingCascades_);
        for (auto& f : waitingTurns_) {
            waiting.push_back(std::move(f));
        }
        waitingTurns_.clear();
        for (auto& f : waiting) {
            queueAnimatedMove(std::move(f));
        }
    }
    // A turn's cards go back onto the pile they turn on: turned first, they land turned.
    for (const auto& f : flights_) {
        if (f->cardTurn && !f->returning) {
            f->move.stack->reverse(true);
        }
    }
    returnAnimatedMoves(false, false);
}
