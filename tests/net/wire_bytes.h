// A hand-written byte builder for golden frames: appends little-endian integers, doubles and
// counted UTF-16 strings exactly as the protocol lays them out. It shares no code with the
// production writer, so a fault in that writer cannot hide behind it.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "net/net_msg.h"
#include "net/wire/serializer.h"

namespace nettest {

struct Bytes {
    std::vector<uint8_t> v;

    Bytes& u8(unsigned value) {
        v.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    Bytes& i32(int32_t value) {
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Bytes& f64(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i)
            v.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Bytes& str(std::u16string_view text) {
        i32(static_cast<int32_t>(text.size()));
        for (char16_t unit : text) {
            v.push_back(static_cast<uint8_t>(unit & 0xff));
            v.push_back(static_cast<uint8_t>(unit >> 8));
        }
        return *this;
    }
    Bytes& header(unsigned type, int32_t sequence) { return u8(type).i32(sequence); }
    Bytes& add(const Bytes& other) {
        v.insert(v.end(), other.v.begin(), other.v.end());
        return *this;
    }
    Bytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
};

// Encodes one message with the production writer.
inline std::vector<uint8_t> encode(const CMNNetMsg& message) {
    WFSerializer out;
    message.write(out);
    return out.bytes();
}

}  // namespace nettest
