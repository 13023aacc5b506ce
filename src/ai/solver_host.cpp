/*
 * Derives a search budget for each variant and holds the started game's data for the solvers.
 * startGame copies the options and each player's seat and computer flag, derives the budget from
 * the options and only then starts the queues. stopGame first sets the stop flag and then empties
 * the queues. The hint flag has its own lock, and a change to it is followed by a work signal so a
 * waiting solver wakes and sees the new value.
 */
#include "ai/solver_host.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "model/game_instance.h"

namespace {

constexpr uint32_t kExpansionsPerPass = 100;
constexpr uint32_t kExpansionsPerPassShort = 30;  // Golf and Ruvod Adad
constexpr uint32_t kSearchPasses = 10;
constexpr int32_t kKeptMoves = 10;

}  // namespace

AISearchBudget aiSearchBudgetFor(const CMNGameOptions& options) {
    AISearchBudget budget;
    budget.expansionsPerPass = options.type == eGameGolf || options.type == eGameRuvodAdad
                                   ? kExpansionsPerPassShort
                                   : kExpansionsPerPass;
    budget.searchPasses = kSearchPasses;
    budget.keptMoves = kKeptMoves;
    // Zero opponents keeps the full budget and skips a division by zero. For example, Freecell
    // with 2 opponents gives 100 / 2 = 50 expansions per pass, and Golf with 3 gives 30 / 3 = 10.
    if (options.opponents > 0) {
        budget.expansionsPerPass /= static_cast<uint32_t>(options.opponents);
    }
    return budget;
}

void aiSleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void AISolverHost::startGame(const CMNGameInstance& game) {
    gameOptions.assign(game.options);
    playerSeats.fill(0);
    computerPlayers.fill(false);
    // Players beyond the queues' capacity are ignored, and slots past the player count keep seat 0
    // and false from the fills above.
    const int32_t players = std::min(game.getPlayerCount(), AIMoveQueues::kMaxPlayers);
    for (int32_t i = 0; i < players; ++i) {
        playerSeats[static_cast<size_t>(i)] = static_cast<uint8_t>(game.getPlayer(i)->seat);
        computerPlayers[static_cast<size_t>(i)] = game.getPlayer(i)->isComputer;
    }
    budget = aiSearchBudgetFor(gameOptions);
    queues.startGame(static_cast<uint8_t>(gameOptions.players),
                     static_cast<CMNGameType>(gameOptions.type));
}

void AISolverHost::stopGame() {
    queues.beginStop();
    queues.finishStop();
}

bool AISolverHost::isLocalPlayerRequested() const {
    std::lock_guard guard(hintLock_);
    return localPlayerRequested_;
}

void AISolverHost::requestLocalPlayerMoves(bool requested) {
    {
        std::lock_guard guard(hintLock_);
        localPlayerRequested_ = requested;
    }
    // The signal is sent after the hint lock is released, so the hint lock is never held together
    // with the queue lock.
    queues.signalWork();
}

uint32_t AISolverHost::getExpansionsPerRound(uint8_t player) const {
    // The hint search of player 0 gets twice the budget, so 50 per pass becomes 100.
    return player == 0 ? 2 * budget.expansionsPerPass : budget.expansionsPerPass;
}

uint32_t AISolverHost::getSearchPasses(uint8_t player) const {
    return player == 0 ? 2 * budget.searchPasses : budget.searchPasses;
}
