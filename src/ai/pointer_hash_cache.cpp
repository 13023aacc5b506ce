/*
 * Hashes up to 64 pointer identities incrementally. prime hashes a parent's identities in 12-byte
 * blocks, keeping the state before each block and the weighted secondary sum. pairOf, given
 * another array of the primed count, patches that sum for the changed identities and resumes the
 * block hash at the first change.
 */
#include "ai/pointer_hash_cache.h"

#include <array>
#include <cstring>

#include "ai/ai_hash.h"

namespace {

constexpr size_t kIdentityBytes = 4;

// 33 to the power of 4 x m: the weight of an identity with m identities after it in the
// secondary sum.
constexpr std::array<uint32_t, AIPointerHashCache::kMaxPointers> kWeights = [] {
    // w[0] is 1 and w[1] is 33 to the fourth, wrapping modulo 2 to the 32 as the sum does.
    std::array<uint32_t, AIPointerHashCache::kMaxPointers> w{};
    uint32_t power = 1;
    for (size_t m = 0; m < w.size(); ++m) {
        w[m] = power;
        for (size_t i = 0; i < kIdentityBytes; ++i) {
            power *= 33u;
        }
    }
    return w;
}();

// An identity's own bytes summed as the secondary hash sums them (the last byte weighs 1).
inline uint32_t identitySum(uint32_t id) {
    using ai_hash_detail::signedByte;
    return ((signedByte(id & 0xff) * 33u + signedByte((id >> 8) & 0xff)) * 33u +
            signedByte((id >> 16) & 0xff)) *
               33u +
           signedByte(id >> 24);
}

}  // namespace

void AIPointerHashCache::prime(const void* key, const void* const* pointers, size_t count) {
    if (count > kMaxPointers) {
        count = kMaxPointers;
    }
    key_ = key;
    count_ = count;
    uint8_t bytes[kMaxBytes];
    aiPointerIdentities(pointers, count, bytes);
    for (size_t i = 0; i < count; ++i) {
        ids_[i] = aiPointerIdentity(pointers[i]);
    }
    const size_t length = count * kIdentityBytes;
    // Count 10 gives 40 bytes: three full blocks, with the last 4 bytes left for aiLookup2Finish.
    blocks_ = length / 12;
    AILookup2State state = aiLookup2Start();
    for (size_t block = 0; block < blocks_; ++block) {
        // state_[b] is the state before block b, so pairOf can resume at any block.
        state_[block] = State{state.a, state.b, state.c};
        aiLookup2Block(state, bytes + 12 * block);
    }
    state_[blocks_] = State{state.a, state.b, state.c};
    sum_ = aiSecondarySum(bytes, length);
}

void AIPointerHashCache::pairOf(const void* const* pointers, uint32_t& primary,
                                uint32_t& secondary) const {
    uint8_t bytes[kMaxBytes];
    aiPointerIdentities(pointers, count_, bytes);
    size_t first = count_;
    uint32_t sum = sum_;
    for (size_t i = count_; i-- > 0;) {
        uint32_t id;
        std::memcpy(&id, bytes + kIdentityBytes * i, sizeof id);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
        id = __builtin_bswap32(id);
#endif
        if (id != ids_[i]) {
            first = i;
            // Each identity enters the sum linearly, so replacing one swaps its old weighted share
            // for the new one.
            sum += (identitySum(id) - identitySum(ids_[i])) * kWeights[count_ - 1 - i];
        }
    }
    secondary = sum + (sum >> 5);

    const size_t length = count_ * kIdentityBytes;
    // With count 10 and the first change at identity 5, block is 20 / 12 = 1, so blocks 1 and 2
    // are rehashed from state_[1]. With no change, first stays 10, block is 3 and only the finish
    // runs.
    size_t block = first * kIdentityBytes / 12;
    if (block > blocks_) {
        block = blocks_;
    }
    AILookup2State state{state_[block].a, state_[block].b, state_[block].c};
    for (; block < blocks_; ++block) {
        aiLookup2Block(state, bytes + 12 * block);
    }
    primary = aiLookup2Finish(state, bytes + 12 * blocks_, length - 12 * blocks_, length);
}
