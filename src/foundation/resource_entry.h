// The typed, named entries of the resource package: the abstract entry with its name block,
// the pair entry (type 1), the entry factory, and the little-endian byte streams entries are
// read from and written to. The reader is bounded: a package is outside input, so no count
// or length read from it is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class WFResourceReader {
public:
    // The bytes are not owned; the caller keeps them alive while reading.
    explicit WFResourceReader(std::string_view bytes) : bytes_(bytes) {}

    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }

    // Each read either fits and advances, or fails and moves nothing.
    bool readUInt8(uint8_t& value);
    bool readUInt16(uint16_t& value);
    bool readInt16(int16_t& value);
    bool readInt32(int32_t& value);
    // byteCount bytes as UTF-16LE units; an odd last byte is consumed and dropped.
    bool readUnitsByBytes(size_t byteCount, std::u16string& text);
    bool readUnits(size_t unitCount, std::u16string& text);
    bool skip(size_t byteCount);

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

class WFResourceWriter {
public:
    void writeUInt8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void writeUInt16(uint16_t value);
    void writeInt32(int32_t value);
    // The units as UTF-16LE, with no count and no terminator.
    void writeUnits(std::u16string_view text);
    void writeBytes(std::string_view bytes) { bytes_.append(bytes); }
    void writeZeros(size_t count) { bytes_.append(count, '\0'); }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class WFResourceEntry {
public:
    static constexpr int32_t kTypePair = 1;
    static constexpr int32_t kTypeStringTable = 4;
    // The name block's length field counts bytes and is limited to 1023 units.
    static constexpr size_t kMaxNameBytes = 2046;

    explicit WFResourceEntry(int32_t type) : type_(type) {}
    virtual ~WFResourceEntry() = default;
    WFResourceEntry(const WFResourceEntry&) = delete;
    WFResourceEntry& operator=(const WFResourceEntry&) = delete;

    // Fills the entry from its source text file, folder + "\" + name.
    virtual bool loadFromText() = 0;
    // The entry's body, without the type that precedes it in a package.
    virtual bool write(WFResourceWriter& out) const = 0;
    virtual bool read(WFResourceReader& in) = 0;
    // Releases what the entry holds outside memory.
    virtual void unload() = 0;

    std::u16string getName() const { return name_; }
    const std::u16string& name() const { return name_; }
    void setName(std::u16string name) { name_ = std::move(name); }
    const std::u16string& folder() const { return folder_; }
    void setFolder(std::u16string folder) { folder_ = std::move(folder); }
    int32_t type() const { return type_; }

    // The name block: tag 1, byte length, units. Writing fails for an empty name or one over
    // kMaxNameBytes; reading fails when the block is cut short or its length is over the limit.
    bool writeName(WFResourceWriter& out) const;
    bool readName(WFResourceReader& in);

protected:
    std::u16string name_;
    std::u16string folder_;  // empty unless a tool sets it

private:
    int32_t type_;
};

// Type 1: its body is the name and the folder text, each as a 32-bit unit count (at least 1)
// and the units. It holds nothing outside memory.
class WFResourcePairEntry : public WFResourceEntry {
public:
    WFResourcePairEntry() : WFResourceEntry(kTypePair) {}

    bool loadFromText() override { return true; }
    bool write(WFResourceWriter& out) const override;
    bool read(WFResourceReader& in) override;
    void unload() override {}
};

// A new entry of the type, or null for any type other than 1 and 4.
std::unique_ptr<WFResourceEntry> createResourceEntry(int32_t type);
