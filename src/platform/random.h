// The game's random generator: the C standard's example generator with a 15-bit range, one
// state for the whole process. Index formulas throughout the game rely on 0..32767.
#pragma once

#include <cstdint>

namespace qv {

constexpr int kWfRandMax = 32767;

int wfRand();
void wfSrand(uint32_t seed);

// A test run's fixed seed: once set, each later game of a series is dealt from it and the
// game's number, so a run's deals repeat however the computer players' timing fell (their
// draws of the generator depend on when their searches end). Unset in normal play.
void wfSetReplaySeed(uint32_t seed);
bool wfReplaySeed(uint32_t& seed);

}  // namespace qv
