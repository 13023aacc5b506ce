// Cards: touch stamps, reset for reuse and the cached-appearance flag.
#include "model/card.h"

#include "foundation/app_clock.h"

// Stamps the card with the shared clock's current value, in seconds.
void CMNCard::stampTouchTime() {
    touchTime = gCurrentTime.load();
}

void CMNCard::reset() {
    // Zeroes cachedState if the flag was set; the next line then marks the cache valid, so a
    // pooled card starts with a valid cache whose state is 0.
    invalidateCache();
    cacheValid = true;
    touchTime = 0.0;
    faceUp = false;
    suit = 0;
    rank = 0;
    game = nullptr;
    holder = nullptr;
    returnPile = nullptr;
    uncoveredScored = false;
    columnScored = false;
    foundationScored = false;
    lastPlayer = nullptr;
    ownerId = -1;
}

// Two calls in a row return true, then false; cachedState is zeroed only on the first.
bool CMNCard::invalidateCache() {
    const bool was = cacheValid;
    if (cacheValid) {
        cachedState = 0;
        cacheValid = false;
    }
    return was;
}
