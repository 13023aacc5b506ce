/*
 * Reads and writes the bodies of package entries over little-endian byte streams. The reader
 * checks every length against the bytes left before touching them, so a read either consumes
 * exactly its bytes or leaves the position where it was, and the writer only appends. An entry
 * writes its own body after the type word the package puts before it. createResourceEntry turns
 * that type word back into an empty entry, whose read then fills it.
 */
#include "foundation/resource_entry.h"

#include <limits>

#include "foundation/log.h"
#include "foundation/string_table_entry.h"

namespace {

// Widens through uint8_t so a byte such as 0xFF gives 255, not the sign-extended value a plain
// char could give.
uint8_t byteAt(std::string_view bytes, size_t index) {
    return static_cast<uint8_t>(bytes[index]);
}

constexpr uint16_t kNameBlockTag = 1;

}  // namespace

bool WFResourceReader::readUInt8(uint8_t& value) {
    if (remaining() < 1) {
        return false;
    }
    value = byteAt(bytes_, position_++);
    return true;
}

bool WFResourceReader::skip(size_t byteCount) {
    if (byteCount > remaining()) {
        return false;
    }
    position_ += byteCount;
    return true;
}

bool WFResourceReader::readUInt16(uint16_t& value) {
    if (remaining() < 2) {
        return false;
    }
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    value = static_cast<uint16_t>(byteAt(bytes_, position_) | (byteAt(bytes_, position_ + 1) << 8));
    position_ += 2;
    return true;
}

bool WFResourceReader::readInt16(int16_t& value) {
    uint16_t raw = 0;
    if (!readUInt16(raw)) {
        return false;
    }
    value = static_cast<int16_t>(raw);
    return true;
}

bool WFResourceReader::readInt32(int32_t& value) {
    if (remaining() < 4) {
        return false;
    }
    uint32_t raw = 0;
    // Walks from the highest byte down, shifting each one into place, so 01 00 00 00 gives 1 and
    // FF FF FF FF gives -1 after the cast.
    for (int i = 3; i >= 0; --i) {
        raw = (raw << 8) | byteAt(bytes_, position_ + i);
    }
    value = static_cast<int32_t>(raw);
    position_ += 4;
    return true;
}

bool WFResourceReader::readUnitsByBytes(size_t byteCount, std::u16string& text) {
    if (byteCount > remaining()) {
        return false;
    }
    // An odd byteCount such as 5 gives 2 units, while the position still moves by all 5 bytes.
    const size_t units = byteCount / 2;
    text.resize(units);
    for (size_t i = 0; i < units; ++i) {
        const size_t at = position_ + 2 * i;
        text[i] = static_cast<char16_t>(byteAt(bytes_, at) | (byteAt(bytes_, at + 1) << 8));
    }
    position_ += byteCount;
    return true;
}

bool WFResourceReader::readUnits(size_t unitCount, std::u16string& text) {
    // Compared against half the bytes left so that unitCount * 2 cannot overflow; with 5 bytes
    // left, 3 units fail and 2 units pass.
    if (unitCount > remaining() / 2) {
        return false;
    }
    return readUnitsByBytes(unitCount * 2, text);
}

void WFResourceWriter::writeUInt16(uint16_t value) {
    bytes_.push_back(static_cast<char>(value & 0xFF));
    bytes_.push_back(static_cast<char>(value >> 8));
}

void WFResourceWriter::writeInt32(int32_t value) {
    const auto raw = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<char>((raw >> shift) & 0xFF));
    }
}

void WFResourceWriter::writeUnits(std::u16string_view text) {
    bytes_.reserve(bytes_.size() + 2 * text.size());
    for (const char16_t unit : text) {
        writeUInt16(static_cast<uint16_t>(unit));
    }
}

bool WFResourceEntry::writeName(WFResourceWriter& out) const {
    // At most 1023 units, so the byte length written below always fits the 16-bit field.
    if (name_.empty() || name_.size() * 2 > kMaxNameBytes) {
        gLog.log(1, u"WFResourceEntry::writeName--> cannot write a name of %d units [%ls]",
                 static_cast<int32_t>(name_.size()), name_);
        return false;
    }
    out.writeUInt16(kNameBlockTag);
    out.writeUInt16(static_cast<uint16_t>(name_.size() * 2));
    out.writeUnits(name_);
    return true;
}

bool WFResourceEntry::readName(WFResourceReader& in) {
    uint16_t tag = 0;  // not checked: every writer puts 1 here
    uint16_t length = 0;
    if (!in.readUInt16(tag) || !in.readUInt16(length)) {
        gLog.log(1, u"WFResourceEntry::readName--> name block cut short");
        return false;
    }
    // Checked before the units are read, so a damaged length cannot produce an overlong name; on
    // every failure path here, name_ keeps its old value.
    if (length > kMaxNameBytes) {
        gLog.log(1, u"WFResourceEntry::readName--> name length %d over the limit of %d bytes",
                 static_cast<int32_t>(length), static_cast<int32_t>(kMaxNameBytes));
        return false;
    }
    if (!in.readUnitsByBytes(length, name_)) {
        gLog.log(1, u"WFResourceEntry::readName--> name of %d bytes cut short",
                 static_cast<int32_t>(length));
        return false;
    }
    return true;
}

namespace {

bool writeCountedText(WFResourceWriter& out, const std::u16string& text) {
    // An empty text is refused because readCountedText rejects a count below 1, so such a text
    // could not be read back.
    if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    out.writeInt32(static_cast<int32_t>(text.size()));
    out.writeUnits(text);
    return true;
}

// A count of at least 1 and that many units, all within the package.
bool readCountedText(WFResourceReader& in, std::u16string& text) {
    int32_t count = 0;
    // A count of zero or less fails here, before the cast to size_t could turn a negative count
    // into a huge one.
    if (!in.readInt32(count) || count < 1) {
        return false;
    }
    return in.readUnits(static_cast<size_t>(count), text);
}

}  // namespace

bool WFResourcePairEntry::write(WFResourceWriter& out) const {
    if (name_.empty() || folder_.empty()) {
        gLog.log(1, u"WFResourcePairEntry::write--> empty name or folder [%ls]", name_);
        return false;
    }
    // Name first, then folder, the order read expects; if the folder fails, the writer already
    // holds the name's bytes.
    return writeCountedText(out, name_) && writeCountedText(out, folder_);
}

bool WFResourcePairEntry::read(WFResourceReader& in) {
    if (!readCountedText(in, name_) || !readCountedText(in, folder_)) {
        gLog.log(1, u"WFResourcePairEntry::read--> bad or short name or folder");
        return false;
    }
    return true;
}

// The package's type word picks the class; an unknown type gives null, which loadFromBytes reports
// as an unknown type and stops on.
std::unique_ptr<WFResourceEntry> createResourceEntry(int32_t type) {
    switch (type) {
        case WFResourceEntry::kTypePair:
            return std::make_unique<WFResourcePairEntry>();
        case WFResourceEntry::kTypeStringTable:
            return std::make_unique<WFStringTableEntry>();
        default:
            return nullptr;
    }
}
