/*
 * Checks the high-score file end to end. Each test puts bytes on disk with writeDisk, often built
 * by fileBytes, then opens a HighScoreFile, reads tables with getTable or adds scores with
 * insertEntry, and compares both the results and what readDisk shows afterwards. The tests rely on
 * this layout: a 1612-byte header (version, magic, 200 key/offset slots, and a used-slot count at
 * byte 1608), followed by 2820-byte tables. Seeding and repair draw from the global generator set
 * by qv::wfSrand, so tests that care about name order reseed it right before opening. A damaged
 * header rebuilds all sixty default tables, a damaged table is rebuilt on its own, and an
 * unreadable file is left alone while the run keeps its tables in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "foundation/log.h"
#include "high_score_fixture.h"
#include "model_fixture.h"
#include "support/hostile_files.h"

using namespace hstest;

namespace {

// A seeded file is the 1612-byte header plus one 2820-byte table for each of 5 types × 4 player
// counts × 3 difficulties, 60 tables in all, so 170812 bytes.
constexpr size_t kSeededBytes = 1612 + 60 * 2820;

// Collects names only up to entryCount, so tables with fewer than ten entries compare at their
// real length.
std::vector<std::u16string> namesOf(const CMNHighScoreTable& t) {
    std::vector<std::u16string> names;
    for (int i = 0; i < t.entryCount; ++i) {
        names.push_back(t.entries[i].nameText());
    }
    return names;
}

// Ten entries with the given points, best first.
GoldenTable fullTable(int32_t type, int32_t difficulty, int32_t players,
                      std::vector<int32_t> points) {
    // Makes one entry per value in points, not always ten, with id 100+i, name P followed by the
    // digit i, 60 seconds, extra 9, player index 2 and reason 1.
    GoldenTable t{type, difficulty, players, {}, -1};
    for (size_t i = 0; i < points.size(); ++i) {
        t.entries.push_back(
            {int32_t(100 + i), u"P" + std::u16string(1, u'0' + i), points[i], 60, 9, 2, 1});
    }
    return t;
}

}  // namespace

TEST_F(HighScoreTest, MissingFileIsCreatedAndSeededWithSixtyTables) {
    HighScoreFile file;
    EXPECT_TRUE(file.open());
    const std::string disk = readDisk();
    ASSERT_EQ(disk.size(), kSeededBytes);
    // Byte 1608 is the used-slot count: 8 bytes of version and magic come first, then 200 slots of
    // 8 bytes.
    EXPECT_EQ(uint8_t(disk[1608]), 60);

    // Each default table holds every English name once, in a drawn order, so names are compared as
    // sets here.
    const std::set<std::u16string> english(kEnglishNames.begin(), kEnglishNames.end());
    for (int type = 0; type < 5; ++type) {
        for (int players = 1; players <= 4; ++players) {
            for (int difficulty = 1; difficulty <= 3; ++difficulty) {
                CMNHighScoreTable t;
                file.getTable(t, key(type, difficulty, players));
                ASSERT_EQ(t.entryCount, 10);
                std::set<std::u16string> names;
                for (int i = 0; i < 10; ++i) {
                    EXPECT_EQ(t.entries[i].entryId, -1);
                    EXPECT_EQ(t.entries[i].playSeconds, 1);
                    EXPECT_EQ(t.entries[i].extraValue, 1);
                    EXPECT_EQ(t.entries[i].playerIndex, 1);
                    if (i > 0) {
                        // Default points fall strictly from rank 1 to rank 10.
                        EXPECT_GT(t.entries[i - 1].points, t.entries[i].points);
                    }
                    names.insert(t.entries[i].nameText());
                }
                EXPECT_EQ(names, english);
            }
        }
    }
    // Seeding order: type, then players, then difficulty innermost.
    EXPECT_EQ(uint32_t(uint8_t(disk[8])) | uint32_t(uint8_t(disk[9])) << 8, 11000u);
    EXPECT_EQ(uint8_t(disk[16]) | uint8_t(disk[17]) << 8, 12000);
}

TEST_F(HighScoreTest, DefaultScoresFollowTheLadder) {
    struct Case {
        int type, difficulty, players, rank, points, reason;
    };
    // Spot checks across types, difficulties, player counts and ranks, covering both the points
    // and the end reason.
    const Case cases[] = {
        {0, 1, 1, 10, 644, 2},  {3, 3, 2, 1, 66702, 1}, {0, 2, 3, 3, 29442, 1},
        {0, 2, 3, 4, 24553, 2}, {1, 1, 1, 1, 34808, 1}, {2, 1, 1, 4, 37013, 1},
        {2, 1, 1, 5, 30234, 2}, {3, 1, 1, 2, 60433, 1}, {3, 1, 1, 3, 52397, 2},
        {4, 3, 4, 7, 22127, 1}, {4, 3, 4, 8, 19724, 2}, {1, 3, 4, 10, 751, 2},
    };
    for (const Case& c : cases) {
        CMNHighScoreEntry e;
        // defaultScore is static: it fills e from a one-based rank and the table's key alone, with
        // no file involved.
        HighScoreStore::defaultScore(e, c.rank, key(c.type, c.difficulty, c.players));
        EXPECT_EQ(e.points, c.points) << c.type << "/" << c.rank;
        EXPECT_EQ(e.endReason, c.reason) << c.type << "/" << c.rank;
        EXPECT_EQ(e.playSeconds, 1);
        EXPECT_EQ(e.extraValue, 1);
        EXPECT_EQ(e.playerIndex, 1);
    }
}

TEST_F(HighScoreTest, SeedingsShareScoresButDrawNamesAnew) {
    // Each run reseeds, creates a fresh file, reads type 0 easy single-player, and deletes the
    // file so the next run seeds again instead of loading it.
    auto seeded = [this](uint32_t seed) {
        qv::wfSrand(seed);
        HighScoreFile file;
        file.open();
        CMNHighScoreTable t;
        file.getTable(t, key(0, 1, 1));
        file.deleteFile();
        return t;
    };
    const CMNHighScoreTable a = seeded(1);
    const CMNHighScoreTable b = seeded(2);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.entries[i].points, b.entries[i].points);
    }
    // Points come from the fixed ladder, so only the name order depends on the seed, and seeds 1
    // and 2 must give different orders.
    EXPECT_NE(namesOf(a), namesOf(b));
}

TEST_F(HighScoreTest, SeedingDrawsTheNameOrderOfEachTableInTurn) {
    // The generator written out on its own: per table, draws modulo 10 until each of the ten
    // names is placed, rank 1 first; the next table goes on with the following draws.
    modeltest::ReferenceRandom rng(4321);
    // A draw whose index is already placed is discarded but still used up, so the second table's
    // order depends on how many draws the first one took.
    auto nextOrder = [&rng] {
        std::vector<std::u16string> names;
        std::set<int> placed;
        while (placed.size() < 10) {
            const int n = rng.next() % 10;
            if (placed.insert(n).second) {
                names.push_back(kEnglishNames[n]);
            }
        }
        return names;
    };
    const std::vector<std::u16string> first = nextOrder();   // Klondike, easy, one player
    const std::vector<std::u16string> second = nextOrder();  // Klondike, normal, one player
    // Reseeding with the same value makes the file consume exactly the draws the reference
    // consumed.
    qv::wfSrand(4321);
    HighScoreFile file;
    file.open();
    CMNHighScoreTable t;
    file.getTable(t, key(0, 1, 1));
    EXPECT_EQ(namesOf(t), first);
    // key(0,2,1) is the second table seeded, because difficulty is the innermost loop.
    file.getTable(t, key(0, 2, 1));
    EXPECT_EQ(namesOf(t), second);
}

// A seeded start deals from the draws that follow the opening: they must not depend on
// whether the file was new, whole or damaged, nor on a table rebuilt later in the run.
TEST_F(HighScoreTest, OpeningDrawsTheSameWhateverTheFileHolds) {
    // A whole seeded file made under the fixture's seed 1234, before any case reseeds.
    const std::string seededFile = [this] {
        HighScoreFile file;
        file.open();
        return readDisk();
    }();
    std::string badTable = seededFile;
    // Offset 2812 within the first table is its entry-count byte, after the 12-byte key head and
    // ten 280-byte entries. A count of 11 exceeds the ten slots.
    badTable[1612 + 2812] = char(11);  // Klondike, easy, one player: eleven entries
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file
    };
    const Case cases[] = {
        {"new", std::nullopt},
        {"whole", seededFile},
        {"damaged header", seededFile.substr(0, 1000)},
        {"damaged table", badTable},
    };
    std::optional<int> followingDraw;
    std::vector<std::u16string> newNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file so the new-file case starts with none; the other cases
        // write their bytes back.
        std::filesystem::remove(path_);
        if (c.bytes) {
            writeDisk(*c.bytes);
        }
        qv::wfSrand(2024);
        HighScoreFile file;
        file.open();
        CMNHighScoreTable t;
        file.getTable(t, key(0, 1, 1));  // a damaged file is mended here
        // This is the first draw after open and getTable. It must match in every case, so opening
        // and any repair use the same draws whatever the file held.
        const int draw = qv::wfRand();
        // The first case, the new file, sets the reference draw and records the names it seeded.
        if (!followingDraw) {
            followingDraw = draw;
            newNames = namesOf(t);
        }
        EXPECT_EQ(draw, *followingDraw);
        // The whole file is read back as stored, under the old seed. Every other case must show
        // the order drawn at the opening, so a rebuilt table reuses that order rather than drawing
        // again.
        if (c.bytes != seededFile) {
            EXPECT_EQ(namesOf(t), newNames);  // made anew: the order drawn at the opening
        }
    }
}

TEST_F(HighScoreTest, GoldenFileLoadsAndAnInsertRewritesOnlyItsTable) {
    // GoldenEntry braces list id, name, points, seconds, extra, player index and reason; the name
    // includes a non-ASCII UTF-16 unit.
    GoldenTable golf{3, 3, 2, {{5, u"Zo\u00eb", 900, 42, 7, 3, 2}, {6, u"Al", 800, 50, 1, 0, 1}}};
    GoldenTable klondike = fullTable(0, 1, 1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    const std::string golden = fileBytes({golf, klondike});
    writeDisk(golden);

    HighScoreFile file;
    EXPECT_TRUE(file.open());
    CMNHighScoreTable t;
    file.getTable(t, key(3, 3, 2));
    ASSERT_EQ(t.entryCount, 2);
    // The first table sits directly after the 1612-byte header.
    EXPECT_EQ(t.fileOffset, 1612);
    EXPECT_EQ(t.entries[0].entryId, 5);
    EXPECT_EQ(t.entries[0].nameText(), u"Zo\u00eb");
    EXPECT_EQ(t.entries[0].points, 900);
    EXPECT_EQ(t.entries[0].playSeconds, 42);
    EXPECT_EQ(t.entries[0].extraValue, 7);
    EXPECT_EQ(t.entries[0].playerIndex, 3);
    EXPECT_EQ(t.entries[0].endReason, 2);
    EXPECT_EQ(t.entries[1].nameText(), u"Al");

    uint8_t position = 99;
    CMNHighScoreTable k = key(3, 3, 2);
    // 850 falls between 900 and 800, so it lands at index 1 and the count grows from 2 to 3.
    EXPECT_TRUE(file.insertEntry(k, entry(850, 1, 30, u"New", 11), position));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(k.entryCount, 3);

    // entry() leaves extra and player index unset, and the expected bytes take them as zero. The
    // other table must come back byte for byte.
    golf.entries.insert(golf.entries.begin() + 1, {11, u"New", 850, 30, 0, 0, 1});
    EXPECT_EQ(readDisk(), fileBytes({golf, klondike}));
}

TEST_F(HighScoreTest, NewKeyIsAppendedAfterTheLastTable) {
    const GoldenTable golf{3, 3, 2, {{5, u"A", 900, 42, 7, 3, 2}}};
    writeDisk(fileBytes({golf}));
    HighScoreFile file;
    file.open();
    uint8_t position = 0;
    // key(1,2,4) has no slot yet, so inserting into it creates a table.
    CMNHighScoreTable k = key(1, 2, 4);
    EXPECT_TRUE(file.insertEntry(k, entry(300, 5, 12, u"B", 8), position));
    // Position 0: the new table's only entry.
    EXPECT_EQ(position, 0);
    // The new table is appended right after the single existing one: 1612 + 2820.
    EXPECT_EQ(k.fileOffset, 1612 + 2820);
    GoldenTable freecell{1, 2, 4, {{8, u"B", 300, 12, 0, 0, 5}}};
    EXPECT_EQ(readDisk(), fileBytes({golf, freecell}));
}

TEST_F(HighScoreTest, RankingAndInsertionIntoAFullTable) {
    // Every entry has reason 1 and 60 seconds. Ranking is by higher points, then smaller reason,
    // then fewer seconds, and a full tie ranks below the entry already there.
    const std::vector<int32_t> points = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    struct Case {
        const char* what;
        CMNHighScoreEntry entry;
        bool made;
        int position;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"beats none", entry(50), false, -1, points},
        {"equal points, equal reason, more seconds", entry(100, 1, 61), false, -1, points},
        {"beats the fifth",
         entry(650),
         true,
         4,
         {1000, 900, 800, 700, 650, 600, 500, 400, 300, 200}},
        {"beats the first",
         entry(5000),
         true,
         0,
         {5000, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {"equal points, smaller reason",
         entry(600, 0, 999),
         true,
         4,
         {1000, 900, 800, 700, 600, 600, 500, 400, 300, 200}},
        {"equal points and reason, fewer seconds",
         entry(600, 1, 59),
         true,
         4,
         {1000, 900, 800, 700, 600, 600, 500, 400, 300, 200}},
        {"equal in everything ranks below",
         entry(600, 1, 60),
         true,
         5,
         {1000, 900, 800, 700, 600, 600, 500, 400, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same file, because a successful insert rewrites it.
        writeDisk(fileBytes({fullTable(0, 2, 1, points)}));
        const std::string before = readDisk();
        HighScoreFile file;
        file.open();
        CMNHighScoreTable probe = key(0, 2, 1);
        uint8_t found = 77;
        // findPosition on its own copy of the key must agree with insertEntry on both the outcome
        // and the index.
        EXPECT_EQ(file.findPosition(probe, c.entry, found), c.made);
        CMNHighScoreTable k = key(0, 2, 1);
        uint8_t position = 77;
        EXPECT_EQ(file.insertEntry(k, c.entry, position), c.made);
        // A full table stays at ten entries: a successful insert pushes the last one out.
        EXPECT_EQ(k.entryCount, 10);
        std::vector<int32_t> after;
        for (int i = 0; i < 10; ++i) {
            after.push_back(k.entries[i].points);
        }
        EXPECT_EQ(after, c.after);
        if (c.made) {
            EXPECT_EQ(position, c.position);
            EXPECT_EQ(found, c.position);
            // Id 7 is entry()'s default, which marks the inserted entry.
            EXPECT_EQ(k.entries[c.position].entryId, 7);
        } else {
            EXPECT_EQ(position, 77);  // untouched
            // A refused entry leaves the file unchanged.
            EXPECT_EQ(readDisk(), before);
        }
    }
}

TEST_F(HighScoreTest, InsertionOrderKeepsEarlierEqualsFirst) {
    // A header with no tables.
    writeDisk(fileBytes({}));
    HighScoreFile file;
    file.open();
    const std::vector<std::pair<std::u16string, int32_t>> inserts = {
        {u"a", 300}, {u"b", 500}, {u"c", 300}, {u"d", 400}, {u"e", 500}};
    for (const auto& [name, points] : inserts) {
        CMNHighScoreTable k = key(4, 1, 3);
        uint8_t position = 0;
        EXPECT_TRUE(file.insertEntry(k, entry(points, 1, 10, name), position));
    }
    CMNHighScoreTable t;
    file.getTable(t, key(4, 1, 3));
    // All five share reason and seconds. A later equal ranks below an earlier one, so b precedes e
    // and a precedes c.
    EXPECT_EQ(namesOf(t), (std::vector<std::u16string>{u"b", u"e", u"d", u"a", u"c"}));

    // A second instance reading the disk shows the order was written, not only kept in memory.
    HighScoreFile reread;
    reread.open();
    CMNHighScoreTable again;
    reread.getTable(again, key(4, 1, 3));
    EXPECT_EQ(namesOf(again), namesOf(t));
}

TEST_F(HighScoreTest, LongNameIsStoredAsItsFirst127Units) {
    writeDisk(fileBytes({}));
    HighScoreFile file;
    file.open();
    CMNHighScoreTable k = key(0, 1, 1);
    uint8_t position = 0;
    file.insertEntry(k, entry(10, 1, 1, std::u16string(200, u'x')), position);
    const std::string disk = readDisk();
    // The first table's first name field: the 12-byte table head, then the 4-byte entry id.
    const size_t name = 1612 + 12 + 4;
    // Unit 126 is the 127th and last unit kept; only its low byte is checked, since x is ASCII.
    EXPECT_EQ(disk[name + 2 * 126], 'x');
    // Unit 127 is zero, so the 128-unit field keeps a terminator.
    EXPECT_EQ(disk[name + 2 * 127], '\0');
    HighScoreFile reread;
    reread.open();
    CMNHighScoreTable t;
    reread.getTable(t, key(0, 1, 1));
    EXPECT_EQ(t.entries[0].nameText(), std::u16string(127, u'x'));
}

TEST_F(HighScoreTest, DamagedHeaderRebuildsTheWholeFileWithTheDefaults) {
    const std::string good = fileBytes({fullTable(0, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})});
    std::string tooManySlots = good;
    // 201 used slots is more than the header's 200.
    tooManySlots[1608] = char(201);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Version 5 and magic 90434 are fileBytes' defaults, so each case breaks one of them or the
    // length.
    const Case cases[] = {
        {"version 4", fileBytes({}, 4)},
        {"wrong magic", fileBytes({}, 5, 90435)},
        {"201 used slots", tooManySlots},
        {"cut inside the header", good.substr(0, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeDisk(c.bytes);
        HighScoreFile file;
        file.open();
        CMNHighScoreTable t;
        file.getTable(t, key(0, 1, 1));
        EXPECT_EQ(t.entryCount, 10);
        EXPECT_EQ(t.entries[0].entryId, -1);  // a default entry, not the file's
        // 644 is the default rank-10 score for type 0, difficulty 1, one player, as
        // DefaultScoresFollowTheLadder checks.
        EXPECT_EQ(t.entries[9].points, 644);
        const std::string disk = readDisk();
        // The whole file is replaced by the 60 seeded tables, so the good table is not kept.
        EXPECT_EQ(disk.size(), kSeededBytes);
        EXPECT_EQ(uint8_t(disk[1608]), 60);
    }
}

TEST_F(HighScoreTest, DamagedTableIsRebuiltAloneAndTheOthersKeepTheirBytes) {
    auto withByte = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const GoldenTable intact = fullTable(3, 2, 2, {90, 80, 70});
    const GoldenTable damaged = fullTable(0, 1, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    const std::string good = fileBytes({damaged, intact});
    // Each variant damages only the first table; intact follows it at 1612 + 2820.
    GoldenTable elevenEntries = damaged;
    elevenEntries.countOverride = 11;
    GoldenTable unterminated = damaged;
    // 128 units fill the whole name field, leaving no terminator.
    unterminated.entries[3].name = std::u16string(128, u'n');
    std::string intoHeader = good;
    // Slot 0's offset is header bytes 12..15; setting the two low bytes makes it 8.
    intoHeader[12] = 8;  // the slot's offset points into the header
    intoHeader[13] = 0;
    std::string ontoTheOther = good;  // the slot's offset is the other table's
    // Slot 1's offset is at bytes 20..23; copying it makes both slots point to 1612 + 2820.
    ontoTheOther.replace(12, 4, good.substr(20, 4));
    struct Case {
        const char* what;
        std::string bytes;
        bool moved;  // rebuilt at the end of the file rather than in its own place
    };
    const Case cases[] = {
        {"entry count 11", fileBytes({elevenEntries, intact}), false},
        {"unterminated name", fileBytes({unterminated, intact}), false},
        {"table's own offset differs", withByte(good, 1612 + 2816, 0x55), false},
        {"table key differs from its slot", withByte(good, 1612, 2), false},
        {"difficulty far out of range", withByte(withByte(good, 1612 + 7, 0x7F), 1612 + 4, 1),
         false},
        {"slot offset past the end", withByte(good, 13, 0x7F), true},
        {"slot offset inside the header", intoHeader, true},
        {"slot offset on another table", ontoTheOther, true},
    };
    const size_t intactAt = 1612 + 2820;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeDisk(c.bytes);
        {
            HighScoreFile file;
            file.open();
            CMNHighScoreTable t;
            file.getTable(t, key(0, 1, 1));
            EXPECT_EQ(t.entryCount, 10);
            EXPECT_EQ(t.entries[0].entryId, -1);  // a default entry, not the file's
            EXPECT_EQ(t.entries[9].points, 644);
            // A repair in place keeps offset 1612. When the slot's offset points elsewhere, the
            // rebuilt table goes after both tables, at 1612 + 2 × 2820.
            EXPECT_EQ(t.fileOffset, c.moved ? 1612 + 2 * 2820 : 1612);
            file.getTable(t, key(3, 2, 2));
            EXPECT_EQ(namesOf(t), (std::vector<std::u16string>{u"P0", u"P1", u"P2"}));
        }
        const std::string disk = readDisk();
        // A moved rebuild grows the file by one table, but slot 0 is reused, so the used-slot
        // count stays at 2.
        EXPECT_EQ(disk.size(), 1612 + (c.moved ? 3 : 2) * 2820u);
        EXPECT_EQ(uint8_t(disk[1608]), 2);
        EXPECT_EQ(disk.substr(intactAt, 2820), c.bytes.substr(intactAt, 2820));
        // What is on disk now reads back without a further repair.
        HighScoreFile reread;
        reread.open();
        CMNHighScoreTable t;
        reread.getTable(t, key(0, 1, 1));
        EXPECT_EQ(t.entries[9].points, 644);
        // Reading back must not rewrite anything: the bytes stay as the first pass left them.
        EXPECT_EQ(readDisk(), disk);
    }
}

TEST_F(HighScoreTest, WinRecordedThisRunOutlivesTheRepairOfAnotherTable) {
    GoldenTable damaged = fullTable(1, 1, 1, {5, 4});
    // A count of 200 marks the second table as damaged.
    damaged.countOverride = 200;
    writeDisk(fileBytes({fullTable(0, 1, 1, {9, 8, 7}), damaged}));
    HighScoreFile file;
    file.open();
    uint8_t position = 9;
    CMNHighScoreTable k = key(0, 1, 1);
    // 99999 beats 9, 8 and 7, so the table grows to four entries with it on top.
    ASSERT_TRUE(file.insertEntry(k, entry(99999), position));
    EXPECT_EQ(position, 0);
    CMNHighScoreTable t;
    file.getTable(t, key(1, 1, 1));  // damaged: rebuilt alone
    EXPECT_EQ(t.entryCount, 10);
    HighScoreFile reread;
    reread.open();
    reread.getTable(t, key(0, 1, 1));
    // Repairing the other table did not undo the earlier insert on disk.
    ASSERT_EQ(t.entryCount, 4);
    EXPECT_EQ(t.entries[0].points, 99999);
    EXPECT_EQ(t.entries[1].nameText(), u"P0");
    reread.getTable(t, key(1, 1, 1));
    EXPECT_EQ(t.entryCount, 10);
}

TEST_F(HighScoreTest, FileCutAtAnyLengthIsRecovered) {
    {
        HighScoreFile seed;
        seed.open();
    }
    const std::string whole = readDisk();
    ASSERT_EQ(whole.size(), kSeededBytes);
    // Header cuts: empty, inside version and magic, inside the slots, around the used-slot count
    // at 1608..1611, at the header's end, and one byte into the first table.
    std::vector<size_t> lengths = {0, 1, 4, 8, 1000, 1607, 1608, 1611, 1612, 1613};
    // Covers tables 1, 8, 15 … 57. Each gets cuts one byte into it, one byte before its own offset
    // field, just before that field, one byte short, and exactly at its end.
    for (size_t t = 1; t <= 60; t += 7) {
        const size_t end = 1612 + t * 2820;
        for (size_t cut : {end - 2820 + 1, end - 5, end - 4, end - 1, end}) {
            lengths.push_back(cut);
        }
    }
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        writeDisk(whole.substr(0, length));
        HighScoreFile file;
        file.open();
        // The last table written (Ruvod Adad, four players, hard) and the first one.
        for (const CMNHighScoreTable& k : {key(4, 3, 4), key(0, 1, 1)}) {
            CMNHighScoreTable t;
            file.getTable(t, k);
            EXPECT_EQ(t.entryCount, 10);
            // Whether read whole or rebuilt, the top entry is a default one with end reason 1.
            EXPECT_EQ(t.entries[0].endReason, 1);
        }
        uint8_t position = 0;
        CMNHighScoreTable k = key(4, 3, 4);
        // The insert must reach the disk even when the file had to be mended first.
        EXPECT_TRUE(file.insertEntry(k, entry(99999), position));
        EXPECT_EQ(position, 0);
        // What reached the disk reads back whole, with the new entry on top.
        HighScoreFile reread;
        reread.open();
        CMNHighScoreTable t;
        reread.getTable(t, key(4, 3, 4));
        EXPECT_EQ(t.entryCount, 10);
        EXPECT_EQ(t.entries[0].points, 99999);
        reread.getTable(t, key(0, 1, 1));
        EXPECT_EQ(t.entryCount, 10);
    }
}

TEST_F(HighScoreTest, UnreadableFileIsNeverReplaced) {
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        // Kinds that cannot be produced in this environment are skipped.
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        std::filesystem::remove_all(path_);
        qvtest::plantHostile(c.kind, path_, HighScoreFile::kMaxFileBytes);
        // Opens the log under the temporary home, where the error line is looked for at the end.
        ASSERT_TRUE(gLog.openAt(home_.file("Log")));
        HighScoreFile file;
        // open reports failure and marks the file unwritable, but tables and inserts still work
        // from memory.
        EXPECT_FALSE(file.open());
        EXPECT_FALSE(file.isWritable());
        // The game goes on with the default tables in memory.
        CMNHighScoreTable t;
        file.getTable(t, key(2, 2, 2));
        EXPECT_EQ(t.entryCount, 10);
        uint8_t position = 0;
        CMNHighScoreTable k = key(2, 2, 2);
        EXPECT_TRUE(file.insertEntry(k, entry(999999), position));
        file.getTable(t, key(2, 2, 2));
        EXPECT_EQ(t.entries[0].points, 999999);
        // What was planted is neither overwritten nor removed.
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, path_, HighScoreFile::kMaxFileBytes));
        EXPECT_NE(qvtest::readFile(home_.file("Log1.txt")).find("quilhigscores.dat] ("),
                  std::string::npos);
    }
}

TEST_F(HighScoreTest, DeleteFileRemovesItAndTheNextAccessStartsAfresh) {
    writeDisk(fileBytes({fullTable(0, 1, 1, {9, 8, 7})}));
    HighScoreFile file;
    file.open();
    CMNHighScoreTable t;
    file.getTable(t, key(0, 1, 1));
    EXPECT_EQ(t.entryCount, 3);
    // deleteFile returns 0 when it has removed the file.
    EXPECT_EQ(file.deleteFile(), 0);
    EXPECT_FALSE(std::filesystem::exists(path_));
    // The next access seeds a new 60-table file.
    file.getTable(t, key(0, 1, 1));
    EXPECT_EQ(t.entryCount, 10);
    EXPECT_EQ(readDisk().size(), kSeededBytes);
    // The data folder must hold only the high-score file, so no temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(qv::dataFolder())) {
        EXPECT_EQ(e.path().filename(), "quilhigscores.dat");  // no temporary file left
    }
}

TEST_F(HighScoreTest, LocalizeNameOnlyTranslatesDefaultIdentities) {
    HighScoreFile file;
    for (int n = 1; n <= 10; ++n) {
        std::u16string name = u"before";
        int32_t id = 5;
        // localizeName swaps the stored name of the n-th default player, counting from one, for
        // the current language's text.
        file.localizeName(HighScoreStore::defaultIdentity(n), name, id);
        EXPECT_EQ(name, kEnglishNames[n - 1]);
        // The id comes back as -1 for default and other names alike.
        EXPECT_EQ(id, -1);
    }
    std::u16string name = u"Nikki";
    int32_t id = 5;
    // Any other stored name passes through unchanged.
    file.localizeName(u"Nikki", name, id);
    EXPECT_EQ(name, u"Nikki");
    EXPECT_EQ(id, -1);
}

TEST_F(HighScoreTest, TwoHundredFirstTableIsRefused) {
    std::vector<GoldenTable> tables;
    // Fills all 200 slots, 15 keys per player count, skipping key(0,1,2) so it has no slot. The
    // loop stops during players 14, and the last table is type 0, difficulty 2.
    for (int32_t players = 1; tables.size() < 200; ++players) {
        for (int32_t difficulty = 1; difficulty <= 3; ++difficulty) {
            for (int32_t type = 0; type < 5 && tables.size() < 200; ++type) {
                if (type != 0 || difficulty != 1 || players != 2) {
                    tables.push_back(fullTable(type, difficulty, players, {10}));
                }
            }
        }
    }
    const std::string full = fileBytes(tables);
    // 200 tables reach the cap: 1612 + 200 × 2820 = 565612 bytes.
    ASSERT_EQ(full.size(), HighScoreFile::kMaxFileBytes);
    writeDisk(full);
    HighScoreFile file;
    file.open();
    CMNHighScoreTable k = key(0, 1, 2);
    uint8_t position = 9;
    EXPECT_TRUE(file.insertEntry(k, entry(5), position));  // kept for this run only
    EXPECT_EQ(position, 0);
    // fileOffset 0: the table has no place in the file.
    EXPECT_EQ(k.fileOffset, 0);
    // The file is left unchanged.
    EXPECT_EQ(readDisk(), full);
    CMNHighScoreTable t;
    const GoldenTable& last = tables.back();
    file.getTable(t, key(last.type, last.difficulty, last.players));
    EXPECT_EQ(t.entryCount, 1);  // the last stored table still loads
    // The last table starts one table length before the cap.
    EXPECT_EQ(t.fileOffset, int32_t(HighScoreFile::kMaxFileBytes - 2820));
}

TEST_F(HighScoreTest, TableAccessBeforeOpenReadsTheFileFirst) {
    writeDisk(fileBytes({fullTable(0, 1, 1, {9, 8, 7})}));
    HighScoreFile file;
    CMNHighScoreTable t;
    // getTable with no prior open loads the file itself instead of seeding defaults.
    file.getTable(t, key(0, 1, 1));
    EXPECT_EQ(t.entryCount, 3);
    EXPECT_EQ(t.entries[0].points, 9);
}

TEST_F(HighScoreTest, TableKeyAndFolder) {
    // 3 + 3 × 1000 + 2 × 10000 = 23003.
    EXPECT_EQ(HighScoreFile::tableKey(key(3, 3, 2)), 23003);
    HighScoreFile file;
    file.setFolder(u"/some/where");
    // The folder and the file name are joined with a backslash.
    EXPECT_EQ(file.path(), u"/some/where\\quilhigscores.dat");
}
