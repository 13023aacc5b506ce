#include "ai/pointer_hash_cache.h"

#include <array>
#include <cstring>

#include "ai/ai_hash.h"

namespace {

constexpr size_t kPointerBytes = sizeof(void*);

// 33 to the power of 8 x m: the weight of a pointer with m pointers after it in the
// secondary sum.
const std::array<uint32_t, AIPointerHashCache::kMaxPointers>& pointerWeights() {
    static const std::array<uint32_t, AIPointerHashCache::kMaxPointers> weights = [] {
        std::array<uint32_t, AIPointerHashCache::kMaxPointers> w{};
        uint32_t power = 1;
        for (size_t m = 0; m < w.size(); ++m) {
            w[m] = power;
            for (size_t i = 0; i < kPointerBytes; ++i) {
                power *= 33u;
            }
        }
        return w;
    }();
    return weights;
}

// A pointer's own bytes summed as the secondary hash sums them (the last byte weighs 1).
inline uint32_t pointerSum(const void* pointer) {
    uint8_t b[kPointerBytes];
    std::memcpy(b, &pointer, kPointerBytes);
    uint32_t h = 0;
    for (size_t i = 0; i < kPointerBytes; ++i) {
        h = h * 33u + ai_hash_detail::signedByte(b[i]);
    }
    return h;
}

}  // namespace

void AIPointerHashCache::prime(const void* key, const void* const* pointers, size_t count) {
    if (count > kMaxPointers) {
        count = kMaxPointers;
    }
    key_ = key;
    count_ = count;
    pointers_ = pointers;
    const auto* bytes = reinterpret_cast<const uint8_t*>(pointers);
    const size_t length = count * kPointerBytes;
    blocks_ = length / 12;
    AILookup2State state = aiLookup2Start();
    for (size_t block = 0; block < blocks_; ++block) {
        state_[block] = State{state.a, state.b, state.c};
        aiLookup2Block(state, bytes + 12 * block);
    }
    state_[blocks_] = State{state.a, state.b, state.c};
    sum_ = aiSecondarySum(bytes, length);
}

void AIPointerHashCache::pairOf(const void* const* pointers, uint32_t& primary,
                                uint32_t& secondary) const {
    const auto& weights = pointerWeights();
    size_t first = count_;
    uint32_t sum = sum_;
    for (size_t i = 0; i < count_; ++i) {
        if (pointers[i] != pointers_[i]) {
            if (first == count_) {
                first = i;
            }
            sum += (pointerSum(pointers[i]) - pointerSum(pointers_[i])) * weights[count_ - 1 - i];
        }
    }
    secondary = sum + (sum >> 5);

    const size_t length = count_ * kPointerBytes;
    size_t block = first * kPointerBytes / 12;
    if (block > blocks_) {
        block = blocks_;
    }
    AILookup2State state{state_[block].a, state_[block].b, state_[block].c};
    const auto* bytes = reinterpret_cast<const uint8_t*>(pointers);
    for (; block < blocks_; ++block) {
        aiLookup2Block(state, bytes + 12 * block);
    }
    primary = aiLookup2Finish(state, bytes + 12 * blocks_, length - 12 * blocks_, length);
}
