// The message factory over golden frames: every type decodes from hand-written bytes and
// re-encodes to the same bytes; every shorter frame is refused whole; unknown and local-only
// types are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "foundation/log.h"
#include "golden_frames.h"
#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/net_msg_factory.h"
#include "support/temp_home.h"

using nettest::Bytes;
using nettest::encode;
using nettest::goldenFrames;

namespace {

// Decodes only the first length bytes, so a test can hand the factory a truncated frame without
// copying it. When status is given it receives the deserializer's status after the factory
// returns. That tells a refused frame (kOverrun or kInvalid) apart from an unknown type, which
// gives no message with kOk.
std::unique_ptr<CMNNetMsg> decode(const std::vector<uint8_t>& bytes, int32_t length,
                                  int32_t* status = nullptr) {
    WFDeserializer in(bytes.data(), length);
    auto message = GetNetMsgFromDeserializer(in);
    if (status)
        *status = in.status();
    return message;
}

// Whole-frame form, for tests that do not cut the frame.
std::unique_ptr<CMNNetMsg> decode(const std::vector<uint8_t>& bytes, int32_t* status = nullptr) {
    return decode(bytes, static_cast<int32_t>(bytes.size()), status);
}

// Points the main log at a fresh file and counts the lines that mention the factory.
class FactoryLog : public ::testing::Test {
protected:
    // Each test in this fixture logs into its own temporary home. factoryLines and logText read
    // L1.txt from that home, so they see only this test's lines.
    void SetUp() override { ASSERT_TRUE(gLog.openAt(home_.file("L"))); }
    int factoryLines() {
        std::istringstream lines(qvtest::readFile(home_.file("L1.txt")));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            // A line counts once however often it names the factory function, since the comparison
            // adds only 1 or 0.
            count += line.find("GetNetMsgFromDeserializer") != std::string::npos;
        }
        return count;
    }
    std::string logText() { return qvtest::readFile(home_.file("L1.txt")); }

    qvtest::TempHome home_;
};

}  // namespace

TEST(NetMsgFactory, GoldenFramesDecodeAndReencodeByteForByte) {
    for (const auto& frame : goldenFrames()) {
        SCOPED_TRACE(frame.name);
        int32_t status = -1;
        // Decoding the whole frame must give kOk, the frame's type and connection -1. The frame's
        // own check then reads the fields, and re-encoding must give back the exact bytes, so
        // decoder and encoder agree field by field.
        auto message = decode(frame.bytes.v, &status);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(status, WFDeserializer::kOk);
        EXPECT_EQ(message->type, frame.type);
        EXPECT_EQ(message->connection, -1);
        frame.check(*message);
        EXPECT_EQ(encode(*message), frame.bytes.v);
    }
}

TEST(NetMsgFactory, GoldenFramesCoverEveryTypeWithAClass) {
    std::set<int> covered;
    for (const auto& frame : goldenFrames())
        covered.insert(frame.type);
    for (int type = 0; type < 256; ++type) {
        // The check runs both ways: a golden frame for a type without a class fails just as a
        // class without a frame does.
        const bool hasClass = CreateNetMsg(static_cast<uint8_t>(type)) != nullptr;
        EXPECT_EQ(hasClass, covered.count(type) == 1) << "type " << type;
    }
    EXPECT_EQ(covered.size(), 41u);  // every type of the protocol but the local type 32
}

// A new message comes back as it was written, but for the seat limit of a new game's settings:
// none is read as four seats.
TEST(NetMsgFactory, NewMessagesRoundTripWithTheirDefaults) {
    // Byte offset of the seat limit in each type's default encoding. It comes after the 6-byte
    // header, any 32-bit values before the settings, and the settings' one-byte type. For
    // kMsgGameAnnounced that is 6 + 4 + 4 + 1 = 15, matching the frame built in records_test.
    const std::map<int, size_t> seatLimitAt{
        {kMsgPublishGame, 7}, {kMsgGameAnnounced, 15}, {kMsgJoinedGame, 11}};
    for (int type = 0; type < 256; ++type) {
        auto message = CreateNetMsg(static_cast<uint8_t>(type));
        if (!message)
            continue;
        SCOPED_TRACE(type);
        auto bytes = encode(*message);
        auto again = decode(bytes);
        ASSERT_NE(again, nullptr);
        if (auto at = seatLimitAt.find(type); at != seatLimitAt.end()) {
            // A default object writes 0 there, and the decoder reads 0 as four seats, so the
            // second encoding carries 4 at that offset. The expected bytes are patched to match
            // before the comparison.
            ASSERT_EQ(bytes.at(at->second), 0);
            bytes[at->second] = 4;
        }
        EXPECT_EQ(encode(*again), bytes);
    }
}

TEST(NetMsgFactory, EveryTruncatedFrameIsRefusedWhole) {
    for (const auto& frame : goldenFrames()) {
        SCOPED_TRACE(frame.name);
        // Every proper prefix, from the empty frame up to one byte short, must give no message and
        // kOverrun, so no partial message comes out.
        for (size_t length = 0; length < frame.bytes.v.size(); ++length) {
            int32_t status = 0;
            auto message = decode(frame.bytes.v, static_cast<int32_t>(length), &status);
            EXPECT_EQ(message, nullptr) << "length " << length;
            EXPECT_EQ(status, WFDeserializer::kOverrun) << "length " << length;
        }
    }
}

TEST(NetMsgFactory, HeaderOnlyAndCodeMessagesHaveTheirSizes) {
    // Six bytes is the header alone; the loop below spells that header out with sequence number
    // -1.
    EXPECT_EQ(encode(CMNLeaveGameMsg()).size(), 6u);
    for (auto* message : std::initializer_list<CMNNetMsg*>{
             new CMNGameLoadedMsg, new CMNNewGameRequestMsg, new CMNEndGameRequestMsg,
             new CMNGameReceivedMsg, new CMNKeepAliveMsg}) {
        // Ownership passes to a unique_ptr at once, so each object is freed after its check.
        std::unique_ptr<CMNNetMsg> owned(message);
        EXPECT_EQ(encode(*owned), Bytes().header(owned->type, -1).v);
    }
}

TEST(NetMsgFactory, NewObjectsHoldTheirDefaults) {
    EXPECT_EQ(CMNStartGameMsg().value, 0);
    EXPECT_EQ(CMNStockClickMsg().value, -1);
    EXPECT_EQ(CMNConnectResultMsg().code, 3);
    EXPECT_EQ(CMNLoginReplyMsg().timeoutFactor, 3);
    const CMNNetMsg62 sixValues;
    EXPECT_EQ(sixValues.values[4], 3);
    EXPECT_EQ(sixValues.values[5], 3);
    const CMNMoveMsg move;
    EXPECT_EQ(move.stackStartIndex, 255);
    EXPECT_EQ(move.sequenceNumber, -1);
    EXPECT_EQ(move.connection, -1);
}

TEST(NetMsgFactory, ChatWritesTheTargetOnlyOnTheDirectChannel) {
    CMNChatMsg chat;
    chat.sequenceNumber = 4;
    chat.playerId = 9;
    chat.text = u"hi";
    chat.channel = 1;
    chat.targetPlayerId = 55;
    // Channel 1 ends after the channel byte; channel 2 adds the 32-bit target id 55, four bytes
    // more.
    EXPECT_EQ(encode(chat), Bytes().header(kMsgChat, 4).i32(9).str(u"hi").u8(1).v);
    chat.channel = 2;
    EXPECT_EQ(encode(chat), Bytes().header(kMsgChat, 4).i32(9).str(u"hi").u8(2).i32(55).v);
}

TEST(NetMsgFactory, ResultListKeepsTheWireOrder) {
    // addPlayerResult sorts; a received list keeps the order the server chose.
    Bytes frame;
    // Three results follow the series record, each four 32-bit values whose first two are the
    // points, in the order 10, 30, 30.
    frame.header(kMsgGameResult, 1).add(nettest::seriesBytes()).u8(2).i32(3);
    for (int points : {10, 30, 30})
        frame.i32(points).i32(points).i32(0).i32(0);
    // The tail is a high-score table whose entry-count byte is 0, then offset 0 and two zero
    // trailing bytes.
    frame.i32(0).u8(0).u8(2).u8(1).u8(0).i32(0).u8(0).u8(0);
    auto message = decode(frame.v);
    ASSERT_NE(message, nullptr);
    const auto& results = dynamic_cast<CMNGameResultMsg&>(*message).playerResults;
    ASSERT_EQ(results.size(), 3u);
    // 10 coming first shows the list is not re-sorted on read; addPlayerResult would put both 30s
    // ahead of it.
    EXPECT_EQ(results[0]->points, 10);
    EXPECT_EQ(results[2]->points, 30);
}

TEST_F(FactoryLog, UnknownTypesYieldNothingAndNoLogLine) {
    for (int type : {29, 47, 0, 200}) {
        int32_t status = -1;
        // An unknown type gives no message, yet the status stays kOk and no factory line is
        // logged, so it is not treated as a deserializer error.
        EXPECT_EQ(decode(Bytes().header(type, 1).i32(5).v, &status), nullptr);
        EXPECT_EQ(status, WFDeserializer::kOk);
    }
    EXPECT_EQ(factoryLines(), 0);
}

TEST_F(FactoryLog, LoneKeepAliveByteIsRefusedWithOneLogLine) {
    int32_t status = 0;
    // One byte cannot hold the 6-byte header, so this gives kOverrun and exactly one factory log
    // line with the bracketed code.
    EXPECT_EQ(decode(std::vector<uint8_t>{61}, &status), nullptr);
    EXPECT_EQ(status, WFDeserializer::kOverrun);
    EXPECT_EQ(factoryLines(), 1);
    EXPECT_NE(logText().find("GetNetMsgFromDeserializer deserializer error [4]"),
              std::string::npos);

    // A complete header of the same type decodes, so the refusal above came from the length alone.
    auto keepAlive = decode(Bytes().header(kMsgKeepAlive, 123456).v);
    ASSERT_NE(keepAlive, nullptr);
    EXPECT_EQ(keepAlive->sequenceNumber, 123456);
}

TEST_F(FactoryLog, EmptyFrameIsRefusedWithoutALogLine) {
    int32_t status = 0;
    // An empty frame is also kOverrun but, unlike the one-byte frame, it logs nothing.
    EXPECT_EQ(decode(std::vector<uint8_t>{}, &status), nullptr);
    EXPECT_EQ(status, WFDeserializer::kOverrun);
    EXPECT_EQ(factoryLines(), 0);
}

TEST_F(FactoryLog, ConnectionLostFromTheWireIsRefused) {
    int32_t status = 0;
    // A connection-lost header off the wire is refused with a non-kOk status and one log line.
    EXPECT_EQ(decode(Bytes().header(kMsgConnectionLost, 1).v, &status), nullptr);
    EXPECT_NE(status, WFDeserializer::kOk);
    EXPECT_EQ(factoryLines(), 1);
    // The transport still makes its own.
    EXPECT_EQ(CMNConnectionLostMsg().type, kMsgConnectionLost);
}

TEST_F(FactoryLog, ResultCutInsideItsHighScoreTableIsRefusedWithStatusFour) {
    for (const auto& frame : goldenFrames()) {
        if (frame.type != kMsgGameResult)
            continue;
        // The frame ends with the last entry's end-reason byte, the table's file offset (4)
        // and the two trailing bytes: seven bytes short cuts inside the table.
        int32_t status = 0;
        const auto length = static_cast<int32_t>(frame.bytes.v.size()) - 7;
        EXPECT_EQ(decode(frame.bytes.v, length, &status), nullptr);
        EXPECT_EQ(status, WFDeserializer::kOverrun);
    }
    // Each refused decode logs once, so one line over the whole loop means the golden set held a
    // single result frame.
    EXPECT_EQ(factoryLines(), 1);
    EXPECT_NE(logText().find("deserializer error [4]"), std::string::npos);
}
