// Client game, hints: the request to the solver with the game kept as it was, the frame steps
// that play the solver's move on the table, charge for it and report it, and keeping or
// taking back the hinted move.
#include "ai/solver_manager.h"
#include "client/animated_move.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"

void CLIGameInstance::requestHint() {
    if (localPlayer_ == nullptr) {
        return;
    }
    // Every card in its place before the game is kept and the search starts.
    flushAnimatedMoves(false, false, true);
    if (gameState != eGameStatePlay) {
        return;  // a move that landed took its player out: the game is over
    }
    writeGame(preHint_, nullptr);
    // Taking the hinted move back keeps the hint paid and counted.
    for (const auto& record : preHint_.players) {
        if (record->playerId == localPlayer_->id) {
            record->points -= getUndoHintCost();
        }
    }
    ++preHint_.hintsUsed;
    preHintMusicLevel_ = musicLevel_;
    pauseGame();
    hintModeOn = true;
    refreshButtons();
    hintState = eHintRequested;
    if (solver_ != nullptr) {
        solver_->requestHint();
    }
    localPlayer_->hintMode = true;
    hintRequestTime = gCurrentTime.load();
    gLog.log(1, u"CLIGameInstance::requestHint--> hint %d of %d asked", hintsUsed + 1,
             getUndoHintAllowance());
}

void CLIGameInstance::setHintWaiting() {
    hintState = eHintWaiting;
}

void CLIGameInstance::reportHintFound() {
    gLog.log(1, u"CLIGameInstance::reportHintFound--> hint move played");
    if (host_ != nullptr) {
        host_->onHintSearchFinished(true);
    }
}

void CLIGameInstance::reportHintNotFound() {
    gLog.log(1, u"CLIGameInstance::reportHintNotFound--> no hint move");
    if (host_ != nullptr) {
        host_->onHintSearchFinished(false);
    }
}

void CLIGameInstance::keepHintMove() {
    resumeGame();
    hintModeOn = false;
    if (localPlayer_ != nullptr) {
        localPlayer_->hintMode = false;
    }
    refreshButtons();
}

bool CLIGameInstance::takeBackHintMove() {
    // As through an accepted undo, the groove plays on across the reload, at the level the game
    // had before the hint (the hinted move may have raised it).
    keepMusicThroughClear_ = true;
    const bool restored = readSnapshot(preHint_);
    keepMusicThroughClear_ = false;
    if (restored) {
        if (preHintMusicLevel_ != musicLevel_) {
            setMusicLevel(preHintMusicLevel_);
            if (host_ != nullptr) {
                host_->playMusic(host_->getGrooveId(musicLevel_), -1, 0);
            }
        }
        delayComputers_ = true;
        requestLoad();
        if (localPlayer_ != nullptr) {
            localPlayer_->state = 0;
        }
        gLog.log(1, u"CLIGameInstance::takeBackHintMove--> the table is as before the hint");
    } else {
        gLog.log(3,
                 u"CLIGameInstance::takeBackHintMove--> the kept game was refused; the hinted "
                 u"move stays");
    }
    keepHintMove();
    return restored;
}

void CLIGameInstance::onHintMoveLanded(bool done) {
    if (!hintModeOn) {
        return;
    }
    // A move that lands at once does so while the waiting step still runs.
    if (hintState == eHintWaiting || hintState == eHintStockClickFlying ||
        hintState == eHintMoveFlying) {
        hintState = done ? eHintMoveDone : eHintAskAgain;
    }
}

bool CLIGameInstance::flightAlone(const CLIAnimatedMove& flight) const {
    for (const auto& f : flights_) {
        if (f.get() != &flight) {
            return false;
        }
    }
    return !hasWaitingFlights();
}

void CLIGameInstance::stepHint(double now) {
    switch (hintState) {
        case eHintWaiting: {
            bool noPlan = false;
            bool stockClick = false;
            const bool made =
                localPlayer_ != nullptr && localPlayer_->buildMovesList(noPlan, stockClick);
            if (made) {
                createUndoHistory();
                if (host_ != nullptr) {
                    host_->hideThinkingPrompt();
                }
                if (hintState == eHintWaiting) {
                    hintState = stockClick ? eHintStockClickFlying : eHintMoveFlying;
                }
            } else if (noPlan || now - hintRequestTime > kHintTimeoutSeconds) {
                // Nothing planned yet is not an answer: only the solver's no-move or the time
                // limit ends the wait.
                hintState = eHintIdle;
                reportHintNotFound();
            }
            break;
        }
        case eHintAskAgain:
            hintState = eHintWaiting;
            break;
        case eHintPausing:
            if (now - hintDoneTime >= kHintReportSeconds) {
                hintState = eHintReport;
            }
            break;
        case eHintMoveDone:
            hintState = eHintPausing;
            hintDoneTime = now;
            if (localPlayer_ != nullptr) {
                localPlayer_->setPoints(localPlayer_->points - getUndoHintCost());
            }
            countHintUsed();
            break;
        case eHintReport:
            reportHintFound();
            hintState = eHintIdle;
            break;
        default:
            break;
    }
}
