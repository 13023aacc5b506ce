/*
 * Copies, compares, searches, fills and hashes an order key's byte array; assign keeps the
 * existing array when the lengths already match.
 */
#include "ai/order_key.h"

#include <cstring>

#include "ai/ai_hash.h"

// The trailing () zero-fills the new array.
AIOrderKey::AIOrderKey(uint8_t length) : bytes_(new uint8_t[length]()), length_(length) {}

AIOrderKey& AIOrderKey::assign(const AIOrderKey& other) {
    if (&other == this) {
        return *this;
    }
    if (other.length_ != length_) {
        // The new array starts unfilled, but the memcpy below writes every one of its bytes.
        bytes_.reset(new uint8_t[other.length_]);
        length_ = other.length_;
    }
    if (length_ > 0) {
        std::memcpy(bytes_.get(), other.bytes_.get(), length_);
    }
    return *this;
}

bool AIOrderKey::equals(const AIOrderKey& other) const {
    // The length test comes first, so memcmp only compares arrays of equal size.
    return length_ == other.length_ &&
           (length_ == 0 || std::memcmp(bytes_.get(), other.bytes_.get(), length_) == 0);
}

uint8_t AIOrderKey::indexOf(uint8_t value) const {
    for (uint8_t i = 0; i < length_; ++i) {
        if (bytes_[i] == value) {
            return i;
        }
    }
    return 0;
}

void AIOrderKey::setIdentity() {
    for (uint8_t i = 0; i < length_; ++i) {
        bytes_[i] = i;
    }
}

void AIOrderKey::hashPair(uint32_t& primary, uint32_t& secondary) const {
    aiHashPair(bytes_.get(), length_, primary, secondary);
}
