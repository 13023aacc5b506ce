// The game screen in a network game: a real session logged in to a scripted peer on
// 127.0.0.1. The in-game menu's labels, the chat key, the chat lines as they arrive and
// expire, the chat dialog's sends and its flood limit, and the leave messages at the peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/game_messages.h"
#include "net/transport/client_tcp.h"
#include "net_session/session_fakes.h"
#include "net_session/session_fixture.h"
#include "screens/game_chat_dlg.h"
#include "screens/message_dlg.h"
#include "support/game_screen_fixture.h"
#include "support/temp_home.h"
#include "support/test_peer.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_item.h"
#include "ui/text_field.h"

namespace {

using qvtest::Bytes;
using qvtest::cat;
using qvtest::header;
using qvtest::le32;
using qvtest::wide;
using Screen = WFScreenGameImpl;

std::u16string text(const char16_t* key) {
    return gResourceManager.getText(key);
}

// The session's events as the application passes them on: chat lines to the manager.
struct ForwardingApp : qvtest::FakeApp {
    void onChatLine(int32_t index, int32_t channel) override {
        FakeApp::onChatLine(index, channel);
        if (manager != nullptr) {
            manager->onChatLine(index, channel);
        }
    }
    WFScreenManagerImpl* manager = nullptr;
};

class GameScreenNetworkTest : public qvtest::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        news.setFolder(qv::utf8ToUtf16(home.path()));
        session.setApp(&app);
        session.setGame(&sessionGame);
        session.setNewsManager(&news);
        session.createClient();
        session.userName = u"ann";
        session.password = u"s3cret-pw";
        ASSERT_TRUE(session.initClient());
        ASSERT_TRUE(session.connectToServer(4, u"127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.accept());
        for (int i = 0; i < 1000 && session.sessionState() != kSessionLoggingIn; ++i) {
            session.pumpClient();
        }
        ASSERT_TRUE(peer.readFrame().has_value());
        serve(cat({header(31, 0), Bytes{0}}));
        ASSERT_EQ(session.sessionState(), kSessionLoggedIn);
        build(&session);
        app.manager = manager.get();
        // A table laid out: the screen takes keys once the client game is idle.
        game->newGame(2, eGameKlondike, eDifficultyEasy, 3, false);
        ASSERT_TRUE(game->waitForLoad(kLoadTimeoutMs));
        // The lobby's record of the game: the players the chat lines name.
        auto bell = std::make_unique<CMNLobbyPlayer>();
        bell->playerId = 913;
        bell->name = u"Bell\r\nAnn";  // a name from the wire with a line break in it
        game->lobbyGame().settings.maxPlayers = 4;
        ASSERT_TRUE(game->lobbyGame().addMember(std::move(bell)));
        manager->showGameScreen(true);
        settleTransition();
        ASSERT_EQ(manager->currentScreen(), screen);
    }
    void TearDown() override {
        session.destroyClient();
        GameScreenFixture::TearDown();
    }
    void serve(const Bytes& message) {
        ASSERT_TRUE(peer.sendFrame(message));
        ASSERT_TRUE(
            qvtest::waitReadable(static_cast<WFClientTCP2*>(session.client())->socketHandle()));
        session.pumpClient();
        session.processIncomingMessages();
    }
    void chat(int32_t sender, const std::u16string& line, uint8_t channel = 1) {
        serve(cat({header(1, ++sequence), le32(sender), wide(line), Bytes{channel}}));
    }
    std::vector<std::u16string> shownLines() const {
        std::vector<std::u16string> out;
        for (WFLabel* label : screen->chatLines) {
            if (!label->text.empty()) {
                out.push_back(label->text);
            }
        }
        return out;
    }
    // Pumps the session until the frame the client sent has arrived.
    Bytes sent() {
        session.pumpClient();
        return peer.readFrame().value_or(Bytes{});
    }

    qvtest::TempHome home;
    qvtest::ScriptedPeer peer;
    ForwardingApp app;
    qvtest::FakeGame sessionGame;
    NewsManager news;
    CLINetSession session;
    int32_t sequence = 0;
};

TEST_F(GameScreenNetworkTest, TheMenuLeadsToTheLobbyAndTheQuitItemKeepsItsLobbyLabel) {
    EXPECT_FALSE(screen->menu->item(1)->visible) << "no new game in a network game";
    EXPECT_EQ(screen->menu->item(2)->text, text(u"gameScreen.quitToLobby"));
    EXPECT_FALSE(screen->hintButton->visible && screen->hintButton->enabled);
    // The pause finds its items by their main-menu label: the relabelled item is left as is.
    screen->menu->item(2)->disable();
    screen->onPause();
    EXPECT_FALSE(screen->menu->item(2)->enabled);
    EXPECT_EQ(screen->menu->item(2)->text, text(u"gameScreen.quitToLobby"));
}

TEST_F(GameScreenNetworkTest, ChatLinesShowTheNewestFourNamedAndGoThirteenSecondsAfter) {
    const std::u16string separator = text(u"gameScreen.chatSeparator");
    chat(913, u"one");
    chat(999, u"two\nlines");
    chat(913, u"three", 0);  // the lobby's channel does not reach the table
    chat(913, u"four");
    EXPECT_EQ(shownLines(), (std::vector<std::u16string>{
                                u"Bell  Ann " + separator + u"one",
                                text(u"gameScreen.unknown") + u" " + separator + u"two lines",
                                u"Bell  Ann " + separator + u"four"}));
    EXPECT_EQ(host.soundLog.size(), 3u);
    EXPECT_EQ(host.soundLog.back(), Screen::kChatSound);
    gCurrentTime = gCurrentTime.load() + 5.0;
    chat(913, u"five");
    chat(913, u"six");
    const auto shown = shownLines();
    ASSERT_EQ(shown.size(), 4u) << "the fifth line pushed the oldest out";
    EXPECT_EQ(shown.front(), text(u"gameScreen.unknown") + u" " + separator + u"two lines");
    EXPECT_EQ(shown.back(), u"Bell  Ann " + separator + u"six");

    // The older lines go 13 s after they came, the newer ones 13 s after theirs.
    gCurrentTime = gCurrentTime.load() + 8.5;
    screen->refreshChatLines();
    EXPECT_EQ(shownLines().size(), 2u);
    gCurrentTime = gCurrentTime.load() + 5.0;
    screen->refreshChatLines();
    EXPECT_TRUE(shownLines().empty());
    EXPECT_EQ(screen->shownChatLines, 0);
}

TEST_F(GameScreenNetworkTest, TheChatDialogSendsAsTypedKeepsTheFloodLimitAndCancels) {
    host.key('c', true);
    ASSERT_TRUE(screen->chatDlg->visible);
    EXPECT_EQ(host.focusControl(), screen->chatDlg->entryField);
    screen->chatDlg->entryField->setText(u"  well played ", true);
    screen->chatDlg->onSend();
    EXPECT_FALSE(screen->chatDlg->visible);
    EXPECT_TRUE(screen->chatDlg->getText().empty());
    EXPECT_EQ(sent(), cat({header(1, 1), le32(0), wide(u"  well played "), Bytes{1}}));

    // Blanks close the dialog and count, but nothing goes out.
    screen->showChatDialog();
    screen->chatDlg->entryField->setText(u"   ", true);
    screen->chatDlg->onSend();
    EXPECT_FALSE(screen->chatDlg->visible);
    EXPECT_TRUE(screen->chatDlg->getText().empty());
    for (const char16_t* line : {u"a", u"b"}) {
        screen->showChatDialog();
        screen->chatDlg->entryField->setText(line, true);
        screen->chatDlg->onSend();
        EXPECT_FALSE(sent().empty());
    }
    // The fifth try within ten seconds is refused with a box over the dialog; the text stays.
    screen->showChatDialog();
    screen->chatDlg->entryField->setText(u"too fast", true);
    screen->chatDlg->onSend();
    EXPECT_TRUE(screen->chatDlg->visible);
    EXPECT_EQ(screen->chatDlg->getText(), u"too fast");
    auto* box = dynamic_cast<MessageDlg*>(host.modalTop());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent, screen->chatDlg);
    EXPECT_EQ(box->title, text(u"tooManyChats.title"));
    EXPECT_FALSE(peer.hasData(50));
    box->onOk();
    MessageDlg::deleteClosedBoxes();

    // Escape throws the text away.
    host.setFocus(screen->chatDlg->entryField, false, false);
    host.key(Screen::kEscapeChar, true);
    EXPECT_FALSE(screen->chatDlg->visible);
    EXPECT_TRUE(screen->chatDlg->getText().empty());
}

TEST_F(GameScreenNetworkTest, QuittingAsksThenLeavesForTheLobbyWithFlagZero) {
    screen->onQuitToMenu();
    ASSERT_TRUE(screen->quitBox->visible);
    EXPECT_EQ(screen->quitBox->messageText, text(u"gameScreen.promptExitToLobby"));
    screen->quitBox->onCancel();
    EXPECT_FALSE(screen->quitBox->visible);
    EXPECT_FALSE(peer.hasData(50));
    game->setGameId(7);
    screen->onQuitToMenu();
    screen->quitBox->onOk();
    EXPECT_EQ(sent(), cat({header(8, 1), Bytes{0}}));
    EXPECT_EQ(game->getGameId(), -1);
    EXPECT_TRUE(game->lobbyGame().members.empty());
    settleTransition();
    EXPECT_EQ(manager->currentScreen(), menuScreen) << "the screen it came from";
}

TEST_F(GameScreenNetworkTest, ExitingSendsFlagOneBeforeTheProgramCloses) {
    screen->onExitGame();
    screen->exitBox->onOk();
    EXPECT_EQ(sent(), cat({header(8, 1), Bytes{1}}));
    EXPECT_EQ(host.exits, 1);
}

TEST_F(GameScreenNetworkTest, AStateChangeForAPlayerTheGameLacksIsDropped) {
    CMNPlayerStateMsg message;
    message.playerId = 404;
    message.state = 3;
    EXPECT_TRUE(manager->onGamePlayerStateChanged(&message));
    message.playerId = 913;
    EXPECT_TRUE(manager->onGamePlayerStateChanged(&message));
    EXPECT_EQ(game->lobbyGame().findMember(913)->state, 0)
        << "before play the roster keeps it only in states 1 and 2";
}

}  // namespace
