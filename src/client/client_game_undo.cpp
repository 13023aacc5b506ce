// Client game, undo and the game screen's buttons: the ring of two whole-game records kept
// before each local move, the undo and its prompt, the snapshot overrides that add the hints
// and undos used, the allowance and the button states pushed to the game screen.
#include <algorithm>
#include <map>

#include "client/animated_move.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"

namespace {

// The cards of a pile, written as records onto the end of the record of the pile they go to;
// turned: in reverse order with every face turned, as a landing that turns them leaves them.
void appendCards(CMNPileRecord& target, const CMNPile& pile, bool turned = false) {
    CMNPileRecord cards;
    for (const CMNCard* card : pile.cards) {
        auto record = std::make_unique<CMNCardRecord>();
        card->writeRecord(*record);
        record->pileId = target.pileId;
        cards.cards.push_back(std::move(record));
    }
    if (turned) {
        cards.reverse(true);
    }
    target.appendFrom(cards);
}

// Moves the top `count` card records of one pile record onto another, top first.
void moveTopRecords(CMNPileRecord& from, CMNPileRecord& to, int32_t count, bool turn) {
    for (int32_t i = 0; i < count && !from.cards.empty(); ++i) {
        std::unique_ptr<CMNCardRecord> card = std::move(from.cards.back());
        from.cards.pop_back();
        if (turn) {
            card->faceUp = !card->faceUp;
        }
        card->pileId = to.pileId;
        to.cards.push_back(std::move(card));
    }
}

}  // namespace

void CLIGameInstance::createUndoHistory() {
    freeUndoHistory();
    for (int32_t i = 0; i < getUndoRingSize(); ++i) {
        undoRing_.push_back(std::make_unique<CMNGameSnapshot>());
    }
    lastSaveTime = 0;
    if (host_ != nullptr) {
        host_->setRedoEnabled(false);
    }
    setUndoButtonEnabled(false);
}

void CLIGameInstance::freeUndoHistory() {
    undoRing_.clear();
    undoOldest = -1;
    undoCurrent = 0;
    undoNewest = -1;
    lastSaveTime = 0;
}

void CLIGameInstance::saveUndoSnapshot(CMNPile* moving) {
    if (undoRing_.empty()) {
        return;  // no ring before the count-down
    }
    if (undoOldest == -1) {
        undoOldest = 0;
    }
    setUndoButtonEnabled(true);
    if (host_ != nullptr) {
        host_->setRedoEnabled(false);
    }
    // Snapshots are at least 0 s apart: every local move keeps one.
    savedMusic = host_ != nullptr ? host_->getCurrentMusic() : -1;
    savedMusicLevel = musicLevel_;
    writeGame(*undoRing_[static_cast<size_t>(undoCurrent)], moving);
    advanceUndoIndex();
    undoNewest = undoCurrent;
    lastSaveTime = gCurrentTime.load();
}

void CLIGameInstance::advanceUndoIndex() {
    const int32_t size = getUndoRingSize();
    if (undoCurrent == -1) {
        undoCurrent = undoOldest;
        return;
    }
    undoCurrent = (undoCurrent + 1) % size;
    if (undoCurrent == undoOldest) {
        undoOldest = (undoOldest + 1) % size;
    }
}

void CLIGameInstance::retreatUndoIndex() {
    if (undoCurrent == undoOldest) {
        return;
    }
    undoCurrent = undoCurrent == 0 ? getUndoRingSize() - 1 : undoCurrent - 1;
}

bool CLIGameInstance::undoMove() {
    if (undoRing_.empty() || undoOldest < 0) {
        return false;
    }
    const int32_t oldest = undoOldest;
    const int32_t current = undoCurrent;
    const int32_t newest = undoNewest;
    writeGame(*undoRing_[static_cast<size_t>(undoCurrent)], nullptr);
    retreatUndoIndex();
    if (!readSnapshot(*undoRing_[static_cast<size_t>(undoCurrent)])) {
        // The table stays as it is, and so does the ring.
        gLog.log(3, u"CLIGameInstance::undoMove--> the kept game was refused; nothing undone");
        undoOldest = oldest;
        undoCurrent = current;
        undoNewest = newest;
        return false;
    }
    delayComputers_ = true;
    requestLoad();
    countUndoUsed();
    if (localPlayer_ != nullptr) {
        localPlayer_->setPoints(localPlayer_->points - getUndoHintCost());
        localPlayer_->state = 0;
    }
    if (host_ != nullptr) {
        host_->setRedoEnabled(true);
    }
    gLog.log(1, u"CLIGameInstance::undoMove--> undo %d of %d, %d points charged, %d left",
             undosUsed, getUndoHintAllowance(), getUndoHintCost(),
             localPlayer_ != nullptr ? localPlayer_->points : 0);
    setUndoButtonEnabled(canUndo());
    return true;
}

void CLIGameInstance::openUndoPrompt() {
    undoPromptOpen = true;
    pauseGame();
    refreshButtons();
}

void CLIGameInstance::closeUndoPrompt(bool accepted) {
    undoPromptOpen = false;
    if (accepted) {
        if (savedMusicLevel != musicLevel_) {
            setMusicLevel(savedMusicLevel);
            if (host_ != nullptr && savedMusic >= 0) {
                host_->playMusic(savedMusic, -1, 0);
            }
        }
        liftPauseOnLoad = true;
    } else {
        resumeGame();
    }
    refreshButtons();
}

void CLIGameInstance::writeSnapshot(CMNGameSnapshot& snapshot, bool) {
    writeGame(snapshot, nullptr);
}

void CLIGameInstance::writeGame(CMNGameSnapshot& snapshot, const CMNPile* moving) {
    CMNGameInstance::writeSnapshot(snapshot, moving != nullptr);
    if (moving != nullptr && moving->sourcePile != nullptr) {
        if (CMNPileRecord* source = snapshot.findPileRecord(moving->sourcePile->getId())) {
            appendCards(*source, *moving);
        }
    }
    // A stack held by the mouse is still its source's.
    auto* dragged = dynamic_cast<CLICardStack*>(dragged_);
    if (dragged != nullptr && dragged != moving && !dragged->finished && !dragged->dead &&
        dragged->sourcePile != nullptr) {
        if (CMNPileRecord* source = snapshot.findPileRecord(dragged->sourcePile->getId())) {
            appendCards(*source, *dragged);
        }
    }
    writeFlights(snapshot, moving);
    snapshot.hintsUsed = hintsUsed;
    snapshot.undosUsed = undosUsed;
}

void CLIGameInstance::writeFlights(CMNGameSnapshot& snapshot, const CMNPile* moving) {
    auto recordOf = [&snapshot](const CLICardStack* pile) {
        return pile != nullptr ? snapshot.findPileRecord(pile->getId()) : nullptr;
    };
    // Waiting flights have left their piles as well; each comes after the flight it follows.
    std::vector<const CLIAnimatedMove*> all;
    for (const auto* list : {&flights_, &waitingCascades_, &waitingTurns_}) {
        for (const auto& f : *list) {
            if (f->move.stack != moving) {  // the move being applied: on its source already
                all.push_back(f.get());
            }
        }
    }
    // Returning cards are written where they are going back to; turning cards where they
    // turn, turned, since the move that turns them stands in the model.
    std::map<const CLICardStack*, int32_t> onto;
    for (const CLIAnimatedMove* f : all) {
        if (f->returning) {
            if (CMNPileRecord* target = recordOf(f->move.target)) {
                appendCards(*target, *f->move.stack, f->move.turnOver && !f->keepOrder);
            }
        } else if (f->cardTurn) {
            if (CMNPileRecord* pile = recordOf(f->move.target)) {
                appendCards(*pile, *f->move.stack, true);
            }
        } else {
            ++onto[f->move.target];
        }
    }
    // The others go back to their sources, the last sent first; the cards a cascade had
    // already landed follow once no earlier flight onto that pile remains.
    for (size_t i = all.size(); i-- > 0;) {
        const CLIAnimatedMove& f = *all[i];
        if (f.returning || f.cardTurn) {
            continue;
        }
        const bool lastOnto = --onto[f.move.target] <= 0;
        CMNPileRecord* source = recordOf(f.move.source);
        if (source == nullptr) {
            continue;
        }
        appendCards(*source, *f.move.stack);
        const int32_t landed = std::max(0, f.move.totalCards - f.cascadeIndex - 1);
        CMNPileRecord* target = recordOf(f.move.target);
        if (lastOnto && landed > 0 && target != nullptr && target != source) {
            moveTopRecords(*target, *source, landed, f.move.turnOver);
        }
    }
}

bool CLIGameInstance::readSnapshot(const CMNGameSnapshot& snapshot) {
    // A set-up read while an immediate move in the air holds the game's end back ends that
    // game first, as the move's landing would have: the move lands now, the result's points
    // reach the players and the own clicks the server never answered go back, so that none of
    // them stays awaited into the next game. Only then does the table go.
    if (endRunning && immediateHold_) {
        immediateHold_ = false;
        runEndOfGame();
    }
    // A table sent anew for the game the own clicks were sent in and the bonus balls hit in
    // keeps what they left open.
    readingSetUpOf_ = snapshot.gameId == ownGame_.gameId;
    // The server sends the table of the game played here anew: its groove plays on at its
    // level. Any other table read in play (a game joined while it runs, or this one again
    // after leaving it) takes the level its progress gives.
    const bool networked = !isSinglePlayer();
    const bool sameGameInPlay = networked && gameState == eGameStatePlay &&
                                snapshot.gameState == eGameStatePlay && snapshot.gameId == gameId;
    const bool keepMusic = keepMusicThroughClear_;
    keepMusicThroughClear_ = keepMusic || sameGameInPlay;
    const bool read = CMNGameInstance::readSnapshot(snapshot);
    keepMusicThroughClear_ = keepMusic;
    readingSetUpOf_ = false;
    if (!read) {
        return false;
    }
    hintsUsed = snapshot.hintsUsed;
    undosUsed = snapshot.undosUsed;
    if (networked) {
        takeTableTotals();
        if (!sameGameInPlay && gameState == eGameStatePlay) {
            setMusicLevel(getTableMusicLevel());
            grooveAfterLoad_ = true;
        }
    } else {
        timersAnchored = false;
    }
    refreshButtons();
    return true;
}

void CLIGameInstance::startGrooveAfterLoad() {
    if (!grooveAfterLoad_ || menuOpen) {
        return;
    }
    grooveAfterLoad_ = false;
    if (gameState == eGameStatePlay && host_ != nullptr) {
        host_->playMusic(host_->getGrooveId(musicLevel_), -1, 0);
    }
}

void CLIGameInstance::resumeTimersAfterLoad() {
    if (timersAnchored || !isBoardLoaded()) {
        return;
    }
    const double now = gCurrentTime.load();
    countDownEnd = now + restoredCountDownLeft;
    shotClockDeadline = now + restoredShotClockLeft;
    restoredCountDownLeft = 0;
    restoredShotClockLeft = 0;
    for (const auto& m : middlePiles) {
        if (CLICardStack* s = stackOf(m.get())) {
            s->restartTimer();
        }
    }
    timersAnchored = true;
}

void CLIGameInstance::liftPauseAfterLoad() {
    if (liftPauseOnLoad && isBoardLoaded() && isSinglePlayer()) {
        liftPauseOnLoad = false;
        setPaused(false);
        setPausedSecondary(false);
    }
}

bool CLIGameInstance::canUndo() const {
    return canUseGameButtons() && undoOldest >= 0 && undoCurrent != undoOldest &&
           getUndosLeft() > 0;
}

bool CLIGameInstance::canRedo() const {
    return canUseGameButtons() && undoCurrent < undoNewest;
}

bool CLIGameInstance::canHint() const {
    return canUseGameButtons() && getHintsLeft() > 0;
}

bool CLIGameInstance::canUseLocalControls() const {
    return isSinglePlayer() && !tutorial::running(tutorial_) && !hintModeOn && !undoPromptOpen &&
           !menuOpen && isBoardLoaded();
}

bool CLIGameInstance::canChat() const {
    return !isSinglePlayer() && gameState >= eGameStateCountDown && gameState <= eGameStateOver &&
           !menuOpen;
}

bool CLIGameInstance::canUseGameButtons() const {
    return canUseLocalControls() && gameState == eGameStatePlay;
}

int32_t CLIGameInstance::getUndoHintAllowance() const {
    switch (options.difficulty) {
        case eDifficultyEasy:
            return 4;
        case eDifficultyNormal:
            return 2;
        default:
            return 0;
    }
}

void CLIGameInstance::setUndoButtonEnabled(bool on) {
    if (host_ != nullptr) {
        host_->setUndoEnabled(on && getUndosLeft() > 0);
    }
}

void CLIGameInstance::refreshButtons() {
    if (host_ == nullptr) {
        return;
    }
    host_->setHintEnabled(canHint());
    host_->setRedoEnabled(canRedo());
    setUndoButtonEnabled(canUndo());
    host_->setTutorialButtonState(canUseLocalControls());
    host_->setChatButtonState(canChat());
    host_->setRedoEnabled(canUseGameButtons());
    host_->setGamePaused(isMenuOpen());
    const bool shown = isSinglePlayer() && options.difficulty != eDifficultyHard;
    host_->showHintButton(shown);
    host_->showUndoButton(shown);
    refreshHover();
}
