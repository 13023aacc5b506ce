#include "ai/ai_hash.h"

#include <cstring>

namespace {

// A key byte as lookup2 reads it here: signed, sign-extended to 32 bits.
inline uint32_t signedByte(uint8_t byte) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
}

inline uint32_t word(const uint8_t* k) {
    return signedByte(k[0]) + (signedByte(k[1]) << 8) + (signedByte(k[2]) << 16) +
           (signedByte(k[3]) << 24);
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

}  // namespace

uint32_t aiPrimaryHash(const uint8_t* k, size_t length, uint32_t initialValue) {
    uint32_t a = 0x9e3779b9u;
    uint32_t b = 0x9e3779b9u;
    uint32_t c = initialValue;
    size_t left = length;
    while (left >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        k += 12;
        left -= 12;
    }
    c += static_cast<uint32_t>(length);
    // The lowest byte of c holds the length, so the ninth to eleventh bytes start at shift 8.
    switch (left) {
        case 11:
            c += signedByte(k[10]) << 24;
            [[fallthrough]];
        case 10:
            c += signedByte(k[9]) << 16;
            [[fallthrough]];
        case 9:
            c += signedByte(k[8]) << 8;
            [[fallthrough]];
        case 8:
            b += signedByte(k[7]) << 24;
            [[fallthrough]];
        case 7:
            b += signedByte(k[6]) << 16;
            [[fallthrough]];
        case 6:
            b += signedByte(k[5]) << 8;
            [[fallthrough]];
        case 5:
            b += signedByte(k[4]);
            [[fallthrough]];
        case 4:
            a += signedByte(k[3]) << 24;
            [[fallthrough]];
        case 3:
            a += signedByte(k[2]) << 16;
            [[fallthrough]];
        case 2:
            a += signedByte(k[1]) << 8;
            [[fallthrough]];
        case 1:
            a += signedByte(k[0]);
            break;
        default:
            break;
    }
    mix(a, b, c);
    return c;
}

uint32_t aiSecondaryHash(const uint8_t* bytes, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        h = h * 33u + signedByte(bytes[i]);
    }
    return h + (h >> 5);
}

void aiPointerHashPair(const void* const* pointers, size_t count, uint32_t& primary,
                       uint32_t& secondary) {
    // At most 63 piles in a position.
    constexpr size_t kMaxPointers = 64;
    uint8_t bytes[kMaxPointers * sizeof(void*)];
    if (count > kMaxPointers) {
        count = kMaxPointers;
    }
    std::memcpy(bytes, pointers, count * sizeof(void*));
    aiHashPair(bytes, count * sizeof(void*), primary, secondary);
}
