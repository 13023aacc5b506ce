// Game options: variant layouts, the random variant, shot-clock times and the wire form.
#include "model/game_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/wire/serializer.h"
#include "platform/random.h"

namespace {

// Appends the value low byte first, the order the wire form uses; 1 becomes 01 00 00 00, and a
// negative value goes through its unsigned bit pattern.
void putInt(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
}

// The wire form laid out by hand, offset by offset.
std::vector<uint8_t> handWrittenOptions() {
    // Byte-sized fields take one byte, integers take four bytes low byte first, and the deal
    // seconds take the eight bytes of the double's bit pattern, also low byte first. Nothing is
    // padded, so the integers at 43 and 47 sit off any four-byte boundary, and the record ends at
    // byte 59.
    std::vector<uint8_t> b;
    b.push_back(3);               // 0 difficulty
    b.push_back(4);               // 1 type
    b.push_back(5);               // 2 requestedType
    b.push_back(0xAB);            // 3 spareByte
    putInt(b, 3);                 // 4 players
    putInt(b, 2);                 // 8 opponents
    b.push_back(0);               // 12 hasWaste
    b.push_back(1);               // 13 hasStock
    b.push_back(0);               // 14 hasColumns
    b.push_back(0);               // 15 hasFreeCells
    b.push_back(0);               // 16 hasThirteenPile
    b.push_back(1);               // 17 hasDiscard
    b.push_back(0);               // 18 hasGolfColumns
    b.push_back(1);               // 19 spareFlag
    putInt(b, 0);                 // 20 foundationCount
    putInt(b, 0);                 // 24 columnCount
    putInt(b, 0);                 // 28 freeCellCount
    putInt(b, 0);                 // 32 golfColumnCount
    putInt(b, 1);                 // 36 drawCount
    b.push_back(1);               // 40 hasFrogPiles
    b.push_back(1);               // 41 hasFrogColumns
    b.push_back(2);               // 42 seriesMode
    putInt(b, 4);                 // 43 middlePileCount
    putInt(b, 7);                 // 47 frogColumnCount
    const double seconds = 10.0;  // 51 middlePileDealSeconds
    uint64_t bits = 0;
    // memcpy copies the double's bits into an integer without breaking aliasing rules.
    std::memcpy(&bits, &seconds, 8);
    for (int i = 0; i < 8; ++i) {
        b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return b;
}

// Reading must consume exactly the record: the reader stays ok with no bytes left over, and each
// field, the spare ones too, gets the value at its offset.
TEST(GameOptions, ReadsHandWrittenWireForm) {
    const auto bytes = handWrittenOptions();
    ASSERT_EQ(bytes.size(), size_t(CMNGameOptions::kWireSize));
    CMNGameOptions o;
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    o.read(in);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_EQ(o.difficulty, 3);
    EXPECT_EQ(o.type, 4);
    EXPECT_EQ(o.requestedType, 5);
    EXPECT_EQ(o.spareByte, 0xAB);
    EXPECT_EQ(o.players, 3);
    EXPECT_EQ(o.opponents, 2);
    EXPECT_FALSE(o.hasWaste);
    EXPECT_TRUE(o.hasStock);
    EXPECT_TRUE(o.hasDiscard);
    EXPECT_TRUE(o.spareFlag);
    EXPECT_EQ(o.drawCount, 1);
    EXPECT_TRUE(o.hasFrogPiles);
    EXPECT_TRUE(o.hasFrogColumns);
    EXPECT_EQ(o.seriesMode, 2);
    EXPECT_EQ(o.middlePileCount, 4);
    EXPECT_EQ(o.frogColumnCount, 7);
    EXPECT_EQ(o.middlePileDealSeconds, 10.0);
}

// Writing what was read gives back the same record byte for byte, spare fields included.
TEST(GameOptions, WritesTheSameBytes) {
    CMNGameOptions o;
    const auto bytes = handWrittenOptions();
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    o.read(in);
    WFSerializer out;
    o.write(out);
    EXPECT_EQ(out.bytes(), bytes);
}

// The record is left at 40 bytes, ending right after drawCount at offset 36. The read fails but
// keeps every whole field before the end, while each later field keeps the value it was given
// before the read.
TEST(GameOptions, ShortRecordStopsAfterLastWholeField) {
    auto bytes = handWrittenOptions();
    bytes.resize(40 + 1);  // ends after drawCount plus one stray byte of hasFrogPiles
    bytes.resize(40);
    CMNGameOptions o;
    o.hasFrogPiles = false;
    o.hasFrogColumns = false;
    o.seriesMode = 9;
    o.middlePileCount = 77;
    o.frogColumnCount = 66;
    o.middlePileDealSeconds = 1.5;
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    o.read(in);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(o.drawCount, 1);
    EXPECT_FALSE(o.hasFrogPiles);
    EXPECT_FALSE(o.hasFrogColumns);
    EXPECT_EQ(o.seriesMode, 9);
    EXPECT_EQ(o.middlePileCount, 77);
    EXPECT_EQ(o.frogColumnCount, 66);
    EXPECT_EQ(o.middlePileDealSeconds, 1.5);

    // A record cut in the middle of an integer leaves that integer alone too.
    auto cut = handWrittenOptions();
    // Six bytes hold the four leading bytes and half of players, so difficulty is read but players
    // keeps its 42.
    cut.resize(6);
    CMNGameOptions p;
    p.players = 42;
    WFDeserializer in2(cut.data(), static_cast<int32_t>(cut.size()));
    p.read(in2);
    EXPECT_FALSE(in2.ok());
    EXPECT_EQ(p.difficulty, 3);
    EXPECT_EQ(p.players, 42);
}

// Over 2000 seeded draws, randomGameType only gives 0, 1, 2 or 4. initGameOptions with eGameRandom
// records the request as 5 and settles on a concrete type below it that is not golf.
TEST(GameOptions, RandomTypeIsNeverGolf) {
    qv::wfSrand(7);
    for (int i = 0; i < 2000; ++i) {
        const int32_t t = randomGameType();
        EXPECT_TRUE(t == 0 || t == 1 || t == 2 || t == 4) << t;
    }
    CMNGameOptions o;
    ASSERT_TRUE(initGameOptions(eGameRandom, o));
    EXPECT_EQ(o.requestedType, 5);
    EXPECT_NE(o.type, eGameGolf);
    EXPECT_LT(o.type, 5);
}

// Each row gives a variant's pile counts, its draw count and its pile flags; a draw of −1 marks a
// variant that leaves drawCount at the 99 set beforehand. spareFlag is never touched, and only
// Ruvod Adad gets a 10 s middle-pile deal time.
TEST(GameOptions, VariantLayouts) {
    struct Case {
        int32_t type;
        int32_t foundations, columns, freeCells, golf, frog, middle;
        int32_t draw;  // -1: left as it was
        bool waste, stock, thirteen, discard, frogPiles;
    };
    const Case cases[] = {
        {eGameKlondike, 4, 7, 0, 0, 0, 0, 3, true, true, false, false, false},
        {eGameFreecell, 4, 8, 4, 0, 0, 0, -1, false, false, false, false, false},
        {eGameThirteen, 4, 4, 0, 0, 0, 0, 3, true, true, true, false, false},
        {eGameGolf, 0, 0, 0, 7, 0, 0, 1, false, true, false, true, false},
        {eGameRuvodAdad, 0, 0, 0, 0, 7, 4, 1, false, true, false, true, true},
    };
    for (const auto& c : cases) {
        CMNGameOptions o;
        o.drawCount = 99;
        o.spareFlag = true;
        ASSERT_TRUE(initGameOptions(c.type, o));
        EXPECT_EQ(o.foundationCount, c.foundations) << c.type;
        EXPECT_EQ(o.columnCount, c.columns) << c.type;
        EXPECT_EQ(o.freeCellCount, c.freeCells) << c.type;
        EXPECT_EQ(o.golfColumnCount, c.golf) << c.type;
        EXPECT_EQ(o.frogColumnCount, c.frog) << c.type;
        EXPECT_EQ(o.middlePileCount, c.middle) << c.type;
        EXPECT_EQ(o.drawCount, c.draw < 0 ? 99 : c.draw) << c.type;
        EXPECT_EQ(o.hasWaste, c.waste) << c.type;
        EXPECT_EQ(o.hasStock, c.stock) << c.type;
        EXPECT_EQ(o.hasThirteenPile, c.thirteen) << c.type;
        EXPECT_EQ(o.hasDiscard, c.discard) << c.type;
        EXPECT_EQ(o.hasFrogPiles, c.frogPiles) << c.type;
        EXPECT_TRUE(o.spareFlag);
        EXPECT_EQ(o.middlePileDealSeconds, c.type == eGameRuvodAdad ? 10.0 : 0.0);
    }
    // An unknown type, 6, is refused, and its layout fields are cleared rather than left as they
    // were; the name lookup falls back to Unknown for 5.
    CMNGameOptions bad;
    bad.hasWaste = true;
    bad.columnCount = 5;
    EXPECT_FALSE(initGameOptions(6, bad));
    EXPECT_FALSE(bad.hasWaste);
    EXPECT_EQ(bad.columnCount, 0);
    EXPECT_EQ(getGameTypeName(2), u"13 Do Daz Uzavud");
    EXPECT_EQ(getGameTypeName(5), u"Unknown");
}

// Freecell gives a single player 85 s at every difficulty; more players and harder Klondike games
// get less time, down to 60 s for Klondike and 65 s for Freecell. The divisor for normal Freecell
// falls from 3 for one player to 1 for four, golf's minimum is 10 s, and an unknown type, 7, gets
// 0.
TEST(GameOptions, FirstMoveSecondsTable) {
    // rows: players 1, 2, 3, 4; columns: Freecell easy/normal/hard, Klondike easy/normal/hard
    const double expected[4][6] = {
        {85, 85, 85, 85, 75, 65},
        {75, 65, 65, 70, 60, 60},
        {65, 65, 65, 60, 60, 60},
        {65, 65, 65, 60, 60, 60},
    };
    for (int p = 1; p <= 4; ++p) {
        for (int d = 1; d <= 3; ++d) {
            EXPECT_EQ(shotClockFirstMoveSeconds(eGameFreecell, d, p), expected[p - 1][d - 1]);
            EXPECT_EQ(shotClockFirstMoveSeconds(eGameKlondike, d, p), expected[p - 1][d + 2]);
        }
    }
    EXPECT_EQ(shotClockDivisor(eGameFreecell, 2, 1), 3);
    EXPECT_EQ(shotClockDivisor(eGameFreecell, 2, 3), 2);
    EXPECT_EQ(shotClockDivisor(eGameFreecell, 2, 4), 1);
    EXPECT_EQ(shotClockDivisor(eGameGolf, 2, 3), 2);
    EXPECT_EQ(shotClockDivisor(eGameGolf, 2, 4), 1);
    EXPECT_EQ(shotClockMinimumSeconds(eGameGolf, 2, 1), 10.0);
    EXPECT_EQ(shotClockMinimumSeconds(7, 2, 1), 0.0);
}

}  // namespace
