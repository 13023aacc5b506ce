// A client network session wired to the fake application and game, its news store in a
// temporary folder, and a scripted peer to talk to; helpers to log in and to serve frames.
#pragma once

#include <gtest/gtest.h>

#include "foundation/app_clock.h"
#include "net/session/net_session.h"
#include "net/session/news_manager.h"
#include "net/transport/client_tcp.h"
#include "net_session/session_fakes.h"
#include "platform/text.h"
#include "support/temp_home.h"
#include "support/test_peer.h"

namespace qvtest {

// The header of a hand-written message: the type byte and the sequence number.
inline Bytes header(uint8_t type, int32_t sequence) {
    return cat({Bytes{type}, le32(sequence)});
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCurrentTime = 50.0;
        news.setFolder(qv::utf8ToUtf16(home.path()));
        session.setApp(&app);
        session.setGame(&game);
        session.setNewsManager(&news);
        session.createClient();
        session.userName = u"ann";
        session.password = u"s3cret-pw";
        session.email = u"ann@example.org";
    }

    WFClientTCP2* tcp() { return static_cast<WFClientTCP2*>(session.client()); }

    // Connects and pumps until the log-in went out; returns the log-in's bytes.
    Bytes connectAndReadLogin(int32_t mode = 2) {
        EXPECT_TRUE(session.initClient());
        EXPECT_TRUE(session.connectToServer(mode, u"127.0.0.1", peer.port()));
        EXPECT_TRUE(peer.accept());
        for (int i = 0; i < 1000 && session.sessionState() != kSessionLoggingIn; ++i) {
            session.pumpClient();
        }
        return peer.readFrame().value_or(Bytes{});
    }

    void logIn() {
        connectAndReadLogin();
        serve(cat({header(31, 0), Bytes{0}}));
        ASSERT_EQ(session.sessionState(), kSessionLoggedIn);
        app.events.clear();
    }

    // The peer sends the message as a frame; the session pumps once it has arrived and
    // dispatches.
    void serve(const Bytes& message) {
        ASSERT_TRUE(peer.sendFrame(message));
        ASSERT_TRUE(waitReadable(tcp()->socketHandle()));
        session.pumpClient();
        session.processIncomingMessages();
    }

    // The next frame the client sent.
    Bytes sent() { return peer.readFrame().value_or(Bytes{}); }

    TempHome home;
    ScriptedPeer peer;
    FakeApp app;
    FakeGame game;
    NewsManager news;
    CLINetSession session;
};

}  // namespace qvtest
