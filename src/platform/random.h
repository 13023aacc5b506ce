// The game's random generator: the C standard's example generator with a 15-bit range, one
// state for the whole process. Index formulas throughout the game rely on 0..32767.
#pragma once

#include <cstdint>

namespace qv {

constexpr int kWfRandMax = 32767;

int wfRand();
void wfSrand(uint32_t seed);

}  // namespace qv
