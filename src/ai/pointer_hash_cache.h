// The position hash of a search node's children, taken from their parent's: a move changes
// a few of a position's pile pointers, so the child's hash pair is the parent's with only the
// changed part hashed again. The primary hash (lookup2) resumes from the parent's state at
// the twelve-byte block holding the first changed identity; the secondary hash, a sum of byte
// times power of 33, takes the difference of the changed bytes. Both equal aiPointerHashPair
// of the child's pointers.
#pragma once

#include <cstddef>
#include <cstdint>

class AIPointerHashCache {
public:
    static constexpr size_t kMaxPointers = 64;

    // Remembers the hash state of `count` pointers (a parent position's piles) and the key
    // they belong to; forgets any earlier one.
    void prime(const void* key, const void* const* pointers, size_t count);
    // Whether the state remembered is that of `key` (the parent position now expanded).
    bool holds(const void* key) const { return key_ != nullptr && key_ == key; }
    void forget() { key_ = nullptr; }

    // The hash pair of another array of the primed count, as aiPointerHashPair gives it.
    void pairOf(const void* const* pointers, uint32_t& primary, uint32_t& secondary) const;

private:
    static constexpr size_t kIdentityBytes = 4;
    static constexpr size_t kMaxBytes = kMaxPointers * kIdentityBytes;
    static constexpr size_t kMaxBlocks = kMaxBytes / 12 + 1;

    struct State {
        uint32_t a, b, c;
    };

    const void* key_ = nullptr;
    size_t count_ = 0;
    size_t blocks_ = 0;  // whole twelve-byte blocks of the key
    // The parent's identities as hashed, and the lookup2 state before each block (state_[blocks_]
    // before the tail).
    uint32_t ids_[kMaxPointers] = {};
    State state_[kMaxBlocks + 1] = {};
    uint32_t sum_ = 0;  // the secondary hash before its final fold
};
