// The high-score file: its fixed layout read and written field by field, table look-up with
// recovery from a damaged file, ranking and insertion.
#include "model/high_score_file.h"

#include <algorithm>
#include <cerrno>

#include "foundation/log.h"
#include "foundation/resource_entry.h"
#include "foundation/resources.h"
#include "foundation/string_utils.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text.h"

// Null until the start-up sequence creates the file object and stores it here.
HighScoreFile* gHighScoreFile = nullptr;

namespace {

constexpr size_t kNameUnits = CMNHighScoreEntry::kNameUnits;
// Matches the header's 200 slots, so a cache of that many tables never reallocates its vector of
// pointers.
constexpr size_t kReservedCache = 200;

// Display-name keys of the default identities 1 to 10.
constexpr std::array<std::u16string_view, HighScoreStore::kDefaultIdentityCount> kNameKeys = {
    u"cliGame.femaleNameNikki", u"cliGame.femaleNameAmalia",  u"cliGame.femaleNameCorinne",
    u"cliGame.femaleNameMary",  u"cliGame.femaleNameMadison", u"cliGame.maleNameMark",
    u"cliGame.maleNameFrank",   u"cliGame.maleNameJames",     u"cliGame.maleNameDavid",
    u"cliGame.maleNameMichael",
};

// The entry's 280 bytes; name units after the terminator are written as zero.
void writeEntry(WFResourceWriter& out, const CMNHighScoreEntry& entry) {
    // Entry layout: a 4-byte id, the name units at 2 bytes each, then five 4-byte fields, 280
    // bytes in all, so 128 name units.
    out.writeInt32(entry.entryId);
    bool ended = false;
    for (size_t i = 0; i < kNameUnits; ++i) {
        // The last unit is always written as the terminator, so a name that fills every unit loses
        // its last unit and still passes readEntry's check; every unit after the first zero is
        // written as zero too.
        const char16_t unit = i + 1 == kNameUnits ? 0 : entry.name[i];
        ended = ended || unit == 0;
        out.writeUInt16(ended ? 0 : static_cast<uint16_t>(unit));
    }
    out.writeInt32(entry.points);
    out.writeInt32(entry.playSeconds);
    out.writeInt32(entry.extraValue);
    // The index is one byte in memory but takes 4 bytes on disk; readEntry keeps only the low byte
    // again.
    out.writeInt32(static_cast<int32_t>(entry.playerIndex));
    out.writeInt32(entry.endReason);
}

// False when the bytes run out or the name's last unit is not the terminator.
bool readEntry(WFResourceReader& in, CMNHighScoreEntry& entry) {
    // Fields go into locals first, so a failed read leaves the caller's entry unchanged.
    int32_t id = 0;
    std::u16string units;
    int32_t points = 0;
    int32_t seconds = 0;
    int32_t extra = 0;
    int32_t playerIndex = 0;
    int32_t reason = 0;
    // Short-circuit order stops at the first field that runs past the bytes; the terminator test
    // only runs once all the units have been read.
    if (!in.readInt32(id) || !in.readUnits(kNameUnits, units) || !in.readInt32(points) ||
        !in.readInt32(seconds) || !in.readInt32(extra) || !in.readInt32(playerIndex) ||
        !in.readInt32(reason) || units.back() != 0) {
        return false;
    }
    entry.entryId = id;
    // The stored name is the units before the first zero; the check above guarantees there is one.
    entry.setName(std::u16string_view(units).substr(0, units.find(u'\0')));
    entry.points = points;
    entry.playSeconds = seconds;
    entry.extraValue = extra;
    entry.playerIndex = static_cast<uint8_t>(playerIndex & 0xFF);
    entry.endReason = reason;
    return true;
}

// Table layout: type, difficulty, player count and 3 zero bytes (12 bytes), then all 10 entries of
// 280 bytes (used or not), the count at 2812, 3 zeros, and the table's own offset at 2816: 2820
// bytes.
std::string tableBytes(const CMNHighScoreTable& table) {
    WFResourceWriter out;
    out.writeInt32(table.gameType);
    out.writeInt32(table.difficulty);
    out.writeUInt8(table.playerCount);
    out.writeZeros(3);
    for (const CMNHighScoreEntry& entry : table.entries) {
        writeEntry(out, entry);
    }
    out.writeUInt8(table.entryCount);
    out.writeZeros(3);
    out.writeInt32(table.fileOffset);
    return out.bytes();
}

// Compares the fields themselves, because tableKey can collide: type 1000 with difficulty 0 and
// type 0 with difficulty 1 both give key 1000.
bool sameKey(const CMNHighScoreTable& a, const CMNHighScoreTable& b) {
    return a.gameType == b.gameType && a.difficulty == b.difficulty &&
           a.playerCount == b.playerCount;
}

// Two tables share bytes when their starts are less than 2820 apart: starts at 5000 and 3000 are
// 2000 apart and overlap. 64-bit arithmetic keeps damaged offsets near the int32 limits from
// overflowing.
bool overlaps(int32_t a, int32_t b) {
    const int64_t distance = static_cast<int64_t>(a) - static_cast<int64_t>(b);
    return distance < static_cast<int64_t>(HighScoreFile::kTableBytes) &&
           -distance < static_cast<int64_t>(HighScoreFile::kTableBytes);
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

// Example: type 2, difficulty 3, 4 players give 2 + 3000 + 40000 = 43002.
int32_t HighScoreFile::tableKey(const CMNHighScoreTable& table) {
    // Unsigned arithmetic: a damaged table's fields may be any value, and wrap-around keys
    // simply fail to match their slot.
    return static_cast<int32_t>(static_cast<uint32_t>(table.gameType) +
                                static_cast<uint32_t>(table.difficulty) * 1000u +
                                static_cast<uint32_t>(table.playerCount) * 10000u);
}

bool HighScoreFile::open() {
    std::lock_guard guard(lock_);
    // Drawn before the file is read, whatever it holds: see drawDefaultOrders.
    drawDefaultOrders();
    opened_ = true;
    // Resets all state, so open can run again, for example after deleteFile.
    image_.clear();
    headerLoaded_ = false;
    cache_.clear();
    writable_ = true;
    const qv::ReadResult read = qv::readFileBounded(nativePath(path_), kMaxFileBytes, image_);
    if (read.ok()) {
        // Only the bytes are read here; loadHeader parses them at the first table lookup.
        return true;  // the header is checked at the first table access
    }
    if (read.missing()) {
        gLog.log(1, u"HighScoreFile::open--> creating [%s]", nativePath(path_));
        createSeeded();
        return true;
    }
    // Replacing a file we could not read could destroy good scores: keep this run in memory.
    gLog.log(1, u"HighScoreFile::open--> cannot read [%s] (%s); scores are not saved",
             nativePath(path_), qv::describe(read, kMaxFileBytes));
    // Cleared before seeding, so createSeeded's flush returns false and leaves the unreadable file
    // on disk as it is.
    writable_ = false;
    createSeeded();
    return false;
}

bool HighScoreFile::create() {
    // A zeroed header with no slots; when createSeeded calls this, deferWrites_ turns the flush
    // into a no-op.
    image_.assign(kHeaderBytes, '\0');
    headerLoaded_ = true;
    slots_ = {};
    usedSlots_ = 0;
    writeHeader();
    return flush();
}

void HighScoreFile::recreate() {
    gLog.log(1, u"HighScoreFile::recreate--> rebuilding [%s] with the default tables",
             nativePath(path_));
    createSeeded();
}

void HighScoreFile::createSeeded() {
    // The tables read or won in this run outlive the old image: they are written back over
    // the seeded tables of their keys, and the file is written once, complete.
    std::vector<std::unique_ptr<CMNHighScoreTable>> kept = std::move(cache_);
    cache_.clear();
    deferWrites_ = true;
    create();
    // Each of the 60 default keys misses the empty cache and slot list, so each gets a new table
    // appended at the end of the image.
    createDefaultTables();
    for (const auto& old : kept) {
        // Finds the seeded table of that key, or appends a new one if the kept key is not one of
        // the 60. The fresh offset is saved because assign copies the old table's offset into the
        // old image.
        CMNHighScoreTable* fresh = findOrLoadTable(*old);
        const int32_t offset = fresh->fileOffset;
        fresh->assign(*old);
        fresh->fileOffset = offset;
        writeTable(*fresh);
    }
    deferWrites_ = false;
    // The one write of the complete seeded file.
    flush();
}

bool HighScoreFile::parseHeader() {
    if (image_.size() < kHeaderBytes) {
        return false;
    }
    // Parsed into locals and committed only when valid, so a rejected header leaves the slots
    // unchanged; the slots' offsets are checked later, per table, by readTable.
    WFResourceReader in(std::string_view(image_).substr(0, kHeaderBytes));
    int32_t version = 0;
    int32_t magic = 0;
    std::array<Slot, kSlotCount> slots{};
    uint8_t used = 0;
    bool ok = in.readInt32(version) && in.readInt32(magic);
    for (Slot& slot : slots) {
        ok = ok && in.readInt32(slot.key) && in.readInt32(slot.offset);
    }
    ok = ok && in.readUInt8(used);
    if (!ok || static_cast<uint32_t>(magic) != kMagic ||
        static_cast<uint32_t>(version) < kVersion || used > kSlotCount) {
        return false;
    }
    usedSlots_ = used;
    slots_ = slots;
    headerLoaded_ = true;
    return true;
}

bool HighScoreFile::loadHeader() {
    if (parseHeader()) {
        return true;
    }
    gLog.log(1, u"HighScoreFile::loadHeader--> invalid header in [%s] (%d bytes)",
             nativePath(path_), static_cast<int32_t>(image_.size()));
    recreate();
    // True after a rebuild, since create marks the fresh header as loaded.
    return headerLoaded_;
}

void HighScoreFile::writeHeader() {
    WFResourceWriter out;
    out.writeInt32(static_cast<int32_t>(kVersion));
    out.writeInt32(static_cast<int32_t>(kMagic));
    for (const Slot& slot : slots_) {
        out.writeInt32(slot.key);
        out.writeInt32(slot.offset);
    }
    out.writeUInt8(static_cast<uint8_t>(usedSlots_));
    out.writeZeros(3);
    image_.replace(0, kHeaderBytes, out.bytes());
}

bool HighScoreFile::readTable(const Slot& slot, CMNHighScoreTable& table) const {
    if (slot.offset < static_cast<int32_t>(kHeaderBytes) ||
        static_cast<size_t>(slot.offset) + kTableBytes > image_.size()) {
        return false;
    }
    WFResourceReader in(
        std::string_view(image_).substr(static_cast<size_t>(slot.offset), kTableBytes));
    CMNHighScoreTable read;
    uint8_t players = 0;
    uint8_t count = 0;
    bool ok = in.readInt32(read.gameType) && in.readInt32(read.difficulty) &&
              in.readUInt8(players) && in.skip(3);
    for (CMNHighScoreEntry& entry : read.entries) {
        ok = ok && readEntry(in, entry);
    }
    ok = ok && in.readUInt8(count) && in.skip(3) && in.readInt32(read.fileOffset);
    read.playerCount = players;
    read.entryCount = count;
    // A table must name its own offset and hash to its slot's key; the caller still compares the
    // key fields, since keys can collide.
    if (!ok || read.fileOffset != slot.offset || tableKey(read) != slot.key ||
        count > CMNHighScoreTable::kMaxEntries) {
        return false;
    }
    table.assign(read);
    return true;
}

bool HighScoreFile::canRewriteInPlace(int32_t index) const {
    // A table cut short by the end of the file is rewritten where it starts; one that starts
    // past the end, inside the header or on another table's bytes moves to the end.
    const int32_t offset = slots_[index].offset;
    // A start exactly at the image's end is allowed: the table is then zero-filled after it.
    if (offset < static_cast<int32_t>(kHeaderBytes) ||
        static_cast<size_t>(offset) > image_.size() ||
        static_cast<size_t>(offset) + kTableBytes > kMaxFileBytes) {
        return false;
    }
    // Overlap is checked against every other used slot.
    for (int32_t i = 0; i < usedSlots_; ++i) {
        if (i != index && overlaps(slots_[i].offset, offset)) {
            return false;  // the bytes there belong to another table
        }
    }
    return true;
}

CMNHighScoreTable* HighScoreFile::repairTable(int32_t index, const CMNHighScoreTable& key) {
    auto table = std::make_unique<CMNHighScoreTable>();
    table->copyKey(key);
    table->entryCount = 0;
    // A reference: the append branch moves the slot itself to the new offset.
    Slot& slot = slots_[index];
    if (canRewriteInPlace(index)) {
        table->fileOffset = slot.offset;
        const size_t end = static_cast<size_t>(slot.offset) + kTableBytes;
        if (image_.size() < end) {
            image_.resize(end, '\0');  // a file cut inside its last table
        }
    } else if (image_.size() + kTableBytes <= kMaxFileBytes) {
        // The damaged bytes stay in the image, unindexed; only the slot moves.
        table->fileOffset = static_cast<int32_t>(image_.size());
        image_.resize(image_.size() + kTableBytes, '\0');
        slot.offset = table->fileOffset;
    } else {
        gLog.log(1, u"HighScoreFile::repairTable--> no room for table %d; kept for this run",
                 slot.key);
        table->fileOffset = -1;
    }
    // Offset -1 (no room) keeps the table in memory only; writeTable refuses it too.
    if (table->fileOffset > 0) {
        image_.replace(static_cast<size_t>(table->fileOffset), kTableBytes, tableBytes(*table));
        // The slot's offset may have changed.
        writeHeader();
    }
    cache_.push_back(std::move(table));
    // The table must be in the cache before seeding, because each insertEntry below looks the key
    // up; it then finds this table and does not read the damaged slot again.
    CMNHighScoreTable* repaired = cache_.back().get();
    // Seeded as a new file's table would be, then written once.
    const bool deferred = deferWrites_;
    deferWrites_ = true;
    createDefaultTable(key);
    deferWrites_ = deferred;
    flush();
    return repaired;
}

CMNHighScoreTable* HighScoreFile::findCached(const CMNHighScoreTable& key) const {
    for (const auto& cached : cache_) {
        if (sameKey(*cached, key)) {
            return cached.get();
        }
    }
    return nullptr;
}

CMNHighScoreTable* HighScoreFile::findOrLoadTable(const CMNHighScoreTable& key) {
    if (CMNHighScoreTable* cached = findCached(key)) {
        return cached;
    }
    if (!opened_) {
        // The result is not checked: an unreadable file still yields its seeded in-memory tables.
        open();  // never judge (and rebuild) a file that was not read
    }
    if (!headerLoaded_) {
        loadHeader();
        // A rebuilt file has put its seeded tables in the cache.
        if (CMNHighScoreTable* cached = findCached(key)) {
            return cached;
        }
    }
    const int32_t wanted = tableKey(key);
    // Only the first slot with a matching key is used; both branches return.
    for (int32_t i = 0; i < usedSlots_; ++i) {
        if (slots_[i].key != wanted) {
            continue;
        }
        auto table = std::make_unique<CMNHighScoreTable>();
        if (readTable(slots_[i], *table) && sameKey(*table, key)) {
            cache_.push_back(std::move(table));
            return cache_.back().get();
        }
        // Only this table is lost: the others, and what this run recorded, stay as they are.
        gLog.log(1, u"HighScoreFile::findOrLoadTable--> table %d at %d is damaged; rebuilding it",
                 wanted, slots_[i].offset);
        return repairTable(i, key);
    }
    // No slot holds this key: an empty table with offset 0, which writeTable reads as "not yet in
    // the file". If there is no room, the offset stays 0 and the next write tries appending again.
    auto table = std::make_unique<CMNHighScoreTable>();
    table->copyKey(key);
    table->fileOffset = 0;
    table->entryCount = 0;
    writeTable(*table);
    cache_.push_back(std::move(table));
    return cache_.back().get();
}

bool HighScoreFile::writeTable(CMNHighScoreTable& table) {
    if (table.fileOffset < 0) {
        return false;  // kept in memory only (see repairTable)
    }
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
    // Folder and file are created with owner-only permissions; the atomic write replaces the whole
    // file.
    if (!qv::makeFolders(folder, 0700) || !qv::writeFileAtomic(path, image_, 0600)) {
        gLog.log(1, u"HighScoreFile::flush--> cannot write [%s] (errno %d)", nativePath(path_),
                 errno);
        return false;
    }
    return true;
}

void HighScoreFile::getTable(CMNHighScoreTable& out, const CMNHighScoreTable& key) {
    std::lock_guard guard(lock_);
    CMNHighScoreTable* table = findOrLoadTable(key);
    // The caller gets a copy; the cached table stays owned by the cache.
    out.assign(*table);
}

bool HighScoreFile::findPosition(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                                 uint8_t& position) {
    std::lock_guard guard(lock_);
    CMNHighScoreTable* stored = findOrLoadTable(table);
    bool result = false;
    // Returns the first rank the new entry beats, else the next free rank if fewer than 10 are
    // used, else false (a full table it beats nowhere).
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
    // The mutex is recursive because findPosition and findOrLoadTable lock it again on this
    // thread.
    std::lock_guard guard(lock_);
    uint8_t at = 0;
    const bool result = findPosition(table, entry, at);
    CMNHighScoreTable* stored = findOrLoadTable(table);
    if (result) {
        if (stored->entryCount < CMNHighScoreTable::kMaxEntries) {
            ++stored->entryCount;
        }
        // Entries shift down one from the end: a full table with position 3 copies 8 into 9 first,
        // so the old tenth entry drops out; a table of 7 grows to 8.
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
    // The id is always -1; the name changes only for the ten default identities and is otherwise
    // left as passed.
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
