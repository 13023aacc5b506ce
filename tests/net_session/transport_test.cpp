// The TCP transport against the scripted peer: connecting and refusals, framing in both
// directions, the partial-send queue, keep-alive, time-outs and the log-in deadline on the
// virtual clock, and the frame cutter fed in chunks of every size.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "net/transport/client_tcp.h"
#include "platform/text.h"
#include "support/temp_home.h"
#include "support/test_peer.h"

using qvtest::Bytes;
using qvtest::ScriptedPeer;

namespace {

// Records what the transport tells its session; the "decoder" keeps every non-empty frame.
struct FakeOwner : WFClientOwner {
    // What sessionState reports back to the transport. Tests set it directly to choose between
    // logging in, logged in and idle, and a server close is reported differently in each.
    int32_t state = kSessionIdle;
    int32_t connectMode = -1;
    // The host names and addresses passed to onResolvingHost and onConnecting, in call order.
    std::vector<std::u16string> resolving;
    std::vector<std::u16string> connecting;
    int logins = 0;
    // connectResults collects codes reported directly through onConnectResult, such as 1 for a
    // refused or unanswered connect. queuedResults collects codes passed to queueConnectResult,
    // such as 16 at the log-in deadline.
    std::vector<int32_t> connectResults;
    int lost = 0;
    int keepAlives = 0;
    // Copies of every non-empty frame, in the order they were decoded.
    std::vector<Bytes> frames;
    int emptyFrames = 0;
    std::vector<int32_t> queuedResults;
    int queuedLost = 0;
    int queuedTimeOuts = 0;
    // Set by onFrame when a frame of type 28, 31 or 53 arrives, or by the fixture's logInAnswered.
    bool loginAnswered = false;
    // While true, the transport is expected to leave incoming bytes in the socket rather than
    // decode them.
    bool incomingFull = false;
    // Must point at the transport before login or sendKeepAlive runs, because both send through
    // it.
    WFClient* client = nullptr;

    int32_t sessionState() const override { return state; }
    void setConnectMode(int32_t mode) override { connectMode = mode; }
    bool onResolvingHost(const std::u16string& host) override {
        resolving.push_back(host);
        return true;
    }
    bool onConnecting(const std::u16string& address) override {
        connecting.push_back(address);
        return true;
    }
    // The state moves to logging in before the send, so the transport's log-in deadline applies
    // from here on. The message is type 46 followed by the four 0xff bytes that the session's
    // header writes for sequence -1.
    bool login() override {
        ++logins;
        state = kSessionLoggingIn;
        const Bytes loginMessage{46, 0xff, 0xff, 0xff, 0xff};
        return client->sendMessage(loginMessage.data(), 5);
    }
    bool onConnectResult(int32_t code) override {
        connectResults.push_back(code);
        return true;
    }
    bool onConnectionLost() override {
        ++lost;
        return true;
    }
    // A type-61 message with sequence 1, the bytes connect() and the keep-alive test compare
    // against.
    bool sendKeepAlive() override {
        ++keepAlives;
        const Bytes keepAlive{61, 1, 0, 0, 0};
        return client->sendMessage(keepAlive.data(), 5);
    }
    // An empty frame is counted and answered false. EmptyFrameGoesToTheDecoderAndIsDropped then
    // expects lastReceiveTime to stay at 0.0.
    bool onFrame(const uint8_t* bytes, int32_t length, int32_t) override {
        if (length == 0) {
            ++emptyFrames;
            return false;
        }
        frames.emplace_back(bytes, bytes + length);
        // Log-in reply, connect result or refusal, by the type byte.
        loginAnswered = loginAnswered || bytes[0] == 28 || bytes[0] == 31 || bytes[0] == 53;
        return true;
    }
    void queueConnectResult(int32_t code) override { queuedResults.push_back(code); }
    void queueConnectionLost() override { ++queuedLost; }
    void queueLoginTimedOut() override { ++queuedTimeOuts; }
    bool isLoginAnswered() const override { return loginAnswered; }
    bool isIncomingFull() const override { return incomingFull; }
};

// A transport of its own with its owner, connected to its own peer (for tests that need a
// fresh link per case); pumps until the connect has completed or failed.
void connectFresh(FakeOwner& owner, WFClientTCP2& tcp, ScriptedPeer& server) {
    // client must be set before the pump, because the log-in is sent from inside it. After at most
    // 1000 pumps the state may be connected or failed, and callers check which.
    owner.client = &tcp;
    tcp.setOwner(&owner);
    ASSERT_TRUE(tcp.init());
    ASSERT_TRUE(tcp.connectToServer(2, u"127.0.0.1", server.port()));
    ASSERT_TRUE(server.accept());
    for (int i = 0; i < 1000 && tcp.state() == WFClientTCP2::kConnecting; ++i) {
        tcp.pump();
    }
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The virtual clock starts at 100. With a 30-second deadline that means nothing happens at
        // 130.0 and the deadline fires at 130.5.
        gCurrentTime = 100.0;
        owner.client = &client;
        client.setOwner(&owner);
        ASSERT_TRUE(client.startup());
        ASSERT_TRUE(client.init());
    }

    // Connects to the peer and pumps until the transport has logged in.
    void connect() {
        // The log-in goes out during a pump. Its 5 bytes must be the first frame the peer reads.
        ASSERT_TRUE(client.connectToServer(2, u"127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.accept());
        for (int i = 0; i < 1000 && client.state() == WFClientTCP2::kConnecting; ++i) {
            client.pump();
        }
        ASSERT_EQ(client.state(), WFClientTCP2::kConnected);
        auto login = peer.readFrame();
        ASSERT_TRUE(login.has_value());
        EXPECT_EQ(*login, (Bytes{46, 0xff, 0xff, 0xff, 0xff}));
    }

    // The session has its log-in answered and is logged in: no deadline runs any more.
    void logInAnswered() {
        // Both flags are needed. AcceptedButUnansweredLogInTimesOutAtTheDeadline shows that being
        // logged in without loginAnswered still times out.
        owner.state = kSessionLoggedIn;
        owner.loginAnswered = true;
    }

    // Sends bytes from the peer and pumps once they have arrived.
    void deliver(const Bytes& bytes) {
        // The bytes are sent raw, so callers frame them or send deliberately bad lengths. Waiting
        // until the socket is readable lets a single pump see them.
        ASSERT_TRUE(peer.send(bytes));
        ASSERT_TRUE(qvtest::waitReadable(client.socketHandle()));
        client.pump();
    }

    ScriptedPeer peer;
    FakeOwner owner;
    WFClientTCP2 client;
};

TEST_F(TransportTest, ConnectLogsInAndStoresTheConnectMode) {
    connect();
    EXPECT_EQ(owner.connectMode, 2);
    EXPECT_EQ(owner.connecting, std::vector<std::u16string>{u"127.0.0.1"});
    EXPECT_EQ(owner.logins, 1);
    EXPECT_EQ(client.port(), peer.port());
    EXPECT_TRUE(owner.connectResults.empty());
}

TEST_F(TransportTest, RefusedPortReportsConnectResultOne) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("log")));
    // Linux reports a refused connect as writable, error and hang-up at once.
    ASSERT_TRUE(client.connectToServer(2, u"127.0.0.1", qvtest::refusedPort()));
    // Pumps until the first result is reported, for at most 1000 rounds.
    for (int i = 0; i < 1000 && owner.connectResults.empty(); ++i) {
        client.pump();
    }
    EXPECT_EQ(owner.connectResults, std::vector<int32_t>{1});
    EXPECT_EQ(owner.logins, 0);
    EXPECT_EQ(client.state(), WFClientTCP2::kFailed);
    // The failure must also leave this log line behind.
    EXPECT_NE(qvtest::readFile(home.file("log1.txt"))
                  .find("WFClientTCP2::doSends errorfds contains values.. implement me"),
              std::string::npos);
}

TEST_F(TransportTest, SendErrorIsLoggedAndReportsTheLinkLost) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("log")));
    connect();
    // The peer goes away leaving a frame unread: its reset leaves an error on the socket.
    const Bytes keepAlive{61, 1, 0, 0, 0};
    ASSERT_TRUE(client.sendMessage(keepAlive.data(), 5));
    ASSERT_TRUE(peer.hasData(ScriptedPeer::kWaitMs));
    peer.closeConnection();
    // With no events requested, poll still reports error and hang-up. It returns 1 once the peer's
    // reset has reached the socket.
    pollfd entry{client.socketHandle(), 0, 0};
    ASSERT_EQ(::poll(&entry, 1, ScriptedPeer::kWaitMs), 1);
    bool sent = true;
    for (int i = 0; i < 3 && sent; ++i) {  // the first send may only collect the reset
        sent = client.sendMessage(keepAlive.data(), 5);
    }
    EXPECT_FALSE(sent);
    // The lost link is queued exactly once, even though up to three sends were tried.
    EXPECT_EQ(owner.queuedLost, 1);
    EXPECT_EQ(client.state(), WFClientTCP2::kFailed);
    EXPECT_NE(qvtest::readFile(home.file("log1.txt"))
                  .find("WFClientTCP2::sendMessage write failed.  Need to handle throttle case "
                        "and reimplement this lastError=["),
              std::string::npos);
}

TEST_F(TransportTest, OnlyDottedIPv4AddressesAndRealPortsAreAccepted) {
    struct Case {
        std::u16string address;
        int32_t port;
    };
    // Refused inputs: a host name, the broadcast address, a shortened dotted form, an empty
    // string, a trailing space, an embedded NUL (the length 11 keeps "\0x"), ports 0 and 65536,
    // and an IPv6 address. Each one must leave the state idle without calling onConnecting.
    const Case refused[] = {{u"localhost", 25941},  {u"255.255.255.255", 25941},
                            {u"127.1", 25941},      {u"", 25941},
                            {u"127.0.0.1 ", 25941}, {std::u16string(u"127.0.0.1\0x", 11), 25941},
                            {u"127.0.0.1", 0},      {u"127.0.0.1", 65536},
                            {u"::1", 25941}};
    for (const Case& c : refused) {
        EXPECT_FALSE(client.connectToServer(4, c.address, c.port)) << qv::utf16ToUtf8(c.address);
        EXPECT_EQ(client.state(), WFClientTCP2::kIdle);
    }
    EXPECT_TRUE(owner.connecting.empty());
}

TEST_F(TransportTest, ConnectWithoutSocketFails) {
    // Never initialised, so there is no socket to connect with.
    WFClientTCP2 fresh;
    fresh.setOwner(&owner);
    EXPECT_FALSE(fresh.connectToServer(2, u"127.0.0.1", peer.port()));
}

TEST_F(TransportTest, TwoFramesInOneReceiveAreDecodedInOrderInOnePump) {
    connect();
    deliver(
        qvtest::cat({qvtest::frame({61, 7, 0, 0, 0}), qvtest::frame({4, 1, 0, 0, 0, 9, 0, 0, 0})}));
    ASSERT_EQ(owner.frames.size(), 2u);
    EXPECT_EQ(owner.frames[0], (Bytes{61, 7, 0, 0, 0}));
    EXPECT_EQ(owner.frames[1], (Bytes{4, 1, 0, 0, 0, 9, 0, 0, 0}));
    // Both frames arrived while the clock read 100.
    EXPECT_EQ(client.lastReceiveTime(), 100.0);
}

TEST_F(TransportTest, FrameOverThreeReceivesIsDecodedWhenItsLastByteArrives) {
    connect();
    const Bytes first = qvtest::frame({61, 1, 0, 0, 0});
    const Bytes second = qvtest::frame({61, 2, 0, 0, 0});
    // First frame's length and part of its body; the rest with the start of the next frame.
    deliver(Bytes(first.begin(), first.begin() + 3));
    EXPECT_TRUE(owner.frames.empty());
    deliver(Bytes(first.begin() + 3, first.end() - 1));
    EXPECT_TRUE(owner.frames.empty());
    deliver(qvtest::cat(
        {Bytes(first.end() - 1, first.end()), Bytes(second.begin(), second.begin() + 4)}));
    // The first frame is decoded only once its last byte arrives. The four bytes of the second
    // frame that came with it wait for the rest.
    ASSERT_EQ(owner.frames.size(), 1u);
    deliver(Bytes(second.begin() + 4, second.end()));
    ASSERT_EQ(owner.frames.size(), 2u);
    EXPECT_EQ(owner.frames[1], (Bytes{61, 2, 0, 0, 0}));
}

TEST_F(TransportTest, EmptyFrameGoesToTheDecoderAndIsDropped) {
    connect();
    // The 2-byte length counts itself, so {2, 0} is a frame with an empty body.
    deliver({2, 0});
    EXPECT_EQ(owner.emptyFrames, 1);
    EXPECT_TRUE(owner.frames.empty());
    EXPECT_EQ(client.lastReceiveTime(), 0.0);
    EXPECT_EQ(client.state(), WFClientTCP2::kConnected);
}

TEST_F(TransportTest, LargestFrameOfTheBufferIsReceived) {
    connect();
    // Two bytes less than the buffer, so that together with the length prefix the frame fills the
    // buffer exactly. It is read over as many pumps as it takes.
    Bytes message(WFClientTCP2::kBufferSize - 2, 0x5a);
    message[0] = 61;
    ASSERT_TRUE(peer.sendFrame(message));
    for (int i = 0; i < 1000 && owner.frames.empty(); ++i) {
        ASSERT_TRUE(qvtest::waitReadable(client.socketHandle()));
        client.pump();
    }
    ASSERT_EQ(owner.frames.size(), 1u);
    EXPECT_EQ(owner.frames[0], message);
}

TEST_F(TransportTest, ImpossibleFrameLengthClosesTheLinkAsAProtocolError) {
    const Bytes badLengths[] = {{0, 0}, {1, 0}, {0x01, 0x28}, {0xff, 0xff}};  // 0, 1, 10241, 65535
    for (const Bytes& bad : badLengths) {
        FakeOwner fresh;
        WFClientTCP2 tcp;
        ScriptedPeer server;
        ASSERT_NO_FATAL_FAILURE(connectFresh(fresh, tcp, server));
        // A good frame, then the bad length, then 64 filler bytes that must never be decoded.
        ASSERT_TRUE(server.send(qvtest::cat({qvtest::frame({61, 3, 0, 0, 0}), bad, Bytes(64, 7)})));
        ASSERT_TRUE(qvtest::waitReadable(tcp.socketHandle()));
        tcp.pump();
        EXPECT_EQ(fresh.frames.size(), 1u);  // the good frame before it still counts
        EXPECT_EQ(fresh.queuedLost, 1);
        EXPECT_EQ(tcp.state(), WFClientTCP2::kFailed);
        tcp.pump();  // nothing more is read or reported
        EXPECT_EQ(fresh.queuedLost, 1);
    }
}

TEST_F(TransportTest, ServerCloseIsReportedByTheSessionState) {
    struct Case {
        int32_t sessionState;
        std::vector<int32_t> results;
        int lost;
        double receiveTime;
    };
    // While logging in, a close queues connect result 16. While logged in, it queues a lost link.
    // While idle, nothing is reported. Every case ends closed by the server.
    const Case cases[] = {{kSessionLoggingIn, {16}, 0, 100.0},
                          {kSessionLoggedIn, {}, 1, 0.0},
                          {kSessionIdle, {}, 0, 0.0}};
    for (const Case& c : cases) {
        FakeOwner fresh;
        WFClientTCP2 tcp;
        ScriptedPeer server;
        ASSERT_NO_FATAL_FAILURE(connectFresh(fresh, tcp, server));
        fresh.state = c.sessionState;
        ASSERT_TRUE(server.readFrame().has_value());  // unread bytes would make the close a reset
        server.closeConnection();
        ASSERT_TRUE(qvtest::waitReadable(tcp.socketHandle()));
        tcp.pump();
        EXPECT_EQ(fresh.queuedResults, c.results);
        EXPECT_EQ(fresh.queuedLost, c.lost);
        EXPECT_EQ(tcp.lastReceiveTime(), c.receiveTime);
        EXPECT_EQ(tcp.state(), WFClientTCP2::kClosedByServer);
    }
}

TEST_F(TransportTest, LargestMessageIsSentAndOneByteMoreIsRefusedWithItsLogLine) {
    qvtest::TempHome home;
    ASSERT_TRUE(gLog.openAt(home.file("log")));
    connect();
    Bytes message(WFClientTCP2::kMaxMessageBytes, 0x33);
    // 10237 bytes are accepted and 10238 are refused with the log line, so only one frame reaches
    // the peer.
    EXPECT_TRUE(client.sendMessage(message.data(), 10237));
    message.push_back(0x33);
    EXPECT_FALSE(client.sendMessage(message.data(), 10238));
    auto received = peer.readFrame();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->size(), 10237u);
    const std::string log = qvtest::readFile(home.file("log1.txt"));
    EXPECT_NE(log.find("WFClientTCP2::sendMessage Hacked internal send buffer not big enough, "
                       "move to new scheme.  sizeToSend=[10238]"),
              std::string::npos);
}

TEST_F(TransportTest, SendReportsFailureWhenNotConnected) {
    const Bytes keepAlive{61, 1, 0, 0, 0};
    EXPECT_FALSE(client.sendMessage(keepAlive.data(), 5));  // socket made, no connection
    ASSERT_TRUE(client.connectToServer(2, u"127.0.0.1", peer.port()));
    EXPECT_FALSE(client.sendMessage(keepAlive.data(), 5));  // still connecting
    client.shutdown();
    EXPECT_FALSE(client.sendMessage(keepAlive.data(), 5));  // shut down
    EXPECT_TRUE(client.isClosed());
}

TEST_F(TransportTest, PartialSendsKeepWholeFramesInOrderUpToTheCap) {
    // A peer that does not read fills the socket; what the socket cannot take waits in the
    // capped queue, and every accepted frame arrives whole and in order.
    FakeOwner fresh;
    WFClientTCP2 tcp;
    ScriptedPeer server(4096);
    ASSERT_NO_FATAL_FAILURE(connectFresh(fresh, tcp, server));
    ASSERT_EQ(tcp.state(), WFClientTCP2::kConnected);
    int32_t accepted = 0;
    bool refused = false;
    // Each 7000-byte message carries its index in bytes 1 to 4 and the index's low byte as filler.
    // A frame that is torn or out of order then fails the checks below. Sending stops at the first
    // refusal.
    for (int32_t i = 0; i < 100000 && !refused; ++i) {
        Bytes message(7000, static_cast<uint8_t>(i));
        message[0] = 61;
        const Bytes number = qvtest::le32(i);
        std::copy(number.begin(), number.end(), message.begin() + 1);
        if (tcp.sendMessage(message.data(), static_cast<int32_t>(message.size()))) {
            ++accepted;
        } else {
            refused = true;
        }
    }
    ASSERT_TRUE(refused);
    EXPECT_GT(tcp.queuedOutgoingBytes(), 0);
    EXPECT_LE(tcp.queuedOutgoingBytes(), WFClientTCP2::kMaxOutgoingBytes);
    EXPECT_EQ(fresh.queuedLost, 0);  // a full queue refuses the frame, the link stays up

    // The log-in was queued first, so it comes out first.
    auto login = server.readFrame();
    ASSERT_TRUE(login.has_value());
    for (int32_t i = 0; i < accepted; ++i) {
        while (!server.hasData()) {
            tcp.pump();  // the queue drains as the peer reads
            ASSERT_TRUE(server.hasData(ScriptedPeer::kWaitMs));
        }
        auto received = server.readFrame();
        ASSERT_TRUE(received.has_value()) << i;
        ASSERT_EQ(received->size(), 7000u) << i;
        EXPECT_EQ(Bytes(received->begin() + 1, received->begin() + 5), qvtest::le32(i));
        EXPECT_EQ((*received)[6999], static_cast<uint8_t>(i));
        // Pumping after each read lets the queue refill the socket for the next frame.
        tcp.pump();
    }
    EXPECT_EQ(tcp.queuedOutgoingBytes(), 0);
}

TEST_F(TransportTest, KeepAliveGoesAfterTheIntervalOnceConnected) {
    // The log-in at 200 is the last send. With a 30-second interval, no keep-alive goes at 230.0,
    // and one goes at 230.01.
    client.setKeepAliveInterval(30);
    gCurrentTime = 200.0;
    ASSERT_TRUE(client.connectToServer(2, u"127.0.0.1", peer.port()));
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(owner.keepAlives, 0);
    for (int i = 0; i < 1000 && client.state() == WFClientTCP2::kConnecting; ++i) {
        client.pump();  // no keep-alive while connecting
    }
    EXPECT_EQ(owner.keepAlives, 0);
    EXPECT_EQ(client.lastSendTime(), 200.0);  // the log-in
    // Marks the log-in answered, so only the keep-alive timing is under test here.
    logInAnswered();
    gCurrentTime = 230.0;
    client.pump();
    EXPECT_EQ(owner.keepAlives, 0);
    gCurrentTime = 230.01;
    client.pump();
    EXPECT_EQ(owner.keepAlives, 1);
    EXPECT_EQ(client.lastSendTime(), 230.01);
    // The keep-alive moved lastSendTime to 230.01, so another pump at the same time sends nothing.
    client.pump();
    EXPECT_EQ(owner.keepAlives, 1);
    auto login = peer.readFrame();
    auto keepAlive = peer.readFrame();
    ASSERT_TRUE(keepAlive.has_value());
    EXPECT_EQ(*keepAlive, (Bytes{61, 1, 0, 0, 0}));
}

TEST_F(TransportTest, ReceiveTimeOutIsTheTimeOutTimesTheFactor) {
    connect();
    logInAnswered();
    // 20 times 3 gives 60 seconds after the receive at 10. At 70.0 the link is still up, and at
    // 70.5 it is lost.
    client.setReceiveTimeout(20);
    client.setTimeoutFactor(3);
    gCurrentTime = 10.0;
    deliver(qvtest::frame({61, 1, 0, 0, 0}));
    ASSERT_EQ(client.lastReceiveTime(), 10.0);
    gCurrentTime = 70.0;
    client.pump();
    EXPECT_EQ(owner.lost, 0);
    gCurrentTime = 70.5;
    client.pump();
    EXPECT_EQ(owner.lost, 1);
}

TEST_F(TransportTest, ZeroTimeOutNeverReportsALostLink) {
    connect();
    logInAnswered();
    client.setReceiveTimeout(0);
    deliver(qvtest::frame({61, 1, 0, 0, 0}));
    gCurrentTime = 1.0e9;
    client.pump();
    EXPECT_EQ(owner.lost, 0);
}

TEST_F(TransportTest, UnansweredLogInEndsAtTheLocalDeadline) {
    // The deadline counts from the start of the connect at 100. The result 16 is queued at 130.5
    // and never again.
    client.setLoginDeadline(30.0);
    connect();  // the fake session is now logging in; the peer never answers
    gCurrentTime = 130.0;
    client.pump();
    EXPECT_TRUE(owner.queuedResults.empty());
    gCurrentTime = 130.5;
    client.pump();
    EXPECT_EQ(owner.queuedResults, std::vector<int32_t>{16});
    EXPECT_EQ(client.state(), WFClientTCP2::kFailed);
    client.pump();
    EXPECT_EQ(owner.queuedResults.size(), 1u);
}

TEST_F(TransportTest, LogInAnswerWaitingForDispatchHasNoDeadline) {
    client.setLoginDeadline(30.0);
    connect();  // the fake session stays logging in: its answer is not dispatched yet
    // A connect-result frame sets loginAnswered while the session is still logging in. From then
    // on no deadline runs, even past 130.
    deliver(qvtest::frame({31, 1, 0, 0, 0, 0}));
    gCurrentTime = 131.0;
    client.pump();
    EXPECT_TRUE(owner.queuedResults.empty());
    EXPECT_EQ(client.state(), WFClientTCP2::kConnected);
}

TEST_F(TransportTest, KeepAliveDuringLogInDoesNotStopTheDeadline) {
    client.setLoginDeadline(30.0);
    connect();
    // Type 61 does not set loginAnswered, so the deadline still fires.
    deliver(qvtest::frame({61, 1, 0, 0, 0}));  // something, but no answer to the log-in
    ASSERT_EQ(owner.frames.size(), 1u);
    gCurrentTime = 130.5;
    client.pump();
    EXPECT_EQ(owner.queuedResults, std::vector<int32_t>{16});
    EXPECT_EQ(client.state(), WFClientTCP2::kFailed);
}

TEST_F(TransportTest, FullIncomingQueueLeavesTheBytesInTheSocketUntilItDrains) {
    connect();
    logInAnswered();
    client.setReceiveTimeout(20);
    gCurrentTime = 110.0;
    deliver(qvtest::frame({61, 1, 0, 0, 0}));
    // The second frame stays in the socket. At 500 the last receive at 110 is far past the
    // 20-second time-out, yet no loss is reported. Once the flag is cleared, the next pump decodes
    // the frame.
    owner.incomingFull = true;
    deliver(qvtest::frame({61, 2, 0, 0, 0}));
    gCurrentTime = 500.0;  // long past the time-out: held-back bytes are not silence
    client.pump();
    EXPECT_EQ(owner.frames.size(), 1u);
    EXPECT_EQ(owner.lost, 0);
    owner.incomingFull = false;
    client.pump();
    ASSERT_EQ(owner.frames.size(), 2u);
    EXPECT_EQ(owner.frames[1], (Bytes{61, 2, 0, 0, 0}));
}

TEST_F(TransportTest, ConnectNeverAnsweredFailsAtTheDeadline) {
    // The connect stays pending, so the deadline ends it with a direct connect result 1 rather
    // than a queued one.
    qvtest::FullListener full;
    client.setLoginDeadline(30.0);
    ASSERT_TRUE(client.connectToServer(2, u"127.0.0.1", full.port()));
    client.pump();
    EXPECT_EQ(client.state(), WFClientTCP2::kConnecting);
    gCurrentTime = 130.5;
    client.pump();
    EXPECT_EQ(owner.connectResults, std::vector<int32_t>{1});
    EXPECT_EQ(client.state(), WFClientTCP2::kFailed);
}

TEST_F(TransportTest, AnsweredLogInHasNoDeadline) {
    connect();
    logInAnswered();
    gCurrentTime = 1.0e6;
    client.pump();
    EXPECT_TRUE(owner.queuedResults.empty());
    EXPECT_EQ(owner.queuedTimeOuts, 0);
    EXPECT_EQ(client.state(), WFClientTCP2::kConnected);
}

// Logged in (connect result 0) but the answer the log-in asked for never came: the session is
// told the connection timed out, once, 30 seconds after the connect began.
TEST_F(TransportTest, AcceptedButUnansweredLogInTimesOutAtTheDeadline) {
    client.setLoginDeadline(30.0);
    connect();
    // Logged in, but loginAnswered stays false.
    owner.state = kSessionLoggedIn;
    gCurrentTime = 130.0;
    client.pump();
    EXPECT_EQ(owner.queuedTimeOuts, 0);
    gCurrentTime = 130.5;
    client.pump();
    EXPECT_EQ(owner.queuedTimeOuts, 1);
    EXPECT_TRUE(owner.queuedResults.empty());
    EXPECT_EQ(client.state(), WFClientTCP2::kFailed);
    client.pump();
    EXPECT_EQ(owner.queuedTimeOuts, 1);
}

// Shutdown returns the transport to idle and clears the send time. A second shutdown with nothing
// open still answers true, and init opens a socket again.
TEST_F(TransportTest, ShutdownClearsTimesAndOpensAgainOnInit) {
    connect();
    EXPECT_NE(client.lastSendTime(), 0.0);
    EXPECT_TRUE(client.shutdown());
    EXPECT_EQ(client.state(), WFClientTCP2::kIdle);
    EXPECT_EQ(client.lastSendTime(), 0.0);
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(client.shutdown());  // nothing open: still true
    EXPECT_TRUE(client.init());
    EXPECT_TRUE(client.isOpen());
    EXPECT_FALSE(client.isClosed());
}

TEST_F(TransportTest, MasterServerLookUpNamesTheHostFirst) {
    client.setMasterServerHost(u"127.0.0.", u"");
    std::u16string address;
    ASSERT_TRUE(client.getMasterServerIP(address, 1, nullptr));
    EXPECT_EQ(address, u"127.0.0.1");
    EXPECT_EQ(owner.resolving, std::vector<std::u16string>{u"127.0.0.1"});
    WFClientTCP2 plain;
    EXPECT_EQ(plain.masterServerHost(2), u"master2.quilvarine.example");
}

// The cutter alone: a stream of frames cut into chunks of every size gives the same frames.
TEST(FrameCutterTest, ChunksOfEverySizeGiveTheSameFrames) {
    // Includes an empty message and one that fills the cutter's buffer together with its length.
    std::vector<Bytes> messages = {{61, 1, 0, 0, 0},
                                   {},
                                   {4, 2, 0, 0, 0, 7, 0, 0, 0},
                                   Bytes(WFFrameCutter::kBufferSize - 2, 9),
                                   {61, 3, 0, 0, 0}};
    Bytes stream;
    for (const Bytes& m : messages) {
        const Bytes f = qvtest::frame(m);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // Every chunk size from 1 byte up to the whole stream, each fed to a fresh cutter.
    for (size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        WFFrameCutter cutter;
        std::vector<Bytes> out;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t n = std::min(chunk, stream.size() - at);
            ASSERT_TRUE(
                cutter.feed(stream.data() + at, static_cast<int32_t>(n),
                            [&](const uint8_t* b, int32_t len) { out.emplace_back(b, b + len); }));
        }
        EXPECT_EQ(out, messages) << "chunk " << chunk;
        // After the complete stream, nothing remains buffered.
        EXPECT_EQ(cutter.buffered(), 0);
    }
}

}  // namespace
