/*
 * Hashes which key objects the tuple holds, not the bytes inside them.
 */
#include "ai/order_tuple.h"

#include "ai/ai_hash.h"

void AIOrderTuple::hashPair(uint32_t& primary, uint32_t& secondary) const {
    aiPointerHashPair(reinterpret_cast<const void* const*>(keys.data()), keys.size(), primary,
                      secondary);
}
