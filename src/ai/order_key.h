// The order of one group of interchangeable piles in a solver position: byte i is the game
// index of the pile standing at sorted position i. Keys are interned by the solver, so each
// distinct order exists once per search.
#pragma once

#include <cstdint>
#include <memory>

// Key lengths 0 to 16 have a pool each; a group never holds more piles.
inline constexpr uint8_t kAIMaxOrderKeyLength = 16;

class AIOrderKey {
public:
    // The bytes are zero until the key is filled (the key pools fill it on every hand-out).
    explicit AIOrderKey(uint8_t length);
    AIOrderKey(const AIOrderKey&) = delete;
    AIOrderKey& operator=(const AIOrderKey&) = delete;

    // Copies another key; reallocates only when the lengths differ.
    AIOrderKey& assign(const AIOrderKey& other);
    // Same length and the same bytes; two empty keys are equal.
    bool equals(const AIOrderKey& other) const;
    // The byte at a sorted position (which game pile stands there). No bounds check.
    uint8_t& at(uint8_t position) { return bytes_[position]; }
    uint8_t at(uint8_t position) const { return bytes_[position]; }
    // The first sorted position holding the game index, or 0 when it does not occur (callers
    // only ask for indexes that a complete permutation holds).
    uint8_t indexOf(uint8_t value) const;
    // Bytes 0, 1, 2, ... length - 1.
    void setIdentity();
    // The interning hash pair over the key's bytes.
    void hashPair(uint32_t& primary, uint32_t& secondary) const;

    uint8_t length() const { return length_; }
    const uint8_t* bytes() const { return bytes_.get(); }
    uint8_t* bytes() { return bytes_.get(); }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    uint8_t length_;
};
