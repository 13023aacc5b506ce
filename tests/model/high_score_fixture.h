// Shared helpers of the high-score tests: a temporary data folder, an English name table in
// the resource package, and golden file bytes written by hand from the file's layout.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources.h"
#include "foundation/string_table_entry.h"
#include "model/high_score_file.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "support/temp_home.h"

namespace hstest {

// Same order as the string keys in SetUp, so kEnglishNames[n-1] is the n-th default player's
// English name.
inline const std::array<std::u16string, 10> kEnglishNames = {
    u"Nikki", u"Amalia", u"Corinne", u"Mary",  u"Madison",
    u"Mark",  u"Frank",  u"James",   u"David", u"Michael"};

// Little-endian writers kept apart from the file's own code.
inline void le32(std::string& b, uint32_t v) {
    // Low byte first: 1612 is written as 4C 06 00 00.
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Fields are in the order entryBytes writes them, so brace lists read id, name, points, seconds,
// extra, player index, reason.
struct GoldenEntry {
    int32_t id = -1;
    std::u16string name;
    int32_t points = 0;
    int32_t seconds = 0;
    int32_t extra = 0;
    int32_t playerIndex = 0;
    int32_t reason = 0;
};

inline std::string entryBytes(const GoldenEntry& e) {
    std::string b;
    le32(b, static_cast<uint32_t>(e.id));
    // The name field is always 128 UTF-16 units, each low byte first. A name of 128 units or more
    // is cut there with no terminator, and shorter names are zero-padded, so each entry is 280
    // bytes.
    for (size_t i = 0; i < 128; ++i) {
        const char16_t u = i < e.name.size() ? e.name[i] : 0;
        b.push_back(static_cast<char>(u & 0xFF));
        b.push_back(static_cast<char>(u >> 8));
    }
    le32(b, static_cast<uint32_t>(e.points));
    le32(b, static_cast<uint32_t>(e.seconds));
    le32(b, static_cast<uint32_t>(e.extra));
    le32(b, static_cast<uint32_t>(e.playerIndex));
    le32(b, static_cast<uint32_t>(e.reason));
    return b;
}

// One stored table: a 12-byte key head, ten entries, a count byte padded to four bytes, and its
// own offset, 2820 bytes in all.
struct GoldenTable {
    int32_t type = 0;
    int32_t difficulty = 1;
    int32_t players = 1;
    std::vector<GoldenEntry> entries;  // at most 10; the rest are written as empty entries
    int32_t countOverride = -1;        // a count other than entries.size()
};

// For example, type 0, difficulty 1, one player gives 11000.
inline int32_t goldenKey(const GoldenTable& t) {
    return t.type + t.difficulty * 1000 + t.players * 10000;
}

inline std::string tableBytes(const GoldenTable& t, uint32_t offset) {
    std::string b;
    le32(b, static_cast<uint32_t>(t.type));
    le32(b, static_cast<uint32_t>(t.difficulty));
    b.push_back(static_cast<char>(t.players));
    b.append(3, '\0');
    for (size_t i = 0; i < 10; ++i) {
        b += entryBytes(i < t.entries.size() ? t.entries[i] : GoldenEntry{});
    }
    // The count is written separately from the entries, so countOverride can claim more entries
    // than are filled.
    b.push_back(static_cast<char>(t.countOverride >= 0 ? t.countOverride : t.entries.size()));
    b.append(3, '\0');
    le32(b, offset);
    return b;
}

// A header with the tables in order, each right after the previous one.
inline std::string fileBytes(const std::vector<GoldenTable>& tables, uint32_t version = 5,
                             uint32_t magic = 90434) {
    std::string header;
    le32(header, version);
    le32(header, magic);
    std::string body;
    // Tables start after the header: 8 bytes of version and magic, 200 slots of 8 bytes, and 4
    // bytes for the count, 1612 in all.
    uint32_t offset = 1612;
    for (size_t i = 0; i < 200; ++i) {
        if (i < tables.size()) {
            le32(header, static_cast<uint32_t>(goldenKey(tables[i])));
            le32(header, offset);
            body += tableBytes(tables[i], offset);
            offset += 2820;
        } else {
            // Unused slots are all zero.
            le32(header, 0);
            le32(header, 0);
        }
    }
    // The used-slot count takes one byte plus three pad bytes and lands at byte 1608.
    header.push_back(static_cast<char>(tables.size()));
    header.append(3, '\0');
    return header + body;
}

// Only the lookup fields are set; the rest of the table stays as default-constructed.
inline CMNHighScoreTable key(int32_t type, int32_t difficulty, int32_t players) {
    CMNHighScoreTable t;
    t.gameType = type;
    t.difficulty = difficulty;
    t.playerCount = static_cast<uint8_t>(players);
    return t;
}

// Extra value and player index are not set, so they stay as default-constructed.
inline CMNHighScoreEntry entry(int32_t points, int32_t reason = 1, int32_t seconds = 100,
                               std::u16string name = u"Player", int32_t id = 7) {
    CMNHighScoreEntry e;
    e.entryId = id;
    e.setName(name);
    e.points = points;
    e.endReason = reason;
    e.playSeconds = seconds;
    return e;
}

// A temporary home with the English computer-player names as the current language table.
class HighScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes seeded name orders repeat between runs; tests that need another order
        // reseed after SetUp.
        qv::wfSrand(1234);
        auto table = std::make_unique<WFStringTableEntry>();
        table->setName(u"english.txt");
        const std::array<std::u16string, 10> keys = {
            u"cliGame.femaleNameNikki", u"cliGame.femaleNameAmalia",  u"cliGame.femaleNameCorinne",
            u"cliGame.femaleNameMary",  u"cliGame.femaleNameMadison", u"cliGame.maleNameMark",
            u"cliGame.maleNameFrank",   u"cliGame.maleNameJames",     u"cliGame.maleNameDavid",
            u"cliGame.maleNameMichael"};
        for (size_t i = 0; i < keys.size(); ++i) {
            table->setText(keys[i], kEnglishNames[i]);
        }
        // TearDown removes this slot, so each test leaves the resource package as it found it.
        slot_ = gResourceFile.addEntry(std::move(table));
        // The same path HighScoreFile uses, so readDisk and writeDisk see its bytes.
        path_ = qv::dataFolder() + "/quilhigscores.dat";
    }
    void TearDown() override { gResourceFile.removeEntry(slot_); }

    std::string readDisk() const { return qvtest::readFile(path_); }
    void writeDisk(const std::string& bytes) const {
        std::filesystem::create_directories(qv::dataFolder());
        qvtest::writeFile(path_, bytes);
    }

    qvtest::TempHome home_;
    std::string path_;
    int32_t slot_ = -1;
};

}  // namespace hstest
