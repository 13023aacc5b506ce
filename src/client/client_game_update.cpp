// Client game, the frame update: count-down, the scene objects' steps, the players' think
// steps, the Ruvod Adad feed, the shot clock, the end-of-game presentation and the sweep of
// dead objects. Window thread; the table holds while the board is not loaded.
#include <algorithm>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "platform/random.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/particle_manager.h"

namespace {

// Spacing of the end-of-game steps: step k is presented once more than k times this many seconds
// have passed since endTime.
constexpr double kPresentationStepSeconds = 0.5;
constexpr int32_t kHighScoreMusic = 5;
// A result's tablePosition below this counts as a place on the table, for the high-score music and
// the name entry alike.
constexpr int32_t kMaxTablePosition = 10;

float unitRandom() {
    return static_cast<float>(qv::wfRand()) / static_cast<float>(qv::kWfRandMax);
}

}  // namespace

void CLIGameInstance::update() {
    const double now = gCurrentTime.load();
    // The first frame, with lastUpdate_ still 0, takes kFirstStep; later frames take the seconds
    // since the last call. lastUpdate_ is set before the load check, so the first frame after a
    // load does not get the whole load time as its step.
    float step =
        lastUpdate_ == 0 ? static_cast<float>(kFirstStep) : static_cast<float>(now) - lastUpdate_;
    lastUpdate_ = static_cast<float>(now);
    if (!isBoardLoaded()) {
        return;  // the load thread has the table
    }
    // exchange clears the flag as it reads it, so the load is finished once, here on the window
    // thread, however often the flag was set.
    if (loadFinishedPending_.exchange(false, std::memory_order_acq_rel)) {
        finishLoadOnWindowThread();
    }
    sendLoadedIfDue();
    startGrooveAfterLoad();
    if (menuOpen && isSinglePlayer()) {
        return;
    }
    // The pause is lifted and countDownEnd and shotClockDeadline are re-based to now before the
    // count-down and shot-clock checks below read them.
    liftPauseAfterLoad();
    resumeTimersAfterLoad();
    // After an undo or a taken-back hint the computer players give the player a moment.
    if (delayComputers_) {
        delayComputers_ = false;
        delayComputerPlayers(kComputerDelaySeconds);
    }
    if (gameState == eGameStateCountDown && !(isSinglePlayer() && isOnHold()) &&
        now > countDownEnd) {
        startPlay();
    }
    // Server messages wait while the player goes out, the end runs or an immediate move holds the
    // end back.
    if (!isSinglePlayer() && !goingOut && !endRunning && !immediateHold_) {
        processNetQueue(false);
    }
    // The size is read on each pass, so an object appended during this loop is also updated this
    // frame.
    for (size_t i = 0; i < renderList_.size(); ++i) {
        renderList_[i]->update(step);
    }
    if (gameState != eGameStateOver) {
        thinkPlayers(step);
    }
    feedMiddlePiles(now);
    followDrag();
    advanceAnimatedMoves();
    for (const auto& object : sceneObjects_) {
        object->update(step);
    }
    // Only a single-player game ends here on the shot clock. Otherwise the warning sounds once, on
    // the frame the clock crosses the mark: with a mark of 10 s, 10.2 then 9.9 plays it, and 9.9
    // then 9.7 does not.
    if (gameState == eGameStatePlay && !isOnHold()) {
        if (isSinglePlayer() && now > shotClockDeadline) {
            cancelDrag(true);
            endGame(eEndShotClock);
        } else {
            const double left = getShotClockSecondsLeft();
            if (left <= kShotClockWarningSeconds && previousShotClock_ > kShotClockWarningSeconds &&
                host_ != nullptr) {
                host_->playSound(kShotClockWarningSound);
            }
            previousShotClock_ = left;
        }
    }
    if (gameState == eGameStateOver && !isOnHold()) {
        stepPresentation(now);
    }
    sweepDeadObjects();
    stepBlink(now);
    if (hintModeOn) {
        stepHint(now);
    }
}

// The order flips every frame, so with players A, B and C one frame runs A, B, C and the next C,
// B, A. The loop stops as soon as a tick ends the game.
void CLIGameInstance::thinkPlayers(float step) {
    const bool reverse = thinkReverse_;
    thinkReverse_ = !thinkReverse_;
    // Copied: a move may end the game and with it the list's order.
    std::vector<CLIPlayer*> order;
    for (const auto& p : players) {
        order.push_back(static_cast<CLIPlayer*>(p.get()));
    }
    if (reverse) {
        std::reverse(order.begin(), order.end());
    }
    for (CLIPlayer* player : order) {
        if (gameState == eGameStateOver) {
            break;
        }
        player->thinkGate = false;
        player->tick(step);
    }
}

// Only a running single-player Ruvod Adad game with a frog pile deals, and not while a hint or the
// undo prompt is up.
void CLIGameInstance::feedMiddlePiles(double now) {
    if (!isSinglePlayer() || options.type != eGameRuvodAdad || gameState != eGameStatePlay ||
        hintModeOn || undoPromptOpen || !frogPile) {
        return;
    }
    if (tutorialMode && !tutorial::showShotClockCount(tutorial_)) {
        return;
    }
    for (const auto& m : middlePiles) {
        CLICardStack* middle = stackOf(m.get());
        // An empty frog pile or a pile with no stack stops the round, so the later piles wait for
        // the next frame.
        if (frogPile->isEmpty() || middle == nullptr) {
            return;
        }
        // A pile is dealt to only when it has gone untouched for more than middlePileDealSeconds
        // and is neither locked by the network nor paused.
        if (!(now - middle->lastTouched > options.middlePileDealSeconds) || middle->netLocked ||
            middle->timerPaused) {
            continue;
        }
        frogPile->topCard()->setFaceUp(true);  // the dealt card turns face up on its way
        CLICardStack* stack = adoptStack(frogPile->takeCards(frogPile->getNumCards() - 1));
        if (stack != nullptr) {
            requestMove(nullptr, stackOf(frogPile.get()), middle, stack, false);
        }
    }
}

// While the local player is the winner, a firework or starburst goes up at random, at x from -600
// to 0, y from 150 to 250 and z from -500 to 100, and the next one comes 0.8 to 2.8 s later.
void CLIGameInstance::stepPresentation(double now) {
    if (winner != nullptr && winner == localPlayer_ && particles_ != nullptr &&
        now - fireworkTime_ > fireworkInterval_) {
        const float x = 600 * unitRandom() - 600;
        const float y = 100 * unitRandom() + 150;
        const float z = 600 * unitRandom() - 500;
        if (qv::wfRand() % 2 == 0) {
            particles_->spawnFirework(x, y, z);
        } else {
            particles_->spawnStarburst(x, y, z);
        }
        fireworkTime_ = now;
        fireworkInterval_ = 0.8 + 2 * unitRandom();
    }
    const double e = now - endTime;
    const int32_t n = getPlayerCount();
    const double t = kPresentationStepSeconds;
    auto view = [this](int32_t v) {
        if (camera_ != nullptr) {
            camera_->currentView = v;
            camera_->update();
        }
    };
    // Each step presents one player's count-off, the local player's last.
    auto present = [this, &view](int32_t step, int32_t v, int32_t seat) {
        presentationStep = step;
        view(v);
        countOffCards(getPlayer(seat));
    };
    // Each case moves presentationStep on, so each seat is counted off once. With three players,
    // seat 1 is presented at 0.5 s, seat 2 at 1.0 s, the local seat 0 at 1.5 s, and the
    // presentation finishes after 2.0 s, (3 + 1) × 0.5. With one player, seat 0 comes at 0.5 s and
    // the finish after 1.0 s.
    switch (presentationStep) {
        case 0:
            if (e > t) {
                if (n >= 2) {
                    present(1, 3, 1);
                } else {
                    present(4, 7, 0);
                }
            }
            break;
        case 1:
            if (e > 2 * t) {
                if (n >= 3) {
                    present(2, 4, 2);
                } else {
                    present(4, 7, 0);
                }
            }
            break;
        case 2:
            if (e > 3 * t) {
                if (n >= 4) {
                    present(3, 6, 3);
                } else {
                    present(4, 7, 0);
                }
            }
            break;
        case 3:
            if (e > 4 * t && n >= 1) {
                present(4, 7, 0);
            }
            break;
        case 4:
            if (e > (n + 1) * t) {
                finishPresentation();
            }
            break;
        default:
            break;
    }
}

void CLIGameInstance::finishPresentation() {
    // The high-score music needs a local winner with a table place below 10.
    if (resultMessage != nullptr && resultMessage->madeTable != 0 && winner != nullptr &&
        winner == localPlayer_ && resultMessage->tablePosition < kMaxTablePosition &&
        host_ != nullptr) {
        host_->playMusic(kHighScoreMusic, 1, 0);
    }
    presentationStep = kPresentationDone;
    // A new high score waits for its name first; the name entry starts the wait then.
    const bool nameWanted = isSinglePlayer() && resultMessage != nullptr &&
                            resultMessage->madeTable != 0 &&
                            resultMessage->tablePosition < kMaxTablePosition;
    // A networked game never asks for a name, so it always starts the key wait here.
    if (!nameWanted) {
        waitingForKey = true;
        keyWaitStart = gCurrentTime.load();
    }
    auto* champion = winner != nullptr ? static_cast<CLIPlayer*>(winner)->getAvatar() : nullptr;
    if (champion == nullptr) {
        return;
    }
    // The winner's avatar follows the avatar found for it, if any, every other avatar flees from
    // it, and the camera follows it.
    if (CLIAvatar* quarry = findAvatarToFollow(champion)) {
        champion->follow(quarry);
    }
    for (const auto& p : players) {
        CLIAvatar* other = static_cast<CLIPlayer*>(p.get())->getAvatar();
        if (other != nullptr && other != champion) {
            other->fleeFrom(champion);
        }
    }
    if (camera_ != nullptr) {
        camera_->followObject(champion);
        camera_->update();
    }
}

// Dead objects are taken off renderList_, and dead owned objects not already collected are added
// while ownedLock_ is held. releaseObject runs only once the lock is released.
void CLIGameInstance::sweepDeadObjects() {
    std::vector<CLIObject3D*> gone;
    std::erase_if(renderList_, [&](CLIObject3D* object) {
        if (object->dead) {
            gone.push_back(object);
            return true;
        }
        return false;
    });
    {
        std::lock_guard guard(ownedLock_);
        for (const auto& object : owned_) {
            if (object->dead && std::find(gone.begin(), gone.end(), object.get()) == gone.end()) {
                gone.push_back(object.get());
            }
        }
    }
    for (CLIObject3D* object : gone) {
        releaseObject(object);
    }
}
