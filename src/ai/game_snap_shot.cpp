/*
 * Builds, copies and canonicalises the pile arrays behind every solver position. AIPositionLayout
 * records where each slot comes from: single piles first, then groups, each group's offset being
 * the pile count reached before it. A base position takes pooled piles and a tuple of order keys,
 * fills them from the game and sorts each group. A search position instead interns copies of the
 * base piles and tuple, so equal piles share one object. After a move, replacePile swaps the
 * changed piles and canonicalizeOrder re-sorts only the affected groups, reusing interned keys;
 * hash and equals can then work on pile addresses alone.
 */
#include "ai/game_snap_shot.h"

#include <cstring>
#include <span>

#include "ai/ai_hash.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/pointer_hash_cache.h"
#include "ai/snap_shot_pile.h"
#include "ai/solver_store.h"
#include "foundation/log.h"
#include "model/game_instance.h"
#include "model/pile.h"
#include "model/player.h"

namespace {

// The game pile standing at `index` of a source, or none.
const CMNPile* gamePile(const CMNPlayer& player, AIPileSource source, uint8_t index) {
    // An index past the list's end gives null, which encode turns into an empty pile; a game with
    // fewer piles than the layout thus leaves the extra slots empty.
    auto at = [index](const std::vector<std::unique_ptr<CMNPile>>& list) -> const CMNPile* {
        return index < list.size() ? list[index].get() : nullptr;
    };
    switch (source) {
        case AIPileSource::eStock:
            return player.stock.get();
        case AIPileSource::eWaste:
            return player.waste.get();
        case AIPileSource::eThirteenPile:
            return player.thirteenPile.get();
        case AIPileSource::eColumns:
            return at(player.columns);
        case AIPileSource::eFreeCells:
            return at(player.freeCells);
        case AIPileSource::eFoundations:
            // Shared lists are reached through the player's game, so a player with no game leaves
            // these slots empty too.
            return player.game != nullptr ? at(player.game->foundations) : nullptr;
        case AIPileSource::eMiddlePiles:
            return player.game != nullptr ? at(player.game->middlePiles) : nullptr;
    }
    // Reached only for a source value outside the enumerators.
    return nullptr;
}

void encode(const CMNPile* from, AISnapShotPile& to) {
    // The game pile writes its cards into the slot's own buffer, limited to the pile's capacity,
    // and the count it returns becomes the length.
    to.length = from != nullptr ? static_cast<uint8_t>(from->encodeCards(
                                      std::span<uint8_t>(to.cards.get(), to.capacity())))
                                : 0;
}

}  // namespace

void AIPositionLayout::addSingle(uint8_t type, AIPileSource source) {
    // A single's slot is its index s, so every single must be added before any group, whose offset
    // is taken from pileCount; the array holds kMaxSingles of them.
    singles[singleCount++] = Single{type, source};
    ++pileCount;
}

void AIPositionLayout::addGroup(uint8_t type, uint8_t count, uint8_t key, AIPileSource source) {
    // Example: 2 players with 4 foundations each, 8 columns and 4 free cells give offsets 0, 8 and
    // 16 with counts 8, 8 and 4, and pileCount 20.
    groups[groupCount++] = Group{type, pileCount, count, key, source};
    pileCount = static_cast<uint8_t>(pileCount + count);
}

// Returns the first group of that type, or null when none has it.
const AIPositionLayout::Group* AIPositionLayout::groupOfType(int32_t type) const {
    for (uint8_t g = 0; g < groupCount; ++g) {
        if (groups[g].type == type) {
            return &groups[g];
        }
    }
    return nullptr;
}

const AIPositionLayout::Group& AIPositionLayout::groupOfKey(uint8_t k) const {
    for (uint8_t g = 0; g < groupCount; ++g) {
        if (groups[g].key == k) {
            return groups[g];
        }
    }
    // A place that no group holds falls back to the first group.
    return groups[0];
}

AIGameSnapShotFrame::AIGameSnapShotFrame(const AIPositionLayout& layout)
    : layout_(&layout), piles_(new AISnapShotPile*[layout.pileCount]()) {}

AIOrderTuple* AIGameSnapShotFrame::takePiles(AISolverStore& store) {
    AIOrderTuple* tuple = store.takeOrderTuple();
    for (uint8_t s = 0; s < layout_->singleCount; ++s) {
        piles_[s] = store.takePile(layout_->singles[s].type);
    }
    for (uint8_t g = 0; g < layout_->groupCount; ++g) {
        const auto& group = layout_->groups[g];
        for (uint8_t i = 0; i < group.count; ++i) {
            piles_[group.offset + i] = store.takePile(group.type);
        }
        tuple->keys[group.key] = store.takeOrderKey(group.count);
    }
    return tuple;
}

void AIGameSnapShotFrame::releasePiles(AIOrderTuple*& tuple, AISolverStore& store) {
    // Each slot is nulled after its release and the tuple is taken by reference, so the caller's
    // pointer is cleared and a second call releases nothing twice.
    for (uint8_t slot = 0; slot < layout_->pileCount; ++slot) {
        if (piles_[slot] != nullptr) {
            store.releasePile(piles_[slot]);
            piles_[slot] = nullptr;
        }
    }
    if (tuple == nullptr) {
        return;
    }
    for (AIOrderKey*& key : tuple->keys) {
        if (key != nullptr) {
            store.releaseOrderKey(key);
            key = nullptr;
        }
    }
    store.releaseOrderTuple(tuple);
    tuple = nullptr;
}

void AIGameSnapShotFrame::buildFromGame(const CMNPlayer& player, AIOrderTuple& tuple) {
    for (uint8_t s = 0; s < layout_->singleCount; ++s) {
        // A single always reads index 0 of its source.
        encode(gamePile(player, layout_->singles[s].source, 0), *piles_[s]);
    }
    for (uint8_t g = 0; g < layout_->groupCount; ++g) {
        const auto& group = layout_->groups[g];
        AIOrderKey& key = *tuple.keys[group.key];
        // The key is reset before sorting so that afterwards byte i is the game index of the pile
        // now at sorted position i, which getPile and replacePile read.
        key.setIdentity();
        for (uint8_t i = 0; i < group.count; ++i) {
            encode(gamePile(player, group.source, i), *piles_[group.offset + i]);
        }
        sortGroup(&piles_[group.offset], key);
    }
}

void AIGameSnapShotFrame::internPiles(const AIGameSnapShotFrame& base, AISolverStore& store) {
    for (uint8_t slot = 0; slot < layout_->pileCount; ++slot) {
        // Each slot gets a pooled copy of the base pile of the same type, interned before it is
        // stored.
        AISnapShotPile* pile = store.takePile(base.piles_[slot]->type);
        pile->copyFrom(*base.piles_[slot]);
        store.internPile(pile);
        piles_[slot] = pile;
    }
}

void AIGameSnapShotFrame::internOrder(AIOrderTuple*& out, const AIOrderTuple& base,
                                      AISolverStore& store) {
    AIOrderTuple* tuple = store.takeOrderTuple();
    for (uint8_t g = 0; g < layout_->groupCount; ++g) {
        const auto& group = layout_->groups[g];
        AIOrderKey* key = store.takeOrderKey(group.count);
        key->assign(*base.keys[group.key]);
        store.internOrderKey(key);
        tuple->keys[group.key] = key;
    }
    store.internOrderTuple(tuple);
    out = tuple;
}

AIOrderTuple* AIGameSnapShotFrame::canonicalizeOrder(AIOrderTuple* parent, AISolverStore& store,
                                                     int32_t sourceType, int32_t targetType,
                                                     bool* moved, const uint8_t* replaced) {
    // A group the move left in order keeps the parent's interned key, which interning an equal
    // copy would return; a tuple of the parent's keys is the parent's tuple.
    AIOrderKey* keys[AIOrderTuple::kMaxKeys];
    bool changed = false;
    for (uint8_t k = 0; k < layout_->groupCount; ++k) {
        keys[k] = parent->keys[k];
        const auto& group = layout_->groupOfKey(k);
        // Only a group of the source or target pile type can have had a pile replaced by the move.
        if (group.type != sourceType && group.type != targetType) {
            continue;  // sorting would leave the piles and the parent's interned key as they are
        }
        // A slot outside the group counts as in order, so passing pileCount for an unused slot
        // lets a group with one replaced pile take this shortcut.
        if (replaced != nullptr && inOrderAround(group, replaced[0]) &&
            inOrderAround(group, replaced[1])) {
            continue;  // the sort would move nothing
        }
        uint8_t order[kAIMaxOrderKeyLength];
        const AIOrderKey& parentKey = *parent->keys[k];
        // Sorting works on a copy of the parent's bytes so the parent's interned key is never
        // changed; a false return means no pile moved and the parent's key stands.
        std::memcpy(order, parentKey.bytes(), parentKey.length());
        if (!sortGroup(&piles_[group.offset], order, parentKey.length())) {
            continue;
        }
        if (moved != nullptr) {
            *moved = true;
        }
        // Keys and tuples already interned (most are) are found without taking one.
        AIOrderKey* key = store.internOrderBytes(order, parentKey.length());
        keys[k] = key;
        // Interning returns the one stored key for equal bytes, so a sort that ends in the
        // parent's order leaves changed false.
        changed = changed || key != parent->keys[k];
    }
    if (!changed) {
        return parent;
    }
    // The stack tuple only serves as the lookup model; copying the parent's keys first keeps any
    // place beyond groupCount as the parent had it.
    AIOrderTuple tuple;
    tuple.keys = parent->keys;
    for (uint8_t k = 0; k < layout_->groupCount; ++k) {
        tuple.keys[k] = keys[k];
    }
    return store.internTupleOf(tuple);
}

bool AIGameSnapShotFrame::pileInOrder(const AIPositionLayout::Group& group, uint8_t slot) const {
    AISnapShotPile* const pile = piles_[slot];
    // Canonical order is non-increasing: a pile is out of order when the pile before it is less
    // than it, or when it is less than the pile after it.
    if (slot > group.offset && piles_[slot - 1]->lessThan(*pile)) {
        return false;
    }
    // The last slot of the group has no right neighbour to compare with.
    return slot + 1 >= group.offset + group.count || !pile->lessThan(*piles_[slot + 1]);
}

uint8_t AIGameSnapShotFrame::replacePile(const AISnapShotPile* old, AISnapShotPile* replacement,
                                         const AIOrderTuple& tuple, uint8_t skip) {
    uint8_t slot;
    return replacePile(old, replacement, tuple, skip, slot);
}

uint8_t AIGameSnapShotFrame::replacePile(const AISnapShotPile* old, AISnapShotPile* replacement,
                                         const AIOrderTuple& tuple, uint8_t skip, uint8_t& slot) {
    for (uint8_t s = 0; s < layout_->singleCount; ++s) {
        if (piles_[s] == old) {
            piles_[s] = replacement;
            slot = s;
            return 0;
        }
    }
    // Set before the group search so that every later return, including a pile type held by no
    // group, reports no slot.
    slot = layout_->pileCount;
    const auto* group = layout_->groupOfType(old->type);
    if (group == nullptr) {
        return 0;
    }
    const AIOrderKey& key = *tuple.keys[group->key];
    for (uint8_t i = 0; i < group->count; ++i) {
        // Equal interned piles share an address and can stand in two positions of a group; skip
        // lets a caller pass over the game index it already replaced.
        if (piles_[group->offset + i] == old && key.at(i) != skip) {
            piles_[group->offset + i] = replacement;
            slot = static_cast<uint8_t>(group->offset + i);
            return key.at(i);
        }
    }
    return 0;
}

void AIGameSnapShotFrame::sortAfterPendingMove(AIOrderTuple& tuple) {
    for (uint8_t g = 0; g < layout_->groupCount; ++g) {
        const auto& group = layout_->groups[g];
        // The base position's keys are sorted in place from their current order, not from the
        // identity.
        sortGroup(&piles_[group.offset], *tuple.keys[group.key]);
    }
}

AISnapShotPile* AIGameSnapShotFrame::getPile(int32_t type, uint8_t gameIndex,
                                             const AIOrderTuple& tuple) const {
    for (uint8_t s = 0; s < layout_->singleCount; ++s) {
        if (layout_->singles[s].type == type) {
            return piles_[s];
        }
    }
    const auto* group = layout_->groupOfType(type);
    if (group == nullptr) {
        return nullptr;
    }
    // indexOf maps the game index to its sorted position, which the group's offset turns into a
    // slot.
    return piles_[group->offset + tuple.keys[group->key]->indexOf(gameIndex)];
}

void AIGameSnapShotFrame::copySharedPile(const AIGameSnapShotFrame& other,
                                         const AIOrderTuple& otherTuple, AIOrderTuple& tuple) {
    for (uint8_t g = 0; g < layout_->groupCount; ++g) {
        const auto& group = layout_->groups[g];
        // Only foundation and middle-pile groups are common to every seat, so only they are copied
        // across.
        if (!group.shared()) {
            continue;
        }
        for (uint8_t i = 0; i < group.count; ++i) {
            piles_[group.offset + i]->copyFrom(*other.piles_[group.offset + i]);
        }
        tuple.keys[group.key]->assign(*otherTuple.keys[group.key]);
    }
}

void AIGameSnapShotFrame::hash(uint32_t& primary, uint32_t& secondary) const {
    // Hashing addresses is sound because interned piles with equal cards are the same object.
    aiPositionHashPair(reinterpret_cast<const void* const*>(piles_.get()), layout_->pileCount,
                       primary, secondary);
}

void AIGameSnapShotFrame::copy(const AIGameSnapShotFrame& other) {
    // Only pointers are copied; the piles stay shared, since a position owns none of its piles.
    std::memcpy(piles_.get(), other.piles_.get(), sizeof(AISnapShotPile*) * layout_->pileCount);
}

bool AIGameSnapShotFrame::equals(const AIGameSnapShotFrame& other) const {
    // Equal addresses imply equal positions only when both positions hold interned piles.
    return layout_->pileCount == other.layout_->pileCount &&
           std::memcmp(piles_.get(), other.piles_.get(),
                       sizeof(AISnapShotPile*) * layout_->pileCount) == 0;
}
