// The hash pair of a solver position, over the identities of its interned piles: a 64-bit sum
// over the pile slots of a mixed word of (slot, pile address), whose low half is the primary
// hash and whose high half the secondary. Equal positions hold the same piles in the same
// slots and so hash alike. Being a sum, a child's hash is its parent's with the terms of the
// few slots a move changed exchanged: the cache below remembers the parent's terms, so a
// child costs a comparison of its pile pointers with the parent's and two mixes per changed
// slot, not a hash of the whole position.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace ai_position_hash_detail {

// One slot's term: the slot and the address mixed by the 64-bit finaliser of MurmurHash3, a
// bijection, so the terms of distinct piles in one slot differ.
inline uint64_t slotTerm(size_t slot, const void* pointer) {
    uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)) +
                 (static_cast<uint64_t>(slot) + 1) * 0x9e3779b97f4a7c15ull;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

inline void split(uint64_t sum, uint32_t& primary, uint32_t& secondary) {
    primary = static_cast<uint32_t>(sum);
    secondary = static_cast<uint32_t>(sum >> 32);
}

}  // namespace ai_position_hash_detail

// The hash pair of `count` pile pointers (a position's slots in storage order).
inline void aiPositionHashPair(const void* const* pointers, size_t count, uint32_t& primary,
                               uint32_t& secondary) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += ai_position_hash_detail::slotTerm(i, pointers[i]);
    }
    ai_position_hash_detail::split(sum, primary, secondary);
}

class AIPointerHashCache {
public:
    // Unlike aiPositionHashPair, the cache hashes no more slots than this: a position of more
    // piles would be hashed over its first 64 alone, and equal positions could hash apart. None
    // has as many: a layout holds at most three single piles and three groups, 30 piles in a
    // four-player Freecell game with six free cells.
    static constexpr size_t kMaxPointers = 64;

    // Remembers the terms of `count` pointers (a parent position's piles) and the key they
    // belong to; forgets any earlier one.
    void prime(const void* key, const void* const* pointers, size_t count) {
        assert(count <= kMaxPointers);
        if (count > kMaxPointers) {
            count = kMaxPointers;  // the arrays stay in bounds
        }
        key_ = key;
        count_ = count;
        uint64_t sum = 0;
        for (size_t i = 0; i < count; ++i) {
            pointers_[i] = pointers[i];
            terms_[i] = ai_position_hash_detail::slotTerm(i, pointers[i]);
            sum += terms_[i];
        }
        sum_ = sum;
    }
    // Whether the terms remembered are those of `key` (the parent position now expanded).
    bool holds(const void* key) const { return key_ != nullptr && key_ == key; }
    void forget() { key_ = nullptr; }

    // The hash pair of another array of the primed count, as aiPositionHashPair gives it.
    void pairOf(const void* const* pointers, uint32_t& primary, uint32_t& secondary) const {
        uint64_t sum = sum_;
        for (size_t i = 0; i < count_; ++i) {
            if (pointers[i] != pointers_[i]) {
                sum += ai_position_hash_detail::slotTerm(i, pointers[i]) - terms_[i];
            }
        }
        ai_position_hash_detail::split(sum, primary, secondary);
    }

    // The same for an array that differs from the primed one at most in slots `a` and `b`
    // (a slot of count or beyond stands for none).
    void pairOfSlots(const void* const* pointers, size_t a, size_t b, uint32_t& primary,
                     uint32_t& secondary) const {
        uint64_t sum = sum_;
        if (a < count_ && pointers[a] != pointers_[a]) {
            sum += ai_position_hash_detail::slotTerm(a, pointers[a]) - terms_[a];
        }
        if (b != a && b < count_ && pointers[b] != pointers_[b]) {
            sum += ai_position_hash_detail::slotTerm(b, pointers[b]) - terms_[b];
        }
        ai_position_hash_detail::split(sum, primary, secondary);
    }

private:
    const void* key_ = nullptr;
    size_t count_ = 0;
    uint64_t sum_ = 0;
    const void* pointers_[kMaxPointers] = {};
    uint64_t terms_[kMaxPointers] = {};
};
