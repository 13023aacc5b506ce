// Client game, part one: construction and destruction, the load thread, the model's
// factories and questions, pause, menu and game state.
#include "client/client_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "ai/solver_manager.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_host.h"
#include "client/client_player.h"
#include "client/hud_resources.h"
#include "client/tutorial_hooks.h"
#include "client/unlit_object.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "net/session/net_session.h"
#include "scene/avatar.h"
#include "scene/camera_controller.h"
#include "scene/card_plane.h"
#include "scene/d3d_font.h"
#include "scene/particle_manager.h"
#include "scene/shot_clock.h"
#include "scene/sky_box.h"
#include "scene/terrain.h"

// Global pointer to the client game; the destructor clears it only when it still points at the
// instance being destroyed.
CLIGameInstance* gClientGame = nullptr;

CLIGameInstance::CLIGameInstance()
    : terrain_(std::make_unique<CLITerrain>()),
      skyBox_(std::make_unique<CLISkyBox>()),
      shotClock_(std::make_unique<CLIShotClock>()),
      cardPlane_(std::make_unique<CLICardPlane>()) {
    pool_.fill();
    setMusicLevel(1);
    setSolver(&gAISolverManager);
    try {
        // The thread starts last and only blocks on loadWake_ until requestLoad posts a layout or
        // stopLoadThread sets quit_, so nothing is laid out during construction.
        loadThread_ = std::thread(&CLIGameInstance::loadThreadMain, this);
    } catch (const std::system_error&) {
        // No load then ever completes and the table stays held.
        gLog.log(5, u"CLIGameInstance::CLIGameInstance could not start load thread");
    }
}

// The load thread is stopped first, so no layout is still writing the objects that clear(),
// clearSceneObjects() and the owned_ sweep then drop; the card pool is drained last.
CLIGameInstance::~CLIGameInstance() {
    // A layout under way finishes before the table is cleared under it, however long it takes.
    stopLoadThread(kLoadStopMs);
    // A successful stopLoadThread has already joined the thread. After a timeout it is still
    // joinable, and this join blocks until the running layout returns.
    if (loadThread_.joinable()) {
        loadThread_.join();
    }
    clear();
    clearSceneObjects();
    frogTrack_.clear();
    {
        std::lock_guard guard(ownedLock_);
        owned_.clear();
    }
    pool_.drain();
    if (gClientGame == this) {
        gClientGame = nullptr;
    }
}

// With a null solver there is no move reporter; with one, the reporter stands in for the model's
// move listener, which is cleared.
void CLIGameInstance::setSolver(AISolverManager* solver) {
    solver_ = solver;
    setComputerMoveSource(solver);
    // The solver hears a move once, with its whole card count, when its last card lands;
    // the model's own report would tell it of every card of a cascade on its own.
    moveReporter_ = solver != nullptr ? &solver->moveReporter() : nullptr;
    setMoveListener(nullptr);
}

// Returns true once the thread has ended and been joined, or at once when it never started. On
// timeout it returns false and leaves the thread joinable. quit_ is read only between layouts, so
// a layout under way always runs to its end first.
bool CLIGameInstance::stopLoadThread(int timeoutMs) {
    std::unique_lock lock(loadLock_);
    quit_ = true;
    loadWake_.notify_all();
    if (!loadThread_.joinable()) {
        loadThreadEnded_ = true;
        return true;
    }
    if (!loadWake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return loadThreadEnded_; })) {
        gLog.log(1, u"CLIGameInstance::stopLoadThread--> the layout still runs after %d ms",
                 timeoutMs);
        return false;
    }
    lock.unlock();
    loadThread_.join();
    return true;
}

// Waits in rounds of layoutWaitRoundMs and logs each round that ends with the layout still
// running; it never gives up.
void CLIGameInstance::settleLayout(const char16_t* caller) {
    // The layout writes the table's objects and their device objects: whatever empties or
    // drops them has to wait for its end, however long a slow machine takes.
    while (!waitForLoad(layoutWaitRoundMs)) {
        gLog.log(1, u"%s--> the table layout still runs", std::u16string(caller));
    }
}

// True while shutdown is asked for or any thread is blocked in waitForLoad, so layout-side code
// can see that someone is waiting on it.
bool CLIGameInstance::layoutAwaited() const {
    std::lock_guard guard(loadLock_);
    return quit_ || loadWaiters_ > 0;
}

// Each wake either ends the thread or runs exactly one layout. loadRequested_ is cleared before
// the layout starts, so requests that arrive during it merge into one further pass. loadRunning_
// lets waitForLoad tell a queued layout from a running one.
void CLIGameInstance::loadThreadMain() {
    for (;;) {
        std::unique_lock lock(loadLock_);
        loadWake_.wait(lock, [this] { return quit_ || loadRequested_; });
        gLog.log(1, u"CLIGameInstance::loadGameThreadProc() woke");
        if (quit_) {
            gLog.log(1, u"CLIGameInstance::loadGameThreadProc() quit event notified");
            loadThreadEnded_ = true;
            lock.unlock();
            loadWake_.notify_all();
            return;
        }
        loadRequested_ = false;
        loadRunning_ = true;
        lock.unlock();
        runLayoutOnce();
        lock.lock();
        loadRunning_ = false;
        lock.unlock();
        // Wakes waitForLoad callers, who recheck their predicate with loadRunning_ now false.
        loadWake_.notify_all();
    }
}

// Runs on the load thread, outside loadLock_.
void CLIGameInstance::runLayoutOnce() {
    if (layoutStartHook) {
        layoutStartHook();
    }
    layoutBoard();
    delayComputerPlayers(kComputerDelaySeconds);
    // The notices, the buttons and the hover refresh belong to the window thread: its update
    // takes them over once the flag is up.
    loadFinishedPending_.store(true, std::memory_order_release);
    boardLoaded_.store(true, std::memory_order_release);
    loadInProgress_.store(false, std::memory_order_release);
}

// The flags are reset and the host told before the request is posted. That way the thread's stores
// at the end of this layout cannot be overwritten by these.
void CLIGameInstance::requestLoad() {
    boardLoaded_.store(false, std::memory_order_release);
    loadInProgress_.store(true, std::memory_order_release);
    if (host_ != nullptr) {
        host_->onGameLoadStarted();
    }
    refreshButtons();
    {
        std::lock_guard guard(loadLock_);
        loadRequested_ = true;
    }
    loadWake_.notify_all();
}

// Returns false on timeout. A request still pending after the thread has ended counts as settled,
// because it will never run.
bool CLIGameInstance::waitForLoad(int timeoutMs) {
    std::unique_lock lock(loadLock_);
    ++loadWaiters_;
    // A request left when the thread ended is never laid out: nothing is to wait for.
    const bool settled = loadWake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return (!loadRequested_ && !loadRunning_) || (loadThreadEnded_ && !loadRunning_);
    });
    --loadWaiters_;
    return settled;
}

// A missing camera counts as placed.
bool CLIGameInstance::isTableInView() const {
    return isBoardLoaded() && !loadFinishedPending_.load(std::memory_order_acquire) &&
           (camera_ == nullptr || camera_->isPlaced());
}

void CLIGameInstance::finishLoadOnWindowThread() {
    if (camera_ != nullptr) {
        camera_->currentView = 0;
        camera_->update();
    }
    if (host_ != nullptr) {
        host_->onGameLoadFinished();
    }
    refreshButtons();
}

bool CLIGameInstance::isSinglePlayer() const {
    return host_ == nullptr || !host_->isSessionLoggedIn();
}

bool CLIGameInstance::isNetworkGame() {
    return !isSinglePlayer();
}

// Each pile gets a fresh object id, the game's device, camera and particles, and its base card
// before it is handed out.
std::unique_ptr<CMNPile> CLIGameInstance::createPile() {
    auto pile = std::make_unique<CLICardStack>();
    pile->setId(nextObjectId());
    pile->setGame(this);
    pile->CLIObject3D::device = device_;
    pile->camera = camera_;
    pile->particles = particles_;
    pile->getBaseCard();
    return pile;
}

std::unique_ptr<CMNPlayer> CLIGameInstance::createPlayer() {
    return std::make_unique<CLIPlayer>(this);
}

// Piles that are not client stacks return here and are destroyed by the unique_ptr. Client stacks
// are marked dead and parked in owned_ under ownedLock_, and the dragged pointer is cleared so it
// never refers to one.
void CLIGameInstance::deletePile(std::unique_ptr<CMNPile> pile) {
    if (!pile) {
        return;
    }
    auto* stack = dynamic_cast<CLICardStack*>(pile.get());
    if (stack == nullptr) {
        return;
    }
    if (dragged_ == stack) {
        dragged_ = nullptr;
    }
    // The instance keeps it until the sweep releases it, listed or not.
    stack->dead = true;
    pile.release();
    std::lock_guard guard(ownedLock_);
    owned_.emplace_back(stack);
}

// Pooled cards are reused, so device, camera and particles are set again on every take.
CMNCard* CLIGameInstance::createCard() {
    CLICard* card = pool_.take();
    card->CLIObject3D::device = device_;
    card->camera = camera_;
    card->particles = particles_;
    return card;
}

// The static_cast assumes every card passed in came from createCard.
void CLIGameInstance::releaseCard(CMNCard* card) {
    auto* c = static_cast<CLICard*>(card);
    pool_.release(c);
}

// Moves the local player to slot 0 and swaps the index fields too, so each player's index still
// matches its slot. Example: ids 5, 7, 9 with own id 9 give local 2, and the order becomes 9, 7,
// 5. If no id matches, or the game is single player, slot 0 stays local. With duplicate ids the
// last match wins.
void CLIGameInstance::renumberPlayers() {
    CMNGameInstance::renumberPlayers();
    localPlayer_ = nullptr;
    if (players.empty()) {
        return;
    }
    size_t local = 0;
    if (!isSinglePlayer()) {
        const int32_t own = host_->getOwnPlayerId();
        for (size_t i = 0; i < players.size(); ++i) {
            if (players[i]->id == own) {
                local = i;
            }
        }
    }
    if (local != 0) {
        std::swap(players[0]->index, players[local]->index);
        std::swap(players[0], players[local]);
    }
    localPlayer_ = players[0].get();
}

// Until the board is loaded every hold query answers true. In a tutorial, the lesson decides.
bool CLIGameInstance::isPaused() const {
    if (!isBoardLoaded()) {
        return true;
    }
    if (tutorialMode) {
        return tutorial::opponentsScripted(tutorial_);
    }
    return paused;
}

// Outside a tutorial, a networked game is never on hold.
bool CLIGameInstance::isOnHold() const {
    if (!isBoardLoaded()) {
        return true;
    }
    if (tutorialMode) {
        return tutorial::isTimedPlay(tutorial_);
    }
    return isSinglePlayer() && pausedSecondary;
}

bool CLIGameInstance::isDisplayOnHold() const {
    if (!isBoardLoaded()) {
        return true;
    }
    if (tutorialMode) {
        return tutorial::isGamePaused(tutorial_);
    }
    return flightsFrozen && isSinglePlayer();
}

// Before play, this gives the first-move allowance. While a single-player game is on hold, it
// gives the value frozen at pause. Otherwise the remaining time is truncated toward zero: 12.7 s
// gives 12, and -0.4 s gives 0.
void CLIGameInstance::getShotClockSecondsLeft(int32_t& seconds) const {
    if (gameState != eGameStatePlay) {
        seconds = static_cast<int32_t>(
            shotClockFirstMoveSeconds(options.type, options.difficulty, options.players));
        return;
    }
    if (isSinglePlayer() && isOnHold()) {
        seconds = frozenShotClock_;
        return;
    }
    seconds = static_cast<int32_t>(std::trunc(shotClockDeadline - gCurrentTime.load()));
}

int32_t CLIGameInstance::getShotClockSecondsLeft() {
    int32_t seconds = 0;
    getShotClockSecondsLeft(seconds);
    return seconds;
}

void CLIGameInstance::updateShotClock() {
    CMNGameInstance::updateShotClock();
    if (isOnHold()) {
        getShotClockSecondsLeft(frozenShotClock_);
    }
}

// While the local player drags a card off their own thirteen pile, that card still counts toward
// the pile.
int32_t CLIGameInstance::getThirteenPileCount(const CMNPlayer* player) const {
    int32_t count = CMNGameInstance::getThirteenPileCount(player);
    auto* stack = dynamic_cast<CLICardStack*>(dragged_);
    if (player != nullptr && player == localPlayer_ && stack != nullptr &&
        stack->sourcePile != nullptr && stack->sourcePile == player->thirteenPile.get()) {
        ++count;  // the card in the hand still counts as on the pile
    }
    return count;
}

// Appends the cards of flights and of the hand that belong to pile, leaving out the moving stack
// itself.
void CLIGameInstance::addHeldCards(const CMNPile* pile, const CMNPile* moving,
                                   std::vector<const CMNCard*>& cards) const {
    if (pile == nullptr) {
        return;
    }
    auto add = [&](const CMNPile* stack, const CMNPile* home) {
        if (stack != nullptr && stack != moving && home == pile) {
            cards.insert(cards.end(), stack->cards.begin(), stack->cards.end());
        }
    };
    // Cards taken off a pile later lie lower on it: the waiting flights first, then those in
    // the air from the newest, the hand on top.
    auto addFlight = [&add](const std::unique_ptr<CLIAnimatedMove>& f) {
        // A flight that only lands (going back, refused) lies where it flies to.
        add(f->move.stack, f->returning || f->rejected ? f->move.target : f->move.source);
    };
    // Waiting turns come before waiting cascades, each list in its own order; flights in the air
    // follow, newest first; the hand is added last.
    for (const auto* list : {&waitingTurns_, &waitingCascades_}) {
        std::for_each(list->begin(), list->end(), addFlight);
    }
    std::for_each(flights_.rbegin(), flights_.rend(), addFlight);
    const auto* hand = dynamic_cast<const CLICardStack*>(dragged_);
    if (hand != nullptr && !hand->finished && !hand->dead) {
        add(hand, hand->sourcePile);
    }
}

// In game states 1 and 2, a roster member with the id takes the state and nothing else happens.
// Otherwise, or when no member matches, the table's player takes it, and a sound and a particle
// burst at the avatar follow.
void CLIGameInstance::onPlayerStateChanged(int32_t playerId, int32_t state) {
    // Before play the roster keeps the state for the table still to come.
    if (gameState == 1 || gameState == 2) {
        if (CMNLobbyPlayer* member = lobbyGame_.findMember(playerId)) {
            member->state = state;
            return;
        }
    }
    CMNPlayer* player = getPlayerById(playerId);
    if (player == nullptr) {
        return;
    }
    player->state = state;
    if (host_ != nullptr) {
        host_->playSound(49);
    }
    auto* avatar = static_cast<CLIPlayer*>(player)->getAvatar();
    if (particles_ != nullptr && avatar != nullptr) {
        particles_->spawnBurst(avatar->position.x, avatar->position.y, avatar->position.z);
    }
}

void CLIGameInstance::setGameState(int32_t state) {
    // The undo history is created before the base class enters the countdown state.
    if (state == eGameStateCountDown && undoEnabled) {
        createUndoHistory();
    }
    CMNGameInstance::setGameState(state);
    if (state == eGameStatePlay) {
        // Remaining shot-clock seconds at the moment play starts.
        previousShotClock_ = shotClockDeadline - gCurrentTime.load();
        if (!menuOpen && host_ != nullptr) {
            host_->playMusic(host_->getGrooveId(musicLevel_), -1, 0);
        }
    }
    refreshButtons();
}

// Ignored outside play and while the menu is open.
void CLIGameInstance::requestEndGame() {
    if (gameState != eGameStatePlay || menuOpen) {
        return;
    }
    if (isSinglePlayer()) {
        endGame(eEndRequested);
        return;
    }
    // The server ends a networked game for everyone and sends the result.
    if (netSession_ == nullptr || !netSession_->sendEndGameRequest()) {
        gLog.log(1, u"CLIGameInstance::requestEndGame--> the end-game request was not sent");
    }
}

// Any drag is cancelled and the camera returns to view 0 before the pause flags go up.
void CLIGameInstance::pauseGame() {
    cancelDrag(true);
    if (camera_ != nullptr && camera_->currentView != 0) {
        camera_->currentView = 0;
        camera_->update();
    }
    // This must come before setPausedSecondary(true). Once the game is on hold, the getter returns
    // frozenShotClock_ itself instead of reading the live deadline.
    getShotClockSecondsLeft(frozenShotClock_);
    pauseTime_ = static_cast<float>(gCurrentTime.load());
    if (isSinglePlayer()) {
        for (const auto& m : middlePiles) {
            if (auto* s = stackOf(m.get())) {
                s->pauseTimer();
            }
        }
    }
    setPaused(true);
    setPausedSecondary(true);
    refreshButtons();
}

// Every single-player deadline is shifted by the paused time. The shot clock is rebuilt from the
// frozen seconds: frozen 12 and now 1000 give a deadline of 1012. Networked games only clear the
// flags.
void CLIGameInstance::resumeGame() {
    const double now = gCurrentTime.load();
    const double pausedSeconds = now - pauseTime_;
    if (isSinglePlayer()) {
        endTime += pausedSeconds;
        shotClockDeadline = now + frozenShotClock_;
        if (hintModeOn) {
            hintRequestTime += pausedSeconds;
        }
        if (gameState == eGameStateCountDown) {
            countDownStart += pausedSeconds;
            countDownEnd += pausedSeconds;
        }
        for (const auto& m : middlePiles) {
            if (auto* s = stackOf(m.get())) {
                s->resumeTimer(pausedSeconds);
            }
        }
    }
    setPaused(false);
    setPausedSecondary(false);
    refreshButtons();
}

// Only a single-player game actually pauses (clock, flights, frogs). A networked game just raises
// menuOpen and keeps running.
void CLIGameInstance::openGameMenu() {
    if (menuOpen) {
        return;
    }
    if (isSinglePlayer()) {
        if (host_ != nullptr) {
            host_->hideHighScoreEntry();
        }
        pauseGame();
        for (const auto& flight : flights_) {
            flight->freeze();
        }
        flightsFrozen = true;
        if (options.type == eGameRuvodAdad) {
            for (const auto& p : players) {
                static_cast<CLIPlayer*>(p.get())->pauseFrog();
            }
        }
    }
    menuOpen = true;
    refreshButtons();
}

void CLIGameInstance::closeGameMenu() {
    if (!menuOpen) {
        return;
    }
    if (isSinglePlayer()) {
        // Measured before resumeGame so the same span shifts lastUpdate_, the flights and the
        // frogs as it shifts the clocks.
        const double pausedSeconds = gCurrentTime.load() - pauseTime_;
        resumeGame();
        lastUpdate_ += static_cast<float>(pausedSeconds);
        for (const auto& flight : flights_) {
            flight->resume(pausedSeconds);
        }
        if (options.type == eGameRuvodAdad) {
            for (const auto& p : players) {
                static_cast<CLIPlayer*>(p.get())->resumeFrog(pausedSeconds);
            }
        }
        flightsFrozen = false;
    }
    menuOpen = false;
    refreshButtons();
}

// Clears every pause flag without shifting any timer. clearingPause_ is up only while these
// setters run.
void CLIGameInstance::clearPauseState() {
    clearingPause_ = true;
    setPaused(false);
    setPausedSecondary(false);
    flightsFrozen = false;
    menuOpen = false;
    refreshButtons();
    clearingPause_ = false;
}

// Null for piles that are not client stacks.
CLICardStack* CLIGameInstance::stackOf(CMNPile* pile) const {
    return dynamic_cast<CLICardStack*>(pile);
}

CLIPlayer* CLIGameInstance::clientPlayer(int32_t index) const {
    return static_cast<CLIPlayer*>(getPlayer(index));
}

// The first scene object, or null when the list is empty or that object is not unlit.
CLIUnlitObject* CLIGameInstance::tableLight() const {
    return sceneObjects_.empty() ? nullptr
                                 : dynamic_cast<CLIUnlitObject*>(sceneObjects_.front().get());
}
