// A child position's hash taken from its parent's state equals the hash of the whole child.
#include "ai/pointer_hash_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

const void* address(std::mt19937_64& random) {
    // High bytes like a heap address's, low bytes anything.
    return reinterpret_cast<const void*>((random() & 0x0000ffffffffffffull) | 0x7f0000000000ull);
}

TEST(AIPointerHashCache, ChildPairsEqualTheWholeHashWhateverChanged) {
    std::mt19937_64 random(7);
    // 17 is a two-player Klondike position, 25 a four-player one.
    for (size_t count : {1, 2, 3, 5, 12, 17, 25, 40, 64}) {
        std::vector<const void*> parent(count);
        for (auto& p : parent) {
            p = address(random);
        }
        AIPointerHashCache cache;
        cache.prime(parent.data(), parent.data(), count);
        ASSERT_TRUE(cache.holds(parent.data()));
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<const void*> child = parent;
            const int changes = trial % 4;  // none, or one to three piles replaced
            for (int c = 0; c < changes; ++c) {
                child[random() % count] = address(random);
            }
            if (trial % 7 == 6) {
                // Another object whose address shares its low half.
                const size_t i = random() % count;
                child[i] = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(child[i]) ^
                                                         0x0000010000000000ull);
            }
            if (trial % 5 == 4 && count > 1) {
                std::swap(child.front(), child.back());  // a group re-sorted
            }
            uint32_t primary = 0, secondary = 0, wantPrimary = 0, wantSecondary = 0;
            cache.pairOf(child.data(), primary, secondary);
            aiPositionHashPair(child.data(), count, wantPrimary, wantSecondary);
            EXPECT_EQ(primary, wantPrimary) << count << " pointers, trial " << trial;
            EXPECT_EQ(secondary, wantSecondary) << count << " pointers, trial " << trial;
        }
        cache.forget();
        EXPECT_FALSE(cache.holds(parent.data()));
    }
}

}  // namespace
