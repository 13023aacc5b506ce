// The internet lobby screen: its layout and lobby-name label, entering it logged in or not,
// the news, the lobby chat both ways, the create, publish, join, start and leave requests with
// the server's answers, and disconnecting.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/lobby_fixture.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/menu_item.h"

namespace lobbytest {
namespace {

using Sent = std::vector<std::string>;

// Adds helpers that type into the lobby chat and feed the manager two kinds of server message,
// returning whether the manager handled each.
class InternetMenuTest : public LobbyTest {
protected:
    void type(const std::u16string& typed) { lobby->chatEntry->setText(typed, true); }
    bool answer13(int32_t gameId, int32_t creator) {
        CMNGameAnnouncedMsg message;
        message.gameId = gameId;
        message.creatorId = creator;
        // Three seats is the room the announced game offers.
        message.settings.maxPlayers = 3;
        return manager->onGameAnnounced(&message);
    }
    bool answer16(int32_t gameId, int32_t playerId) {
        CMNGameJoinedMsg message;
        // first carries the game id and second the player who joined it.
        message.first = gameId;
        message.second = playerId;
        return manager->onGameJoinedBroadcast(&message);
    }
};

TEST_F(InternetMenuTest, LayoutAndLobbyName) {
    enter();
    const WFRect& name = lobby->lobbyNameLabel->rect;
    // On a 1024-wide window 1023 is the last column; the label ends 10 short of it until a name is
    // set.
    EXPECT_EQ(name.right, 1023 - 10);
    EXPECT_EQ(name.top, 10);
    EXPECT_EQ(lobby->chatLabel->rect.left, 50);
    EXPECT_EQ(lobby->chatLabel->rect.top, 50);
    const WFRect& log = lobby->chatLog->rect;
    EXPECT_EQ(log.left, 50);
    EXPECT_EQ(log.top, lobby->chatLabel->rect.bottom + 5);
    EXPECT_EQ(log.right - log.left, 550);
    EXPECT_EQ(log.bottom - log.top, 203);
    EXPECT_EQ(lobby->sendButton->rect.right, log.right);
    EXPECT_EQ(lobby->chatEntry->rect.right, log.right - 50);
    EXPECT_EQ(lobby->disconnectButton->rect.right, 1023 - 15);
    EXPECT_EQ(lobby->disconnectButton->rect.bottom, 767 - 20);
    EXPECT_EQ(lobby->joinButton->rect.right, lobby->openGamesList->rect.right);
    EXPECT_EQ(lobby->createButton->rect.right, lobby->joinButton->rect.left - 10);
    EXPECT_EQ(lobby->newsLink->rect.bottom, lobby->disconnectButton->rect.bottom);

    // The line break in the name becomes a space, and the label then ends 15 short of the edge.
    lobby->setLobbyName(u"North\nLobby");
    EXPECT_EQ(qv::utf16ToUtf8(lobby->lobbyNameLabel->text), "Lobby: North Lobby");
    EXPECT_EQ(lobby->lobbyNameLabel->rect.right, 1023 - 15);
    EXPECT_EQ(lobby->lobbyNameLabel->rect.top, 10);
}

TEST_F(InternetMenuTest, EnteringPlaysTheMenuMusicAndFocusesTheChat) {
    enter();
    EXPECT_EQ(manager->currentScreen(), lobby);
    ASSERT_FALSE(host.music.empty());
    EXPECT_EQ(host.music.back(), (FakeScreenHost::Music{37, -1, 0}));
    EXPECT_EQ(host.focusControl(), lobby->chatEntry);
    EXPECT_TRUE(lobby->createButton->enabled);
    EXPECT_FALSE(lobby->joinButton->enabled);
    EXPECT_FALSE(lobby->newsDlg->visible);
    EXPECT_FALSE(lobby->statusBox->visible);
}

TEST_F(InternetMenuTest, EnteringWhileNotLoggedInDisconnectsWithCodeThree) {
    // The manager is built without logging in, so showing the lobby bounces back to the main menu.
    buildManager();
    log->clear();
    manager->showInternetMenu(true);
    settle();
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_FALSE(lobby->chatEntry->visible);
    EXPECT_NE(std::find(log->begin(), log->end(), "menu onDisconnected 3"), log->end());
}

TEST_F(InternetMenuTest, NewsOpenOnceAfterNewItems) {
    // The news box opens once on entering and clears the arrival flag, so a later entry does not
    // reopen it; the link still opens it by hand.
    news.setNewsArrived(true);
    enter();
    EXPECT_TRUE(lobby->newsDlg->visible);
    EXPECT_FALSE(news.newsArrived());
    lobby->newsDlg->close();
    lobby->onLeave();
    lobby->onEnter();
    EXPECT_FALSE(lobby->newsDlg->visible);
    lobby->newsLink->fireCallback();
    EXPECT_TRUE(lobby->newsDlg->visible);
}

TEST_F(InternetMenuTest, OwnChatLinesAreShownOnceAndSentAsTyped) {
    enterWithContents();
    // Blank input is cleared without asking the chat allowance or sending anything.
    type(u"   ");
    lobby->sendChat();
    EXPECT_EQ(lobby->chatEntry->text, u"");
    EXPECT_EQ(host.chatAsks, 0);
    EXPECT_TRUE(takeSent().empty());

    type(u" darn it ");
    lobby->sendChat();
    // The local log shows the line filtered, while the line is sent exactly as typed.
    EXPECT_EQ(text(lobby->chatLog), "ann:   **** it ");
    EXPECT_EQ(takeSent(), (Sent{"1:0: darn it "}));
    EXPECT_EQ(lobby->chatEntry->text, u"");
    // The server's echo of the player's own line and a line from an unknown player add nothing.
    // Channel 1 goes to the dialog's log and channel 2 to neither log checked here.
    lobby->onChatLine(chat(1, u" darn it ", 0), 0);  // the server's echo
    lobby->onChatLine(chat(99, u"stranger", 0), 0);
    lobby->onChatLine(chat(3, u"hi ann", 0), 0);
    lobby->onChatLine(chat(3, u"about the game", 1), 1);  // to the dialog
    lobby->onChatLine(chat(3, u"direct", 2), 2);
    EXPECT_EQ(text(lobby->chatLog), "ann:   **** it \ncy:  hi ann");
    EXPECT_EQ(text(dialog->chatLog), "cy:  about the game");

    // The flood limit refuses: a box, and the line stays in the entry.
    host.chatAllowance = 0;
    type(u"again");
    lobby->sendChat();
    EXPECT_EQ(boxTitle(lobby), "Slow Down");
    EXPECT_EQ(lobby->chatEntry->text, u"again");
    EXPECT_TRUE(takeSent().empty());
}

// The lobby chat and the game chat keep their newest 500 lines; older ones are dropped.
TEST_F(InternetMenuTest, ChatLogsKeepTheirNewestLines) {
    enterWithContents();
    constexpr int kKept = 500;
    // 510 lines leave the last 500, 10 to 509, joined by 499 line breaks.
    constexpr int kLines = kKept + 10;
    for (int i = 0; i < kLines; ++i) {
        const std::u16string line = qv::utf8ToUtf16(std::to_string(i));
        lobby->onChatLine(chat(3, line, 0), 0);
        lobby->onChatLine(chat(3, line, 1), 1);
    }
    for (WFTextBox* log : {lobby->chatLog, dialog->chatLog}) {
        const std::string all = text(log);
        EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), kKept - 1);
        EXPECT_EQ(all.substr(0, all.find('\n')), "cy:  10");
        EXPECT_EQ(all.substr(all.rfind('\n') + 1), "cy:  509");
        EXPECT_EQ(log->lines.size(), size_t(kKept));
    }
}

TEST_F(InternetMenuTest, ChatWithoutContentsSendsNothing) {
    // Without lobby contents the line is neither sent nor cleared.
    enter();
    type(u"hello");
    lobby->sendChat();
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(lobby->chatEntry->text, u"hello");
}

TEST_F(InternetMenuTest, CreatePublishAndStart) {
    enterWithContents();
    // Creating opens the dialog as creator and disables both create and join until the dialog
    // closes.
    lobby->createButton->fireCallback();
    EXPECT_TRUE(dialog->visible);
    EXPECT_TRUE(dialog->isCreator);
    EXPECT_FALSE(lobby->createButton->enabled);
    EXPECT_FALSE(lobby->joinButton->enabled);

    dialog->publishButton->fireCallback();
    EXPECT_TRUE(lobby->statusBox->visible);
    EXPECT_EQ(qv::utf16ToUtf8(lobby->statusBox->title), "Publishing your game...");
    EXPECT_EQ(takeSent(), (Sent{"12:0,3,1,2"}));
    // Cancel on the publishing box is ignored; only the server's answer closes it.
    lobby->statusBox->cancelButton->fireCallback();  // the player cannot close it
    EXPECT_TRUE(lobby->statusBox->visible);

    // The announcement of game 12 by player 1 closes the box; Start stays off while player 1 is
    // alone and turns on once player 5 joins.
    EXPECT_TRUE(answer13(12, 1));
    EXPECT_FALSE(lobby->statusBox->visible);
    EXPECT_TRUE(answer16(12, 1));
    EXPECT_EQ(rosterIds(), (std::vector<int32_t>{1}));
    EXPECT_FALSE(dialog->startButton->enabled);
    EXPECT_TRUE(answer16(12, 5));
    EXPECT_TRUE(dialog->startButton->enabled);

    // Start is disabled while the request is out; the failure answer turns it back on and shows a
    // box.
    dialog->startButton->fireCallback();
    EXPECT_FALSE(dialog->startButton->enabled);
    EXPECT_EQ(takeSent(), (Sent{"14:12"}));  // the game to start
    manager->onStartGameResult();
    EXPECT_TRUE(dialog->startButton->enabled);
    EXPECT_EQ(boxTitle(lobby), "Could Not Start Game");
}

TEST_F(InternetMenuTest, StartWithoutAnOwnGameDisconnectsAndTellsTheMainMenu) {
    enterWithContents();
    // With no own game nothing is sent and the session drops to state 0, which leads back to the
    // main menu.
    lobby->onStartGameButtonPress();
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(session.sessionState(), 0);
    settle();
    frame();
    EXPECT_EQ(manager->currentScreen(), menu);
    // The box stands on the screen the player lands on, not on the lobby left behind.
    EXPECT_EQ(boxTitle(menu), "Client Error sgbp");
    MessageDlg* box = lastBox(menu);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(host.modalTop(), box);
    EXPECT_EQ(qv::utf16ToUtf8(box->messageText).substr(box->messageText.size() - 5), " sgbp");
    // The lobby keeps no boxes and, after OK and a frame, neither does the menu.
    EXPECT_EQ(throwAwayBoxes(lobby), 0);
    box->okButton->fireCallback();
    frame();
    EXPECT_EQ(throwAwayBoxes(menu), 0);
}

// On the program's own main menu, whose entry puts the focus on its menu: the box holds the
// keyboard while it is up, Enter closes it, and the focus goes back to the menu.
TEST_F(InternetMenuTest, TheClientErrorBoxOnTheMainMenuTakesTheKeysAndGivesThemBack) {
    // Uses the program's own main menu instead of the fixture's, so its focus handling is tested.
    realMainMenu = true;
    enterWithContents();
    // Opens the login panel the way the player would have come to the lobby.
    realMenu->onInternetGame();  // the way the player came: the login panel is open
    lobby->onCreateGameButtonPress();
    lobby->onStartGameButtonPress();
    settle();
    frame();
    ASSERT_EQ(manager->currentScreen(), realMenu);
    MessageDlg* box = lastBox(realMenu);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(host.modalTop(), box);
    EXPECT_EQ(host.focusControl(), box->okButton);
    // Enter goes to the box's OK button, which holds the focus.
    host.key(13, true);
    EXPECT_EQ(lastBox(realMenu), nullptr);
    EXPECT_EQ(host.modalTop(), nullptr);
    frame();
    EXPECT_EQ(throwAwayBoxes(realMenu), 0);
    EXPECT_EQ(host.focusControl(), realMenu->menu->findFirstFocusReceiver());
    // The keys work the menu again.
    host.key(40, false);  // Down
    EXPECT_EQ(host.focusControl(), realMenu->menu->item(1));
}

TEST_F(InternetMenuTest, ABoxOpenWhenTheLobbyIsLeftGoesWithIt) {
    enterWithContents();
    // The failure answer leaves one box on the lobby, which disconnecting must dispose of.
    manager->onJoinGameResult();
    ASSERT_EQ(throwAwayBoxes(lobby), 1);
    lobby->disconnect();
    settle();
    frame();
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_EQ(throwAwayBoxes(lobby), 0);
    EXPECT_EQ(host.modalTop(), nullptr);
}

TEST_F(InternetMenuTest, NewsWaitsForAnEntryThatStays) {
    news.setNewsArrived(true);
    // The arrival flag survives the failed entry and is cleared only by an entry that stays.
    enter(false);  // not logged in: straight back to the main menu
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_FALSE(lobby->newsDlg->visible);
    EXPECT_TRUE(news.newsArrived());
    // Logs in by hand: connect and report success, so the second entry stays in the lobby.
    session.initClient();
    session.connectToServer(4, u"127.0.0.1", 1);
    session.onConnectResult(0);
    manager->showInternetMenu(true);
    settle();
    EXPECT_EQ(manager->currentScreen(), lobby);
    EXPECT_TRUE(lobby->newsDlg->visible);
    EXPECT_FALSE(news.newsArrived());
}

TEST_F(InternetMenuTest, TheNewsLinkIsShownAgainAfterADisconnect) {
    enterWithContents();
    EXPECT_TRUE(lobby->newsLink->visible);
    lobby->disconnect();
    settle();
    ASSERT_EQ(manager->currentScreen(), menu);
    session.initClient();
    session.connectToServer(4, u"127.0.0.1", 1);
    session.onConnectResult(0);
    manager->showInternetMenu(true);
    settle();
    ASSERT_EQ(manager->currentScreen(), lobby);
    EXPECT_TRUE(lobby->newsLink->visible);
    EXPECT_TRUE(lobby->chatEntry->visible);
}

TEST_F(InternetMenuTest, JoiningAndItsAnswers) {
    // Joining sends the request, shows the status box and disables join until an answer arrives.
    enterWithContents();
    ASSERT_TRUE(lobby->joinButton->enabled);
    lobby->joinButton->fireCallback();
    EXPECT_EQ(takeSent(), (Sent{"15:10"}));
    EXPECT_TRUE(lobby->statusBox->visible);
    EXPECT_EQ(qv::utf16ToUtf8(lobby->statusBox->messageText), " Joining the game...");
    EXPECT_FALSE(lobby->joinButton->enabled);

    manager->onJoinGameResult();
    EXPECT_FALSE(lobby->statusBox->visible);
    EXPECT_TRUE(lobby->joinButton->enabled);
    EXPECT_EQ(boxTitle(lobby), "Could Not Join Game");

    // Joined: the dialog in joiner mode; leaving sends flag 2 and forgets the roster.
    lobby->joinButton->fireCallback();
    takeSent();
    // The join broadcast for game 10 and the local player 1 closes the box and opens the dialog as
    // joiner.
    EXPECT_TRUE(answer16(10, 1));
    EXPECT_FALSE(lobby->statusBox->visible);
    EXPECT_TRUE(dialog->visible);
    dialog->cancelButton->fireCallback();
    EXPECT_EQ(takeSent(), (Sent{"8:2"}));
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(game.getGameId(), -1);
    EXPECT_TRUE(rosterIds().empty());
    EXPECT_TRUE(lobby->createButton->enabled);
    EXPECT_TRUE(lobby->joinButton->enabled);
}

TEST_F(InternetMenuTest, ADroppedJoinAnswerForTheLocalPlayerClosesTheStatusBox) {
    enterWithContents();
    // First the game is unknown, then the local player is missing from the lobby's list.
    for (const char* dropped : {"unknown game", "unlisted player"}) {
        SCOPED_TRACE(dropped);
        const bool unknownGame = std::string(dropped) == "unknown game";
        // In the second round the local player is first removed from the lobby's list.
        if (!unknownGame) {
            CMNPlayerLeftLobbyMsg left;
            left.value = 1;
            manager->onPlayerLeftLobby(&left);
        }
        lobby->joinButton->fireCallback();
        ASSERT_TRUE(lobby->statusBox->visible);
        // An answer about another game and player leaves the box up.
        EXPECT_TRUE(answer16(11, 5));  // someone else's answer: the box stays
        EXPECT_TRUE(lobby->statusBox->visible);
        EXPECT_TRUE(answer16(unknownGame ? 99 : 10, 1));
        EXPECT_FALSE(lobby->statusBox->visible);
        EXPECT_EQ(boxTitle(lobby), "Could Not Join Game");
        EXPECT_TRUE(lobby->joinButton->enabled);
        EXPECT_EQ(lobby->ownGame, nullptr);
        MessageDlg* refusal = lastBox(lobby);
        ASSERT_NE(refusal, nullptr);
        // The refusal is closed and a frame run so the next round starts with no box.
        refusal->okButton->fireCallback();
        frame();
    }
}

TEST_F(InternetMenuTest, JoinWithoutAListedRowSendsNothing) {
    enterWithContents();
    ASSERT_EQ(lobby->openGamesList->currentChoice(), 10);
    // Clearing removes the rows but keeps the chosen key, so joinGame finds no listed row to join.
    lobby->openGamesList->clear();  // keeps its key
    lobby->joinGame();
    EXPECT_TRUE(takeSent().empty());
    EXPECT_FALSE(lobby->statusBox->visible);
}

TEST_F(InternetMenuTest, DisconnectAsksFirst) {
    enterWithContents();
    lobby->disconnectButton->fireCallback();
    EXPECT_TRUE(lobby->disconnectPrompt->visible);
    // Cancel leaves the session in state 4; OK drops it to 0, shuts the client down once and
    // clears lobbyState.
    lobby->disconnectPrompt->cancelButton->fireCallback();
    EXPECT_FALSE(lobby->disconnectPrompt->visible);
    EXPECT_EQ(session.sessionState(), 4);

    lobby->disconnectButton->fireCallback();
    lobby->disconnectPrompt->okButton->fireCallback();
    EXPECT_EQ(session.sessionState(), 0);
    EXPECT_EQ(client->shutdowns, 1);
    settle();
    EXPECT_EQ(manager->currentScreen(), menu);
    EXPECT_NE(std::find(log->begin(), log->end(), "menu onDisconnected 3"), log->end());
    EXPECT_EQ(lobby->lobbyState, nullptr);
}

}  // namespace
}  // namespace lobbytest
