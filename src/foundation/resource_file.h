// The resource package: typed, named entries in numbered slots, loaded from a binary file,
// and the text look-up in the current language table (the string table added last).
// Not locked: the owner loads it before other threads read it, or guards it itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/resource_entry.h"

// The header: two magic words, 8 bytes of the writing tool's choice, the entry count.
constexpr uint32_t kResourceMagic1 = 0x00DDAACC;
constexpr uint32_t kResourceMagic2 = 0x00DACDAC;
constexpr size_t kResourceHeaderBytes = 16;
// The largest package or language text file read: many times what the game ships, so a
// larger file is taken for a wrong one rather than read into memory.
constexpr size_t kMaxPackageBytes = 64u * 1024 * 1024;

class WFResourceFile {
public:
    WFResourceFile() = default;
    ~WFResourceFile();
    WFResourceFile(const WFResourceFile&) = delete;
    WFResourceFile& operator=(const WFResourceFile&) = delete;

    // Reads the package and adds its entries. On failure the entries added before it stay;
    // the result is false and the log says why.
    bool load(const std::u16string& fileName);
    // The same over a package already in memory.
    bool loadFromBytes(std::string_view bytes);

    // Takes ownership; an entry of the same name is removed first. Returns the slot: the most
    // recently freed one, else a fresh one. A string table becomes the current table.
    // -1 for a null entry.
    int32_t addEntry(std::unique_ptr<WFResourceEntry> entry);
    // Removes and destroys the entry; the slot goes to the free list. The current table index
    // is left as it is. False for a slot that holds no entry.
    bool removeEntry(int32_t slot);
    // The slot of the entry of that name, or -1.
    int32_t findEntry(std::u16string_view name) const;
    // Removes and destroys every entry and forgets the slots.
    void unload();

    // The text of the key in the current table, or the shared empty text when the key is
    // missing or the current slot holds no string table. Valid until the table changes.
    const std::u16string& getText(std::u16string_view key) const;

    // The entry in the slot, or null.
    WFResourceEntry* entryAt(int32_t slot) const;
    int32_t currentTable() const { return currentTable_; }
    size_t slotCount() const { return entries_.size(); }
    const std::u16string& fileName() const { return fileName_; }

private:
    std::vector<std::unique_ptr<WFResourceEntry>> entries_;  // a removed entry leaves null
    std::map<std::u16string, int32_t, std::less<>> nameIndex_;
    std::vector<int32_t> freeSlots_;  // reused last in, first out
    std::u16string fileName_;         // the name given to the last load
    int32_t nextFreshIndex_ = 0;
    int32_t currentTable_ = 0;  // slot of the string table added last
};

// A whole package: the header (tool bytes zero), the count, and each entry's type and body.
// False when an entry cannot be written.
bool writeResourcePackage(std::span<const WFResourceEntry* const> entries, std::string& bytes);
