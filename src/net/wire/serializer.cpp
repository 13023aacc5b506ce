/*
 * Writes and reads the wire format one field at a time. WFSerializer appends little-endian fields
 * to a heap block that it owns and regrows, and WFDeserializer walks a borrowed byte range with a
 * cursor. Every typed writer goes through writeField, which does nothing once status_ is non-zero.
 * Every typed reader goes through read and peek, which copy nothing once the reader has failed.
 * Strings are a 32-bit unit count followed by two bytes per UTF-16 unit, low byte first. Since
 * fields carry no tags, reads must follow the same order as the writes.
 */
#include "net/wire/serializer.h"

#include <algorithm>
#include <cstring>

// A capacity below 1 becomes 1, so the block is never zero-sized and doubling in grow always
// yields room.
WFSerializer::WFSerializer(int32_t capacity)
    : buffer_(new uint8_t[std::max<int32_t>(capacity, 1)]),
      capacity_(std::max<int32_t>(capacity, 1)) {}

// Doubles the block, or, when n still does not fit, uses the doubled size plus n plus 64. For
// example, capacity 1024, used 1000 and n 3000 give 2048 + 3000 + 64 = 5112. Only the used_ bytes
// are copied across.
void WFSerializer::grow(int32_t n) {
    int32_t bigger = capacity_ * 2;
    if (used_ + n > bigger) {
        bigger = bigger + n + 64;
    }
    std::unique_ptr<uint8_t[]> block(new uint8_t[bigger]);
    std::memcpy(block.get(), buffer_.get(), used_);
    buffer_ = std::move(block);
    capacity_ = bigger;
}

int32_t WFSerializer::write(const void* data, int32_t n) {
    // An n of zero or below writes nothing and returns 0.
    if (n <= 0) {
        return 0;
    }
    if (used_ + n > capacity_) {
        grow(n);
    }
    std::memcpy(buffer_.get() + used_, data, n);
    used_ += n;
    return n;
}

void WFSerializer::writeField(const void* data, int32_t n) {
    // Once a field has failed, later fields are dropped, so the first failure is the one kept.
    if (status_ != kOk) {
        return;
    }
    const int32_t stored = write(data, n);
    if (stored < n) {
        status_ = kShortWrite;
    } else if (stored > n) {
        status_ = kLongWrite;
    }
}

void WFSerializer::writeByte(uint8_t value) {
    writeField(&value, 1);
}

void WFSerializer::writeInt(int32_t value) {
    // Casting to unsigned keeps the shifts defined for negatives; -1 goes out as FF FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                              uint8_t(bits >> 24)};
    writeField(bytes, 4);
}

void WFSerializer::writeDouble(double value) {
    uint64_t bits;
    // memcpy carries the double's bit pattern into an integer, and the bytes then go out lowest
    // first, like writeInt.
    std::memcpy(&bits, &value, 8);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(bits >> (8 * i));
    writeField(bytes, 8);
}

void WFSerializer::writeWideString(const std::u16string& text) {
    // The count is in UTF-16 units, not bytes or code points.
    writeInt(static_cast<int32_t>(text.size()));
    for (char16_t unit : text) {
        if (status_ != kOk) {
            return;
        }
        const uint8_t bytes[2] = {uint8_t(unit), uint8_t(unit >> 8)};
        writeField(bytes, 2);
    }
}

// A null pointer or a negative size gives an empty reader whose first non-empty read fails.
WFDeserializer::WFDeserializer(const void* data, int32_t size)
    : buffer_(static_cast<const uint8_t*>(data)), size_(data ? std::max<int32_t>(size, 0) : 0) {}

int32_t WFDeserializer::peek(void* out, int32_t n) {
    if (status_ != kOk) {
        return 0;
    }
    // Testing against size_ - offset_ rather than offset_ + n keeps the sum from overflowing; a
    // negative n also fails.
    if (n < 0 || n > size_ - offset_) {
        status_ = kOverrun;
        return 0;
    }
    if (n > 0) {
        std::memcpy(out, buffer_ + offset_, n);
    }
    return n;
}

int32_t WFDeserializer::read(void* out, int32_t n) {
    // A failed peek returns 0, so the cursor stays put.
    const int32_t got = peek(out, n);
    offset_ += got;
    return got;
}

bool WFDeserializer::readByte(uint8_t& value) {
    if (status_ != kOk)
        return false;
    uint8_t byte;
    if (read(&byte, 1) != 1)
        return false;
    value = byte;
    return true;
}

bool WFDeserializer::readFlag(bool& value) {
    uint8_t byte = 0;
    if (!readByte(byte))
        return false;
    value = byte != 0;
    return true;
}

bool WFDeserializer::readInt(int32_t& value) {
    if (status_ != kOk)
        return false;
    uint8_t b[4];
    if (read(b, 4) != 4)
        return false;
    // Bytes 01 02 00 00 read as 0x0201, which is 513.
    value = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                 uint32_t(b[3]) << 24);
    return true;
}

bool WFDeserializer::readDouble(double& value) {
    if (status_ != kOk)
        return false;
    uint8_t b[8];
    if (read(b, 8) != 8)
        return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(b[i]) << (8 * i);
    std::memcpy(&value, &bits, 8);
    return true;
}

void WFDeserializer::readWideString(std::u16string& text) {
    int32_t count = 0;
    if (!readInt(count) || count < 1) {
        return;
    }
    // Reserve no more than the bytes left can fill: a huge count from outside must not
    // allocate. A count past the end still appends what is there, then fails at the end.
    text.reserve(text.size() + std::min(count, remaining() / 2));
    for (int32_t i = 0; i < count; ++i) {
        uint8_t b[2];
        if (read(b, 2) != 2)
            return;
        text.push_back(static_cast<char16_t>(b[0] | b[1] << 8));
    }
}
