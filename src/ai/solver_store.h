// The pools and interning tables that a solver's positions share, whatever the variant:
// piles, order keys, order tuples and run counters. A pile, key, tuple or counter is in one
// place at a time: idle in its pool, held by a base position, or stored in its table, which
// hands it back to the pool when it lets go. Nothing is freed before reset. Used by the solver
// thread alone, or by the thread that starts or stops a game while that thread is idle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ai/hash_table.h"
#include "ai/object_pool.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/run_counter.h"
#include "ai/snap_shot_pile.h"
#include "model/game_options.h"

class AISolverStore {
public:
    using PileTable = WFHashTable<AISnapShotPile, AISolverStore>;
    using OrderTable = WFHashTable<AIOrderKey, AISolverStore>;
    using OrderTupleTable = WFHashTable<AIOrderTuple, AISolverStore>;
    // A counter is its own hash pair (value, value): equal pairs are equal counters.
    using CounterTable =
        WFHashTable<AIRunCounter, AISolverStore, WFHashMatchByHashPair<AIRunCounter>>;

    static constexpr uint32_t kTableBuckets = 400;

    AISolverStore();
    AISolverStore(const AISolverStore&) = delete;
    AISolverStore& operator=(const AISolverStore&) = delete;
    ~AISolverStore();

    // Readies the pile, order and tuple tables (401 buckets each), the tuple pool, and by game
    // type the pile pools, key pools, the counter table and the counter pool.
    void initForGame(const CMNGameOptions& options);
    // Destroys the tables (their objects go back to the pools), then frees every pooled object.
    void reset();

    // Take operations: a pile of length 0, a key holding the identity order, a tuple with
    // null keys, a counter of value 0.
    AISnapShotPile* takePile(int32_t type) {
        AISnapShotPile* pile = pilePools.take(type);
        if (pile == nullptr) {
            return nullptr;  // no pool for the type (logged)
        }
        pile->forgetSummary();
        if (const AISnapShotPile* next = pilePools.pool(type).next()) {
            __builtin_prefetch(next->cards.get(), 1);  // the next new pile's cards
        }
        return pile;
    }
    AIOrderKey* takeOrderKey(uint8_t length) { return orderKeyPools.take(length); }
    AIOrderTuple* takeOrderTuple();
    AIRunCounter* takeCounter();

    // Release operations, also the tables' release callbacks.
    void releasePile(AISnapShotPile* pile) {
        pile->forgetSummary();
        pilePools.release(pile);
    }
    void releaseOrderKey(AIOrderKey* key) { orderKeyPools.release(key); }
    void releaseOrderTuple(AIOrderTuple* tuple) { orderTuplePool.release(tuple); }
    void releaseCounter(AIRunCounter* counter) { counterPool.release(counter); }

    // Interning: afterwards the pointer designates the one stored object equal to the offered
    // one; an offered duplicate has gone back to its pool.
    void internPile(AISnapShotPile*& pile);
    void internOrderKey(AIOrderKey*& key);
    void internOrderTuple(AIOrderTuple*& tuple);
    void internCounter(AIRunCounter*& counter);
    // The interned pile equal to `contents` (a scratch pile): found without taking a pile, or
    // a pile taken from the pools, filled and interned when none is stored yet.
    AISnapShotPile* internContents(const AISnapShotPile& contents);
    // internContents, internOrderBytes and internTupleOf serve only the making of a search's
    // children, thousands of times a search: their table calls count through this record of
    // the tables' insert site, which the solver takes and releases with each search.
    AIHotPathRecord searchInserts{gWFHashInsertSite};
    // The same for an order key of the given bytes, and for a tuple of the given keys.
    AIOrderKey* internOrderBytes(const uint8_t* bytes, uint8_t length);
    AIOrderTuple* internTupleOf(const AIOrderTuple& keys);
    // The scratch piles a move is played on before its piles are interned: two per pile type
    // (`which` 0 or 1), each of the type's capacity. Made by initForGame.
    AISnapShotPile& scratchPile(int which, int32_t type) { return *scratch_[which][type]; }

    // The search tables that live only for one search (keys and tuples); piles and counters
    // are kept for the game.
    void clearSearchTables();

    // Pools before tables: the tables, destroyed first, hand their objects back to the pools.
    AIPilePools pilePools;
    AIOrderKeyPools orderKeyPools;
    AIObjectPool<AIOrderTuple> orderTuplePool;
    AIObjectPool<AIRunCounter> counterPool;
    uint32_t counterBatch = 1;
    uint32_t counterTableBuckets = 1;

    std::array<std::array<std::unique_ptr<AISnapShotPile>, kPileTypeCount>, 2> scratch_;

    PileTable pileTable;
    OrderTable orderTable;
    OrderTupleTable orderTupleTable;
    CounterTable counterTable;
};
