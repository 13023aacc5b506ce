#include "ai/order_tuple.h"

#include <cstring>

#include "ai/ai_hash.h"

void AIOrderTuple::hashPair(uint32_t& primary, uint32_t& secondary) const {
    uint8_t bytes[sizeof(keys)];
    std::memcpy(bytes, keys.data(), sizeof(keys));
    aiHashPair(bytes, sizeof(bytes), primary, secondary);
}
