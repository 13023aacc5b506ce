// How the main menu's panels start a single-player game on the client game. The game screen
// ends every game it shows before the main menu is back; a game the client game still holds
// here (Play pressed again before a game screen took over) is ended first, after its table
// load, so that a new set-up never rebuilds the model under a table still laid out from it.
#pragma once

#include <cstdint>

class CLIGameInstance;

struct SinglePlayerGame {
    int32_t players;
    int32_t gameType;
    int32_t difficulty;
    int32_t seriesMode;
};

// Logs the game ("new game of type ..."), then sets it up with new computer players; a seeded
// run deals it as its next game (qv::wfReseedForDeal). False (logged) without a client game.
bool startSinglePlayerGame(CLIGameInstance* game, const SinglePlayerGame& setup,
                           const char16_t* caller);
