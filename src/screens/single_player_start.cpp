/*
 * Starts a single-player game on the client game. It logs the set-up, then clears any game still
 * held once its table load has finished. It then reseeds the deal and calls newGame with the
 * set-up's four fields.
 */
#include "screens/single_player_start.h"

#include <string>

#include "client/client_game.h"
#include "foundation/log.h"
#include "platform/replay_seed.h"

namespace {
// Far longer than a table takes to lay out; the wait only runs when Play comes twice.
constexpr int kLoadWaitMs = 10000;
}  // namespace

bool startSinglePlayerGame(CLIGameInstance* game, const SinglePlayerGame& setup,
                           const char16_t* caller) {
    gLog.log(1, u"%s--> new game of type %d: %d players, difficulty %d, series mode %d",
             std::u16string(caller), setup.gameType, setup.players, setup.difficulty,
             setup.seriesMode);
    if (game == nullptr) {
        gLog.log(1, u"%s--> no client game", std::u16string(caller));
        return false;
    }
    // A player count above zero means an earlier game is still held. It is cleared only if its
    // load ends within 10 seconds; otherwise nothing starts and false is returned.
    if (game->getPlayerCount() > 0) {
        if (!game->waitForLoad(kLoadWaitMs)) {
            gLog.log(1, u"%s--> the table load still runs; the game is not started",
                     std::u16string(caller));
            return false;
        }
        game->clear();
    }
    // The reseed comes before newGame, so the deal made by newGame uses it.
    qv::wfReseedForDeal();
    game->newGame(setup.players, setup.gameType, setup.difficulty, setup.seriesMode, false);
    return true;
}
