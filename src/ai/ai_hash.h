// The hash pair under which the solver interns its objects (piles, order keys, order tuples,
// positions): a primary hash (lookup2 with the fixed initial value 24) and a secondary hash
// (h * 33 + byte, folded h + (h >> 5)). Both read every key byte as a signed 8-bit value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The initial value of the primary hash; every interned object uses it.
inline constexpr uint32_t kAIHashInitialValue = 24;

// Bob Jenkins' lookup2 over `length` bytes, with each byte sign-extended to 32 bits before it
// is shifted into place (bytes of 0x80 and above therefore enter as negative numbers).
uint32_t aiPrimaryHash(const uint8_t* bytes, size_t length,
                       uint32_t initialValue = kAIHashInitialValue);

// h = h * 33 + signed byte over all bytes, then h + (h >> 5); unsigned 32-bit wrap-around.
uint32_t aiSecondaryHash(const uint8_t* bytes, size_t length);
// The secondary hash before its final fold: the sum of each signed byte times 33 to the power
// of the bytes after it.
uint32_t aiSecondarySum(const uint8_t* bytes, size_t length);

// lookup2 in steps, for a hash resumed part-way through its key (the position hash of a
// search node's children): the state between twelve-byte blocks, one block, and the tail of
// at most eleven bytes with the key's whole length.
struct AILookup2State {
    uint32_t a, b, c;
};
inline AILookup2State aiLookup2Start(uint32_t initialValue = kAIHashInitialValue) {
    return AILookup2State{0x9e3779b9u, 0x9e3779b9u, initialValue};
}
inline void aiLookup2Block(AILookup2State& state, const uint8_t* k);
uint32_t aiLookup2Finish(AILookup2State state, const uint8_t* tail, size_t left, size_t length);

inline void aiHashPair(const uint8_t* bytes, size_t length, uint32_t& primary,
                       uint32_t& secondary) {
    primary = aiPrimaryHash(bytes, length);
    secondary = aiSecondaryHash(bytes, length);
}

// The hash pair over the identities of interned objects (order tuples over their keys;
// positions hash their piles with aiPositionHashPair): the low 32 bits of each address, four
// bytes each, little-endian. The pair depends only on which interned objects are held; two
// objects whose addresses share their low half only share a bucket, as the tables compare the
// objects.
void aiPointerHashPair(const void* const* pointers, size_t count, uint32_t& primary,
                       uint32_t& secondary);

// The four-byte identity of an interned object in those hashes.
inline uint32_t aiPointerIdentity(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
// The identities of `count` pointers laid out as the hashes read them (at most 64).
inline void aiPointerIdentities(const void* const* pointers, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t id = aiPointerIdentity(pointers[i]);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
        id = __builtin_bswap32(id);
#endif
        std::memcpy(out + 4 * i, &id, sizeof id);
    }
}

// The key of a table filed by object address: the low 32 bits. Such tables must also compare
// the address itself, since two 64-bit addresses can share their low half.
inline uint32_t aiAddressHash(const void* address) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

namespace ai_hash_detail {

// A key byte as lookup2 reads it here: signed, sign-extended to 32 bits.
inline uint32_t signedByte(uint8_t byte) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}

// Four key bytes as lookup2 adds them here: each sign-extended byte shifted into place. Read
// as one little-endian word, a byte of 0x80 or above then owes 256 at its place; for the top
// byte that falls off the 32 bits.
inline uint32_t word(const uint8_t* k) {
    uint32_t x;
    std::memcpy(&x, k, sizeof x);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    x = __builtin_bswap32(x);
#endif
    return x - ((x & 0x00808080u) << 1);
}

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
}

}  // namespace ai_hash_detail

inline void aiLookup2Block(AILookup2State& state, const uint8_t* k) {
    state.a += ai_hash_detail::word(k);
    state.b += ai_hash_detail::word(k + 4);
    state.c += ai_hash_detail::word(k + 8);
    ai_hash_detail::mix(state.a, state.b, state.c);
}
