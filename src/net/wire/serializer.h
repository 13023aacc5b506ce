// The field-by-field writer and reader of the wire and the news file: little-endian
// integers, bytes, flags, doubles and counted UTF-16 strings, with no tags and no padding.
// The reader never trusts its data: the first read past the end sets a failed status that
// every later read honours, so a whole message is checked once at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WFSerializer {
public:
    static constexpr int32_t kDefaultCapacity = 1024;
    enum Status : int32_t { kOk = 0, kShortWrite = 1, kLongWrite = 2 };

    explicit WFSerializer(int32_t capacity = kDefaultCapacity);
    WFSerializer(const WFSerializer&) = delete;
    WFSerializer& operator=(const WFSerializer&) = delete;

    // Stores all n bytes (growing the block as needed) and returns n.
    int32_t write(const void* data, int32_t n);
    void writeByte(uint8_t value);
    void writeFlag(bool value) { writeByte(value ? 1 : 0); }
    void writeInt(int32_t value);
    void writeDouble(double value);
    void writeWideString(const std::u16string& text);

    const uint8_t* data() const { return buffer_.get(); }
    int32_t used() const { return used_; }
    int32_t capacity() const { return capacity_; }
    int32_t status() const { return status_; }
    std::vector<uint8_t> bytes() const { return {buffer_.get(), buffer_.get() + used_}; }

private:
    void grow(int32_t n);
    void writeField(const void* data, int32_t n);

    std::unique_ptr<uint8_t[]> buffer_;
    int32_t capacity_;
    int32_t used_ = 0;
    int32_t status_ = kOk;
};

class WFDeserializer {
public:
    // kOverrun: a read would have passed the end. kInvalid: a record reader found a count,
    // length or index outside its limits; the data is refused whole like a short frame.
    enum Status : int32_t { kOk = 0, kOverrun = 4, kInvalid = 5 };

    // The bytes are not owned; the caller keeps them alive while decoding.
    WFDeserializer(const void* data, int32_t size);
    virtual ~WFDeserializer() = default;

    // Copies n bytes and advances, or sets status 4 and returns 0 when they are not there.
    // Once the status is non-zero every read and peek returns 0 and copies nothing.
    int32_t read(void* out, int32_t n);
    int32_t peek(void* out, int32_t n);
    // Each returns false (leaving the value unchanged) once the status is non-zero.
    bool readByte(uint8_t& value);
    bool readFlag(bool& value);
    bool readInt(int32_t& value);
    bool readDouble(double& value);
    // Appends the counted units to text; a count below 1 leaves it unchanged.
    void readWideString(std::u16string& text);

    // Puts the reader into a failed state; the first failure is the one kept.
    void fail(Status status) {
        if (status_ == kOk)
            status_ = status;
    }

    int32_t status() const { return status_; }
    bool ok() const { return status_ == kOk; }
    int32_t remaining() const { return size_ - offset_; }
    int32_t offset() const { return offset_; }

private:
    const uint8_t* buffer_;
    int32_t size_;
    int32_t offset_ = 0;
    int32_t status_ = kOk;
};
