// A seed given at start-up (--seed, QUILVARINE_SEED) for the game's random generator: once set,
// every game the run deals after its first is dealt from it and the number of games dealt
// before, so a run's deals repeat however the computer players' timing fell (their draws of the
// generator depend on when their searches end). Unset in normal play.
#pragma once

#include <cstdint>

namespace qv {

void wfSetReplaySeed(uint32_t seed);

// Called just before a single-player game is dealt, wherever it was started from (the command
// line, the main menu's panels, a series' next game). With a seed set, each deal after the
// run's first seeds the generator with the seed plus the number of games dealt before it; the
// first takes the generator as start-up seeded it. Does nothing without a seed.
void wfReseedForDeal();

}  // namespace qv
