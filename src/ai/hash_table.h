// WFHashTable interns values: it keeps exactly one stored object per distinct value, filed
// under a pair of 32-bit hashes and confirmed by value equality, so that equal values are one
// pointer. The table owns what it stores and hands every value it lets go of back to its owner
// through a release callback (the solver's pools). Chains hold recently used items first; a
// chain longer than five grows the table to the next prime, at most once per 10 s of the
// program clock (gCurrentTime) and never beyond 6521 buckets.
//
// No lock: a solver's tables are used by the solver thread, and set up and torn down by the
// thread that starts or stops a game while the solver thread is idle.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ai/ai_trace.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"

// How a table compares and destroys its values: by the value's own equals, and with delete
// when no release callback is set.
template <typename Value>
struct WFHashTraits {
    static bool equals(const Value& offered, const Value& stored) { return offered.equals(stored); }
    static void destroy(Value* value) { delete value; }
};

// For values without an equality of their own: equal hash pairs match, whatever the contents.
template <typename Value>
struct WFHashMatchByHashPair {
    static bool equals(const Value&, const Value&) { return true; }
    static void destroy(Value* value) { delete value; }
};

template <typename Value>
struct WFHashEntry {
    uint32_t primaryHash = 0;
    uint32_t secondaryHash = 0;
    Value* value = nullptr;  // owned by the table; null while the entry is free
    double timeStamp = 0.0;  // gCurrentTime when stored or last found; 0 when never stamped
    WFHashEntry* prev = nullptr;
    WFHashEntry* next = nullptr;  // also links the free list
};

// The tables' profiler sites: every table's inserts and interning look-ups count under one
// name, the look-ups by primary hash under another.
inline WFTraceSite gWFHashInsertSite{u"WFHashTable::insertItem"};
inline WFTraceSite gWFHashLookupSite{u"WFHashTable::getFirstItemWithPrimaryHashValue"};

template <typename Value, typename Owner, typename Traits = WFHashTraits<Value>>
class WFHashTable {
public:
    using Entry = WFHashEntry<Value>;
    using ReleaseCallback = void (Owner::*)(Value*);

    // Chains longer than this grow the table.
    static constexpr uint32_t kMaxChainLength = 5;
    // Seconds of the program clock between two rehashes; also the age at which an item expires
    // in expiry mode.
    static constexpr double kRehashSeconds = 10.0;
    static constexpr double kExpirySeconds = 10.0;
    // A table never grows to this many buckets or more.
    static constexpr uint32_t kBucketLimit = 7000;

    // A null callback means released values are destroyed instead.
    WFHashTable(Owner* owner, ReleaseCallback releaseCallback)
        : owner_(owner), releaseCallback_(releaseCallback) {}
    WFHashTable(const WFHashTable&) = delete;
    WFHashTable& operator=(const WFHashTable&) = delete;
    ~WFHashTable() {
        if (buckets_) {
            destroy();
        }
        freeBlocks();
    }

    // Prepares WFNextPrime(minimumBuckets) buckets and half as many spare entries. Must run
    // before any insert or look-up; a second call keeps the buckets.
    void init(uint32_t minimumBuckets) {
        if (!buckets_) {
            itemCount_ = 0;
            allocatedEntries_ = 0;
            bucketCount_ = WFNextPrime(minimumBuckets);
            buckets_ = std::make_unique<Chain[]>(bucketCount_);
            refillCount_ = static_cast<uint32_t>(bucketCount_ * 0.5);
            allocateEntries(refillCount_);
        }
        useExpiry_ = false;
    }

    // Interns a value. On return `item` designates the stored object: either the offered one,
    // which the table now owns, or an equal one already stored, in which case the offered
    // object has been released. Either way the item moves to the front of its chain.
    void insertItem(Value*& item, uint32_t primary, uint32_t secondary, bool noStamp = false) {
        if (!buckets_) {
            // Without init there is no bucket count to divide by; the caller keeps the object.
            gLog.log(1, u"WFHashTable::insertItem--> table not initialised");
            return;
        }
        insert(item, primary, secondary, noStamp, false);
    }
    // The same, counted for the profiler through `record`, the thread's record of
    // gWFHashInsertSite found beforehand (see AIHotPathRecord), as the solver's many calls are.
    QV_SAMPLED_INLINE void insertItem(Value*& item, uint32_t primary, uint32_t secondary,
                                      AIHotPathRecord& record) {
        if constexpr (!kAIHotPathSamplesBuilt) {
            insertItem(item, primary, secondary);
        } else {
            if (!buckets_) {
                gLog.log(1, u"WFHashTable::insertItem--> table not initialised");
                return;
            }
            AIHotPathSample sample(record);
            insertUnsampled(item, primary, secondary, false, false, &record);
        }
    }

    // The stored value matching an object not yet made: the entry with this hash pair whose
    // value satisfies `matches` (the value equality of insertItem against the object's
    // contents). A value found is stamped and moved to the front of its chain, as insertItem
    // does with a match; null when none matches, and the caller then makes the object and
    // inserts it. Lets a caller skip taking and filling an object that is already stored.
    template <typename Matches>
    Value* findItem(uint32_t primary, uint32_t secondary, Matches&& matches) {
        if (!buckets_) {
            return nullptr;
        }
        AIHotPathSample sample(gWFHashInsertSite);
        return stampFirst(primary, [&](const Entry& entry) {
            return entry.secondaryHash == secondary && matches(*entry.value);
        });
    }
    // The same, counted through `record` (the thread's record of gWFHashInsertSite).
    template <typename Matches>
    QV_SAMPLED_INLINE Value* findItem(uint32_t primary, uint32_t secondary, Matches&& matches,
                                      AIHotPathRecord& record) {
        if constexpr (!kAIHotPathSamplesBuilt) {
            return findItem(primary, secondary, matches);
        } else {
            if (!buckets_) {
                return nullptr;
            }
            AIHotPathSample sample(record);
            return stampFirst(primary, [&](const Entry& entry) {
                return entry.secondaryHash == secondary && matches(*entry.value);
            });
        }
    }

    // The value of the first entry, from the front of its chain, whose primary hash is
    // `primary` (the secondary is not compared), or null. The entry is stamped and moved to the
    // front of its chain.
    Value* getFirstItemWithPrimaryHashValue(uint32_t primary) {
        return findFirst(primary, [](const Value&) { return true; });
    }

    // The same, but only an entry whose value also satisfies `matches` is taken. Tables filed
    // by the low 32 bits of an address use this to compare the address itself.
    template <typename Matches>
    Value* getFirstItemWithPrimaryHashValue(uint32_t primary, Matches&& matches) {
        return findFirst(primary, matches);
    }
    // The same, counted through `record` (the thread's record of gWFHashLookupSite).
    template <typename Matches>
    QV_SAMPLED_INLINE Value* getFirstItemWithPrimaryHashValue(uint32_t primary, Matches&& matches,
                                                              AIHotPathRecord& record) {
        if constexpr (!kAIHotPathSamplesBuilt) {
            return findFirst(primary, matches);
        } else {
            if (!buckets_) {
                return nullptr;
            }
            AIHotPathSample sample(record);
            return stampFirst(primary, [&](const Entry& entry) { return matches(*entry.value); });
        }
    }

    // Grows the table to WFNextPrime(2 x buckets) and re-files every item, keeping the order
    // of the items of each old chain. Does nothing within 10 s of the previous rehash.
    void rehash() {
        const double now = gCurrentTime.load(std::memory_order_relaxed);
        if (now - lastRehashTime_ < kRehashSeconds) {
            return;
        }
        static WFTraceSite sampleSite(u"WFHashTable::rehash");
        AIHotPathSample sample(sampleSite);
        lastRehashTime_ = now;
        const uint32_t oldCount = bucketCount_;
        const uint32_t newCount = WFNextPrime(2 * oldCount);
        if (oldCount < newCount && newCount < kBucketLimit) {
            std::unique_ptr<Chain[]> old = std::move(buckets_);
            buckets_ = std::make_unique<Chain[]>(newCount);
            bucketCount_ = newCount;
            refillCount_ = static_cast<uint32_t>(newCount * 0.5);
            for (uint32_t i = 0; i < oldCount; ++i) {
                Chain& chain = old[i];
                // From the back, each re-filed at the front: items of one old chain keep their
                // relative order.
                for (Entry* entry = chain.tail; entry != nullptr; entry = entry->prev) {
                    if (useExpiry_ && now - entry->timeStamp > kExpirySeconds) {
                        releaseValue(entry->value);
                        entry->value = nullptr;
                        --itemCount_;
                        continue;
                    }
                    Value* value = entry->value;
                    insert(value, entry->primaryHash, entry->secondaryHash, true, true);
                }
                Entry* entry = chain.head;
                while (entry != nullptr) {
                    Entry* next = entry->next;
                    entry->value = nullptr;
                    pushFree(entry);
                    entry = next;
                }
                chain = Chain{};
            }
        } else if (useExpiry_) {
            for (uint32_t i = 0; i < bucketCount_; ++i) {
                Chain& chain = buckets_[i];
                for (Entry* entry = chain.head; entry != nullptr;) {
                    Entry* next = entry->next;
                    if (now - entry->timeStamp > kExpirySeconds) {
                        drop(chain, entry);
                    }
                    entry = next;
                }
            }
        }
    }

    // Releases every item; the buckets, the entry records and the rehash time stay.
    void clear() {
        if (!buckets_) {
            return;
        }
        for (uint32_t i = 0; i < bucketCount_; ++i) {
            Chain& chain = buckets_[i];
            while (chain.head != nullptr) {
                Entry* entry = chain.head;
                --itemCount_;
                unlink(chain, entry);
                releaseValue(entry->value);
                entry->value = nullptr;
                pushFree(entry);
            }
        }
    }

    // Clears, frees every entry record and the buckets, and forgets the release callback. The
    // table needs init again before further use.
    void destroy() {
        if (!buckets_) {
            return;
        }
        clear();
        freeBlocks();
        buckets_.reset();
        releaseCallback_ = nullptr;
    }

    // Expiry mode drops items older than 10 s wherever an insert, a look-up or a rehash passes
    // them. The game never turns it on.
    void setUseExpiry(bool on) { useExpiry_ = on; }
    bool useExpiry() const { return useExpiry_; }

    uint32_t itemCount() const { return itemCount_; }
    uint32_t allocatedEntries() const { return allocatedEntries_; }
    uint32_t freeEntryCount() const { return freeCount_; }
    uint32_t refillCount() const { return refillCount_; }
    uint32_t bucketCount() const { return bucketCount_; }
    double lastRehashTime() const { return lastRehashTime_; }
    uint32_t chainLength(uint32_t bucket) const { return buckets_[bucket].length; }
    // Calls f(entry) for the entries of one chain, front first.
    template <typename F>
    void forEachInChain(uint32_t bucket, F&& f) const {
        for (const Entry* entry = buckets_[bucket].head; entry != nullptr; entry = entry->next) {
            f(*entry);
        }
    }

private:
    struct Chain {
        Entry* head = nullptr;
        Entry* tail = nullptr;
        uint32_t length = 0;
    };

    void releaseValue(Value* value) {
        if (releaseCallback_ != nullptr) {
            (owner_->*releaseCallback_)(value);
        } else if (value != nullptr) {
            Traits::destroy(value);
        }
    }

    // `refile` marks the re-filing of a growing rehash: the item is already counted.
    void insert(Value*& item, uint32_t primary, uint32_t secondary, bool noStamp, bool refile) {
        AIHotPathSample sample(gWFHashInsertSite);
        insertUnsampled(item, primary, secondary, noStamp, refile);
    }
    // `record`: the caller's sample counted through it (see AIHotPathRecord), or null.
    [[gnu::always_inline]] void insertUnsampled(Value*& item, uint32_t primary, uint32_t secondary,
                                                bool noStamp, bool refile,
                                                AIHotPathRecord* record = nullptr) {
        const double now = gCurrentTime.load(std::memory_order_relaxed);
        Chain& chain = buckets_[primary % bucketCount_];
        for (Entry* entry = chain.head; entry != nullptr;) {
            Entry* next = entry->next;
            if (entry->primaryHash == primary && entry->secondaryHash == secondary &&
                Traits::equals(*item, *entry->value)) {
                unlink(chain, entry);
                // An object offered twice stays stored: releasing it would free a live item.
                if (item != entry->value) {
                    releaseValue(item);
                }
                item = entry->value;
                if (!noStamp) {
                    entry->timeStamp = now;
                }
                pushFront(chain, entry);
                return;
            }
            // Re-filing passes items already re-filed, which carry time stamp 0: they are live,
            // and only a growing rehash's own age test may drop an item.
            if (useExpiry_ && !refile && now - entry->timeStamp > kExpirySeconds) {
                drop(chain, entry);
            }
            entry = next;
        }
        Entry* entry = allocEntry();
        entry->primaryHash = primary;
        entry->secondaryHash = secondary;
        entry->value = item;
        if (!noStamp) {
            entry->timeStamp = now;
        }
        if (!refile) {
            ++itemCount_;
        }
        pushFront(chain, entry);
        if (chain.length > kMaxChainLength && !noStamp) {
            // The rehash's inserts count on the site's own path: the calls a record holds
            // back go first.
            if (record != nullptr) {
                record->flush();
            }
            rehash();
            if (record != nullptr) {
                record->refresh();
            }
        }
    }

    template <typename Matches>
    Value* findFirst(uint32_t primary, const Matches& matches) {
        if (!buckets_) {
            return nullptr;
        }
        AIHotPathSample sample(gWFHashLookupSite);
        return stampFirst(primary, [&](const Entry& entry) { return matches(*entry.value); });
    }

    // The first entry from the front of the primary hash's chain that `accept` takes: stamped,
    // moved to the front, its value returned; expired entries met on the way are dropped.
    template <typename Accept>
    Value* stampFirst(uint32_t primary, const Accept& accept) {
        const double now = gCurrentTime.load(std::memory_order_relaxed);
        Chain& chain = buckets_[primary % bucketCount_];
        for (Entry* entry = chain.head; entry != nullptr;) {
            Entry* next = entry->next;
            if (entry->primaryHash == primary && accept(*entry)) {
                unlink(chain, entry);
                entry->timeStamp = now;
                pushFront(chain, entry);
                return entry->value;
            }
            if (useExpiry_ && now - entry->timeStamp > kExpirySeconds) {
                drop(chain, entry);
            }
            entry = next;
        }
        return nullptr;
    }

    // An expired item: unlinked, released, its record freed.
    void drop(Chain& chain, Entry* entry) {
        unlink(chain, entry);
        releaseValue(entry->value);
        entry->value = nullptr;
        pushFree(entry);
        --itemCount_;
    }

    Entry* allocEntry() {
        if (freeHead_ == nullptr && refillCount_ != 0) {
            allocateEntries(refillCount_);
        }
        Entry* entry = freeHead_;
        freeHead_ = entry->next;
        // The records come back scattered over the blocks; the next one is fetched while the
        // search works on, instead of stalling the next insert.
        if (freeHead_ != nullptr) {
            __builtin_prefetch(freeHead_, 1);
        }
        --freeCount_;
        entry->value = nullptr;
        entry->timeStamp = 0.0;
        entry->prev = entry->next = nullptr;
        return entry;
    }

    // Records come in blocks; each record is counted and put on the free list.
    void allocateEntries(uint32_t count) {
        if (count == 0) {
            return;
        }
        blocks_.push_back(std::make_unique<Entry[]>(count));
        Entry* block = blocks_.back().get();
        for (uint32_t i = 0; i < count; ++i) {
            ++allocatedEntries_;
            pushFree(&block[i]);
        }
    }

    // Every record is on the free list when this runs (after clear, or with no buckets).
    void freeBlocks() {
        allocatedEntries_ -= freeCount_;
        freeCount_ = 0;
        freeHead_ = nullptr;
        blocks_.clear();
    }

    void pushFree(Entry* entry) {
        entry->prev = nullptr;
        entry->next = freeHead_;
        freeHead_ = entry;
        ++freeCount_;
    }

    static void pushFront(Chain& chain, Entry* entry) {
        entry->prev = nullptr;
        entry->next = chain.head;
        if (chain.head != nullptr) {
            chain.head->prev = entry;
        } else {
            chain.tail = entry;
        }
        chain.head = entry;
        ++chain.length;
    }

    static void unlink(Chain& chain, Entry* entry) {
        if (entry->prev != nullptr) {
            entry->prev->next = entry->next;
        } else {
            chain.head = entry->next;
        }
        if (entry->next != nullptr) {
            entry->next->prev = entry->prev;
        } else {
            chain.tail = entry->prev;
        }
        entry->prev = entry->next = nullptr;
        --chain.length;
    }

    bool useExpiry_ = false;
    double lastRehashTime_ = 0.0;  // gCurrentTime seconds; survives clear and destroy
    uint32_t itemCount_ = 0;
    uint32_t allocatedEntries_ = 0;
    uint32_t refillCount_ = 0;
    uint32_t bucketCount_ = 0;
    std::unique_ptr<Chain[]> buckets_;
    Entry* freeHead_ = nullptr;  // last in, first out
    uint32_t freeCount_ = 0;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    Owner* owner_;
    ReleaseCallback releaseCallback_;
};
