// The interning hash pair: fixed values that positions, piles and keys depend on.
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai_hash.h"
#include "ai/card_byte.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/run_counter.h"
#include "ai/snap_shot_pile.h"
#include "model/game_types.h"

namespace {

// One byte string and the pair aiHashPair must give for it; the expected values are fixed, so any
// change to the hash shows up here.
struct PairCase {
    std::vector<uint8_t> bytes;
    uint32_t primary;
    uint32_t secondary;
};

TEST(AIHash, ByteStringsHashToKnownPairs) {
    std::vector<uint8_t> thirteen;
    for (uint8_t i = 0; i < 13; ++i) {
        thirteen.push_back(i);
    }
    // Three full blocks and a tail of seven, most bytes 0x80 or above.
    std::vector<uint8_t> high;
    // Each byte is (i * 37 + 130) mod 256: i = 0 gives 130, i = 3 gives 241 and i = 4 wraps to 22,
    // and 43 = 3 × 12 + 7.
    for (int i = 0; i < 43; ++i) {
        high.push_back(static_cast<uint8_t>((i * 37 + 130) % 256));
    }
    const PairCase cases[] = {
        {{}, 2786209720u, 0u},
        {{0, 1, 2}, 2441016807u, 36u},
        {thirteen, 2462726231u, 2591901326u},  // one full lookup2 block plus a tail
        {{128}, 1919315132u, 134217596u},      // a byte of 128 enters as -128
        {{0x03, 0x00}, 0x714e3f54u, 0x66u},
        {{0x04, 0x01, 0xd5}, 0xb2c3fc8fu, 0x1181u},
        {high, 1325591462u, 3927404770u},
    };
    for (const auto& c : cases) {
        uint32_t primary = 0;
        uint32_t secondary = 0;
        aiHashPair(c.bytes.data(), c.bytes.size(), primary, secondary);
        // Each message names the length, since the cases carry no other label.
        EXPECT_EQ(primary, c.primary) << "length " << c.bytes.size();
        EXPECT_EQ(secondary, c.secondary) << "length " << c.bytes.size();
    }
}

// The expected pairs equal the two- and three-byte cases in the table above, so a pile hashes as a
// short byte string of its type, its length and each card it holds.
TEST(AIHash, PileHashCoversTypeLengthAndHeldCardsOnly) {
    AISnapShotPile foundation(ePileFoundation);
    uint32_t primary = 0;
    uint32_t secondary = 0;
    foundation.hashPair(primary, secondary);
    EXPECT_EQ(primary, 0x714e3f54u);
    EXPECT_EQ(secondary, 0x66u);

    AISnapShotPile waste(ePileWaste);
    waste.cards[0] = aiMakeCard(13, 2, true);
    waste.cards[1] = 0x77;  // stale byte beyond the length: never hashed
    // Setting the length after writing two cards limits the hash to the first card.
    waste.length = 1;
    waste.hashPair(primary, secondary);
    EXPECT_EQ(primary, 0xb2c3fc8fu);
    EXPECT_EQ(secondary, 0x1181u);
}

// An identity key of three matches the byte string 0, 1, 2 and an empty key matches the empty
// string, so a key hashes its bytes and nothing else.
TEST(AIHash, OrderKeyHashesItsBytes) {
    AIOrderKey key(3);
    key.setIdentity();
    uint32_t primary = 0;
    uint32_t secondary = 0;
    key.hashPair(primary, secondary);
    EXPECT_EQ(primary, 2441016807u);
    EXPECT_EQ(secondary, 36u);

    AIOrderKey empty(0);
    empty.hashPair(primary, secondary);
    EXPECT_EQ(primary, 2786209720u);
    EXPECT_EQ(secondary, 0u);
}

// Two tuples holding the same key pointers in the same order hash and compare equal; swapping the
// pointers breaks equality though both keys are the same objects.
TEST(AIHash, OrderTupleHashDependsOnlyOnKeyAddresses) {
    AIOrderKey a(2);
    AIOrderKey b(2);
    AIOrderTuple first;
    AIOrderTuple second;
    first.keys = {&a, &b, nullptr};
    second.keys = {&a, &b, nullptr};
    uint32_t p1, s1, p2, s2;
    first.hashPair(p1, s1);
    b.at(0) = 9;  // contents do not matter, only which keys are held
    second.hashPair(p2, s2);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(s1, s2);
    EXPECT_TRUE(first.equals(second));
    second.keys = {&b, &a, nullptr};
    EXPECT_FALSE(first.equals(second));
}

// A counter needs no byte hashing: both halves of its pair are its value.
TEST(AIHash, RunCounterHashesToItsValue) {
    AIRunCounter counter;
    counter.value = 0x9d;
    uint32_t primary = 0;
    uint32_t secondary = 0;
    counter.hashPair(primary, secondary);
    EXPECT_EQ(primary, 0x9du);
    EXPECT_EQ(secondary, 0x9du);
}

}  // namespace
