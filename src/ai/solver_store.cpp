/*
 * Interns solver positions: pile contents, order keys, order tuples and run counters are each kept
 * once in a hash table and drawn from pools, so equal values share one object. initForGame must
 * run before a search; it resets the pools' created counts, builds missing scratch piles, sizes
 * the tables and refills the pools that the game type uses. The intern methods hash the value into
 * a primary and a secondary hash, look for an equal stored item, and otherwise take one from a
 * pool, fill it and insert it. reset destroys every table and frees every pool, and the destructor
 * runs it too.
 */
#include "ai/solver_store.h"

#include <cstring>

#include "ai/ai_hash.h"
#include "ai/ai_trace.h"
#include "foundation/log.h"
#include "model/game_types.h"

namespace {

constexpr uint32_t kTupleBatch = 200;
constexpr uint32_t kCounterBatchCounted = 100;  // Golf and Ruvod Adad read their counters
constexpr uint32_t kCounterBucketsCounted = 400;

uint8_t byteCount(int32_t value) {
    return static_cast<uint8_t>(value);
}

}  // namespace

// Each table is bound to the store and to the store's release method for its own kind of item.
AISolverStore::AISolverStore()
    : pileTable(this, &AISolverStore::releasePile),
      orderTable(this, &AISolverStore::releaseOrderKey),
      orderTupleTable(this, &AISolverStore::releaseOrderTuple),
      counterTable(this, &AISolverStore::releaseCounter) {}

AISolverStore::~AISolverStore() {
    reset();
}

void AISolverStore::initForGame(const CMNGameOptions& options) {
    pilePools.resetCreatedCount();
    orderKeyPools.resetCreatedCount();
    orderTuplePool.resetCreatedCount();
    counterPool.resetCreatedCount();

    // Scratch piles are made only when missing, so they survive from one game to the next; one is
    // made for each pile type in each scratch set.
    for (auto& piles : scratch_) {
        for (int32_t type = 0; type < kPileTypeCount; ++type) {
            if (!piles[type]) {
                piles[type] = std::make_unique<AISnapShotPile>(static_cast<uint8_t>(type));
            }
        }
    }
    pileTable.init(kTableBuckets);
    orderTupleTable.init(kTableBuckets);
    orderTable.init(kTableBuckets);
    orderTuplePool.refill(kTupleBatch);

    // Foundations are shared: every player's count, as an 8-bit product.
    const uint8_t foundations = byteCount(options.players * options.foundationCount);
    auto piles = [this](std::initializer_list<int32_t> types) {
        for (int32_t type : types) {
            pilePools.refill(type, kAIPoolBatch);
        }
    };
    auto keys = [this](std::initializer_list<uint8_t> lengths) {
        for (uint8_t length : lengths) {
            orderKeyPools.refill(length, kAIPoolBatch);
        }
    };
    // Counters default to a batch of one and a table of one bucket. Only Golf and Ruvod Adad raise
    // them to 100 and 400.
    counterBatch = 1;
    counterTableBuckets = 1;
    switch (options.type) {
        case eGameKlondike:
            piles({ePileStock, ePileWaste, ePileColumn, ePileFoundation});
            keys({byteCount(options.columnCount), foundations});
            break;
        case eGameFreecell:
            piles({ePileFreeCell, ePileColumn, ePileFoundation});
            keys({byteCount(options.columnCount), foundations, byteCount(options.freeCellCount)});
            break;
        case eGameThirteen:
            piles({ePileStock, ePileWaste, ePileThirteen, ePileColumn, ePileFoundation});
            keys({byteCount(options.columnCount), foundations});
            break;
        case eGameGolf:
            counterBatch = kCounterBatchCounted;
            counterTableBuckets = kCounterBucketsCounted;
            piles({ePileStock, ePileDiscard, ePileGolfColumn});
            keys({byteCount(options.golfColumnCount)});
            break;
        case eGameRuvodAdad:
            counterBatch = kCounterBatchCounted;
            counterTableBuckets = kCounterBucketsCounted;
            piles({ePileFrogMiddle, ePileFrogColumn});
            keys({byteCount(options.frogColumnCount), byteCount(options.middlePileCount)});
            break;
        // An unknown type gets no pile or key pools, only the counter table and pool at their
        // defaults of one.
        default:
            gLog.log(1, u"AISolverStore::initForGame--> no solver for game type %d", options.type);
            break;
    }
    // Sized after the switch, because the switch sets counterTableBuckets.
    counterTable.init(counterTableBuckets);
    counterPool.refill(counterBatch);
}

// Tables are destroyed before the pools are freed.
void AISolverStore::reset() {
    pileTable.destroy();
    orderTupleTable.destroy();
    orderTable.destroy();
    counterTable.destroy();
    pilePools.freeAll();
    orderTuplePool.freeAll();
    orderKeyPools.freeAll();
    counterPool.freeAll();
}

// Pooled tuples are reused, so their keys are cleared before a tuple is handed out.
AIOrderTuple* AISolverStore::takeOrderTuple() {
    AIOrderTuple* tuple = orderTuplePool.take(kTupleBatch);
    tuple->clearKeys();
    return tuple;
}

// The value is zeroed for the same reason.
AIRunCounter* AISolverStore::takeCounter() {
    AIRunCounter* counter = counterPool.take(counterBatch);
    counter->value = 0;
    return counter;
}

// Inserts without looking for an equal pile first. The summary is rebuilt only when it was made
// for a different length.
void AISolverStore::internPile(AISnapShotPile*& pile) {
    uint32_t primary, secondary;
    pile->hashPair(primary, secondary);
    pileTable.insertItem(pile, primary, secondary);
    if (pile->summaryLength != pile->length) {
        pile->summarise();
    }
}

// Returns the stored equal pile when there is one; otherwise it returns a fresh pooled copy,
// inserted and summarised, or null when the pool gives no pile of that type.
AISnapShotPile* AISolverStore::internContents(const AISnapShotPile& contents) {
    uint32_t primary, secondary;
    contents.hashPair(primary, secondary);
    AISnapShotPile* pile = pileTable.findItem(
        primary, secondary,
        [&contents](const AISnapShotPile& stored) { return contents.equals(stored); },
        searchInserts);
    if (pile != nullptr) {
        return pile;
    }
    pile = takePile(contents.type);
    if (pile == nullptr) {
        return nullptr;
    }
    pile->copyFrom(contents);
    pileTable.insertItem(pile, primary, secondary, searchInserts);
    pile->summarise();
    return pile;
}

AIOrderKey* AISolverStore::internOrderBytes(const uint8_t* bytes, uint8_t length) {
    uint32_t primary, secondary;
    aiHashPair(bytes, length, primary, secondary);
    AIOrderKey* key = orderTable.findItem(
        primary, secondary,
        [bytes, length](const AIOrderKey& stored) {
            // Lengths are compared first; with a length of 0 memcmp is skipped, so a null bytes
            // pointer is never read.
            return stored.length() == length &&
                   (length == 0 || std::memcmp(stored.bytes(), bytes, length) == 0);
        },
        searchInserts);
    if (key != nullptr) {
        return key;
    }
    // The key is taken at the requested length, so its bytes can be copied straight in.
    key = takeOrderKey(length);
    if (length > 0) {
        std::memcpy(key->bytes(), bytes, length);
    }
    orderTable.insertItem(key, primary, secondary, searchInserts);
    return key;
}

AIOrderTuple* AISolverStore::internTupleOf(const AIOrderTuple& keys) {
    uint32_t primary, secondary;
    keys.hashPair(primary, secondary);
    AIOrderTuple* tuple = orderTupleTable.findItem(
        primary, secondary, [&keys](const AIOrderTuple& stored) { return keys.equals(stored); },
        searchInserts);
    if (tuple != nullptr) {
        return tuple;
    }
    tuple = takeOrderTuple();
    tuple->keys = keys.keys;
    orderTupleTable.insertItem(tuple, primary, secondary, searchInserts);
    return tuple;
}

// Like internPile, these three insert the item as given, with no search for an equal one.
void AISolverStore::internOrderKey(AIOrderKey*& key) {
    uint32_t primary, secondary;
    key->hashPair(primary, secondary);
    orderTable.insertItem(key, primary, secondary);
}

void AISolverStore::internOrderTuple(AIOrderTuple*& tuple) {
    uint32_t primary, secondary;
    tuple->hashPair(primary, secondary);
    orderTupleTable.insertItem(tuple, primary, secondary);
}

void AISolverStore::internCounter(AIRunCounter*& counter) {
    uint32_t primary, secondary;
    counter->hashPair(primary, secondary);
    counterTable.insertItem(counter, primary, secondary);
}

// Empties only the order-key and tuple tables; interned piles and counters stay.
void AISolverStore::clearSearchTables() {
    orderTupleTable.clear();
    orderTable.clear();
}
