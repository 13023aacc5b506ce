// The field writer and reader: encodings, growth of the writer's block, and a reader that
// fails once and stays failed.
#include <gtest/gtest.h>

#include <vector>

#include "net/wire/serializer.h"
#include "wire_bytes.h"

using nettest::Bytes;

// The count is a little-endian 32-bit number of UTF-16 units, not bytes, and each unit follows low
// byte first: "Ab" gives count 2, then 0x41 0 and 0x62 0, and the empty string is the count alone.
TEST(Serializer, WideStringsEncodeAsCountAndUnits) {
    WFSerializer empty;
    empty.writeWideString(u"");
    EXPECT_EQ(empty.bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));

    WFSerializer ab;
    ab.writeWideString(u"Ab");
    EXPECT_EQ(ab.bytes(), (std::vector<uint8_t>{2, 0, 0, 0, 0x41, 0, 0x62, 0}));
}

// -2 goes out as fe ff ff ff, the flag as the single byte 1 and the double as its eight IEEE bits
// low byte first; the expectation comes from the separate Bytes builder.
TEST(Serializer, FieldsAreLittleEndian) {
    WFSerializer out;
    out.writeInt(-2);
    out.writeByte(0xab);
    out.writeFlag(true);
    out.writeDouble(1.5);
    EXPECT_EQ(out.bytes(), Bytes().i32(-2).u8(0xab).u8(1).f64(1.5).v);
    EXPECT_EQ(out.status(), WFSerializer::kOk);
}

TEST(Serializer, GrowsByDoublingOrByTheRequestPlusSlack) {
    struct Case {
        int32_t prefill;
        int32_t n;
        int32_t capacity;
    };
    // Every case starts from a 4-byte block. A full block taking 3 more needs 7, which doubling to
    // 8 covers. Writing 10 bytes into the empty block, or 5 after 4, needs more than a doubled 8,
    // so the block jumps to 82 or 77. Writing 3 and then 1 fits and stays at 4.
    const Case cases[] = {{0, 10, 82}, {4, 3, 8}, {4, 5, 77}, {3, 1, 4}};
    const std::vector<uint8_t> data(16, 7);
    for (const Case& c : cases) {
        WFSerializer out(4);
        out.write(data.data(), c.prefill);
        // write returns the count it stored, and the bytes written before the growth must survive
        // the move into the new block.
        EXPECT_EQ(out.write(data.data(), c.n), c.n);
        EXPECT_EQ(out.capacity(), c.capacity) << c.prefill << "+" << c.n;
        EXPECT_EQ(out.used(), c.prefill + c.n);
        EXPECT_EQ(out.bytes(), std::vector<uint8_t>(c.prefill + c.n, 7));
    }
}

TEST(Deserializer, ReadsToTheLastByteThenFailsAndStaysFailed) {
    const auto bytes = Bytes().i32(7).u8(9).v;
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    int32_t value = 0;
    EXPECT_TRUE(in.readInt(value));
    EXPECT_EQ(value, 7);
    uint8_t b[2] = {0, 0};
    EXPECT_EQ(in.read(b, 2), 0);  // one byte left, two asked
    EXPECT_EQ(in.status(), WFDeserializer::kOverrun);
    // The byte that is still there is not handed out after the failure.
    EXPECT_EQ(in.read(b, 1), 0);
    EXPECT_EQ(in.peek(b, 1), 0);
    // The failed calls leave the caller's buffer untouched.
    EXPECT_EQ(b[0], 0);
}

TEST(Deserializer, PeekLeavesTheCursorAndFailsPastTheEnd) {
    const std::vector<uint8_t> bytes{61, 1};
    WFDeserializer in(bytes.data(), 2);
    uint8_t b[3] = {};
    EXPECT_EQ(in.peek(b, 1), 1);
    EXPECT_EQ(in.offset(), 0);
    EXPECT_EQ(b[0], 61);
    EXPECT_EQ(in.peek(b, 3), 0);
    EXPECT_EQ(in.status(), WFDeserializer::kOverrun);
}

TEST(Deserializer, NonPositiveStringCountsGiveEmptyTextAndConsumeFourBytes) {
    for (int32_t count : {0, -5}) {
        const auto bytes = Bytes().i32(count).i32(42).v;
        WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
        std::u16string text;
        in.readWideString(text);
        EXPECT_TRUE(in.ok());
        EXPECT_TRUE(text.empty());
        // Only the count is consumed: the 42 after it stays unread and the reader stays ok.
        EXPECT_EQ(in.offset(), 4);
    }
}

TEST(Deserializer, StringLongerThanTheDataFailsWithoutReadingPastIt) {
    // After the count come three bytes: one whole unit 'A' and half of the next.
    const auto bytes = Bytes().i32(0x7fffffff).u8('A').u8(0).u8('B').v;
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::u16string text;
    in.readWideString(text);
    EXPECT_EQ(in.status(), WFDeserializer::kOverrun);
    EXPECT_EQ(text, u"A");  // the string ends where the data did
}

TEST(Deserializer, ZeroUnitsAreKeptInsideStrings) {
    const auto bytes = Bytes().str(std::u16string(u"a\0b", 3)).v;
    WFDeserializer in(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::u16string text;
    in.readWideString(text);
    EXPECT_EQ(text, std::u16string(u"a\0b", 3));
}
