// The hash pair under which the solver interns its objects (piles, order keys, order tuples,
// positions): a primary hash (lookup2 with the fixed initial value 24) and a secondary hash
// (h * 33 + byte, folded h + (h >> 5)). Both read every key byte as a signed 8-bit value.
#pragma once

#include <cstddef>
#include <cstdint>

// The initial value of the primary hash; every interned object uses it.
inline constexpr uint32_t kAIHashInitialValue = 24;

// Bob Jenkins' lookup2 over `length` bytes, with each byte sign-extended to 32 bits before it
// is shifted into place (bytes of 0x80 and above therefore enter as negative numbers).
uint32_t aiPrimaryHash(const uint8_t* bytes, size_t length,
                       uint32_t initialValue = kAIHashInitialValue);

// h = h * 33 + signed byte over all bytes, then h + (h >> 5); unsigned 32-bit wrap-around.
uint32_t aiSecondaryHash(const uint8_t* bytes, size_t length);

inline void aiHashPair(const uint8_t* bytes, size_t length, uint32_t& primary,
                       uint32_t& secondary) {
    primary = aiPrimaryHash(bytes, length);
    secondary = aiSecondaryHash(bytes, length);
}

// The hash pair over the addresses of interned objects as they lie in memory, at the
// pointer's full width (order tuples over their keys, positions over their piles): the pair
// depends only on which interned objects are held.
void aiPointerHashPair(const void* const* pointers, size_t count, uint32_t& primary,
                       uint32_t& secondary);

// The key of a table filed by object address: the low 32 bits. Such tables must also compare
// the address itself, since two 64-bit addresses can share their low half.
inline uint32_t aiAddressHash(const void* address) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}
