#include "ai/ai_hash.h"

#include <cstring>

namespace {

using ai_hash_detail::mix;
using ai_hash_detail::signedByte;
using ai_hash_detail::word;

// 33 to the powers 1 to 8, for the secondary hash taken eight bytes at a time.
constexpr uint32_t kPow33[9] = {1u,        33u,         1089u,       35937u,     1185921u,
                                39135393u, 1291467969u, 3963737313u, 1954312449u};

}  // namespace

uint32_t aiPrimaryHash(const uint8_t* k, size_t length, uint32_t initialValue) {
    AILookup2State state = aiLookup2Start(initialValue);
    size_t left = length;
    while (left >= 12) {
        aiLookup2Block(state, k);
        k += 12;
        left -= 12;
    }
    return aiLookup2Finish(state, k, left, length);
}

uint32_t aiLookup2Finish(AILookup2State state, const uint8_t* k, size_t left, size_t length) {
    uint32_t a = state.a;
    uint32_t b = state.b;
    uint32_t c = state.c;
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
    const uint32_t h = aiSecondarySum(bytes, length);
    return h + (h >> 5);
}

uint32_t aiSecondarySum(const uint8_t* bytes, size_t length) {
    // Eight bytes at a time: h * 33^8 plus each byte times its power of 33, which the
    // processor can multiply side by side instead of one after the other.
    uint32_t h = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint8_t* b = bytes + i;
        h = h * kPow33[8] + signedByte(b[0]) * kPow33[7] + signedByte(b[1]) * kPow33[6] +
            signedByte(b[2]) * kPow33[5] + signedByte(b[3]) * kPow33[4] +
            signedByte(b[4]) * kPow33[3] + signedByte(b[5]) * kPow33[2] +
            signedByte(b[6]) * kPow33[1] + signedByte(b[7]);
    }
    for (; i < length; ++i) {
        h = h * 33u + signedByte(bytes[i]);
    }
    return h;
}

void aiPointerHashPair(const void* const* pointers, size_t count, uint32_t& primary,
                       uint32_t& secondary) {
    // Order tuples hash three keys at most; the bound keeps the identities on the stack.
    constexpr size_t kMaxPointers = 64;
    if (count > kMaxPointers) {
        count = kMaxPointers;
    }
    uint8_t bytes[kMaxPointers * 4];
    aiPointerIdentities(pointers, count, bytes);
    aiHashPair(bytes, count * 4, primary, secondary);
}
