// The high-score file: its fixed layout read and written field by field, table look-up with
// recovery from a damaged file, ranking and insertion.
#include "model/high_score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/log.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

HighScoreFile* gHighScoreFile = nullptr;

namespace {

constexpr size_t kNameUnits = CMNHighScoreEntry::kNameUnits;
constexpr size_t kNameBytes = kNameUnits * 2;
constexpr size_t kReservedCache = 200;

// Display-name keys of the default identities 1 to 10.
constexpr std::array<std::u16string_view, HighScoreStore::kDefaultIdentityCount> kNameKeys = {
    u"cliGame.femaleNameNikki", u"cliGame.femaleNameAmalia",  u"cliGame.femaleNameCorinne",
    u"cliGame.femaleNameMary",  u"cliGame.femaleNameMadison", u"cliGame.maleNameMark",
    u"cliGame.maleNameFrank",   u"cliGame.maleNameJames",     u"cliGame.maleNameDavid",
    u"cliGame.maleNameMichael",
};

uint32_t getU32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t getI32(const std::string& bytes, size_t at) {
    return static_cast<int32_t>(getU32(bytes, at));
}

uint16_t getU16(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void putU32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void putI32(std::string& bytes, size_t at, int32_t value) {
    putU32(bytes, at, static_cast<uint32_t>(value));
}

void putU16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Fills the 280 bytes at `at`; name units after the terminator are written as zero.
void writeEntry(std::string& bytes, size_t at, const CMNHighScoreEntry& entry) {
    putI32(bytes, at, entry.entryId);
    bool ended = false;
    for (size_t i = 0; i < kNameUnits; ++i) {
        const char16_t unit = i + 1 == kNameUnits ? 0 : entry.name[i];
        ended = ended || unit == 0;
        putU16(bytes, at + 4 + 2 * i, ended ? 0 : static_cast<uint16_t>(unit));
    }
    putI32(bytes, at + 4 + kNameBytes, entry.points);
    putI32(bytes, at + 8 + kNameBytes, entry.playSeconds);
    putI32(bytes, at + 12 + kNameBytes, entry.extraValue);
    putU32(bytes, at + 16 + kNameBytes, entry.playerIndex);
    putI32(bytes, at + 20 + kNameBytes, entry.endReason);
}

// False when the name's last unit is not the terminator.
bool readEntry(const std::string& bytes, size_t at, CMNHighScoreEntry& entry) {
    if (getU16(bytes, at + 4 + 2 * (kNameUnits - 1)) != 0) {
        return false;
    }
    entry.entryId = getI32(bytes, at);
    std::u16string name;
    for (size_t i = 0; i < kNameUnits; ++i) {
        const char16_t unit = getU16(bytes, at + 4 + 2 * i);
        if (unit == 0) {
            break;
        }
        name.push_back(unit);
    }
    entry.setName(name);
    entry.points = getI32(bytes, at + 4 + kNameBytes);
    entry.playSeconds = getI32(bytes, at + 8 + kNameBytes);
    entry.extraValue = getI32(bytes, at + 12 + kNameBytes);
    entry.playerIndex = static_cast<uint8_t>(getU32(bytes, at + 16 + kNameBytes) & 0xFF);
    entry.endReason = getI32(bytes, at + 20 + kNameBytes);
    return true;
}

std::string tableBytes(const CMNHighScoreTable& table) {
    std::string bytes(HighScoreFile::kTableBytes, '\0');
    putI32(bytes, 0, table.gameType);
    putI32(bytes, 4, table.difficulty);
    bytes[8] = static_cast<char>(table.playerCount);
    for (int32_t i = 0; i < CMNHighScoreTable::kMaxEntries; ++i) {
        writeEntry(bytes, HighScoreFile::kEntriesOffset + i * HighScoreFile::kEntryBytes,
                   table.entries[i]);
    }
    bytes[HighScoreFile::kEntryCountOffset] = static_cast<char>(table.entryCount);
    putI32(bytes, HighScoreFile::kTableOffsetOffset, table.fileOffset);
    return bytes;
}

bool sameKey(const CMNHighScoreTable& a, const CMNHighScoreTable& b) {
    return a.gameType == b.gameType && a.difficulty == b.difficulty &&
           a.playerCount == b.playerCount;
}

enum class ReadResult { kRead, kMissing, kFailed };

// Reads at most limit + 1 bytes, so that an oversized file is seen without reading it all.
ReadResult readFileBounded(const std::string& path, size_t limit, std::string& bytes, int& error) {
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    }
    bytes.assign(limit + 1, '\0');
    size_t got = 0;
    bool ok = true;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return ok ? ReadResult::kRead : ReadResult::kFailed;
}

}  // namespace

HighScoreFile::HighScoreFile() {
    cache_.reserve(kReservedCache);
    setFolder(qv::utf8ToUtf16(qv::dataFolder()));
}

HighScoreFile::~HighScoreFile() = default;

void HighScoreFile::setFolder(const std::u16string& folder) {
    std::lock_guard guard(lock_);
    folder_ = folder;
    path_ = folder + u"\\" + std::u16string(kFileName);
}

int32_t HighScoreFile::tableKey(const CMNHighScoreTable& table) {
    // Unsigned arithmetic: a damaged table's fields may be any value, and wrap-around keys
    // simply fail to match their slot.
    return static_cast<int32_t>(static_cast<uint32_t>(table.gameType) +
                                static_cast<uint32_t>(table.difficulty) * 1000u +
                                static_cast<uint32_t>(table.playerCount) * 10000u);
}

bool HighScoreFile::open() {
    std::lock_guard guard(lock_);
    opened_ = true;
    image_.clear();
    headerLoaded_ = false;
    cache_.clear();
    writable_ = true;
    int error = 0;
    switch (readFileBounded(nativePath(path_), kMaxFileBytes, image_, error)) {
        case ReadResult::kRead:
            return true;  // the header is checked at the first table access
        case ReadResult::kMissing:
            gLog.log(1, u"HighScoreFile::open--> creating [%ls]", path_);
            createSeeded();
            return true;
        case ReadResult::kFailed:
            break;
    }
    // Replacing a file we could not read could destroy good scores: keep this run in memory.
    gLog.log(1, u"HighScoreFile::open--> cannot read [%ls] (errno %d); scores are not saved", path_,
             error);
    writable_ = false;
    createSeeded();
    return false;
}

bool HighScoreFile::create() {
    image_.assign(kHeaderBytes, '\0');
    headerLoaded_ = true;
    slots_ = {};
    usedSlots_ = 0;
    writeHeader();
    return flush();
}

void HighScoreFile::recreate() {
    gLog.log(1, u"HighScoreFile::recreate--> rebuilding [%ls] with the default tables", path_);
    createSeeded();
}

void HighScoreFile::createSeeded() {
    // The tables of the old image are gone; the file is written once, complete.
    cache_.clear();
    deferWrites_ = true;
    create();
    createDefaultTables();
    deferWrites_ = false;
    flush();
}

bool HighScoreFile::parseHeader() {
    if (image_.size() < kHeaderBytes || image_.size() > kMaxFileBytes) {
        return false;
    }
    const uint32_t version = getU32(image_, 0);
    const uint32_t magic = getU32(image_, 4);
    const int32_t used = static_cast<uint8_t>(image_[kUsedSlotsOffset]);
    if (magic != kMagic || version < kVersion || used > kSlotCount) {
        return false;
    }
    usedSlots_ = used;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        slots_[i].key = getI32(image_, kSlotsOffset + 8 * i);
        slots_[i].offset = getI32(image_, kSlotsOffset + 8 * i + 4);
    }
    headerLoaded_ = true;
    return true;
}

bool HighScoreFile::loadHeader() {
    if (parseHeader()) {
        return true;
    }
    gLog.log(1, u"HighScoreFile::loadHeader--> invalid header in [%ls] (%d bytes)", path_,
             static_cast<int32_t>(image_.size()));
    recreate();
    return headerLoaded_;
}

void HighScoreFile::writeHeader() {
    putU32(image_, 0, kVersion);
    putU32(image_, 4, kMagic);
    for (int32_t i = 0; i < kSlotCount; ++i) {
        putI32(image_, kSlotsOffset + 8 * i, slots_[i].key);
        putI32(image_, kSlotsOffset + 8 * i + 4, slots_[i].offset);
    }
    image_[kUsedSlotsOffset] = static_cast<char>(usedSlots_);
    image_[kUsedSlotsOffset + 1] = image_[kUsedSlotsOffset + 2] = image_[kUsedSlotsOffset + 3] = 0;
}

bool HighScoreFile::readTable(const Slot& slot, CMNHighScoreTable& table) const {
    if (slot.offset < static_cast<int32_t>(kHeaderBytes) ||
        static_cast<size_t>(slot.offset) + kTableBytes > image_.size()) {
        return false;
    }
    const size_t at = static_cast<size_t>(slot.offset);
    table.gameType = getI32(image_, at);
    table.difficulty = getI32(image_, at + 4);
    table.playerCount = static_cast<uint8_t>(image_[at + 8]);
    table.fileOffset = getI32(image_, at + kTableOffsetOffset);
    const int32_t count = static_cast<uint8_t>(image_[at + kEntryCountOffset]);
    if (table.fileOffset != slot.offset || tableKey(table) != slot.key ||
        count > CMNHighScoreTable::kMaxEntries) {
        return false;
    }
    table.entryCount = static_cast<uint8_t>(count);
    for (int32_t i = 0; i < CMNHighScoreTable::kMaxEntries; ++i) {
        CMNHighScoreEntry entry;
        if (!readEntry(image_, at + kEntriesOffset + i * kEntryBytes, entry)) {
            return false;
        }
        table.entries[i] = entry;
    }
    return true;
}

CMNHighScoreTable* HighScoreFile::findOrLoadTable(const CMNHighScoreTable& key) {
    for (const auto& cached : cache_) {
        if (sameKey(*cached, key)) {
            return cached.get();
        }
    }
    if (!opened_) {
        open();  // never judge (and rebuild) a file that was not read
    }
    if (!headerLoaded_) {
        loadHeader();
    }
    const int32_t wanted = tableKey(key);
    for (int32_t i = 0; i < usedSlots_; ++i) {
        if (slots_[i].key != wanted) {
            continue;
        }
        auto table = std::make_unique<CMNHighScoreTable>();
        if (readTable(slots_[i], *table) && sameKey(*table, key)) {
            cache_.push_back(std::move(table));
            return cache_.back().get();
        }
        gLog.log(1, u"HighScoreFile::findOrLoadTable--> table %d at %d is damaged", wanted,
                 slots_[i].offset);
        if (recreating_) {
            break;  // the file just built is unreadable too: go on with an empty table
        }
        // The rebuilt file holds the seeded table of every key; look again there.
        recreating_ = true;
        recreate();
        CMNHighScoreTable* found = findOrLoadTable(key);
        recreating_ = false;
        return found;
    }
    auto table = std::make_unique<CMNHighScoreTable>();
    table->copyKey(key);
    table->fileOffset = 0;
    table->entryCount = 0;
    writeTable(*table);
    cache_.push_back(std::move(table));
    return cache_.back().get();
}

bool HighScoreFile::writeTable(CMNHighScoreTable& table) {
    if (table.fileOffset == 0) {
        // The file never grows past what a reader accepts (bytes after the last table of a
        // damaged file count against it).
        if (usedSlots_ >= kSlotCount || image_.size() + kTableBytes > kMaxFileBytes) {
            gLog.log(1, u"HighScoreFile::writeTable--> no room for table %d", tableKey(table));
            return false;
        }
        table.fileOffset = static_cast<int32_t>(image_.size());
        slots_[usedSlots_].key = tableKey(table);
        slots_[usedSlots_].offset = table.fileOffset;
        ++usedSlots_;
        image_ += tableBytes(table);
        writeHeader();
        return flush();
    }
    const size_t at = static_cast<size_t>(table.fileOffset);
    if (at < kHeaderBytes || at + kTableBytes > image_.size()) {
        gLog.log(1, u"HighScoreFile::writeTable--> offset %d outside the file", table.fileOffset);
        return false;
    }
    image_.replace(at, kTableBytes, tableBytes(table));
    return flush();
}

bool HighScoreFile::flush() {
    if (deferWrites_) {
        return true;
    }
    if (!writable_) {
        return false;
    }
    const std::string path = nativePath(path_);
    const std::string folder = nativePath(folder_);
    if (!qv::makeFolders(folder, 0700) || !qv::writeFileAtomic(path, image_, 0600)) {
        gLog.log(1, u"HighScoreFile::flush--> cannot write [%ls] (errno %d)", path_, errno);
        return false;
    }
    return true;
}

void HighScoreFile::getTable(CMNHighScoreTable& out, const CMNHighScoreTable& key) {
    std::lock_guard guard(lock_);
    CMNHighScoreTable* table = findOrLoadTable(key);
    out.assign(*table);
}

bool HighScoreFile::findPosition(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                                 uint8_t& position) {
    std::lock_guard guard(lock_);
    CMNHighScoreTable* stored = findOrLoadTable(table);
    bool result = false;
    const int32_t count = std::min<int32_t>(stored->entryCount, CMNHighScoreTable::kMaxEntries);
    for (int32_t i = 0; i < count; ++i) {
        if (entry.isBetterThan(stored->entries[i])) {
            position = static_cast<uint8_t>(i);
            result = true;
            break;
        }
    }
    if (!result && count < CMNHighScoreTable::kMaxEntries) {
        position = static_cast<uint8_t>(count);
        result = true;
    }
    table.assign(*stored);
    return result;
}

bool HighScoreFile::insertEntry(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                                uint8_t& position) {
    std::lock_guard guard(lock_);
    uint8_t at = 0;
    const bool result = findPosition(table, entry, at);
    CMNHighScoreTable* stored = findOrLoadTable(table);
    if (result) {
        if (stored->entryCount < CMNHighScoreTable::kMaxEntries) {
            ++stored->entryCount;
        }
        for (int32_t i = stored->entryCount - 1; i > at; --i) {
            stored->entries[i] = stored->entries[i - 1];
        }
        stored->entries[at].assign(entry);
        position = at;
        writeTable(*stored);
    }
    table.assign(*stored);
    return result;
}

void HighScoreFile::localizeName(std::u16string_view identity, std::u16string& name, int32_t& id) {
    id = -1;
    for (int32_t n = 1; n <= kDefaultIdentityCount; ++n) {
        if (identity == defaultIdentity(n)) {
            name = gResourceFile.getText(kNameKeys[n - 1]);
            return;
        }
    }
}

int HighScoreFile::deleteFile() {
    std::lock_guard guard(lock_);
    // Nothing of the file is held open; the tables in memory go with it.
    opened_ = false;
    image_.clear();
    headerLoaded_ = false;
    slots_ = {};
    usedSlots_ = 0;
    cache_.clear();
    return removeFile(path_);
}
