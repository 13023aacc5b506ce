// Speed of the solver's interning: the hash pair over piles and keys, and the interning table
// (look-ups and inserts per second) at the sizes a search reaches. Hot-path profiler samples
// are off except in the benchmarks named "...WithSamples", which show what they cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/ai_hash.h"
#include "ai/ai_trace.h"
#include "ai/card_byte.h"
#include "ai/hash_table.h"
#include "ai/object_pool.h"
#include "ai/snap_shot_pile.h"
#include "foundation/app_clock.h"
#include "foundation/trace.h"
#include "model/game_types.h"

namespace {

// Takes back piles the table lets go of, as the solver's pools do.
struct PileOwner {
    AIPilePools pools;
    void releasePile(AISnapShotPile* pile) { pools.release(pile); }
};

using PileTable = WFHashTable<AISnapShotPile, PileOwner>;

// A column of `length` cards that differs for every `seed`.
void makeColumn(AISnapShotPile& pile, uint32_t seed, uint8_t length) {
    pile.length = 0;
    for (uint8_t i = 0; i < length; ++i) {
        const uint32_t mixed = seed * 2654435761u + i * 40503u;
        const uint8_t rank = static_cast<uint8_t>(1 + (mixed >> 7) % 13);
        const uint8_t suit = static_cast<uint8_t>(1 + (mixed >> 13) % 4);
        pile.cards[pile.length++] = aiMakeCard(rank, suit, i + 1 == length || (mixed & 1));
    }
}

// Owns its piles itself; what the table lets go of stays untouched, so the same probe can be
// offered again and again.
struct KeepingOwner {
    void releasePile(AISnapShotPile*) {}
};

// A table holding `count` distinct columns, grown as a long game would grow it.
struct FilledTable {
    KeepingOwner owner;
    WFHashTable<AISnapShotPile, KeepingOwner> table{&owner, &KeepingOwner::releasePile};
    std::vector<std::unique_ptr<AISnapShotPile>> stored;

    explicit FilledTable(uint32_t count) {
        table.init(400);
        double now = 1000.0;
        for (uint32_t i = 0; i < count; ++i) {
            gCurrentTime = now;
            now += 10.0;  // every overlong chain may grow the table
            stored.push_back(std::make_unique<AISnapShotPile>(ePileColumn));
            AISnapShotPile* pile = stored.back().get();
            makeColumn(*pile, i, static_cast<uint8_t>(1 + i % 12));
            uint32_t primary, secondary;
            pile->hashPair(primary, secondary);
            table.insertItem(pile, primary, secondary);
        }
        gCurrentTime = now;
    }
    ~FilledTable() { table.clear(); }
};

class SamplesOff {
public:
    explicit SamplesOff(bool on = false) : saved_(gAIHotPathSamples.load()) {
        gAIHotPathSamples = on;
    }
    ~SamplesOff() { gAIHotPathSamples = saved_; }

private:
    bool saved_;
};

void BM_PrimaryHash(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(aiPrimaryHash(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PrimaryHash)->Arg(2)->Arg(9)->Arg(22)->Arg(54);

void BM_PileHashPair(benchmark::State& state) {
    AISnapShotPile pile(ePileColumn);
    makeColumn(pile, 7, static_cast<uint8_t>(state.range(0)));
    for (auto _ : state) {
        uint32_t primary, secondary;
        pile.hashPair(primary, secondary);
        benchmark::DoNotOptimize(primary);
        benchmark::DoNotOptimize(secondary);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PileHashPair)->Arg(1)->Arg(7)->Arg(20);

// Interning a copy of a stored pile: hash, find, hand the copy back. What a search does for
// every pile a move changes that it has seen before.
void internHit(benchmark::State& state, bool samples) {
    SamplesOff guard(samples);
    FilledTable filled(static_cast<uint32_t>(state.range(0)));
    std::vector<std::unique_ptr<AISnapShotPile>> probes;
    for (uint32_t i = 0; i < 256; ++i) {
        probes.push_back(std::make_unique<AISnapShotPile>(ePileColumn));
        probes.back()->copyFrom(*filled.stored[(i * 7919u) % filled.stored.size()]);
    }
    uint32_t next = 0;
    for (auto _ : state) {
        AISnapShotPile* pile = probes[next++ & 255].get();
        uint32_t primary, secondary;
        pile->hashPair(primary, secondary);
        filled.table.insertItem(pile, primary, secondary);
        benchmark::DoNotOptimize(pile);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["buckets"] = filled.table.bucketCount();
}

void BM_InternHit(benchmark::State& state) {
    internHit(state, false);
}
BENCHMARK(BM_InternHit)->Arg(400)->Arg(4000)->Arg(40000);

// With the profiler's table set up, as in the game: each insert then takes its lock twice and
// reads the clock twice.
void BM_InternHitWithSamples(benchmark::State& state) {
    gTrace.init();
    internHit(state, true);
    gTrace.clear();
}
BENCHMARK(BM_InternHitWithSamples)->Arg(4000);

// Interning `range` new piles and clearing the table again, as one search fills and empties
// its position tables.
void BM_InternNewAndClear(benchmark::State& state) {
    SamplesOff guard;
    PileOwner owner;
    PileTable table(&owner, &PileOwner::releasePile);
    table.init(400);
    const uint32_t count = static_cast<uint32_t>(state.range(0));
    double now = 1000.0;
    uint32_t seed = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; ++i) {
            AISnapShotPile* pile = owner.pools.take(ePileColumn);
            makeColumn(*pile, seed++, static_cast<uint8_t>(1 + i % 12));
            uint32_t primary, secondary;
            pile->hashPair(primary, secondary);
            table.insertItem(pile, primary, secondary);
        }
        table.clear();
        now += 10.0;
        gCurrentTime = now;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["buckets"] = table.bucketCount();
}
BENCHMARK(BM_InternNewAndClear)->Arg(200)->Arg(2000);

// The node look-up of a search: by the low half of a position's address, confirmed by the
// address itself.
struct BenchNode {
    const void* position = nullptr;
    bool equals(const BenchNode& other) const { return position == other.position; }
};
struct NodeOwner {
    void releaseNode(BenchNode*) {}
};

void BM_NodeLookupByAddress(benchmark::State& state) {
    SamplesOff guard;
    NodeOwner owner;
    WFHashTable<BenchNode, NodeOwner> table(&owner, &NodeOwner::releaseNode);
    table.init(400);
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<BenchNode> nodes(count);
    std::vector<uint64_t> positions(count);  // stand-ins whose addresses key the nodes
    double now = 1000.0;
    for (size_t i = 0; i < count; ++i) {
        gCurrentTime = now;
        now += 10.0;
        nodes[i].position = &positions[i];
        BenchNode* node = &nodes[i];
        table.insertItem(node, aiAddressHash(node->position), 0);
    }
    size_t next = 0;
    for (auto _ : state) {
        const void* position = &positions[(next++ * 7919u) % count];
        benchmark::DoNotOptimize(table.getFirstItemWithPrimaryHashValue(
            aiAddressHash(position),
            [position](const BenchNode& node) { return node.position == position; }));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NodeLookupByAddress)->Arg(400)->Arg(4000);

}  // namespace
