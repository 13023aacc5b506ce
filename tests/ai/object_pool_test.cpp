// Pools of search objects, order keys and run counters.
#include <gtest/gtest.h>

#include <vector>

#include "ai/object_pool.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/run_counter.h"
#include "model/game_types.h"

namespace {

// Copies the key's length() bytes so keys compare as whole vectors.
std::vector<uint8_t> bytesOf(const AIOrderKey& key) {
    return std::vector<uint8_t>(key.bytes(), key.bytes() + key.length());
}

TEST(AIObjectPool, RefillsInBatchesAndReusesLastInFirstOut) {
    AIObjectPool<AIRunCounter> pool;
    // An empty pool creates a whole batch of 100, hands out one and keeps 99 idle; released
    // objects come back last in, first out.
    AIRunCounter* first = pool.take(100);
    EXPECT_EQ(pool.objectsCreated(), 100);
    EXPECT_EQ(pool.idleCount(), 99u);
    AIRunCounter* second = pool.take(100);
    pool.release(first);
    pool.release(second);
    EXPECT_EQ(pool.take(100), second);
    EXPECT_EQ(pool.take(100), first);
    EXPECT_EQ(pool.objectsCreated(), 100);

    // A batch of one, as where counters are never read.
    AIObjectPool<AIRunCounter> single;
    // With a batch of one, each take on an empty pool creates exactly one object, so none sit
    // idle.
    AIRunCounter* a = single.take(1);
    AIRunCounter* b = single.take(1);
    EXPECT_EQ(single.objectsCreated(), 2);
    EXPECT_EQ(single.idleCount(), 0u);
    single.release(a);
    single.release(b);
    // freeAll runs after every object is back and sets the created count to zero.
    single.freeAll();
    EXPECT_EQ(single.objectsCreated(), 0);

    pool.release(first);
    pool.release(second);
}

TEST(AIObjectPool, PilesComeBackEmptyFromThePoolOfTheirType) {
    AIPilePools pools;
    // Only the column pool is filled on first use (200 piles of capacity 20); the foundation pool
    // stays at zero until it is taken from.
    AISnapShotPile* pile = pools.take(ePileColumn);
    EXPECT_EQ(pools.pool(ePileColumn).objectsCreated(), 200);
    EXPECT_EQ(pools.pool(ePileColumn).idleCount(), 199u);
    EXPECT_EQ(pile->type, ePileColumn);
    EXPECT_EQ(pile->capacity(), 20);
    for (uint8_t i = 0; i < 4; ++i) {
        pile->cards[pile->length++] = static_cast<uint8_t>(0x11 + i);
    }
    pools.release(pile);
    AISnapShotPile* again = pools.take(ePileColumn);
    EXPECT_EQ(again, pile);
    // A released pile comes back with length 0, although four cards were written into it.
    EXPECT_EQ(again->length, 0);
    EXPECT_EQ(pools.pool(ePileFoundation).objectsCreated(), 0);
    EXPECT_EQ(pools.take(12), nullptr);  // no pool for that type
    pools.release(again);
}

TEST(AIObjectPool, OrderKeysComeOutAsTheIdentity) {
    AIOrderKeyPools pools;
    // Keys are pooled by length, and each take gives the identity order, even for a key released
    // permuted.
    AIOrderKey* key = pools.take(3);
    EXPECT_EQ(bytesOf(*key), (std::vector<uint8_t>{0, 1, 2}));
    key->at(0) = 2;
    key->at(1) = 0;
    key->at(2) = 1;
    pools.release(key);
    AIOrderKey* again = pools.take(3);
    EXPECT_EQ(again, key);
    EXPECT_EQ(bytesOf(*again), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(pools.pool(3).objectsCreated(), 200);
    EXPECT_EQ(pools.take(17), nullptr);
    pools.release(again);
}

TEST(AIOrderKey, AssignEqualsAndIndexOf) {
    AIOrderKey longer(5);
    longer.setIdentity();
    AIOrderKey shorter(3);
    shorter.setIdentity();
    // A prefix is not equal.
    EXPECT_FALSE(shorter.equals(longer));
    EXPECT_TRUE(AIOrderKey(0).equals(AIOrderKey(0)));

    const uint8_t* before = shorter.bytes();
    AIOrderKey same(3);
    same.at(0) = 2;
    same.at(1) = 0;
    same.at(2) = 1;
    shorter.assign(same);
    EXPECT_EQ(shorter.bytes(), before);  // same length: only the bytes are copied
    EXPECT_TRUE(shorter.equals(same));
    EXPECT_EQ(shorter.indexOf(1), 2);
    // A byte that is not in the key also gives 0, the same as a byte found at position 0.
    EXPECT_EQ(shorter.indexOf(9), 0);  // missing
    EXPECT_EQ(AIOrderKey(0).indexOf(0), 0);

    shorter.assign(longer);
    EXPECT_EQ(shorter.length(), 5);
    EXPECT_TRUE(shorter.equals(longer));
}

TEST(AIRunCounter, RunAndPileFieldsSaturate) {
    AIRunCounter counter;
    // The pile sits in the low two bits and the run in the upper six, each capped: run 70 becomes
    // 63 and pile 5 becomes 3, so the value is 0xff; then run 1 gives (1 << 2) | 3 = 7.
    counter.setPile(2);
    counter.setRun(70);
    EXPECT_EQ(counter.run(), 63);
    EXPECT_EQ(counter.pile(), 2);
    counter.setPile(5);
    EXPECT_EQ(counter.pile(), 3);
    EXPECT_EQ(counter.run(), 63);
    EXPECT_EQ(counter.value, 0xff);
    counter.setRun(1);
    EXPECT_EQ(counter.value, (1 << 2) | 3);
}

}  // namespace
