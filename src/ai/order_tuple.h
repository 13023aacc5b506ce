// The orders of all pile groups of one solver position: one interned AIOrderKey per group, in
// the variant's key order (one key in Golf, two in Klondike, Ruvod Adad and 13 Do Daz Uzavud,
// three in Freecell). A tuple does not own its keys.
#pragma once

#include <array>
#include <cstdint>

class AIOrderKey;

class AIOrderTuple {
public:
    static constexpr int kMaxKeys = 3;

    // Keys beyond the variant's group count stay null.
    std::array<AIOrderKey*, kMaxKeys> keys{};

    // The same key pointers position by position: keys are interned, so equal pointers mean
    // equal orders.
    bool equals(const AIOrderTuple& other) const { return keys == other.keys; }
    void clearKeys() { keys.fill(nullptr); }

    // The interning hash pair over the identities of the keys (aiPointerHashPair), so the
    // pair depends only on which interned keys the tuple holds.
    void hashPair(uint32_t& primary, uint32_t& secondary) const;
};
