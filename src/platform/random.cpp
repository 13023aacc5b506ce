#include "platform/random.h"

#include <mutex>

namespace qv {

namespace {
std::mutex gRandomLock;
uint32_t gRandomState = 1;
}  // namespace

int wfRand() {
    std::lock_guard lock(gRandomLock);
    gRandomState = gRandomState * 1103515245u + 12345u;
    return static_cast<int>((gRandomState / 65536u) % 32768u);
}

void wfSrand(uint32_t seed) {
    std::lock_guard lock(gRandomLock);
    gRandomState = seed;
}

}  // namespace qv
