// Pools of the solver's small search objects (piles, positions, order keys, order tuples, run
// counters, nodes). A pool hands out its idle objects last in, first out and creates a batch
// when it runs dry; objects come back when an interning table lets go of them and are freed
// only when the solver is reset. Used by the solver thread alone, or by the thread that starts
// or stops a game while the solver thread is idle; no lock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ai/order_key.h"
#include "ai/snap_shot_pile.h"
#include "model/game_types.h"

template <typename T>
class AIObjectPool {
public:
    AIObjectPool() = default;
    AIObjectPool(const AIObjectPool&) = delete;
    AIObjectPool& operator=(const AIObjectPool&) = delete;
    ~AIObjectPool() { freeAll(); }

    // Creates `count` objects with make() and puts them on the stack.
    template <typename Make>
    void refill(uint32_t count, Make&& make) {
        idle_.reserve(idle_.size() + count);
        for (uint32_t i = 0; i < count; ++i) {
            idle_.push_back(make());
            ++objectsCreated_;
        }
    }
    void refill(uint32_t count) {
        refill(count, [] { return new T(); });
    }

    // The object released or created last; a batch of `batch` objects is made first when the
    // pool is empty. The caller prepares the object for its use.
    template <typename Make>
    T* take(uint32_t batch, Make&& make) {
        if (idle_.empty()) {
            refill(batch < 1 ? 1 : batch, make);
        }
        T* object = idle_.back();
        idle_.pop_back();
        // Idle objects have long gone cold: the one after next is fetched now, so that the
        // next one is at hand when taken and its own arrays can be fetched ahead (next()).
        if (idle_.size() >= 2) {
            __builtin_prefetch(idle_[idle_.size() - 2], 1);
        }
        return object;
    }
    T* take(uint32_t batch) {
        return take(batch, [] { return new T(); });
    }

    void release(T* object) { idle_.push_back(object); }
    // The object the next take hands out, or null when a batch would be made.
    T* next() const { return idle_.empty() ? nullptr : idle_.back(); }

    // Frees every idle object, counting objectsCreated down for each.
    void freeAll() {
        for (T* object : idle_) {
            delete object;
            --objectsCreated_;
        }
        idle_.clear();
    }

    size_t idleCount() const { return idle_.size(); }
    // Objects this pool has created and not yet freed, idle or handed out.
    int32_t objectsCreated() const { return objectsCreated_; }
    void resetCreatedCount() { objectsCreated_ = 0; }

private:
    std::vector<T*> idle_;  // the top of the stack is the back
    int32_t objectsCreated_ = 0;
};

// Objects made per refill of a pool.
inline constexpr uint32_t kAIPoolBatch = 200;
inline constexpr uint32_t kAISnapShotPoolBatch = 100;

// One pile pool per pile type 0 to 11. A pile is handed out empty (its card bytes stay as
// they were) and goes back to the pool of its own type.
class AIPilePools {
public:
    AISnapShotPile* take(int32_t type);
    void release(AISnapShotPile* pile);
    // Creates `count` piles of a type ahead of need.
    void refill(int32_t type, uint32_t count);
    void freeAll();
    void resetCreatedCount();

    AIObjectPool<AISnapShotPile>& pool(int32_t type) { return pools_[type]; }

private:
    std::array<AIObjectPool<AISnapShotPile>, kPileTypeCount> pools_;
};

// One order-key pool per key length 0 to 16. A key is handed out holding the identity order
// and goes back to the pool of its own length.
class AIOrderKeyPools {
public:
    AIOrderKey* take(uint8_t length);
    void release(AIOrderKey* key);
    void refill(uint8_t length, uint32_t count);
    void freeAll();
    void resetCreatedCount();

    AIObjectPool<AIOrderKey>& pool(uint8_t length) { return pools_[length]; }

private:
    std::array<AIObjectPool<AIOrderKey>, kAIMaxOrderKeyLength + 1> pools_;
};
