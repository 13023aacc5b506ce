// The session base through the client network session: connecting and logging in, refusals,
// the server closing, keep-alive and time-out from the log-in reply, numbering, and the
// dispatch of queued messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "foundation/log.h"
#include "net/lobby_messages.h"
#include "net_session/session_fixture.h"

namespace qvtest {
namespace {

using Events = std::vector<std::string>;

TEST_F(SessionTest, LogInIsSentAsHandWrittenAndAcceptedAtResultZero) {
    ASSERT_TRUE(gLog.openAt(home.file("log")));
    std::vector<std::unique_ptr<CMNNewsItem>> stored;
    stored.push_back(std::make_unique<CMNNewsItem>());
    stored.back()->itemId = 41;
    news.addItems(stored);

    const Bytes login = connectAndReadLogin(2);
    EXPECT_EQ(login, cat({header(46, -1), Bytes{1, 2}, wide(u"ann"), wide(u"s3cret-pw"),
                          wide(u"ann@example.org"), wide(u"1.42"), wide(u""), le32(41)}));
    EXPECT_EQ(session.connectMode(), 2);
    EXPECT_EQ(app.events, (Events{"onConnectProgress"}));

    serve(cat({header(31, 0), Bytes{0}}));
    EXPECT_EQ(session.sessionState(), kSessionLoggedIn);
    EXPECT_EQ(app.events, (Events{"onConnectProgress", "onConnected"}));
    // The password went into the log-in and nowhere else.
    EXPECT_EQ(readFile(home.file("log1.txt")).find("s3cret"), std::string::npos);
}

TEST_F(SessionTest, EveryRefusalEndsTheConnectionWithItsCode) {
    struct Case {
        Bytes message;
        int32_t code;
    };
    const Case cases[] = {
        {cat({header(53, 0), Bytes{0}}), 10}, {cat({header(53, 0), Bytes{1}}), 11},
        {cat({header(53, 0), Bytes{4}}), 15}, {cat({header(53, 0), Bytes{7}}), 16},
        {cat({header(53, 0), Bytes{2}}), 16}, {cat({header(31, 0), Bytes{5}}), 5},
    };
    for (const Case& c : cases) {
        ScriptedPeer server;
        FakeApp fakeApp;
        CLINetSession fresh;
        fresh.setApp(&fakeApp);
        fresh.setNewsManager(&news);
        fresh.createClient();
        ASSERT_TRUE(fresh.initClient());
        ASSERT_TRUE(fresh.connectToServer(2, u"127.0.0.1", server.port()));
        ASSERT_TRUE(server.accept());
        for (int i = 0; i < 1000 && fresh.sessionState() != kSessionLoggingIn; ++i) {
            fresh.pumpClient();
        }
        ASSERT_TRUE(server.readFrame().has_value());
        ASSERT_TRUE(server.sendFrame(c.message));
        auto* client = static_cast<WFClientTCP2*>(fresh.client());
        ASSERT_TRUE(waitReadable(client->socketHandle()));
        fresh.pumpClient();
        fresh.processIncomingMessages();
        EXPECT_EQ(fakeApp.events.back(), "onConnectionFailed " + std::to_string(c.code));
        EXPECT_EQ(fresh.sessionState(), kSessionIdle);
        EXPECT_FALSE(fresh.isSocketOpen());
        EXPECT_FALSE(client->isOpen());
    }
}

TEST_F(SessionTest, ServerClosingDuringLogInGivesResultSixteen) {
    connectAndReadLogin();
    peer.closeConnection();
    ASSERT_TRUE(waitReadable(tcp()->socketHandle()));
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events.back(), "onConnectionFailed 16");
    EXPECT_EQ(session.sessionState(), kSessionIdle);
}

TEST_F(SessionTest, RefusedPortGivesResultOne) {
    ASSERT_TRUE(session.initClient());
    ASSERT_TRUE(session.connectToServer(2, u"127.0.0.1", refusedPort()));
    for (int i = 0; i < 1000 && session.sessionState() == kSessionConnecting; ++i) {
        session.pumpClient();
    }
    EXPECT_EQ(app.events.back(), "onConnectionFailed 1");
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_FALSE(session.isSocketOpen());
}

TEST_F(SessionTest, HostNameIsRefusedAtOnce) {
    ASSERT_TRUE(session.initClient());
    EXPECT_FALSE(session.connectToServer(2, u"lobby.example", 25941));
    EXPECT_EQ(session.sessionState(), kSessionIdle);
}

TEST_F(SessionTest, UnansweredLogInFailsAtTheLocalDeadline) {
    connectAndReadLogin();
    gCurrentTime = 50.0 + WFClientTCP2::kDefaultLoginDeadlineSeconds + 1.0;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events.back(), "onConnectionFailed 16");
    EXPECT_EQ(session.sessionState(), kSessionIdle);
}

// A server that sends a keep-alive and then nothing: the keep-alive does not answer the
// log-in, so the client still gives up 30 seconds after it began to connect.
TEST_F(SessionTest, SilenceAfterAKeepAliveStillEndsTheLogInAtTheDeadline) {
    connectAndReadLogin();
    serve(header(61, 1));
    EXPECT_EQ(session.sessionState(), kSessionLoggingIn);
    gCurrentTime = 50.0 + WFClientTCP2::kDefaultLoginDeadlineSeconds - 0.5;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(session.sessionState(), kSessionLoggingIn);
    gCurrentTime = 50.0 + WFClientTCP2::kDefaultLoginDeadlineSeconds + 0.5;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events.back(), "onConnectionFailed 16");
    EXPECT_EQ(session.sessionState(), kSessionIdle);
}

// A master server that takes the log-in (connect result 0) and then only keeps the line alive:
// the reply (type 28) never comes, and 30 seconds of the session clock after the connect began
// the connection ends as timed out, whatever the keep-alives.
TEST_F(SessionTest, AcceptedLogInWithoutAReplyTimesOutAtTheDeadline) {
    connectAndReadLogin(2);
    serve(cat({header(31, 0), Bytes{0}}));
    ASSERT_EQ(session.sessionState(), kSessionLoggedIn);
    for (double t = 55.0; t < 50.0 + WFClientTCP2::kDefaultLoginDeadlineSeconds; t += 5.0) {
        gCurrentTime = t;
        serve(header(61, 1));
    }
    gCurrentTime = 50.0 + WFClientTCP2::kDefaultLoginDeadlineSeconds - 0.5;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events, (Events{"onConnectProgress", "onConnected"}));
    gCurrentTime = 50.0 + WFClientTCP2::kDefaultLoginDeadlineSeconds + 0.5;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events, (Events{"onConnectProgress", "onConnected", "setDisconnectReason 1",
                                  "onDisconnected 0"}));
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_FALSE(session.isSocketOpen());
}

// What ends the deadline after connect result 0 is the answer of the connection's purpose: the
// reply of a log-in, the result of an account creation or a reminder; a lobby server's
// connect result 0 answers by itself.
TEST_F(SessionTest, EachPurposesAnswerEndsTheLogInDeadline) {
    struct Case {
        int32_t mode;
        Bytes answer;  // after the connect result 0; empty for none
    };
    const Case cases[] = {
        {2, cat({header(28, 1), le32(0), le32(0), le32(0), le32(0), le32(3)})},
        {3, cat({header(37, 1), Bytes{1}})},
        {6, cat({header(51, 1), Bytes{2}})},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedPeer server;
        FakeApp fakeApp;
        CLINetSession fresh;
        fresh.setApp(&fakeApp);
        fresh.setNewsManager(&news);
        fresh.createClient();
        gCurrentTime = 50.0;
        ASSERT_TRUE(fresh.initClient());
        ASSERT_TRUE(fresh.connectToServer(c.mode, u"127.0.0.1", server.port()));
        ASSERT_TRUE(server.accept());
        for (int i = 0; i < 1000 && fresh.sessionState() != kSessionLoggingIn; ++i) {
            fresh.pumpClient();
        }
        ASSERT_TRUE(server.readFrame().has_value());
        ASSERT_TRUE(server.sendFrame(cat({header(31, 0), Bytes{0}})));
        if (!c.answer.empty()) {
            ASSERT_TRUE(server.sendFrame(c.answer));
        }
        auto* client = static_cast<WFClientTCP2*>(fresh.client());
        for (int i = 0; i < 100 && !fresh.isLoginAnswered(); ++i) {
            ASSERT_TRUE(waitReadable(client->socketHandle()));
            fresh.pumpClient();
        }
        fresh.processIncomingMessages();
        gCurrentTime = 50.0 + 10 * WFClientTCP2::kDefaultLoginDeadlineSeconds;
        fresh.pumpClient();
        fresh.processIncomingMessages();
        EXPECT_EQ(fresh.sessionState(), kSessionLoggedIn);
        EXPECT_EQ(client->state(), WFClientTCP2::kConnected);
    }
}

// A server streaming far faster than the game dispatches (100 messages a frame): the queue
// stays within its bound plus one receive buffer of frames, and every message still arrives,
// in order.
TEST_F(SessionTest, FloodingServerIsReadNoFasterThanTheQueueDrains) {
    logIn();
    constexpr int32_t kCount = 30000;
    Bytes stream;
    for (int32_t i = 0; i < kCount; ++i) {
        const Bytes one = frame(cat({header(52, i + 1), le32(i)}));
        stream.insert(stream.end(), one.begin(), one.end());
    }
    const size_t smallestFrame = stream.size() / kCount;
    const size_t bound = WFClientSession::kMaxQueuedMessages +
                         static_cast<size_t>(WFClientTCP2::kBufferSize) / smallestFrame;
    size_t offset = 0;
    size_t largest = 0;
    for (int round = 0; round < 100000 && app.events.size() < size_t{kCount}; ++round) {
        offset = peer.sendSome(stream, offset);
        session.pumpClient();
        largest = std::max(largest, session.queuedMessageCount());
        session.processIncomingMessages();
        if (offset == stream.size() && session.queuedMessageCount() == 0) {
            waitReadable(tcp()->socketHandle(), 100);
        }
    }
    EXPECT_GT(largest, size_t{WFClientSession::kMaxQueuedMessages});  // the flood did back up
    EXPECT_LE(largest, bound);
    EXPECT_LE(session.queuedMessageBytes(), WFClientSession::kMaxQueuedBytes);
    ASSERT_EQ(app.events.size(), size_t{kCount});
    for (int32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(app.events[i], "onPlayerWantsRestart " + std::to_string(i));
    }
}

TEST_F(SessionTest, LogInReplySetsKeepAliveAndTimeOut) {
    logIn();
    serve(cat({header(28, 1), le32(1),  // news
               le32(7), le32(12), le32(24), le32(2026), le32(13), le32(5), wide(u"Hello"),
               le32(1),  // lobby servers
               le32(3), wide(u"127.0.0.1"), le32(25942), wide(u"Lobby A"), le32(0), le32(30),
               le32(20), le32(3)}));
    EXPECT_EQ(app.events, (Events{"onLobbyList"}));
    ASSERT_NE(app.lobbyList, nullptr);
    ASSERT_NE(app.lobbyList->findLobbyServer(3), nullptr);
    EXPECT_EQ(tcp()->keepAliveInterval(), 30u);
    EXPECT_EQ(news.lastItemId(), 7);

    // The log-in was the last send, at 50: a keep-alive goes after 30 seconds, numbered 1.
    gCurrentTime = 80.0;
    session.pumpClient();
    EXPECT_FALSE(peer.hasData());
    gCurrentTime = 80.5;
    session.pumpClient();
    EXPECT_EQ(sent(), header(61, 1));

    // The reply was the last frame received, at 50: lost after 20 x 3 seconds of silence.
    gCurrentTime = 110.0;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(session.sessionState(), kSessionLoggedIn);
    gCurrentTime = 110.5;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events.back(), "onDisconnected 0");
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_FALSE(session.isSocketOpen());
}

// The reply's interval, time-out and factor are unsigned: all-ones bytes are the largest values.
TEST_F(SessionTest, LogInReplySettingsAreUnsigned) {
    logIn();
    serve(cat({header(28, 1), le32(0), le32(0), le32(-1), le32(20), le32(-1)}));
    EXPECT_EQ(tcp()->keepAliveInterval(), 0xffffffffu);
    EXPECT_EQ(tcp()->timeoutFactor(), 0xffffffffu);
    gCurrentTime = 50.0 + 1000.0;
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(session.sessionState(), kSessionLoggedIn);
    EXPECT_FALSE(peer.hasData());  // no keep-alive either
}

TEST_F(SessionTest, SecondLogInReplyReplacesTheKeptOne) {
    logIn();
    const Bytes reply = cat({header(28, 1), le32(0), le32(0), le32(0), le32(0), le32(3)});
    serve(reply);
    CMNLoginReplyMsg* first = app.lobbyList.get();
    serve(reply);
    EXPECT_NE(app.lobbyList.get(), first);
    EXPECT_EQ(app.events, (Events{"onLobbyList", "onLobbyList"}));
    EXPECT_EQ(tcp()->receiveTimeout(), 0u);  // 0 turns the check off
}

TEST_F(SessionTest, MessagesAreNumberedFromOneAndTheLogInCarriesMinusOne) {
    logIn();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(session.sendStockClick(3));
    }
    ASSERT_TRUE(session.sendKeepAlive());
    for (int32_t expected = 1; expected <= 5; ++expected) {
        EXPECT_EQ(sent(), cat({header(7, expected), le32(3)}));
    }
    EXPECT_EQ(sent(), header(61, 6));
}

TEST_F(SessionTest, DispatchHandlesAtMostOneHundredAFrame) {
    for (int i = 0; i < 250; ++i) {
        auto message = std::make_unique<CMNPlayerLeftLobbyMsg>();
        message->value = i;
        session.pushIncomingMessage(std::move(message));
    }
    const size_t expected[] = {150, 50, 0};
    for (size_t left : expected) {
        session.processIncomingMessages();
        EXPECT_EQ(session.queuedMessageCount(), left);
    }
    EXPECT_EQ(app.events.size(), 250u);
}

TEST_F(SessionTest, NothingIsDispatchedWhileTheTableLoadsAndOrderIsKept) {
    game.idle = false;
    for (int32_t id : {5, 6}) {
        auto message = std::make_unique<CMNPlayerWantsRestartMsg>();
        message->value = id;
        session.pushIncomingMessage(std::move(message));
    }
    session.processIncomingMessages();
    EXPECT_TRUE(app.events.empty());
    game.idle = true;
    session.processIncomingMessages();
    EXPECT_EQ(app.events, (Events{"onPlayerWantsRestart 5", "onPlayerWantsRestart 6"}));
}

// Messages may be queued from another thread while the window thread dispatches; the look-up
// of the master server runs on a worker thread at the same time.
TEST_F(SessionTest, ConcurrentPushLookUpAndDispatchKeepOrder) {
    constexpr int kCount = 2000;
    CLINetSession lookUp;
    lookUp.createClient();
    static_cast<WFClientTCP2*>(lookUp.client())->setMasterServerHost(u"127.0.0.", u"");
    std::thread worker([&] {
        std::u16string address;
        EXPECT_TRUE(lookUp.getMasterServerIP(address, 1));
    });
    std::atomic<bool> allPushed{false};
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i) {
            auto message = std::make_unique<CMNPlayerWantsRestartMsg>();
            message->value = i;
            session.pushIncomingMessage(std::move(message));
        }
        allPushed = true;
    });
    // Frames run until the producer is done, however long a loaded machine keeps it from
    // running (a fixed number of frames could end before it had pushed anything); what is left
    // then takes at most one frame per 100 messages.
    bool pastResolving = false;
    while (!allPushed) {
        session.processIncomingMessages();
        pastResolving = pastResolving || lookUp.sessionState() > kSessionResolving;
        std::this_thread::yield();
    }
    producer.join();
    for (int frame = 0; frame <= kCount / WFClientSession::kMaxMessagesPerFrame; ++frame) {
        session.processIncomingMessages();
    }
    worker.join();
    EXPECT_FALSE(pastResolving);
    ASSERT_EQ(app.events.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(app.events[i], "onPlayerWantsRestart " + std::to_string(i));
    }
    EXPECT_EQ(lookUp.sessionState(), kSessionResolving);
}

TEST_F(SessionTest, KeptMessagesBelongToTheirHandler) {
    app.keepMessages = true;
    auto message = std::make_unique<CMNPlayerLeftLobbyMsg>();
    CMNNetMsg* raw = message.get();
    session.pushIncomingMessage(std::move(message));
    session.processIncomingMessages();
    ASSERT_EQ(app.kept.size(), 1u);
    EXPECT_EQ(app.kept[0].get(), raw);  // still alive, owned by the handler (ASan checks)
}

TEST_F(SessionTest, DisconnectWithoutSocketDoesNothing) {
    EXPECT_TRUE(session.disconnect());
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_TRUE(session.destroyClient());
    EXPECT_EQ(session.client(), nullptr);
}

TEST_F(SessionTest, MasterServerLookUpReportsTheHostToTheApplication) {
    tcp()->setMasterServerHost(u"127.0.0.", u"");
    std::u16string address;
    ASSERT_TRUE(session.getMasterServerIP(address, 1));
    EXPECT_EQ(address, u"127.0.0.1");
    EXPECT_EQ(session.sessionState(), kSessionResolving);
    EXPECT_EQ(app.events, (Events{"onConnectStarted"}));
}

TEST_F(SessionTest, ServerClosingAfterLogInIsADisconnect) {
    logIn();
    serve(cat({header(63, 9), Bytes{1}}));
    peer.closeConnection();
    ASSERT_TRUE(waitReadable(tcp()->socketHandle()));
    session.pumpClient();
    session.processIncomingMessages();
    EXPECT_EQ(app.events, (Events{"setDisconnectReason 1", "onDisconnected 0"}));
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_FALSE(session.sendStockClick(1));  // nothing can be sent any more
}

// The same stream of frames, cut into chunks of every size, gives the same messages.
TEST_F(SessionTest, StreamCutIntoChunksOfEverySizeGivesTheSameMessages) {
    const Bytes stream =
        cat({frame(header(61, 1)), frame(cat({header(4, 2), le32(9)})), frame({}),
             frame({200, 1, 2}), frame(cat({header(1, 3), le32(5), wide(u"hi"), Bytes{0}})),
             frame(cat({header(36, 4), le32(7)}))});
    for (size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        CLINetSession fresh;
        WFFrameCutter cutter;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t n = std::min(chunk, stream.size() - at);
            ASSERT_TRUE(
                cutter.feed(stream.data() + at, static_cast<int32_t>(n),
                            [&](const uint8_t* b, int32_t len) { fresh.onFrame(b, len, 3); }));
        }
        ASSERT_EQ(fresh.queuedMessageCount(), 4u) << chunk;  // the empty and unknown frames drop
        FakeApp fakeApp;
        fresh.setApp(&fakeApp);
        fresh.processIncomingMessages();
        EXPECT_EQ(fakeApp.events, (Events{"onChatLine 0 0", "onPlayerLeftLobby"})) << chunk;
        EXPECT_EQ(fresh.ownPlayerId(), 9);
    }
}

}  // namespace
}  // namespace qvtest
