/*
 * Holds the entries of one resource package in numbered slots and finds them by name. load reads a
 * file of bounded size and hands its bytes to loadFromBytes. loadFromBytes checks the header, then
 * builds each entry from its type word and adds it. writeResourcePackage produces the same layout
 * from a list of entries. Slots freed by removal are reused before new ones, a name index maps
 * each name to its slot, and the last string table added is the one getText answers from.
 */
#include "foundation/resource_file.h"

#include <limits>

#include "foundation/log.h"
#include "foundation/string_table_entry.h"
#include "foundation/string_utils.h"
#include "platform/files.h"

WFResourceFile::~WFResourceFile() {
    // Unloads and destroys every entry, so each releases what it holds outside memory.
    unload();
}

bool WFResourceFile::load(const std::u16string& fileName) {
    fileName_ = fileName;
    const std::string opened = nativePath(fileName);
    std::string bytes;
    // Parsing happens only when this bounded read succeeds.
    const qv::ReadResult read = qv::readFileBounded(opened, kMaxPackageBytes, bytes);
    if (!read.ok()) {
        gLog.log(1, u"WFResourceFile::load--> cannot read [%s] (%s)", opened,
                 qv::describe(read, kMaxPackageBytes));
        return false;
    }
    if (!loadFromBytes(bytes)) {
        gLog.log(1, u"WFResourceFile::load--> [%s] is not a valid package", opened);
        return false;
    }
    return true;
}

bool WFResourceFile::loadFromBytes(std::string_view bytes) {
    WFResourceReader in(bytes);
    int32_t magic1 = 0;
    int32_t magic2 = 0;
    int32_t toolBytes = 0;
    // The same layout writeResourcePackage produces: two magic words, then two words that are
    // written as zero and read past here, then the entry count.
    if (in.remaining() < kResourceHeaderBytes || !in.readInt32(magic1) || !in.readInt32(magic2) ||
        !in.readInt32(toolBytes) || !in.readInt32(toolBytes)) {
        gLog.log(1, u"WFResourceFile::loadFromBytes--> header cut short (%d bytes)",
                 static_cast<int32_t>(bytes.size()));
        return false;
    }
    if (static_cast<uint32_t>(magic1) != kResourceMagic1 ||
        static_cast<uint32_t>(magic2) != kResourceMagic2) {
        gLog.log(1, u"WFResourceFile::loadFromBytes--> wrong magic words %x %x", magic1, magic2);
        return false;
    }
    int32_t count = 0;
    if (!in.readInt32(count)) {
        gLog.log(1, u"WFResourceFile::loadFromBytes--> entry count missing");
        return false;
    }
    // Every entry takes at least 12 bytes, so a count beyond the data ends at a failed read
    // after a bounded number of steps.
    for (int32_t i = 0; i < count; ++i) {
        // Entries added in earlier passes stay in the file when a later one fails and false is
        // returned.
        int32_t type = 0;
        if (!in.readInt32(type)) {
            gLog.log(1, u"WFResourceFile::loadFromBytes--> entry %d of %d missing", i, count);
            return false;
        }
        std::unique_ptr<WFResourceEntry> entry = createResourceEntry(type);
        if (!entry) {
            gLog.log(1, u"WFResourceFile::loadFromBytes--> entry %d has unknown type %d", i, type);
            return false;
        }
        if (!entry->read(in)) {
            gLog.log(1, u"WFResourceFile::loadFromBytes--> entry %d of type %d is damaged", i,
                     type);
            return false;
        }
        // A name already present is replaced, so a package that repeats a name keeps the later
        // entry.
        addEntry(std::move(entry));
    }
    return true;
}

int32_t WFResourceFile::addEntry(std::unique_ptr<WFResourceEntry> entry) {
    if (!entry) {
        gLog.log(1, u"WFResourceFile::addEntry--> no entry");
        return -1;
    }
    // A duplicate name frees its old slot first, and the free list hands that same slot straight
    // back: replacing the entry in slot 2 leaves the new one in slot 2.
    const int32_t existing = findEntry(entry->name());
    if (existing >= 0) {
        removeEntry(existing);
    }
    int32_t slot = 0;
    // Freed slots are reused last-freed first; only when none is free is the next never-used index
    // taken.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = nextFreshIndex_++;
    }
    if (static_cast<size_t>(slot) >= entries_.size()) {
        entries_.resize(static_cast<size_t>(slot) + 1);
    }
    const bool isTable = entry->type() == WFResourceEntry::kTypeStringTable;
    nameIndex_[entry->name()] = slot;
    entries_[static_cast<size_t>(slot)] = std::move(entry);
    // The most recently added string table becomes the one getText reads.
    if (isTable) {
        currentTable_ = slot;
    }
    return slot;
}

bool WFResourceFile::removeEntry(int32_t slot) {
    WFResourceEntry* entry = entryAt(slot);
    if (entry == nullptr) {
        gLog.log(1, u"WFResourceFile::removeEntry--> slot %d holds no entry", slot);
        return false;
    }
    const auto named = nameIndex_.find(entry->name());
    // The index entry is erased only while it still points at this slot, so a name that now maps
    // to another slot keeps its mapping.
    if (named != nameIndex_.end() && named->second == slot) {
        nameIndex_.erase(named);
    }
    // unload runs before the entry is destroyed, so it can release what it holds outside memory.
    entry->unload();
    entries_[static_cast<size_t>(slot)].reset();
    freeSlots_.push_back(slot);
    return true;
}

int32_t WFResourceFile::findEntry(std::u16string_view name) const {
    const auto found = nameIndex_.find(name);
    return found == nameIndex_.end() ? -1 : found->second;
}

void WFResourceFile::unload() {
    nameIndex_.clear();
    freeSlots_.clear();
    for (auto& entry : entries_) {
        if (entry) {
            entry->unload();
            entry.reset();
        }
    }
    entries_.clear();
    // Slot numbering restarts at 0; currentTable_ is left as it is, and getText copes with that
    // through entryAt and the cast.
    nextFreshIndex_ = 0;
}

WFResourceEntry* WFResourceFile::entryAt(int32_t slot) const {
    // Negative or past-the-end slots give null instead of indexing out of range; a freed slot
    // inside the range also gives null.
    if (slot < 0 || static_cast<size_t>(slot) >= entries_.size()) {
        return nullptr;
    }
    return entries_[static_cast<size_t>(slot)].get();
}

const std::u16string& WFResourceFile::getText(std::u16string_view key) const {
    // The current slot may since have been emptied or reused by an entry of another type.
    const auto* table = dynamic_cast<const WFStringTableEntry*>(entryAt(currentTable_));
    // A shared empty text stands in when there is no current table, so callers get a reference
    // either way.
    return table == nullptr ? emptyResourceText() : table->getText(key);
}

bool writeResourcePackage(std::span<const WFResourceEntry* const> entries, std::string& bytes) {
    // The count is stored as a 32-bit word, so more entries than int32 can hold are refused.
    if (entries.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    WFResourceWriter out;
    out.writeInt32(static_cast<int32_t>(kResourceMagic1));
    out.writeInt32(static_cast<int32_t>(kResourceMagic2));
    out.writeInt32(0);
    out.writeInt32(0);
    out.writeInt32(static_cast<int32_t>(entries.size()));
    for (const WFResourceEntry* entry : entries) {
        // A null entry or a failed body write abandons the whole package; bytes is assigned only
        // at the end, so it is left untouched on failure.
        if (entry == nullptr) {
            return false;
        }
        out.writeInt32(entry->type());
        if (!entry->write(out)) {
            return false;
        }
    }
    bytes = out.bytes();
    return true;
}
