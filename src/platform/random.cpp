/*
 * Keeps one generator state behind one mutex that wfRand, wfSrand and the replay-seed functions
 * share. wfReseedForDeal counts deals and, from the second deal on, overwrites the state with the
 * seed plus that count.
 */
#include "platform/random.h"
#include "platform/replay_seed.h"

#include <mutex>

namespace qv {

namespace {
std::mutex gRandomLock;
uint32_t gRandomState = 1;
bool gReplaySeedSet = false;
uint32_t gReplaySeed = 0;
// Games dealt so far in a seeded run.
uint32_t gSeededDeals = 0;
}  // namespace

int wfRand() {
    std::lock_guard lock(gRandomLock);
    gRandomState = gRandomState * 1103515245u + 12345u;
    // Keeps bits 16 to 30 of the state: dividing by 65536 and taking the remainder by 32768 leaves
    // 15 bits, so the result is 0..kWfRandMax.
    return static_cast<int>((gRandomState / 65536u) % 32768u);
}

void wfSrand(uint32_t seed) {
    std::lock_guard lock(gRandomLock);
    gRandomState = seed;
}

void wfSetReplaySeed(uint32_t seed) {
    std::lock_guard lock(gRandomLock);
    gReplaySeed = seed;
    gReplaySeedSet = true;
}

void wfReseedForDeal() {
    std::lock_guard lock(gRandomLock);
    if (!gReplaySeedSet) {
        return;
    }
    if (gSeededDeals > 0) {
        gRandomState = gReplaySeed + gSeededDeals;
    }
    ++gSeededDeals;
}

}  // namespace qv
