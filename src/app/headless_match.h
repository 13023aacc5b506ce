// A match between computer players without a screen: until the window and the table exist,
// the program shows its engine at work this way. The game runs on a virtual clock, and the
// solver manager plans on the calling thread between frames, so a match takes seconds.
#pragma once

#include <cstdint>
#include <string>

struct HeadlessMatchOptions {
    int32_t gameType = 0;    // CMNGameType; 5 picks one at random
    int32_t players = 4;     // one to four computer players
    int32_t difficulty = 2;  // 1 easy, 2 normal, 3 hard
    uint32_t seed = 0;       // the random generator's seed: the same seed plays the same match
};

// Plays one game to its end and returns a short report of it (variant, moves, end reason and
// the final points of every player); an empty text when the game could not be set up. The
// match depends on its options alone: it seeds the random generator and starts the virtual
// clock at a fixed time, whatever either held before.
std::string playHeadlessMatch(const HeadlessMatchOptions& options);
