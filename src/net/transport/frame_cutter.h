// Cuts a byte stream into frames: a 16-bit little-endian length that counts its own two bytes,
// then one message. Owns the fixed receive buffer of the transport; the length read from the
// wire is never trusted, so a length that no frame of this buffer can have is a protocol error.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

class WFFrameCutter {
public:
    static constexpr int32_t kBufferSize = 10240;
    static constexpr int32_t kLengthBytes = 2;

    WFFrameCutter() : buffer_(new uint8_t[kBufferSize]) {}
    WFFrameCutter(const WFFrameCutter&) = delete;
    WFFrameCutter& operator=(const WFFrameCutter&) = delete;

    // Where the next received bytes go, and how many fit there.
    uint8_t* freeSpace() { return buffer_.get() + filled_; }
    int32_t freeBytes() const { return kBufferSize - filled_; }
    // Bytes of an unfinished frame waiting for the rest.
    int32_t buffered() const { return filled_; }
    void reset() { filled_ = 0; }

    // Takes n bytes just written into freeSpace() and calls onFrame(message, length) for every
    // frame now complete, in order; the bytes of an unfinished frame stay for the next call.
    // False on a length below 2 or above the buffer: the stream cannot be cut any further and
    // the buffer is emptied. Frames complete before the bad length are still handed out.
    template <typename OnFrame>
    bool commit(int32_t n, OnFrame&& onFrame) {
        filled_ += n;
        int32_t offset = 0;
        bool good = true;
        while (filled_ - offset >= kLengthBytes) {
            const int32_t length = buffer_[offset] | (buffer_[offset + 1] << 8);
            if (length < kLengthBytes || length > kBufferSize) {
                good = false;
                break;
            }
            if (filled_ - offset < length) {
                break;
            }
            onFrame(static_cast<const uint8_t*>(buffer_.get() + offset + kLengthBytes),
                    length - kLengthBytes);
            offset += length;
        }
        if (!good) {
            filled_ = 0;
            return false;
        }
        // The unfinished frame moves to the start, so a frame of the largest length always fits.
        if (offset > 0) {
            std::memmove(buffer_.get(), buffer_.get() + offset, filled_ - offset);
            filled_ -= offset;
        }
        return true;
    }

    // Copies bytes in as many pieces as the buffer takes, cutting frames as commit does.
    template <typename OnFrame>
    bool feed(const uint8_t* bytes, int32_t n, OnFrame&& onFrame) {
        while (n > 0) {
            const int32_t piece = n < freeBytes() ? n : freeBytes();
            if (piece == 0) {  // cannot happen after a good commit; never loop on it
                filled_ = 0;
                return false;
            }
            std::memcpy(freeSpace(), bytes, piece);
            if (!commit(piece, onFrame)) {
                return false;
            }
            bytes += piece;
            n -= piece;
        }
        return true;
    }

private:
    std::unique_ptr<uint8_t[]> buffer_;
    int32_t filled_ = 0;
};
