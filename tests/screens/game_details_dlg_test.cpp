// The game details dialog: its frame, layout and flash, the choices it offers and keeps, the
// creator's steps from publishing to starting, the joiner's view of a joined game, leaving and
// withdrawal, and the game chat.
#include <gtest/gtest.h>

#include "support/controls_fixture.h"
#include "support/lobby_fixture.h"
#include "ui/combo_box.h"
#include "ui/label.h"

namespace lobbytest {
namespace {

using Sent = std::vector<std::string>;

// Feeds server messages straight to the lobby, sets up a published game in one step, and reads the
// dialog's frame vertex buffer; each sender ASSERTs that the lobby's handler returns true.
class GameDetailsDlgTest : public LobbyTest {
protected:
    // Only the id and the creator vary; every announced game has three seats, and its other
    // settings are left as the message is constructed.
    void announce(int32_t gameId, int32_t creator) {
        CMNGameAnnouncedMsg message;
        message.gameId = gameId;
        message.creatorId = creator;
        message.settings.maxPlayers = 3;
        ASSERT_TRUE(lobby->onGameAnnounced(&message));
    }
    void join(int32_t gameId, int32_t playerId) {
        CMNGameJoinedMsg message;
        // first carries the game id and second the player id.
        message.first = gameId;
        message.second = playerId;
        ASSERT_TRUE(lobby->onGameJoinedBroadcast(&message));
    }
    void leave(int32_t gameId, int32_t playerId) {
        CMNPlayerStateMsg message;
        message.gameId = gameId;
        message.playerId = playerId;
        // State 3 is the value that, in StartNeedsTwoPlayers, makes the dialog report the player
        // as having left the game.
        message.state = 3;
        ASSERT_TRUE(lobby->onGamePlayerStateChanged(&message));
    }
    // The creator has published game 12 and the server has confirmed it and her join.
    void published() {
        // Opens the dialog at its creating step, then presses Publish.
        lobby->onCreateGameButtonPress();
        dialog->onPublishButtonPress();
        // The announce and the creator's own join confirm the game, which moves the dialog to step
        // 3 with game id 12.
        announce(12, 1);
        join(12, 1);
        // Drains the publish request, so later takeSent calls see only what the test itself
        // causes.
        takeSent();
    }
    std::vector<ColourVertex> frameVertices() {
        // The vector value-initialises kFrameVertexCount vertices, so they keep those values if
        // the device holds no data for the buffer.
        std::vector<ColourVertex> out(GameDetailsDlg::kFrameVertexCount);
        const uint8_t* data = device->bufferData(dialog->frameVertices);
        if (data != nullptr) {
            std::memcpy(out.data(), data, out.size() * sizeof(ColourVertex));
        }
        return out;
    }
    // Vertex 0 is the outline's top-right corner, as FrameAndLayout checks.
    uint32_t outlineColour() { return frameVertices()[0].colour; }
};

TEST_F(GameDetailsDlgTest, OffersNetworkGamesWithDefaultsAndKeepsTheChoices) {
    enterWithContents();
    std::vector<int32_t> types;
    for (const auto& item : dialog->gameTypeCombo->list->items) {
        types.push_back(item.key);
    }
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 2, 4, 5}));  // no Golf
    EXPECT_EQ(dialog->gameTypeCombo->list->getItemText(5), u"Random");
    EXPECT_EQ(dialog->gameTypeCombo->selectedKey, 0);
    EXPECT_EQ(dialog->playersCombo->selectedKey, 3);
    EXPECT_EQ(dialog->difficultyCombo->selectedKey, 1);
    EXPECT_EQ(dialog->durationCombo->selectedKey, 2);

    // Opens the dialog at step 1 with Start and chat disabled and focus on the game type combo.
    lobby->onCreateGameButtonPress();
    EXPECT_EQ(qv::utf16ToUtf8(dialog->title), "Creating a New Game");
    EXPECT_EQ(qv::utf16ToUtf8(dialog->statusLabel->text),
              "Choose the settings, then press Publish.");
    EXPECT_EQ(dialog->step, 1);
    EXPECT_FALSE(dialog->startButton->enabled);
    EXPECT_FALSE(dialog->chatEntry->enabled);
    EXPECT_EQ(host.focusControl(), dialog->gameTypeCombo);
    // Picks that differ from every default, so the reopened dialog can show that they were kept.
    dialog->gameTypeCombo->select(5);
    dialog->playersCombo->select(4);
    dialog->difficultyCombo->select(3);
    dialog->durationCombo->select(1);

    // Cancelled before publishing: nothing reaches the server.
    dialog->cancelButton->fireCallback();
    EXPECT_FALSE(dialog->visible);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_TRUE(lobby->createButton->enabled);
    EXPECT_TRUE(lobby->joinButton->enabled);

    lobby->onCreateGameButtonPress();
    // After the cancel, the reopened dialog still holds the choices made before it.
    EXPECT_EQ(dialog->gameTypeCombo->selectedKey, 5);
    dialog->publishButton->fireCallback();
    EXPECT_EQ(dialog->step, 2);
    // The request carries type, players, difficulty and duration in that order, the values picked
    // above: 5,4,3,1.
    EXPECT_EQ(takeSent(), (Sent{"12:5,4,3,1"}));
    // Cancelled after publish was pressed: the leave request goes out even unconfirmed.
    dialog->cancelButton->fireCallback();
    EXPECT_EQ(takeSent(), (Sent{"8:2"}));
    EXPECT_FALSE(dialog->visible);
    // The cancel returns the dialog to step 0.
    EXPECT_EQ(dialog->step, 0);
}

TEST_F(GameDetailsDlgTest, FrameAndLayout) {
    enterWithContents();
    lobby->onCreateGameButtonPress();
    // Centred in the screen from its 600 x 400 rectangle.
    const WFRect r = dialog->rect;
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);
    // left plus right within 1 of 1023 puts the horizontal centre at 511.5, give or take a half.
    EXPECT_NEAR(r.left + r.right, 1023, 1);
    const auto v = frameVertices();
    const uint32_t teal = GameDetailsDlg::kFrameColour;
    // Vertex 0 is the outline's top-right corner; vertex 5 is the title bar's top-left, 24 pixels
    // above the rectangle; vertex 8 is the body's bottom-left, one pixel in; vertex 19 is a shadow
    // corner 2 to the right and 2 below the title bar's top.
    EXPECT_EQ((At{int32_t(v[0].x), int32_t(v[0].y), v[0].colour}), (At{r.right - 1, r.top, teal}));
    EXPECT_EQ((At{int32_t(v[5].x), int32_t(v[5].y), v[5].colour}), (At{r.left, r.top - 24, teal}));
    EXPECT_EQ((At{int32_t(v[8].x), int32_t(v[8].y), v[8].colour}),
              (At{r.left + 1, r.bottom - 1, GameDetailsDlg::kBodyColour}));
    EXPECT_EQ((At{int32_t(v[19].x), int32_t(v[19].y), v[19].colour}),
              (At{r.right + 2, r.top - 22, GameDetailsDlg::kShadowColour}));

    EXPECT_EQ(dialog->cancelButton->rect,
              (WFRect{r.right - 62, r.bottom - 27, r.right - 4, r.bottom - 4}));
    const int32_t comboRight = dialog->gameTypeCombo->rect.right;
    // m is the midpoint between the combo's right edge and the dialog's, less 42: with a combo
    // ending at 300 and a dialog ending at 812, m = 300 + 256 - 42 = 514, so Publish spans
    // 489..574 and Start begins at 584.
    const int32_t m = comboRight + (r.right - comboRight) / 2 - 42;
    EXPECT_EQ(dialog->publishButton->rect.left, m - 25);
    EXPECT_EQ(dialog->publishButton->rect.right, m + 60);
    EXPECT_EQ(dialog->publishButton->rect.top, dialog->statusPanel->rect.bottom + 17);
    EXPECT_EQ(dialog->startButton->rect.left, m + 70);
    EXPECT_EQ(dialog->chatLog->rect.right, r.right - 160);
    EXPECT_EQ(dialog->chatLog->rect.bottom, dialog->cancelButton->rect.top - 45);
    EXPECT_EQ(dialog->playerList->rect.right, r.right - 10);
}

TEST_F(GameDetailsDlgTest, APressOutsideFlashesTheOutlineAndTitleBarWhiteThreeTimes) {
    enterWithContents();
    lobby->onCreateGameButtonPress();
    const uint32_t teal = GameDetailsDlg::kFrameColour;
    // A press outside the modal dialog plays sound 14 and starts the flash.
    dialog->onClickOutsideModal();
    EXPECT_EQ(host.soundLog.back(), 14);
    std::vector<uint32_t> colours{outlineColour()};
    // Nine samples 0.09 s apart: white and teal alternate three times, then teal holds, so the
    // flash ends by about 0.45 s.
    for (int i = 0; i < 8; ++i) {
        frame(0.09);
        colours.push_back(outlineColour());
    }
    const uint32_t white = GameDetailsDlg::kWhite;
    EXPECT_EQ(colours,
              (std::vector<uint32_t>{white, teal, white, teal, white, teal, teal, teal, teal}));
    EXPECT_EQ(frameVertices()[6].colour, teal);  // the title bar follows the outline
    // The flag clears once the cycle is over.
    EXPECT_FALSE(dialog->flashing);
}

TEST_F(GameDetailsDlgTest, StartNeedsTwoPlayers) {
    enterWithContents();
    published();
    // Step 3 is the dialog's waiting-for-players state, reached once the server has confirmed the
    // game.
    EXPECT_EQ(dialog->step, 3);
    EXPECT_EQ(dialog->gameId, 12);
    EXPECT_FALSE(dialog->publishButton->enabled);
    EXPECT_FALSE(dialog->gameTypeCombo->enabled);
    EXPECT_TRUE(dialog->chatEntry->enabled);
    EXPECT_EQ(qv::utf16ToUtf8(dialog->statusLabel->text), "Wait for players, then press Start.");
    EXPECT_EQ(text(dialog->chatLog),
              "Your game has been published.\nAt least two players are needed to start.");
    // The rows are "id name", here only the creator.
    EXPECT_EQ(rows(dialog->playerList), (std::vector<std::string>{"1 ann"}));
    EXPECT_FALSE(dialog->startButton->enabled);

    // A second player enables Start; when that player leaves, Start is disabled again and the row
    // goes.
    join(12, 5);
    EXPECT_TRUE(dialog->startButton->enabled);
    EXPECT_EQ(rows(dialog->playerList), (std::vector<std::string>{"1 ann", "5 eve"}));
    leave(12, 5);
    EXPECT_FALSE(dialog->startButton->enabled);
    EXPECT_EQ(rows(dialog->playerList), (std::vector<std::string>{"1 ann"}));
    // Each join and leave adds a line to the chat log after the two publish lines.
    EXPECT_EQ(text(dialog->chatLog),
              "Your game has been published.\nAt least two players are needed to start.\n"
              "eve has joined the game.\neve has left the game.");
}

TEST_F(GameDetailsDlgTest, JoinerSeesTheGameAsPublished) {
    enter();
    auto contents = fixtureContents();
    // Game 10 is bob's in the fixture's contents; its settings are set to non-default values so
    // the joiner's view can show them.
    CMNLobbyGame* bobs = contents->openGames.find(10);
    bobs->settings.gameType = 4;
    bobs->settings.maxPlayers = 4;
    bobs->settings.difficulty = 3;
    bobs->settings.matchLength = 1;
    bobs->members.push_back(player(5, u"eve"));
    contents->players.find(5)->name = u"eve";
    bobs->members.back()->name = u"eve's own name";
    contents->players.remove(5);  // listed in the game only: its own name is shown
    // The contents are released into the manager, and the test requires the call to return false.
    ASSERT_FALSE(manager->onLobbyState(contents.release()));
    // ann, player 1, joining bob's game opens the dialog as a joiner, with the game's settings
    // shown but not editable and no Publish or Start.
    join(10, 1);
    EXPECT_TRUE(dialog->visible);
    EXPECT_FALSE(dialog->isCreator);
    EXPECT_EQ(dialog->gameTypeCombo->selectedKey, 4);
    EXPECT_EQ(dialog->playersCombo->selectedKey, 4);
    EXPECT_EQ(dialog->difficultyCombo->selectedKey, 3);
    EXPECT_EQ(dialog->durationCombo->selectedKey, 1);
    EXPECT_FALSE(dialog->gameTypeCombo->enabled);
    EXPECT_FALSE(dialog->publishButton->visible);
    EXPECT_FALSE(dialog->startButton->visible);
    EXPECT_EQ(qv::utf16ToUtf8(dialog->title), "bob's Game");
    // The creator and the existing members come first and the joiner last.
    EXPECT_EQ(rows(dialog->playerList),
              (std::vector<std::string>{"2 bob", "5 eve's own name", "1 ann"}));
    EXPECT_EQ(text(dialog->chatLog), "ann has joined the game.");
    EXPECT_EQ(host.focusControl(), dialog->chatEntry);

    // Withdrawn by its creator: closed, with a box on the lobby.
    CMNGameRemovedMsg removed;
    removed.value = 10;
    ASSERT_TRUE(lobby->onGameRemoved(&removed));
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(boxTitle(lobby), "Game Cancelled");
    EXPECT_TRUE(lobby->createButton->enabled);
}

// The server confirms the player's join to a game the lobby holds as full (cy's Freecell for
// two with cy and dee, or a table of four): the dialog shows that game, its settings and its
// players with the player among them, as for any join.
TEST_F(GameDetailsDlgTest, JoinerOfAGameHeldAsFullSeesTheGame) {
    const std::vector<std::string> four{"3 cy", "4 dee", "2 bob", "5 eve", "1 ann"};
    for (const auto& [seats, shown] :
         {std::pair{2, std::vector<std::string>{"3 cy", "4 dee", "1 ann"}}, {4, four}}) {
        SCOPED_TRACE(seats);
        // TearDown then SetUp give each seat count a fresh fixture inside the one test.
        TearDown();
        SetUp();
        enter();
        auto contents = fixtureContents();
        CMNLobbyGame* cys = contents->openGames.find(11);
        // With two seats, the game's two members fill it; with four, bob and eve are added so four
        // members fill it.
        cys->settings.maxPlayers = static_cast<uint8_t>(seats);
        if (seats == 4) {
            cys->members.push_back(player(2, u"bob"));
            cys->members.push_back(player(5, u"eve"));
        }
        ASSERT_FALSE(manager->onLobbyState(contents.release()));
        join(11, 1);
        EXPECT_TRUE(dialog->visible);
        EXPECT_FALSE(dialog->isCreator);
        EXPECT_EQ(qv::utf16ToUtf8(dialog->title), "cy's Game");
        EXPECT_EQ(dialog->gameTypeCombo->selectedKey, 1);
        // The players combo shows the game's seat count, 2 or 4.
        EXPECT_EQ(dialog->playersCombo->selectedKey, seats);
        EXPECT_EQ(dialog->difficultyCombo->selectedKey, 1);
        EXPECT_EQ(dialog->durationCombo->selectedKey, 2);
        EXPECT_EQ(rows(dialog->playerList), shown);
        EXPECT_EQ(text(dialog->chatLog), "ann has joined the game.");
        // The lobby's own game is its record of game 11, even though that game was held as full.
        EXPECT_EQ(lobby->ownGame, lobby->lobbyState->openGames.find(11));
    }
}

TEST_F(GameDetailsDlgTest, GameChat) {
    enterWithContents();
    published();
    dialog->chatEntry->setText(u"", true);
    dialog->sendChat();  // an empty line is sent and counted
    // An empty line still goes out, as "1:1:" with nothing after it.
    EXPECT_EQ(takeSent(), (Sent{"1:1:"}));
    EXPECT_EQ(host.chatAsks, 1);
    dialog->chatEntry->setText(u"darn\tgo", true);
    dialog->sendChat();
    // The tab goes out as typed, and the entry is cleared after the send.
    EXPECT_EQ(takeSent(), (Sent{"1:1:darn\tgo"}));
    EXPECT_EQ(dialog->chatEntry->text, u"");

    dialog->hide();  // lines arrive whether shown or not
    // Lines on channel 1 from bob (2), from the player's own id (1), and from an id the lobby does
    // not know (42).
    lobby->onChatLine(chat(2, u"hi", 1), 1);
    lobby->onChatLine(chat(1, u"own echo", 1), 1);
    lobby->onChatLine(chat(42, u"stranger", 1), 1);
    // The log shows the player's two sends as typed, with "darn" masked, and bob's line; it shows
    // neither the server's echo of her own line nor the line from player 42.
    EXPECT_EQ(text(dialog->chatLog),
              "Your game has been published.\nAt least two players are needed to start.\n"
              "ann:  \nann:  **** go\nbob:  hi");

    // Shows the dialog again, so the refusal box has a visible dialog to sit on.
    lobby->onCreateGameButtonPress();
    // With no allowance left, the send is refused with a Slow Down box, the text stays in the
    // entry and nothing goes out.
    host.chatAllowance = 0;
    dialog->chatEntry->setText(u"more", true);
    dialog->sendChat();
    EXPECT_EQ(boxTitle(dialog), "Slow Down");
    EXPECT_EQ(dialog->chatEntry->text, u"more");
    EXPECT_TRUE(takeSent().empty());
}

}  // namespace
}  // namespace lobbytest
