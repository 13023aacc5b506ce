// The high-score tables kept in "quilhigscores.dat" in the data folder: a 1612-byte header with
// an index of up to 200 tables, then fixed-size 2820-byte tables in the order they were first
// written, all little-endian. Owns the file's image in memory and a cache of the tables read.
// Every change replaces the file whole (temporary file, flush, rename), so a crash leaves
// either the old or the new file, never a header pointing at a table that is not there.
// A damaged table is rebuilt alone; only a damaged header rebuilds the whole file.
// Created at start-up and published as gHighScoreFile; the loading thread opens it, then the
// window thread uses it. A lock makes that hand-over and any later overlap safe.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/high_score_store.h"

class HighScoreFile : public HighScoreStore {
public:
    static constexpr std::u16string_view kFileName = u"quilhigscores.dat";
    static constexpr uint32_t kVersion = 5;  // a reader accepts 5 and above
    static constexpr uint32_t kMagic = 90434;
    static constexpr int32_t kSlotCount = 200;
    static constexpr size_t kHeaderBytes = 1612;
    static constexpr size_t kSlotsOffset = 8;
    static constexpr size_t kUsedSlotsOffset = 1608;
    static constexpr size_t kTableBytes = 2820;
    static constexpr size_t kEntriesOffset = 12;
    static constexpr size_t kEntryCountOffset = 2812;
    static constexpr size_t kTableOffsetOffset = 2816;
    static constexpr size_t kEntryBytes = 280;
    // A file can hold no more than the header and 200 tables.
    static constexpr size_t kMaxFileBytes = kHeaderBytes + kSlotCount * kTableBytes;

    // The folder is the data folder until setFolder names another.
    HighScoreFile();
    ~HighScoreFile() override;

    void getTable(CMNHighScoreTable& out, const CMNHighScoreTable& key) override;
    bool insertEntry(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                     uint8_t& position) override;
    bool findPosition(CMNHighScoreTable& table, const CMNHighScoreEntry& entry,
                      uint8_t& position) override;
    void localizeName(std::u16string_view identity, std::u16string& name, int32_t& id) override;
    // Forgets the tables and removes the file; the next access builds a fresh seeded file.
    // A table access before open opens the file first.
    int deleteFile() override;

    // Path = folder + "\" + "quilhigscores.dat" (the file layer turns "\" into "/").
    void setFolder(const std::u16string& folder);
    // Reads the file; a missing file is created and seeded. A file that exists but cannot be
    // read is left untouched on disk: the tables are then kept in memory for this run only.
    // False in that case. The default tables' orders are drawn first, whatever the file holds.
    bool open();

    static int32_t tableKey(const CMNHighScoreTable& table);
    const std::u16string& path() const { return path_; }
    // False while changes cannot reach the disk (see open).
    bool isWritable() const { return writable_; }

private:
    struct Slot {
        int32_t key = 0;
        int32_t offset = 0;
    };

    CMNHighScoreTable* findCached(const CMNHighScoreTable& key) const;
    CMNHighScoreTable* findOrLoadTable(const CMNHighScoreTable& key);
    // Rebuilds the damaged table of slot index alone, seeded with the defaults: at its own
    // offset when it starts inside the file on no other table's bytes, else appended with
    // the slot moved to it.
    CMNHighScoreTable* repairTable(int32_t index, const CMNHighScoreTable& key);
    bool canRewriteInPlace(int32_t index) const;
    // Parses the table at the slot's offset from the image; false when it is out of the
    // image, does not match the slot or holds a bad count or name.
    bool readTable(const Slot& slot, CMNHighScoreTable& table) const;
    bool writeTable(CMNHighScoreTable& table);
    bool loadHeader();
    bool parseHeader();
    void writeHeader();
    bool create();
    // A damaged header: the whole file is rebuilt (see createSeeded).
    void recreate();
    // A fresh header and the seeded tables, with the tables of the cache written back over
    // theirs, written to disk once.
    void createSeeded();
    // Replaces the file on disk with the image (unless seeding defers it).
    bool flush();

    std::recursive_mutex lock_;  // the loading thread, then the window thread
    std::u16string folder_;
    std::u16string path_;
    std::string image_;  // the file's bytes as last read or written
    bool headerLoaded_ = false;
    std::array<Slot, kSlotCount> slots_{};
    int32_t usedSlots_ = 0;
    std::vector<std::unique_ptr<CMNHighScoreTable>> cache_;
    bool opened_ = false;  // the file was read (or found missing) by open
    bool writable_ = true;
    bool deferWrites_ = false;  // set while seeding: the seeded file is written once
};

// The one high-score file, created by the start-up sequence; none before that.
extern HighScoreFile* gHighScoreFile;
