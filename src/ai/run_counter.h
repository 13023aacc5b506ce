// The run counter of a search node: one byte. Golf reads it as the count of consecutive
// discard plays; Ruvod Adad packs the middle-pile slot of the current run in bits 0-1 and the
// run's length in bits 2-7. Counters are interned under the hash pair (value, value).
#pragma once

#include <algorithm>
#include <cstdint>

class AIRunCounter {
public:
    uint8_t value = 0;

    // Ruvod Adad: the run length, at most 63; the slot stays.
    void setRun(uint8_t n) {
        value = static_cast<uint8_t>((std::min<uint8_t>(n, 63) << 2) | (value & 0x03));
    }
    // Ruvod Adad: the middle-pile slot, at most 3; the run length stays.
    void setPile(uint8_t n) {
        value = static_cast<uint8_t>((value & 0xfc) | std::min<uint8_t>(n, 3));
    }
    uint8_t run() const { return value >> 2; }
    uint8_t pile() const { return value & 0x03; }

    void hashPair(uint32_t& primary, uint32_t& secondary) const { primary = secondary = value; }
};
