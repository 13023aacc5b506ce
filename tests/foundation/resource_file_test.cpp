// The resource package: golden bytes written here by hand from the file layout, damaged
// packages, slots, the current table, and a round trip from source text to look-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/resource_file.h"
#include "foundation/resources.h"
#include "foundation/string_table_entry.h"
#include "platform/text.h"
#include "support/hostile_files.h"
#include "support/temp_home.h"

namespace {

// Little-endian bytes put together field by field, independently of the package writer.
struct Bytes {
    // Holds the package bytes in write order. Each builder method appends to it and returns *this,
    // so calls chain.
    std::string data;
    Bytes& u8(uint8_t v) {
        data.push_back(static_cast<char>(v));
        return *this;
    }
    // Low byte first: u16(0x0102) appends 0x02, then 0x01.
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& i32(int32_t v) {
        // The cast to unsigned keeps the two's-complement bits, so i32(-1) appends four 0xFF bytes
        // and the right shift never copies a sign bit.
        const auto u = static_cast<uint32_t>(v);
        return u16(u & 0xFFFF).u16(u >> 16);
    }
    // Each UTF-16 code unit becomes two bytes. A character outside the BMP, such as U+1F600, is
    // written as its two surrogate units: four bytes.
    Bytes& units(std::u16string_view text) {
        for (char16_t c : text) {
            u16(c);
        }
        return *this;
    }
    // A byte length and the units.
    Bytes& field(std::u16string_view text) {
        // The length counts bytes, twice the unit count: field(u"ab") gives 04 00 followed by four
        // bytes of units.
        return u16(static_cast<uint16_t>(text.size() * 2)).units(text);
    }
    // Eight magic bytes, eight bytes the reader skips, then the entry count: 20 bytes in all. The
    // cases "short header" (15 bytes) and "count missing" (16 bytes) cut inside this block.
    Bytes& header(int32_t count) {
        u8(0xCC).u8(0xAA).u8(0xDD).u8(0x00).u8(0xAC).u8(0xCD).u8(0xDA).u8(0x00);
        i32(0x01020304).i32(-1);  // the tool's own 8 bytes: never examined
        return i32(count);
    }
    // Type 4 with tags, byte lengths and the pairs in the order given.
    Bytes& table(std::u16string_view name,
                 std::vector<std::pair<std::u16string_view, std::u16string_view>> pairs) {
        // Entry type and tag are followed by the table name as a byte-length field. A second tag
        // of 1 then precedes the 16-bit pair count.
        i32(4).u16(1).u16(static_cast<uint16_t>(name.size() * 2)).units(name);
        u16(1).u16(static_cast<uint16_t>(pairs.size()));
        // The golden table lists menu.play before menu.quit. The writer test inserts them the
        // other way round and still expects these bytes, so the writer does not keep insertion
        // order.
        for (auto [key, text] : pairs) {
            u16(static_cast<uint16_t>(key.size() * 2)).units(key);
            u16(static_cast<uint16_t>(text.size() * 2)).units(text);
        }
        return *this;
    }
    // Type 1 entry. Unlike a table, its name and folder lengths are 32-bit counts of UTF-16 units,
    // not byte lengths.
    Bytes& pair(std::u16string_view name, std::u16string_view folder) {
        i32(1).i32(static_cast<int32_t>(name.size())).units(name);
        return i32(static_cast<int32_t>(folder.size())).units(folder);
    }
};

// Three entries: a table, a pair entry, a second table (which becomes current).
std::string goldenPackage() {
    // Layout: the 20-byte header, the first table, a pair entry, then the second table. The second
    // table's text holds an accented Latin letter, a CJK character and a character that needs a
    // surrogate pair, so look-ups and the writer are checked on every UTF-16 width.
    return Bytes()
        .header(3)
        .table(u"first.txt", {{u"menu.play", u"Play"}, {u"menu.quit", u"Quit"}})
        .pair(u"skin", u"textures")
        .table(u"second.txt", {{u"menu.play", u"Jou\u00e9 \u6f22 \U0001F600"}})
        .data;
}

// Builds a table through the public setters, so the writer test works on entries that were never
// produced by the reader.
std::unique_ptr<WFStringTableEntry> makeTable(
    std::u16string name, std::vector<std::pair<std::u16string, std::u16string>> pairs) {
    auto table = std::make_unique<WFStringTableEntry>();
    table->setName(std::move(name));
    for (auto& [key, text] : pairs) {
        table->setText(key, text);
    }
    return table;
}

// Every pair entry gets the folder "folder". Callers override it where the folder matters.
std::unique_ptr<WFResourcePairEntry> makePair(std::u16string name) {
    auto entry = std::make_unique<WFResourcePairEntry>();
    entry->setName(std::move(name));
    entry->setFolder(u"folder");
    return entry;
}

// Slots follow the order of the package. The current table is the last type-4 entry read, slot 2,
// even with a pair entry between the two tables.
TEST(ResourcePackage, GoldenPackageLoadsAndLastTableIsCurrent) {
    WFResourceFile file;
    ASSERT_TRUE(file.loadFromBytes(goldenPackage()));
    EXPECT_EQ(file.slotCount(), 3u);
    EXPECT_EQ(file.findEntry(u"first.txt"), 0);
    EXPECT_EQ(file.findEntry(u"skin"), 1);
    EXPECT_EQ(file.findEntry(u"second.txt"), 2);
    EXPECT_EQ(file.findEntry(u"missing"), -1);
    EXPECT_EQ(file.currentTable(), 2);

    EXPECT_EQ(file.getText(u"menu.play"), u"Jou\u00e9 \u6f22 \U0001F600");
    EXPECT_EQ(file.getText(u"menu.quit"), u"");  // no fallback to the other table
    // entryAt returns the base pointer. The cast succeeds because slot 0 holds a table, and that
    // table still answers for its own keys although it is not current.
    const auto* first = dynamic_cast<const WFStringTableEntry*>(file.entryAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(u"menu.quit"), u"Quit");
    const WFResourceEntry* pair = file.entryAt(1);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->type(), WFResourceEntry::kTypePair);
    EXPECT_EQ(pair->folder(), u"textures");
}

// The writer must emit the golden bytes exactly, apart from bytes 8 to 15, which the reader never
// examines.
TEST(ResourcePackage, WriterProducesTheLayoutByteForByte) {
    auto first = makeTable(u"first.txt", {{u"menu.quit", u"Quit"}, {u"menu.play", u"Play"}});
    WFResourcePairEntry pair;
    pair.setName(u"skin");
    pair.setFolder(u"textures");
    auto second = makeTable(u"second.txt", {{u"menu.play", u"Jou\u00e9 \u6f22 \U0001F600"}});
    // The order of this array becomes the slot order, and the golden bytes depend on it.
    const WFResourceEntry* entries[] = {first.get(), &pair, second.get()};
    std::string bytes;
    ASSERT_TRUE(writeResourcePackage(entries, bytes));
    std::string golden = goldenPackage();
    // The header's 8 tool bytes are ours to choose: we write zeros.
    golden.replace(8, 8, std::string(8, '\0'));
    EXPECT_EQ(bytes, golden);
}

// Each case must load. slots is the slot count afterwards, and textOfK is the text of key "k" in
// the current table.
TEST(ResourcePackage, EmptyAndOddButValidPackagesLoad) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t slots;
        std::u16string textOfK;
    };
    // clang-format off
    const Case cases[] = {
        {"count 0", Bytes().header(0).data, 0, u""},
        {"negative count", Bytes().header(-5).data, 0, u""},
        {"trailing bytes after the entries", Bytes().header(0).i32(77).data, 0, u""},
        {"tags other than 1 are not checked",
         Bytes().header(1).i32(4).u16(9).field(u"t").u16(7).u16(1).field(u"k").field(u"v").data,
         1, u"v"},
        // A tool that wrote 40000 pairs: the count reads as negative, so the table is empty.
        {"pair count of 32768 or more",
         Bytes().header(1).i32(4).u16(1).field(u"t").u16(1).u16(40000).data, 1, u""},
        {"empty name, key and text",
         Bytes().header(1).i32(4).u16(1).field(u"").u16(1).u16(1).field(u"").field(u"").data,
         1, u""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WFResourceFile file;
        // A negative count loads as an empty package. Bytes after the last entry are ignored
        // rather than rejected.
        ASSERT_TRUE(file.loadFromBytes(c.bytes));
        EXPECT_EQ(file.slotCount(), c.slots);
        EXPECT_EQ(file.getText(u"k"), c.textOfK);
    }
}

// Every case must make loadFromBytes return false without crashing. A name of 1024 units is 2048
// bytes, over the 2046 limit; a field of 4096 units is 8192 bytes, over 8190.
TEST(ResourcePackage, DamagedPackagesFailCleanly) {
    // Header for one entry, type 4, a tag and the name "t". The table cases append a tag, a pair
    // count and pairs after it.
    const std::string tableStart = Bytes().header(1).i32(4).u16(1).field(u"t").data;
    const std::u16string longName(1024, u'n');
    const std::u16string longField(4096, u'x');
    struct Case {
        const char* what;
        std::string bytes;
    };
    // clang-format off
    const Case cases[] = {
        {"empty file", ""},
        {"short header", goldenPackage().substr(0, 15)},
        {"first magic word wrong",
         Bytes().i32(0x00DDAACD).i32(0x00DACDAC).i32(0).i32(0).i32(0).data},
        {"second magic word wrong",
         Bytes().i32(0x00DDAACC).i32(0x00DACDAD).i32(0).i32(0).i32(0).data},
        {"count missing", Bytes().header(0).data.substr(0, 16)},
        {"type missing", Bytes().header(1).data},
        {"unknown type", Bytes().header(1).i32(2).i32(1).units(u"a").i32(1).units(u"b").data},
        {"name over 2046 bytes",
         Bytes().header(1).i32(4).u16(1).field(longName).u16(1).u16(0).data},
        {"key over 8190 bytes", Bytes{tableStart}.u16(1).u16(1).field(longField).field(u"v").data},
        {"text over 8190 bytes", Bytes{tableStart}.u16(1).u16(1).field(u"k").field(longField).data},
        {"more pairs than data", Bytes{tableStart}.u16(1).u16(3).field(u"k").field(u"v").data},
        {"key length beyond the end", Bytes{tableStart}.u16(1).u16(1).u16(200).units(u"k").data},
        {"table tag missing", Bytes{tableStart}.u8(1).data},
        {"pair entry with an empty name", Bytes().header(1).i32(1).i32(0).i32(1).units(u"f").data},
        {"pair entry with a negative count", Bytes().header(1).i32(1).i32(-2).units(u"nn").data},
        {"pair entry count beyond the end",
         Bytes().header(1).i32(1).i32(0x7FFFFFFF).units(u"name").data},
        {"pair entry without folder", Bytes().header(1).i32(1).i32(1).units(u"a").data},
        {"huge entry count", Bytes().header(0x7FFFFFFF).pair(u"a", u"b").data},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WFResourceFile file;
        EXPECT_FALSE(file.loadFromBytes(c.bytes));
    }
}

TEST(ResourcePackage, EveryTruncationFailsAndEveryByteFlipIsSafe) {
    const std::string golden = goldenPackage();
    // Every proper prefix of the golden package, from empty to one byte short, must fail.
    for (size_t length = 0; length < golden.size(); ++length) {
        WFResourceFile file;
        EXPECT_FALSE(file.loadFromBytes(golden.substr(0, length))) << "cut at " << length;
        // Only the first table can have been read whole before the cut.
        const std::u16string& text = file.getText(u"menu.play");
        // A cut inside the second table can leave the first table loaded with its menu.play text.
        // Any other cut leaves empty text.
        EXPECT_TRUE(text.empty() || text == u"Play") << "cut at " << length;
    }
    // Any byte value at any offset must neither crash nor read out of bounds (the sanitizer
    // build checks the reads); whatever loads must answer look-ups.
    for (size_t offset = 0; offset < golden.size(); ++offset) {
        // The values are zero, one, the largest and smallest signed byte, and all bits set. They
        // turn lengths and counts into zero, tiny, negative or huge values.
        for (const uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::string damaged = golden;
            damaged[offset] = static_cast<char>(value);
            WFResourceFile file;
            // The result is not checked, because some flips, such as those in the eight tool
            // bytes, still give a valid package.
            file.loadFromBytes(damaged);
            (void)file.getText(u"menu.play");
            (void)file.findEntry(u"first.txt");
        }
    }
}

// Entries read before a damaged one stay loaded, and both kinds of failure write a log line.
TEST(ResourcePackage, FailedLoadKeepsEarlierEntriesAndLogs) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("log")));
    const std::string bytes =
        Bytes().header(2).table(u"good.txt", {{u"k", u"kept"}}).i32(4).u16(1).u16(4000).data;
    qvtest::writeFile(home.file("bad.wfr"), bytes);

    WFResourceFile file;
    EXPECT_FALSE(file.load(qv::utf8ToUtf16(home.path()) + u"\\bad.wfr"));
    EXPECT_EQ(file.getText(u"k"), u"kept");
    EXPECT_FALSE(file.load(u"/no/such/folder/quilvarine.wfr"));
    // fileName keeps the requested path even when the load fails.
    EXPECT_EQ(file.fileName(), u"/no/such/folder/quilvarine.wfr");

    // openAt was given the base name "log", and the file read back is log1.txt.
    const std::string log = qvtest::readFile(home.file("log1.txt"));
    EXPECT_NE(log.find("WFResourceFile::load--> [" + home.file("bad.wfr") + "] is not a valid"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("WFResourceFile::load--> cannot read [/no/such/folder/quilvarine.wfr]"),
              std::string::npos)
        << log;
}

// A second load merges into the first. Entries whose names are already present are replaced in
// place, others take new slots, and the current table becomes the last table of the newer package.
TEST(ResourcePackage, LaterLoadReplacesEntriesOfTheSameName) {
    WFResourceFile file;
    ASSERT_TRUE(file.loadFromBytes(goldenPackage()));
    ASSERT_TRUE(file.loadFromBytes(Bytes()
                                       .header(2)
                                       .table(u"first.txt", {{u"menu.play", u"Again"}})
                                       .pair(u"extra", u"x")
                                       .data));
    // "first.txt" left slot 0 and took it back; "extra" got a fresh slot.
    EXPECT_EQ(file.findEntry(u"first.txt"), 0);
    EXPECT_EQ(file.findEntry(u"extra"), 3);
    // Slot 0 is current because the new first.txt was the last table read. menu.quit is empty
    // because the replacement table lacks it.
    EXPECT_EQ(file.currentTable(), 0);
    EXPECT_EQ(file.getText(u"menu.play"), u"Again");
    EXPECT_EQ(file.getText(u"menu.quit"), u"");
}

// Freed slots form a stack: slot 5, freed last, is reused first, then slot 2. Only after that does
// the slot list grow, to slot 6.
TEST(ResourceSlots, FreedSlotsAreReusedLastInFirstOut) {
    WFResourceFile file;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(file.addEntry(makePair(u"e" + std::u16string(1, char16_t(u'0' + i)))), i);
    }
    EXPECT_TRUE(file.removeEntry(2));
    EXPECT_TRUE(file.removeEntry(5));
    EXPECT_EQ(file.entryAt(2), nullptr);
    EXPECT_EQ(file.findEntry(u"e2"), -1);
    EXPECT_EQ(file.addEntry(makePair(u"new1")), 5);
    EXPECT_EQ(file.addEntry(makePair(u"new2")), 2);
    EXPECT_EQ(file.addEntry(makePair(u"new3")), 6);

    // Out-of-range and already empty slots return false. A null entry returns -1 and takes no
    // slot.
    EXPECT_FALSE(file.removeEntry(-1));
    EXPECT_FALSE(file.removeEntry(7));
    EXPECT_TRUE(file.removeEntry(6));
    EXPECT_FALSE(file.removeEntry(6));
    EXPECT_EQ(file.addEntry(nullptr), -1);
}

// Replacing by name keeps slot 1 and does not grow the slot count.
TEST(ResourceSlots, AddingAnExistingNameTakesTheOldSlot) {
    WFResourceFile file;
    file.addEntry(makePair(u"a"));
    file.addEntry(makePair(u"b"));
    file.addEntry(makePair(u"c"));
    auto replacement = makePair(u"b");
    replacement->setFolder(u"new");
    EXPECT_EQ(file.addEntry(std::move(replacement)), 1);
    EXPECT_EQ(file.findEntry(u"b"), 1);
    EXPECT_EQ(file.entryAt(1)->folder(), u"new");
    EXPECT_EQ(file.slotCount(), 3u);
}

// Adding a table makes its slot current, whether the slot is new or taken over by name. Adding a
// pair entry leaves the current slot unchanged.
TEST(ResourceSlots, CurrentTableIsTheOneAddedLast) {
    WFResourceFile file;
    // With no entries at all, the look-up returns empty text.
    EXPECT_EQ(file.getText(u"k"), u"");
    EXPECT_EQ(file.addEntry(makeTable(u"en", {{u"k", u"english"}})), 0);
    EXPECT_EQ(file.addEntry(makeTable(u"fr", {{u"k", u"fran\u00e7ais"}})), 1);
    EXPECT_EQ(file.getText(u"k"), u"fran\u00e7ais");
    file.addEntry(makePair(u"other"));  // not a table: the current table stays
    EXPECT_EQ(file.currentTable(), 1);
    EXPECT_EQ(file.addEntry(makeTable(u"en", {{u"k", u"english again"}})), 0);
    EXPECT_EQ(file.getText(u"k"), u"english again");
}

TEST(ResourceSlots, LookUpNeverReadsASlotThatIsNotATable) {
    WFResourceFile file;
    // Before any table the current slot is 0; a pair entry there is no table.
    file.addEntry(makePair(u"pair"));
    EXPECT_EQ(file.getText(u"k"), u"");

    EXPECT_EQ(file.addEntry(makeTable(u"en", {{u"k", u"text"}})), 1);
    EXPECT_EQ(file.getText(u"k"), u"text");
    // Removing the current table leaves its index; the emptied slot gives the empty text.
    EXPECT_TRUE(file.removeEntry(1));
    EXPECT_EQ(file.currentTable(), 1);
    EXPECT_EQ(file.getText(u"k"), u"");
    // A pair entry now in that slot is not read as a table either.
    EXPECT_EQ(file.addEntry(makePair(u"reuse")), 1);
    EXPECT_EQ(file.getText(u"k"), u"");
}

// unload also drops the stack of freed slots: slot 1 was freed before, yet the next two adds get
// slots 0 and 1.
TEST(ResourceSlots, UnloadForgetsEverySlot) {
    WFResourceFile file;
    ASSERT_TRUE(file.loadFromBytes(goldenPackage()));
    file.removeEntry(1);
    file.unload();
    EXPECT_EQ(file.slotCount(), 0u);
    EXPECT_EQ(file.findEntry(u"first.txt"), -1);
    EXPECT_EQ(file.getText(u"menu.play"), u"");
    EXPECT_EQ(file.addEntry(makePair(u"fresh")), 0);
    EXPECT_EQ(file.addEntry(makePair(u"fresh2")), 1);
}

// Each table either refuses to write or reads back exactly, leaving no bytes unread. A name must
// be 1 to 1023 units, a key of 4095 units writes, a key or text of 4096 does not, and 32767 pairs
// is the most.
TEST(StringTableWrite, RefusesWhatWouldNotReadBack) {
    struct Case {
        const char* what;
        std::unique_ptr<WFStringTableEntry> table;
        bool writes;
    };
    // Each key is "k" plus two units derived from i, so every key is distinct. For example, i =
    // 0x4001 gives units 0x4001 and 0x4001, and the table holds count keys.
    auto many = [](size_t count) {
        auto table = makeTable(u"t", {});
        for (size_t i = 0; i < count; ++i) {
            table->setText(u"k" + std::u16string(1, char16_t(0x4000 + i % 0x4000)) +
                               std::u16string(1, char16_t(0x4000 + i / 0x4000)),
                           u"");
        }
        return table;
    };
    Case cases[] = {
        {"empty name", makeTable(u"", {{u"k", u"v"}}), false},
        {"name of 1023 units", makeTable(std::u16string(1023, u'n'), {}), true},
        {"name of 1024 units", makeTable(std::u16string(1024, u'n'), {}), false},
        {"key of 4095 units", makeTable(u"t", {{std::u16string(4095, u'k'), u"v"}}), true},
        {"key of 4096 units", makeTable(u"t", {{std::u16string(4096, u'k'), u"v"}}), false},
        {"text of 4096 units", makeTable(u"t", {{u"k", std::u16string(4096, u'v')}}), false},
        {"32767 pairs", many(32767), true},
        {"32768 pairs", many(32768), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        WFResourceWriter out;
        ASSERT_EQ(c.table->write(out), c.writes);
        if (!c.writes) {
            continue;
        }
        WFResourceReader in(out.bytes());
        WFStringTableEntry read;
        ASSERT_TRUE(read.read(in));
        // Zero remaining shows the reader consumed exactly what the writer produced.
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(read.name(), c.table->name());
        EXPECT_EQ(read.texts(), c.table->texts());
    }
}

// Doubled quotation marks are kept as written, not collapsed. A trailing key with no text is
// dropped. A later duplicate key overwrites the earlier one.
TEST(StringTableReader, ReadsKeysAndTextsAsWritten) {
    using Texts = WFStringTableEntry::TextMap;
    struct Case {
        const char* what;
        std::string source;
        Texts expected;
    };
    const Case cases[] = {
        {"quoted fields keep inner quotation marks",
         "\"a\"\"b\",\"say \"\"hi\"\" now\"\n",
         {{u"a\"\"b", u"say \"\"hi\"\" now"}}},
        {"bare fields, blanks after the comma skipped", "x,  y z\n", {{u"x", u"y z"}}},
        {"blanks before a key skipped", "   k,v\n", {{u"k", u"v"}}},
        {"an empty line joins the next bare key", "\nkey,val\n", {{u"\nkey", u"val"}}},
        {"quoted text spans lines", "\"k\",\"one\ntwo\"\n", {{u"k", u"one\ntwo"}}},
        {"quoted text ends only at a quotation mark and a line feed",
         "\"k\",\"a\" b\nc\"\n",
         {{u"k", u"a\" b\nc"}}},
        {"comma inside a quoted key", "\"a,b\",\"t, u\"\n", {{u"a,b", u"t, u"}}},
        {"quotation mark inside bare fields", "k\"1,say \"x\"\n", {{u"k\"1", u"say \"x\""}}},
        {"CR LF line ends", "\"k\",\"v\"\r\nk2,v2\r\n", {{u"k", u"v"}, {u"k2", u"v2"}}},
        {"a lone CR stays", "k,a\rb\n", {{u"k", u"a\rb"}}},
        {"a repeated key keeps the later text", "k,1\nk,2\n", {{u"k", u"2"}}},
        {"quoted text at the end of the file", "\"k\",\"v\"", {{u"k", u"v"}}},
        {"bare text at the end of the file", "k,v", {{u"k", u"v"}}},
        {"key without text dropped", "k,v\nlost", {{u"k", u"v"}}},
        {"key and comma without text dropped", "k,v\nlost,", {{u"k", u"v"}}},
        {"a line feed right after the comma starts the text", "k,\nx\n", {{u"k", u"\nx"}}},
        {"empty quoted key and text", "\"\",\"\"\n", {{u"", u""}}},
        {"non-ASCII",
         "\"gr\xc3\xbc\xc3\x9f"
         "e\",\"\xe6\xbc\xa2 \xf0\x9f\x98\x80\"\n",
         {{u"gr\u00fc\u00dfe", u"\u6f22 \U0001F600"}}},
        {"empty source", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WFStringTableEntry table;
        // Every case loads, even the empty source and sources whose last key is dropped.
        EXPECT_TRUE(table.loadFromTextBytes(c.source));
        EXPECT_EQ(table.texts(), c.expected);
    }
}

// A failed load leaves the existing texts. A successful one adds to them rather than replacing the
// table.
TEST(StringTableReader, ReadsFolderAndNameFromDisk) {
    qvtest::TempHome home;
    qvtest::writeFile(home.file("english.txt"), "\"k\",\"v\"\n");
    WFStringTableEntry table;
    table.setText(u"old", u"kept");
    table.setFolder(qv::utf8ToUtf16(home.path()));
    table.setName(u"missing.txt");
    EXPECT_FALSE(table.loadFromText());
    EXPECT_EQ(table.getText(u"old"), u"kept");
    table.setName(u"english.txt");
    EXPECT_TRUE(table.loadFromText());
    EXPECT_EQ(table.getText(u"k"), u"v");
    EXPECT_EQ(table.getText(u"old"), u"kept");
}

// Text written as UTF-8 source and packed by the writer into the folder that openResourceFile then
// opens must come back unchanged through the global resource file.
TEST(ResourceRoundTrip, SourceToPackageToLookUpGivesEveryTextBack) {
    qvtest::TempHome home;
    // Each byte of the path becomes one UTF-16 unit.
    const std::u16string folder(home.path().begin(), home.path().end());
    qvtest::writeFile(home.file("lang.txt"),
                      "\"menu.play\",\"Play\"\n"
                      "\"menu.accents\",\"Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
                      "e\"\n"
                      "\"menu.cjk\",\"\xe7\x89\x8c\xe5\xb1\x80\"\n"
                      "\"menu.emoji\",\"Win \xf0\x9f\x83\x8f!\"\n"
                      "\"menu.quotes\",\"He said \"\"go\"\", then left\"\n"
                      "\"menu.lines\",\"first\nsecond\"\n"
                      "\"menu.placeholder\",\"%*%playerName%*% won\"\n");
    WFStringTableEntry source;
    source.setFolder(folder);
    source.setName(u"lang.txt");
    ASSERT_TRUE(source.loadFromText());
    const WFResourceEntry* entries[] = {&source};
    std::string bytes;
    ASSERT_TRUE(writeResourcePackage(entries, bytes));
    qvtest::writeFile(home.file("quilvarine.wfr"), bytes);

    ASSERT_TRUE(openResourceFile(home.path()));
    const std::pair<std::u16string, std::u16string> expected[] = {
        {u"menu.play", u"Play"},
        {u"menu.accents", u"Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"},
        {u"menu.cjk", u"\u724c\u5c40"},
        {u"menu.emoji", u"Win \U0001F0CF!"},
        {u"menu.quotes", u"He said \"\"go\"\", then left"},
        {u"menu.lines", u"first\nsecond"},
        {u"menu.placeholder", u"%*%playerName%*% won"},
    };
    // Doubled quotation marks and the placeholder tokens come back exactly as they stand in the
    // source.
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(gResourceFile.getText(key), text);
    }
    EXPECT_EQ(gResourceFile.getText(u"menu.missing"), u"");
    // Unloading leaves the global resource file empty for later tests.
    gResourceFile.unload();

    // A folder with no package makes openResourceFile fail.
    EXPECT_FALSE(openResourceFile(home.file("nowhere")));
}

// Each date test starts with one table whose pattern holds the day token twice, so the output
// shows that only the first token is filled.
class DateText : public ::testing::Test {
protected:
    void SetUp() override {
        gResourceFile.unload();
        gResourceFile.addEntry(makeTable(
            u"en", {{u"quilvarine.date",
                     u"%*%month%*%/%*%day%*%/%*%year%*% %*%hour%*%:%*%minute%*% (%*%day%*%)"}}));
    }
    void TearDown() override { gResourceFile.unload(); }
};

// Hours 0 and 12 both print 12, and the suffix is am for hours below 12. The minute prints without
// padding (5, not 05), and the second day token stays.
TEST_F(DateText, FillsEachPlaceholderOnceOnATwelveHourClock) {
    struct Case {
        int hour;
        const char16_t* expected;
    };
    const Case cases[] = {
        {0, u"3/4/2026 12:5 (%*%day%*%) am"},  {1, u"3/4/2026 1:5 (%*%day%*%) am"},
        {11, u"3/4/2026 11:5 (%*%day%*%) am"}, {12, u"3/4/2026 12:5 (%*%day%*%) pm"},
        {13, u"3/4/2026 1:5 (%*%day%*%) pm"},  {23, u"3/4/2026 11:5 (%*%day%*%) pm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getDateText(3, 4, 2026, c.hour, 5), c.expected) << c.hour;
    }
}

TEST_F(DateText, WithoutATableOnlyTheHalfOfDayRemains) {
    gResourceFile.unload();
    // With no table the pattern is empty, so only the space and the half-of-day suffix remain:
    // hour 15 gives " pm".
    EXPECT_EQ(getDateText(3, 4, 2026, 15, 5), u" pm");
}

}  // namespace

// For each hostile kind not skipped, both the package load and the language source load fail. The
// package load leaves no slot, each failure logs the path followed by a reason in parentheses, and
// the planted package file stays as planted.
TEST(ResourcePackage, PackageOrLanguageTextThatCannotBeReadFailsWithALogLine) {
    for (const auto& c : qvtest::hostileCases()) {
        SCOPED_TRACE(c.name);
        // Kinds with a non-empty skip reason are passed over.
        if (!qvtest::hostileSkipReason(c.kind).empty()) {
            continue;
        }
        qvtest::TempHome home;
        ASSERT_TRUE(gLog.openAt(home.file("log")));
        qvtest::plantHostile(c.kind, home.file("quilvarine.wfr"), kMaxPackageBytes);
        qvtest::plantHostile(c.kind, home.file("english.txt"), kMaxPackageBytes);
        WFResourceFile file;
        EXPECT_FALSE(file.load(qv::utf8ToUtf16(home.path()) + u"\\quilvarine.wfr"));
        EXPECT_EQ(file.slotCount(), 0u);
        WFStringTableEntry table;
        table.setFolder(qv::utf8ToUtf16(home.path()));
        table.setName(u"english.txt");
        EXPECT_FALSE(table.loadFromText());
        const std::string log = qvtest::readFile(home.file("log1.txt"));
        // The paths as opened: the game's own backslashes are not logged.
        EXPECT_NE(
            log.find("WFResourceFile::load--> cannot read [" + home.file("quilvarine.wfr") + "] ("),
            std::string::npos)
            << log;
        EXPECT_NE(log.find("WFStringTableEntry::loadFromText--> cannot read [" +
                           home.file("english.txt") + "] ("),
                  std::string::npos)
            << log;
        EXPECT_TRUE(qvtest::hostileIntact(c.kind, home.file("quilvarine.wfr"), kMaxPackageBytes));
    }
}
