// A seed given at start-up (--seed, QUILVARINE_SEED) for the game's random generator: once set,
// each later game of a series is dealt from it and the game's number, so a run's deals repeat
// however the computer players' timing fell (their draws of the generator depend on when their
// searches end). Unset in normal play.
#pragma once

#include <cstdint>

namespace qv {

void wfSetReplaySeed(uint32_t seed);
bool wfReplaySeed(uint32_t& seed);

}  // namespace qv
