/*
 * Recycles the solver's compact piles and order keys: one pool per pile type and one per order-key
 * length, each indexed directly by that value. take hands out an object from its pool, passing
 * kAIPoolBatch and a factory that builds a new one of that type or length, and resets it before
 * use; release hands it back. A type or length with no pool is logged: take then returns null and
 * release deletes the object. freeAll and resetCreatedCount apply to every pool.
 */
#include "ai/object_pool.h"

#include "foundation/log.h"

AISnapShotPile* AIPilePools::take(int32_t type) {
    // The type indexes pools_, so values outside 0 to kPileTypeCount - 1 have no pool.
    if (type < 0 || type >= kPileTypeCount) {
        gLog.log(1, u"AIPilePools::take--> no pool for pile type %d", type);
        return nullptr;
    }
    AISnapShotPile* pile = pools_[type].take(
        kAIPoolBatch, [type] { return new AISnapShotPile(static_cast<uint8_t>(type)); });
    // A recycled pile may still hold its last use's cards; length 0 makes it empty.
    pile->length = 0;
    return pile;
}

void AIPilePools::release(AISnapShotPile* pile) {
    // The pile's type is stored unsigned, so only the upper bound needs checking.
    if (pile->type >= kPileTypeCount) {
        gLog.log(1, u"AIPilePools::release--> no pool for pile type %d", pile->type);
        delete pile;
        return;
    }
    // Piles wait in the pool empty as well as being emptied when taken.
    pile->length = 0;
    pools_[pile->type].release(pile);
}

void AIPilePools::refill(int32_t type, uint32_t count) {
    if (type < 0 || type >= kPileTypeCount) {
        // Unlike take, refill ignores a type with no pool without logging.
        return;
    }
    pools_[type].refill(count, [type] { return new AISnapShotPile(static_cast<uint8_t>(type)); });
}

void AIPilePools::freeAll() {
    for (auto& pool : pools_) {
        pool.freeAll();
    }
}

void AIPilePools::resetCreatedCount() {
    for (auto& pool : pools_) {
        pool.resetCreatedCount();
    }
}

AIOrderKey* AIOrderKeyPools::take(uint8_t length) {
    // Every length from 0 up to kAIMaxOrderKeyLength has its own pool.
    if (length > kAIMaxOrderKeyLength) {
        gLog.log(1, u"AIOrderKeyPools::take--> no pool for key length %d", length);
        return nullptr;
    }
    AIOrderKey* key =
        pools_[length].take(kAIPoolBatch, [length] { return new AIOrderKey(length); });
    // A recycled key is set back to the identity order so it carries nothing from its last use.
    key->setIdentity();
    return key;
}

void AIOrderKeyPools::release(AIOrderKey* key) {
    if (key->length() > kAIMaxOrderKeyLength) {
        gLog.log(1, u"AIOrderKeyPools::release--> no pool for key length %d", key->length());
        delete key;
        return;
    }
    pools_[key->length()].release(key);
}

void AIOrderKeyPools::refill(uint8_t length, uint32_t count) {
    if (length > kAIMaxOrderKeyLength) {
        return;
    }
    pools_[length].refill(count, [length] { return new AIOrderKey(length); });
}

void AIOrderKeyPools::freeAll() {
    for (auto& pool : pools_) {
        pool.freeAll();
    }
}

void AIOrderKeyPools::resetCreatedCount() {
    for (auto& pool : pools_) {
        pool.resetCreatedCount();
    }
}
