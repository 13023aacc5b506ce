// The interning table: one stored object per distinct value, growth, chain order, release to
// the owner, and look-ups of tables filed by address.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "ai/ai_hash.h"
#include "ai/hash_table.h"
#include "ai/run_counter.h"
#include "foundation/app_clock.h"

namespace {

// Tests for WFHashTable used as an interning store: insertItem takes an item pointer by reference
// with a primary and secondary hash, and either files the item or points it at the stored equal
// object and hands the offered one to the owner's release callback. A chain holding six or more
// entries grows the table, but only when the global clock gCurrentTime is at least ten seconds
// past the last rehash; the bucket counts step 401, 809, 1619, 3251, 6521 and stop there. Each
// test sets gCurrentTime itself, and the fixture restores it afterwards.
struct Item {
    // The value: items with equal keys count as one and the same object to the table.
    int32_t key = 0;
    // Lets a test tell the first stored object from a later equal copy, as tag 1 against tag 2
    // below.
    int32_t tag = 0;  // not part of the value: tells objects apart
    // The table's default match; both tag and pointer are ignored.
    bool equals(const Item& other) const { return key == other.key; }
};

// Stands in for the solver: takes back what the table lets go of.
struct Owner {
    // Each pointer the table hands back, in order; the tests compare it and its size, and the
    // destructor frees them all.
    std::vector<Item*> released;
    void release(Item* item) { released.push_back(item); }
    ~Owner() {
        for (Item* item : released) {
            delete item;
        }
    }
};

using Table = WFHashTable<Item, Owner>;

// Hashes the key's four bytes in host byte order, so equal keys always give the same pair.
void keyHash(int32_t key, uint32_t& primary, uint32_t& secondary) {
    uint8_t bytes[4];
    std::memcpy(bytes, &key, 4);
    aiHashPair(bytes, 4, primary, secondary);
}

// Keys of one bucket's chain from front to back; the tests pass the small primary hash itself as
// the bucket.
std::vector<int32_t> chainKeys(const Table& table, uint32_t bucket) {
    std::vector<int32_t> keys;
    table.forEachInChain(bucket,
                         [&](const WFHashEntry<Item>& entry) { keys.push_back(entry.value->key); });
    return keys;
}

class WFHashTableTest : public ::testing::Test {
protected:
    // The table reads this global clock for rehash gating and time stamps, so the tests' settings
    // must not leak into other tests.
    void SetUp() override { savedTime_ = gCurrentTime.load(); }
    void TearDown() override { gCurrentTime = savedTime_; }

    // Inserts an item of this key under an explicit hash pair and returns the stored pointer.
    Item* insert(Table& table, int32_t key, uint32_t primary, uint32_t secondary, int32_t tag = 0) {
        // Heap item, because the table or its owner becomes responsible for it.
        Item* item = new Item{key, tag};
        table.insertItem(item, primary, secondary);
        return item;
    }

    double savedTime_ = 0.0;
};

TEST_F(WFHashTableTest, InterningGivesOneObjectPerValueAcrossGrowth) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    constexpr int32_t kItems = 20000;
    std::vector<Item*> stored(kItems);
    double now = 100.0;
    for (int32_t key = 0; key < kItems; ++key) {
        gCurrentTime = now;
        now += 10.0;  // lets every overlong chain grow the table
        uint32_t primary, secondary;
        keyHash(key, primary, secondary);
        Item* item = new Item{key, 1};
        Item* offered = item;
        table.insertItem(item, primary, secondary);
        // A new value keeps the pointer it was offered.
        EXPECT_EQ(item, offered);
        stored[key] = item;
    }
    // 20000 keys with real hashes are enough to grow the table all the way to its cap.
    EXPECT_EQ(table.bucketCount(), 6521u);
    EXPECT_EQ(table.itemCount(), static_cast<uint32_t>(kItems));
    EXPECT_TRUE(owner.released.empty());
    // No two keys share a stored object.
    EXPECT_EQ(std::set<Item*>(stored.begin(), stored.end()).size(), static_cast<size_t>(kItems));

    // Equal contents give back the stored object; the copy goes to the owner.
    for (int32_t key = 0; key < kItems; key += 7) {
        uint32_t primary, secondary;
        keyHash(key, primary, secondary);
        // A fresh object with an equal key: insertItem must swap it for the stored one.
        Item* copy = new Item{key, 2};
        Item* offered = copy;
        table.insertItem(copy, primary, secondary);
        ASSERT_EQ(copy, stored[key]) << key;
        ASSERT_EQ(owner.released.back(), offered);
    }
    EXPECT_EQ(table.itemCount(), static_cast<uint32_t>(kItems));
    // Every allocated record is either in use or on the free list.
    EXPECT_EQ(table.allocatedEntries(), table.itemCount() + table.freeEntryCount());
}

TEST_F(WFHashTableTest, SameHashPairDifferentValuesStayDistinct) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    Item* a = insert(table, 1, 7, 7);
    Item* b = insert(table, 2, 7, 7);
    EXPECT_NE(a, b);
    EXPECT_EQ(insert(table, 1, 7, 7), a);
    EXPECT_EQ(insert(table, 2, 7, 7), b);
    EXPECT_EQ(table.itemCount(), 2u);
}

TEST_F(WFHashTableTest, GrowthFollowsNextPrimesUpTo6521) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    // init(400) gives the next prime, 401, with half that (200) records allocated up front; each
    // step below keeps refill at half the buckets, rounded down.
    EXPECT_EQ(table.bucketCount(), 401u);
    EXPECT_EQ(table.refillCount(), 200u);
    EXPECT_EQ(table.allocatedEntries(), 200u);

    const struct {
        uint32_t buckets;
        uint32_t refill;
    } steps[] = {{809, 404}, {1619, 809}, {3251, 1625}, {6521, 3260}, {6521, 3260}};
    double now = 10.0;
    int32_t key = 0;
    for (const auto& step : steps) {
        gCurrentTime = now;
        // Six items in one chain: the sixth starts a rehash.
        const uint32_t primary = 3;
        for (int i = 0; i < 6; ++i) {
            insert(table, key++, primary, 0);
        }
        EXPECT_EQ(table.bucketCount(), step.buckets);
        EXPECT_EQ(table.refillCount(), step.refill);
        // The rehash records the clock value at which it happened.
        EXPECT_EQ(table.lastRehashTime(), now);
        now += 10.0;
    }
    EXPECT_EQ(table.itemCount(), static_cast<uint32_t>(key));
}

TEST_F(WFHashTableTest, RehashWaitsTenSecondsOfProgramClock) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    gCurrentTime = 9.5;  // the first rehash needs the clock at 10.0
    for (int32_t key = 0; key < 6; ++key) {
        insert(table, key, 5, 0);
    }
    EXPECT_EQ(table.bucketCount(), 401u);
    // Six entries in one chain, yet no growth: 9.5 s is short of ten seconds after the start.
    EXPECT_EQ(table.chainLength(5), 6u);

    gCurrentTime = 10.0;
    // The seventh insert at exactly 10.0 is allowed to rehash.
    insert(table, 6, 5, 0);
    EXPECT_EQ(table.bucketCount(), 809u);

    // 9.9 s later: the chain simply grows.
    gCurrentTime = 19.9;
    for (int32_t key = 7; key < 14; ++key) {
        insert(table, key, 5, 0);
    }
    EXPECT_EQ(table.bucketCount(), 809u);
    EXPECT_EQ(table.chainLength(5), 14u);
    // The earlier growth still holds the clock, so 19.9 is 9.9 s too soon.
    EXPECT_EQ(table.lastRehashTime(), 10.0);
}

TEST_F(WFHashTableTest, FoundAndNewItemsGoToTheFrontAndGrowthKeepsChainOrder) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    gCurrentTime = 1.0;
    for (int32_t key = 1; key <= 4; ++key) {
        // One primary, distinct secondaries: a single chain.
        insert(table, key, 5, static_cast<uint32_t>(key));
    }
    // Each new item goes to the front.
    EXPECT_EQ(chainKeys(table, 5), (std::vector<int32_t>{4, 3, 2, 1}));
    gCurrentTime = 2.0;
    // Finding key 2 again moves its record to the front and restamps it with the current time.
    insert(table, 2, 5, 2);
    EXPECT_EQ(chainKeys(table, 5), (std::vector<int32_t>{2, 4, 3, 1}));
    table.forEachInChain(5, [](const WFHashEntry<Item>& entry) {
        EXPECT_EQ(entry.timeStamp, entry.value->key == 2 ? 2.0 : 1.0);
    });

    std::set<const void*> oldRecords;
    // Record addresses before growth, to show that growth moves entries into new records.
    table.forEachInChain(5, [&](const WFHashEntry<Item>& entry) { oldRecords.insert(&entry); });
    gCurrentTime = 50.0;
    insert(table, 5, 5, 5);
    insert(table, 6, 5, 6);  // sixth entry: grows
    ASSERT_EQ(table.bucketCount(), 809u);
    // Re-filing keeps the chain's relative order, with 2 still ahead of 4.
    EXPECT_EQ(chainKeys(table, 5), (std::vector<int32_t>{6, 5, 2, 4, 3, 1}));
    EXPECT_EQ(table.itemCount(), 6u);
    // Every item moved to a record taken during the rehash; re-filed items are unstamped.
    table.forEachInChain(5, [&](const WFHashEntry<Item>& entry) {
        EXPECT_EQ(oldRecords.count(&entry), 0u);
        EXPECT_EQ(entry.timeStamp, 0.0);
    });
    EXPECT_EQ(table.allocatedEntries(), table.itemCount() + table.freeEntryCount());
}

// Equal only when the addresses are equal; the positions are never dereferenced.
struct Node {
    const void* position = nullptr;
    bool equals(const Node& other) const { return position == other.position; }
};
struct NodeOwner {
    void release(Node* node) { delete node; }
};

TEST_F(WFHashTableTest, AddressTablesCompareTheWholeAddress) {
    NodeOwner owner;
    WFHashTable<Node, NodeOwner> table(&owner, &NodeOwner::release);
    table.init(400);
    // Two positions whose addresses share their low 32 bits (never dereferenced).
    const void* first = reinterpret_cast<const void*>(uintptr_t{0x100001230});
    const void* second = reinterpret_cast<const void*>(uintptr_t{0x200001230});
    // The address hash sees only the low bits here, so the two positions collide.
    ASSERT_EQ(aiAddressHash(first), aiAddressHash(second));
    Node* a = new Node{first};
    // Both with secondary 0: the hash pairs are identical, and only equals keeps them apart.
    table.insertItem(a, aiAddressHash(first), 0);
    Node* b = new Node{second};
    table.insertItem(b, aiAddressHash(second), 0);
    ASSERT_NE(a, b);

    // The primary hash alone finds whichever is nearer the front.
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(aiAddressHash(first)), b);
    auto at = [](const void* position) {
        return [position](const Node& node) { return node.position == position; };
    };
    // With a predicate the look-up walks past b to the node that matches.
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(aiAddressHash(first), at(first)), a);
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(aiAddressHash(second), at(second)), b);
    const void* third = reinterpret_cast<const void*>(uintptr_t{0x300001230});
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(aiAddressHash(third), at(third)), nullptr);
    // A primary with no chain finds nothing.
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(77), nullptr);
}

TEST_F(WFHashTableTest, CounterTableMatchesOnHashPairAlone) {
    struct CounterOwner {
        std::vector<AIRunCounter*> released;
        void release(AIRunCounter* counter) { released.push_back(counter); }
    } owner;
    {
        // This match policy ignores the values: an equal hash pair alone makes two counters one.
        WFHashTable<AIRunCounter, CounterOwner, WFHashMatchByHashPair<AIRunCounter>> table(
            &owner, &CounterOwner::release);
        // The smallest table: 2 buckets, 1 record.
        table.init(1);
        EXPECT_EQ(table.bucketCount(), 2u);
        EXPECT_EQ(table.refillCount(), 1u);
        AIRunCounter* first = new AIRunCounter{3};
        table.insertItem(first, 0, 0);
        AIRunCounter* second = new AIRunCounter{9};
        AIRunCounter* offered = second;
        table.insertItem(second, 0, 0);
        EXPECT_EQ(second, first);
        EXPECT_EQ(owner.released, std::vector<AIRunCounter*>{offered});
        EXPECT_EQ(table.itemCount(), 1u);
        table.destroy();
    }
    // Frees every counter the owner received.
    for (AIRunCounter* counter : owner.released) {
        delete counter;
    }
}

TEST_F(WFHashTableTest, ClearAndDestroyHandEveryItemBack) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.clear();  // no buckets yet: nothing happens
    table.destroy();
    table.init(400);
    // Clock at 10.0 lets the sixth insert grow the table at once.
    gCurrentTime = 10.0;
    for (int32_t key = 0; key < 6; ++key) {
        insert(table, key, 1, 0);
    }
    ASSERT_EQ(table.bucketCount(), 809u);
    table.clear();
    EXPECT_EQ(owner.released.size(), 6u);
    EXPECT_EQ(table.itemCount(), 0u);
    // Clearing keeps the grown bucket array.
    EXPECT_EQ(table.bucketCount(), 809u);
    // All records go back to the free list.
    EXPECT_EQ(table.freeEntryCount(), table.allocatedEntries());

    insert(table, 42, 1, 0);
    table.destroy();
    EXPECT_EQ(owner.released.size(), 7u);
    EXPECT_EQ(table.allocatedEntries(), 0u);
    // Destroying the table leaves the time of the last rehash as it was.
    EXPECT_EQ(table.lastRehashTime(), 10.0);
}

TEST_F(WFHashTableTest, WithoutCallbackReleasedValuesAreDestroyed) {
    // The sanitizer's leak check stands guard: offered copies and stored items are freed.
    WFHashTable<Item, Owner> table(nullptr, nullptr);
    table.init(10);
    insert(table, 1, 1, 1);
    // The equal copy is given back and freed here; the test checks only that the count stays at 2.
    insert(table, 1, 1, 1);
    insert(table, 2, 2, 2);
    EXPECT_EQ(table.itemCount(), 2u);
}

TEST_F(WFHashTableTest, ExpiryDropsOldItemsOnTheWay) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    // Entries older than the expiry age are dropped when an insert walks past them.
    table.setUseExpiry(true);
    gCurrentTime = 100.0;
    Item* old = insert(table, 1, 4, 1);
    gCurrentTime = 105.0;
    insert(table, 2, 4, 2);
    gCurrentTime = 110.5;
    insert(table, 3, 4, 3);  // passes 2 (5.5 s old) and 1 (10.5 s old): 1 is dropped
    EXPECT_EQ(chainKeys(table, 4), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(owner.released, std::vector<Item*>{old});
    EXPECT_EQ(table.itemCount(), 2u);
}

TEST_F(WFHashTableTest, ExpiryKeepsFreshItemsThroughGrowth) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    table.setUseExpiry(true);
    gCurrentTime = 100.0;
    for (int32_t key = 1; key <= 6; ++key) {
        insert(table, key, 4, static_cast<uint32_t>(key));  // the sixth grows the table
    }
    ASSERT_EQ(table.bucketCount(), 809u);
    // Every item is fresh: none is dropped while the chain is re-filed (the re-filed records
    // carry time stamp 0 until they are next found).
    EXPECT_TRUE(owner.released.empty());
    EXPECT_EQ(table.itemCount(), 6u);
    EXPECT_EQ(chainKeys(table, 4), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
}

TEST_F(WFHashTableTest, OfferingAStoredObjectAgainKeepsIt) {
    Owner owner;
    Table table(&owner, &Owner::release);
    table.init(400);
    Item* item = insert(table, 5, 9, 9);
    Item* again = item;
    // The stored object offered again is found as itself and is not released.
    table.insertItem(again, 9, 9);
    EXPECT_EQ(again, item);
    EXPECT_TRUE(owner.released.empty());
    EXPECT_EQ(table.itemCount(), 1u);
}

}  // namespace
