// The lobby's picture of the lobby: each lobby message against the fixture's contents (rows in
// order, the own game, the client game's id and roster, what the details dialog is told), the
// messages that name what the lobby does not hold or come before the contents, and re-entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/log.h"
#include "support/lobby_fixture.h"

namespace lobbytest {
namespace {

using Rows = std::vector<std::string>;
using Keys = std::vector<int32_t>;

class LobbyStateTest : public LobbyTest {
protected:
    bool announce(int32_t gameId, int32_t creator) {
        CMNGameAnnouncedMsg message;
        message.gameId = gameId;
        message.creatorId = creator;
        message.settings.gameType = 2;
        message.settings.maxPlayers = 4;
        return lobby->onGameAnnounced(&message);
    }
    bool joined(int32_t gameId, int32_t playerId) {
        CMNGameJoinedMsg message;
        message.first = gameId;
        message.second = playerId;
        return lobby->onGameJoinedBroadcast(&message);
    }
    bool started(int32_t gameId) {
        CMNGameStartedMsg message;
        message.value = gameId;
        return lobby->onActiveGameInfo(&message);
    }
    bool removed(int32_t gameId) {
        CMNGameRemovedMsg message;
        message.value = gameId;
        return lobby->onGameRemoved(&message);
    }
    bool stateChanged(int32_t gameId, int32_t playerId, int32_t state) {
        CMNPlayerStateMsg message;
        message.gameId = gameId;
        message.playerId = playerId;
        message.state = state;
        return lobby->onGamePlayerStateChanged(&message);
    }
    bool entered(int32_t id, const std::u16string& name) {
        CMNPlayerEnteredLobbyMsg message;
        message.player.playerId = id;
        message.player.name = name;
        return lobby->onPlayerEnteredLobby(&message);
    }
    bool left(int32_t id) {
        CMNPlayerLeftLobbyMsg message;
        message.value = id;
        return lobby->onPlayerLeftLobby(&message);
    }
    int32_t ownGameId() const { return lobby->ownGame != nullptr ? lobby->ownGame->gameId : -1; }
};

// enterWithContents shows the fixture's contents: open games 10 and 11 in id order, lobby players
// 1 to 5, and the members of running game 30 that have not left. With nothing joined, the own game
// is null and the client game id is -1.
TEST_F(LobbyStateTest, ContentsRebuildEveryListAndRestoreTheOwnGame) {
    enterWithContents();
    EXPECT_EQ(rows(lobby->openGamesList), (Rows{"10 Klondike by bob  (1 of 3 players)",
                                                "11 Freecell by cy  (2 of 2 players)"}));
    EXPECT_EQ(keys(lobby->lobbyPlayersList), (Keys{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows(lobby->gamePlayersList), (Rows{"6 fay", "7 gus"}));  // hal has left
    EXPECT_TRUE(lobby->createButton->enabled);
    EXPECT_TRUE(lobby->joinButton->enabled);  // the first row is selected at once
    EXPECT_EQ(lobby->openGamesList->currentChoice(), 10);
    EXPECT_EQ(lobby->ownGame, nullptr);
    EXPECT_EQ(game.getGameId(), -1);

    // Contents that show ann in bob's game: rebuilt from scratch, the own game restored.
    ASSERT_TRUE(entered(9, u"ivy"));
    // A fresh copy of the fixture is changed in two ways: ann (player 1) is seated in bob's game
    // 10 and eve (5) is taken out. Ivy, entered just above, is absent from the new contents, so
    // the lobby players become 1 to 4.
    auto contents = fixtureContents();
    contents->openGames.find(10)->members.push_back(player(1, u"ann"));
    contents->players.remove(5);
    // The released contents go to the manager and are not freed here; the check at 91 to 94 finds
    // them held in lobby->lobbyState.
    EXPECT_FALSE(manager->onLobbyState(contents.release()));
    EXPECT_EQ(keys(lobby->lobbyPlayersList), (Keys{1, 2, 3, 4}));
    EXPECT_EQ(ownGameId(), 10);
    EXPECT_EQ(game.getGameId(), 10);
    // The roster follows the game's member order: bob (2), who was listed first, then ann, who was
    // appended.
    EXPECT_EQ(rosterIds(), (Keys{2, 1}));
    EXPECT_EQ(game.lobbyGame().gameId, 10);
    // Join is turned off because ann already sits in a game.
    EXPECT_FALSE(lobby->joinButton->enabled);

    // Entering again hands the stored contents back without freeing them.
    CMNLobbyContentsMsg* stored = lobby->lobbyState.get();
    // The list is emptied first, so the check below proves that showControls refills it from the
    // stored contents.
    lobby->openGamesList->clear();
    lobby->showControls();
    EXPECT_EQ(lobby->lobbyState.get(), stored);
    EXPECT_EQ(keys(lobby->openGamesList), (Keys{10, 11}));
    EXPECT_EQ(ownGameId(), 10);
}

// Each case compares the open-game keys, the own game id, the client game id and the dialog step
// after one announcement.
TEST_F(LobbyStateTest, AnnouncedGames) {
    struct Case {
        const char* name;
        int32_t gameId, creator;
        Keys rows;
        int32_t ownGame, clientGameId, dialogStep;
    };
    // Creator 1 is ann, so only that case makes an own game and moves the dialog to step 3. An
    // unknown creator, an id already listed and the running game's id 30 are each dropped, and the
    // rows stay at 10 and 11.
    const Case cases[] = {
        {"another player's game", 12, 2, {10, 11, 12}, -1, -1, 0},
        {"the own game", 12, 1, {10, 11, 12}, 12, 12, 3},
        {"an unknown creator", 12, 99, {10, 11}, -1, -1, 0},
        {"a game listed already", 11, 2, {10, 11}, -1, -1, 0},
        {"a running game's id", 30, 2, {10, 11}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a rebuilt fixture, so no game announced in one case is seen in
        // the next.
        TearDown();
        SetUp();
        enterWithContents();
        // The status box is shown first so each case proves that the announcement hides it,
        // whether it is kept or dropped.
        lobby->statusBox->show();
        EXPECT_TRUE(announce(c.gameId, c.creator));
        EXPECT_FALSE(lobby->statusBox->visible);
        EXPECT_EQ(keys(lobby->openGamesList), c.rows);
        EXPECT_EQ(ownGameId(), c.ownGame);
        EXPECT_EQ(game.getGameId(), c.clientGameId);
        EXPECT_EQ(dialog->step, c.dialogStep);
        // The stored open games and the list agree in count, so a dropped announcement leaves
        // nothing behind in the state.
        EXPECT_EQ(lobby->lobbyState->openGames.size(), c.rows.size());
    }
    // One more fresh lobby checks what ann's own announcement shows: its row and the creator's
    // dialog.
    TearDown();
    SetUp();
    enterWithContents();
    EXPECT_TRUE(announce(12, 1));
    // The row names ann as creator and counts no players out of the four seats that announce sets.
    EXPECT_EQ(lobby->openGamesList->getItemText(12), u"13 Do Daz Uzavud by ann  (0 of 4 players)");
    // The creator's dialog opens with an empty chat log and the prompt to wait for players.
    EXPECT_EQ(text(dialog->chatLog), "");
    EXPECT_EQ(qv::utf16ToUtf8(dialog->statusLabel->text), "Wait for players, then press Start.");
}

TEST_F(LobbyStateTest, AnnouncementBeforeTheContentsOnlyClosesTheStatusBox) {
    // enter() brings in no contents, so there is no state for the announcement to add to. Only the
    // status box reacts.
    enter();
    lobby->statusBox->show();
    EXPECT_TRUE(announce(12, 1));
    EXPECT_FALSE(lobby->statusBox->visible);
    EXPECT_EQ(lobby->ownGame, nullptr);
    EXPECT_EQ(game.getGameId(), -1);
    EXPECT_EQ(lobby->openGamesList->count(), 0);
}

// Each case gives the game's row text afterwards, its stored member ids, the own game, ann's
// roster and whether the details dialog is open.
TEST_F(LobbyStateTest, JoinBroadcasts) {
    struct Case {
        const char* name;
        int32_t gameId, playerId;
        std::string row;  // the game's row afterwards
        Keys members;
        int32_t ownGame;
        Keys roster;
        bool dialogShown;
    };
    const Case cases[] = {
        {"eve joins bob's game", 10, 5, "Klondike by bob  (2 of 3 players)", {2, 5}, -1, {}, false},
        {"ann joins bob's game",
         10,
         1,
         "Klondike by bob  (2 of 3 players)",
         {2, 1},
         10,
         {2, 1},
         true},
        {"a full game refuses eve",
         11,
         5,
         "Freecell by cy  (2 of 2 players)",
         {3, 4},
         -1,
         {},
         false},
        // The server's answer to ann's own join stands over the limit the lobby holds.
        {"ann's join to a game held as full",
         11,
         1,
         "Freecell by cy  (3 of 2 players)",
         {3, 4, 1},
         11,
         {3, 4, 1},
         true},
        {"an unknown game", 99, 5, "Klondike by bob  (1 of 3 players)", {2}, -1, {}, false},
        {"an unknown player", 10, 99, "Klondike by bob  (1 of 3 players)", {2}, -1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        enterWithContents();
        lobby->statusBox->show();
        EXPECT_TRUE(joined(c.gameId, c.playerId));
        // Game 99 has no row, so that case checks game 10 to show that it is unchanged.
        const int32_t shown = c.gameId == 99 ? 10 : c.gameId;
        EXPECT_EQ(qv::utf16ToUtf8(lobby->openGamesList->getItemText(shown)), c.row);
        Keys members;
        // Members are read from the stored state rather than from the list, which checks that the
        // state and the row agree.
        for (const auto& member : lobby->lobbyState->openGames.find(shown)->members) {
            members.push_back(member->playerId);
        }
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(ownGameId(), c.ownGame);
        EXPECT_EQ(game.getGameId(), c.ownGame);
        EXPECT_EQ(rosterIds(), c.roster);
        EXPECT_EQ(dialog->visible, c.dialogShown);
        // The status box stays up only while ann has no own game; her own join hides it.
        EXPECT_EQ(lobby->statusBox->visible, c.ownGame == -1);
    }
    // The last case is ann's join seen from the dialog: joiner mode over bob's game.
    TearDown();
    SetUp();
    enterWithContents();
    ASSERT_TRUE(joined(10, 1));
    // Ann joined bob's game rather than creating it, so the dialog is in joiner mode with bob (2)
    // as the creator.
    EXPECT_FALSE(dialog->isCreator);
    EXPECT_EQ(dialog->creatorId, 2);
    EXPECT_EQ(qv::utf16ToUtf8(dialog->title), "bob's Game");
    // After ann's join, each member of the client's game carries wantsRestart equal to 1.
    for (const auto& member : game.lobbyGame().members) {
        EXPECT_EQ(member->wantsRestart, 1) << member->playerId;
    }
    // Another player joining the game ann is in also joins her roster.
    ASSERT_TRUE(joined(10, 5));
    // Eve is appended after bob and ann.
    EXPECT_EQ(rosterIds(), (Keys{2, 1, 5}));
}

// A server may seat more players at a game than its limit says. Contents with such a game,
// taken as the session takes them from a frame, are shown whole: every game with its members
// and every player; the limit only turns away later joins.
TEST_F(LobbyStateTest, ContentsWithAGameOverItsLimitAreShownWhole) {
    enter();
    auto contents = fixtureContents();
    contents->openGames.find(11)->members.push_back(player(1, u"ann"));  // three at cy's two
    contents->activeGames.find(30)->settings.maxPlayers = 2;             // fay, gus and hal
    // The contents are written and read back through GetNetMsgFromDeserializer, so the lobby gets
    // a decoded message as a frame would give it, not the object built above.
    WFSerializer out;
    contents->write(out);
    WFDeserializer in(out.data(), out.used());
    std::unique_ptr<CMNNetMsg> read = GetNetMsgFromDeserializer(in);
    ASSERT_NE(read, nullptr);
    // The type check guards the static_cast below.
    ASSERT_EQ(read->type, kMsgLobbyContents);
    EXPECT_FALSE(manager->onLobbyState(static_cast<CMNLobbyContentsMsg*>(read.release())));
    EXPECT_EQ(rows(lobby->openGamesList), (Rows{"10 Klondike by bob  (1 of 3 players)",
                                                "11 Freecell by cy  (3 of 2 players)"}));
    EXPECT_EQ(keys(lobby->lobbyPlayersList), (Keys{1, 2, 3, 4, 5}));
    EXPECT_EQ(rows(lobby->gamePlayersList), (Rows{"6 fay", "7 gus"}));
    // Ann is a member of game 11 in these contents, so game 11 becomes her own game.
    EXPECT_EQ(ownGameId(), 11);
    EXPECT_EQ(game.getGameId(), 11);
    EXPECT_EQ(rosterIds(), (Keys{3, 4, 1}));

    // Eve's join is refused by game 11's limit, so the row and ann's roster keep three members.
    ASSERT_TRUE(joined(11, 5));
    EXPECT_EQ(qv::utf16ToUtf8(lobby->openGamesList->getItemText(11)),
              "Freecell by cy  (3 of 2 players)");
    EXPECT_EQ(rosterIds(), (Keys{3, 4, 1}));
    // Starting game 11 moves its three members, in member order, after fay and gus in the
    // players-in-games list.
    ASSERT_TRUE(started(11));
    EXPECT_EQ(rows(lobby->gamePlayersList), (Rows{"6 fay", "7 gus", "3 cy", "4 dee", "1 ann"}));
}

TEST_F(LobbyStateTest, StartedGamesMoveTheirMembersToThePlayersInGames) {
    enterWithContents();
    // Starting game 11 drops its row and its members cy and dee from the lobby players; the game
    // moves to activeGames.
    EXPECT_TRUE(started(11));
    EXPECT_EQ(keys(lobby->openGamesList), (Keys{10}));
    EXPECT_EQ(keys(lobby->lobbyPlayersList), (Keys{1, 2, 5}));
    EXPECT_EQ(rows(lobby->gamePlayersList), (Rows{"6 fay", "7 gus", "3 cy", "4 dee"}));
    EXPECT_EQ(lobby->lobbyState->players.size(), 3u);
    EXPECT_NE(lobby->lobbyState->activeGames.find(11), nullptr);
    // Join stays on because game 10 is still open.
    EXPECT_TRUE(lobby->joinButton->enabled);

    EXPECT_TRUE(started(11));  // no longer open: dropped
    // The unknown id 99 is dropped as well, so activeGames holds only 30 and 11.
    EXPECT_TRUE(started(99));
    EXPECT_EQ(lobby->lobbyState->activeGames.size(), 2u);

    EXPECT_TRUE(started(10));  // the last open game
    EXPECT_EQ(lobby->openGamesList->count(), 0);
    // No open game is left, so join is turned off.
    EXPECT_FALSE(lobby->joinButton->enabled);
}

TEST_F(LobbyStateTest, PlayersEnteringAndLeavingTheLobby) {
    enterWithContents();
    EXPECT_TRUE(entered(9, u"ivy"));
    // The first name stored for an id stands. A second "ivy" for id 9, and "bob twin" for bob's id
    // 2, are both dropped.
    EXPECT_TRUE(entered(9, u"ivy again"));  // listed already: dropped
    EXPECT_TRUE(entered(2, u"bob twin"));
    EXPECT_EQ(rows(lobby->lobbyPlayersList),
              (Rows{"1 ann", "2 bob", "3 cy", "4 dee", "5 eve", "9 ivy"}));
    EXPECT_TRUE(left(4));
    // A second leave for the same id, and a leave for the unlisted id 77, change nothing.
    EXPECT_TRUE(left(4));
    EXPECT_TRUE(left(77));
    EXPECT_EQ(keys(lobby->lobbyPlayersList), (Keys{1, 2, 3, 5, 9}));
    EXPECT_EQ(lobby->lobbyState->players.size(), 5u);
}

// A server that keeps announcing new players and games: the lists stop at their caps, the
// first refusal and then every thousandth is logged, and a freed place is taken again.
TEST_F(LobbyStateTest, PlayersAndGamesStopAtTheirCapsWithALogLine) {
    // The log is opened in the temporary home, and the lambda below reads what was written back
    // from Log1.txt.
    ASSERT_TRUE(gLog.openAt(home.file("Log")));
    enterWithContents();
    // The lambda counts every occurrence of line in the log, resuming its search one character
    // after each hit.
    const auto logged = [&](const std::string& line) {
        const std::string all = qvtest::readFile(home.file("Log1.txt"));
        size_t n = 0;
        for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) {
            ++n;
        }
        return n;
    };
    // The caps and the log interval come from the screen's constants; the expected log lines below
    // name 2000 for both caps.
    const size_t players = WFScreenInternetMenuImpl::kMaxLobbyPlayers;
    const size_t games = WFScreenInternetMenuImpl::kMaxLobbyGames;
    const int32_t every = WFScreenInternetMenuImpl::kCapLogEvery;
    int32_t id = 100;
    // Players and games draw from one running id starting at 100, so every message names an id not
    // used before.
    while (lobby->lobbyState->players.size() < players) {
        ASSERT_TRUE(entered(id++, u"guest"));
    }
    // Three games are listed already, two of them open.
    for (size_t n = 3; n < games; ++n) {
        // Bob announces games until the open and running games together reach the cap.
        ASSERT_TRUE(announce(id++, 2));
    }
    // newest is the last game kept before the cap; firstRefused is the id of the first refused
    // player.
    const int32_t newest = id - 1;
    const int32_t firstRefused = id;
    // every+1 players and every+1 games are refused. The first refusal of each kind is logged, and
    // the count reaching every is logged again, so each line appears twice.
    for (int32_t i = 0; i <= every; ++i) {
        EXPECT_TRUE(entered(id++, u"one too many"));
        EXPECT_TRUE(announce(id++, 3));
    }
    EXPECT_EQ(lobby->lobbyState->players.size(), players);
    EXPECT_EQ(size_t(lobby->lobbyPlayersList->count()), players);
    EXPECT_EQ(lobby->lobbyState->openGames.size() + lobby->lobbyState->activeGames.size(), games);
    // One of the capped games is the running game 30, so the open list holds one row fewer than
    // the cap.
    EXPECT_EQ(size_t(lobby->openGamesList->count()), games - 1);
    const std::string playerLine =
        "WFScreenInternetMenu::onPlayerEnteredLobby--> the lobby keeps at most 2000 players; ";
    const std::string gameLine =
        "WFScreenInternetMenu::onGameAnnounced--> the lobby keeps at most 2000 games; ";
    EXPECT_EQ(logged(playerLine), 2u);
    EXPECT_EQ(logged(playerLine + "player [" + std::to_string(firstRefused) +
                     "] dropped, 1 dropped so far"),
              1u);
    // The count every appears twice, once in the player line and once in the game line.
    EXPECT_EQ(logged(", " + std::to_string(every) + " dropped so far"), 2u);
    EXPECT_EQ(logged(gameLine), 2u);

    // The player's own game, which the server has made, is kept at the cap: it takes the
    // place of the newest other game. More own games from the server each take another's
    // place, so the lobby stays at its cap.
    lobby->createButton->fireCallback();
    dialog->publishButton->fireCallback();
    ASSERT_EQ(dialog->step, 2);
    const int32_t own = id++;
    ASSERT_TRUE(announce(own, 1));
    EXPECT_EQ(dialog->step, 3);
    // Taking the own game at the cap raises no box over the dialog.
    EXPECT_EQ(lastBox(dialog), nullptr);
    EXPECT_EQ(ownGameId(), own);
    EXPECT_EQ(game.getGameId(), own);
    // A game counts as listed only when it is both in the stored open games and shown in the list.
    const auto listed = [&](int32_t gameId) {
        const Keys shown = keys(lobby->openGamesList);
        return lobby->lobbyState->openGames.find(gameId) != nullptr &&
               std::find(shown.begin(), shown.end(), gameId) != shown.end();
    };
    EXPECT_TRUE(listed(own));
    EXPECT_FALSE(listed(newest));
    EXPECT_TRUE(listed(10));
    EXPECT_EQ(lobby->lobbyState->openGames.size() + lobby->lobbyState->activeGames.size(), games);
    EXPECT_EQ(size_t(lobby->openGamesList->count()), games - 1);
    // The count every+2 is the every+1 games refused above plus the newest game dropped for the
    // own game.
    EXPECT_EQ(logged("WFScreenInternetMenu::onGameAnnounced--> the lobby keeps at most 2000 "
                     "games; game [" +
                     std::to_string(newest) + "] dropped for the player's own game [" +
                     std::to_string(own) + "], " + std::to_string(every + 2) + " dropped so far"),
              1u);
    for (int32_t i = 0; i < 3; ++i) {
        // Each further own game from the server takes another game's place. The own game then
        // follows the most recent announcement.
        ASSERT_TRUE(announce(id++, 1));
    }
    EXPECT_EQ(lobby->lobbyState->openGames.size() + lobby->lobbyState->activeGames.size(), games);
    EXPECT_EQ(size_t(lobby->openGamesList->count()), games - 1);
    EXPECT_EQ(ownGameId(), id - 1);
    EXPECT_TRUE(listed(id - 1));
    // The dialog is hidden before the lobby messages below.
    dialog->hide();

    // A place freed is taken again; new contents start the count afresh.
    ASSERT_TRUE(left(100));
    // Player 100's leave frees a place, so "late" is accepted at the cap.
    ASSERT_TRUE(entered(id, u"late"));
    EXPECT_EQ(lobby->lobbyPlayersList->getItemText(id), u"late");
    // Removing game 10 frees a place for bob's next announcement.
    ASSERT_TRUE(removed(10));
    ASSERT_TRUE(announce(++id, 2));
    EXPECT_NE(lobby->lobbyState->openGames.find(id), nullptr);
    // New contents replace the capped state, so the players drop back to the fixture's five.
    ASSERT_FALSE(manager->onLobbyState(fixtureContents().release()));
    EXPECT_EQ(lobby->lobbyState->players.size(), 5u);
}

TEST_F(LobbyStateTest, RemovedGames) {
    enterWithContents();
    // Removing the running game 30 empties both the players-in-games list and activeGames.
    EXPECT_TRUE(removed(30));  // running: its players leave the players-in-games list
    EXPECT_EQ(lobby->gamePlayersList->count(), 0);
    EXPECT_EQ(lobby->lobbyState->activeGames.size(), 0u);
    // A repeated removal and an unknown id are both dropped.
    EXPECT_TRUE(removed(30));
    EXPECT_TRUE(removed(99));
    // Removing open game 11 leaves game 10, so join stays on.
    EXPECT_TRUE(removed(11));
    EXPECT_EQ(keys(lobby->openGamesList), (Keys{10}));
    EXPECT_TRUE(lobby->joinButton->enabled);

    // ann's joined game withdrawn: the dialog closes with the creator-cancelled box.
    ASSERT_TRUE(joined(10, 1));
    ASSERT_TRUE(dialog->visible);
    EXPECT_TRUE(removed(10));
    EXPECT_FALSE(dialog->visible);
    // The box under the lobby is the creator-cancelled box, and ann's own game, client game and
    // roster are all cleared.
    EXPECT_EQ(boxTitle(lobby), "Game Cancelled");
    EXPECT_EQ(lobby->ownGame, nullptr);
    EXPECT_EQ(game.getGameId(), -1);
    EXPECT_TRUE(rosterIds().empty());
    EXPECT_EQ(lobby->openGamesList->count(), 0);
    EXPECT_FALSE(lobby->joinButton->enabled);
    // With no open game left, join is off; create is back on because ann sits in no game.
    EXPECT_TRUE(lobby->createButton->enabled);
}

TEST_F(LobbyStateTest, PlayerStateChanges) {
    enterWithContents();
    // The cases run in order on one lobby, so each one sees what the cases before it left.
    struct Case {
        const char* name;
        int32_t gameId, playerId, state;
        Rows gamePlayers;
        std::string row11;
    };
    const std::string full = "Freecell by cy  (2 of 2 players)";
    // Here state 5 keeps fay listed, while state 7 on gus and state 1 on dee remove them. Player 3
    // is not in game 30, a repeat for dee changes nothing, and game 99 is unknown.
    const Case cases[] = {
        {"a running player reconnecting", 30, 6, 5, {"6 fay", "7 gus"}, full},
        {"a running player gone", 30, 7, 7, {"6 fay"}, full},
        {"not a member of the running game", 30, 3, 3, {"6 fay"}, full},
        {"dee leaves cy's open game", 11, 4, 1, {"6 fay"}, "Freecell by cy  (1 of 2 players)"},
        {"dee again", 11, 4, 1, {"6 fay"}, "Freecell by cy  (1 of 2 players)"},
        {"an unknown game", 99, 3, 3, {"6 fay"}, "Freecell by cy  (1 of 2 players)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(stateChanged(c.gameId, c.playerId, c.state));
        EXPECT_EQ(rows(lobby->gamePlayersList), c.gamePlayers);
        EXPECT_EQ(qv::utf16ToUtf8(lobby->openGamesList->getItemText(11)), c.row11);
    }
    // The stored member keeps the state value that was sent.
    EXPECT_EQ(lobby->lobbyState->activeGames.find(30)->findMember(6)->state, 5);
    EXPECT_EQ(lobby->lobbyState->activeGames.find(30)->findMember(7), nullptr);

    // In the game ann is in, the player leaves her roster too.
    ASSERT_TRUE(joined(10, 1));
    ASSERT_TRUE(joined(10, 5));
    // State 2 for eve in ann's game removes her from the roster, leaving bob and ann.
    EXPECT_TRUE(stateChanged(10, 5, 2));
    EXPECT_EQ(rosterIds(), (Keys{2, 1}));
}

TEST_F(LobbyStateTest, MessagesBeforeTheContentsAreDropped) {
    // No contents have come, so every handler below returns true but stores nothing.
    enter();
    EXPECT_TRUE(joined(10, 1));
    EXPECT_TRUE(started(10));
    EXPECT_TRUE(entered(9, u"ivy"));
    EXPECT_TRUE(left(2));
    EXPECT_TRUE(removed(10));
    EXPECT_TRUE(stateChanged(10, 2, 3));
    // A chat line that comes this early is dropped too; the chat log stays empty.
    lobby->onChatLine(chat(2, u"early", 0), 0);
    EXPECT_EQ(lobby->lobbyState, nullptr);
    EXPECT_EQ(lobby->lobbyPlayersList->count(), 0);
    EXPECT_EQ(text(lobby->chatLog), "");
    EXPECT_EQ(game.getGameId(), -1);
}

TEST_F(LobbyStateTest, NamesShowAsWrittenWithControlCharactersAsBlanks) {
    enter();
    auto contents = fixtureContents();
    // Bob's name carries the %*% markers and a newline. The row and the player entry show the
    // markers as written, with the newline turned into a blank.
    contents->players.find(2)->name = u"%*%maxPlayers%*%\nbob";
    ASSERT_FALSE(manager->onLobbyState(contents.release()));
    EXPECT_EQ(qv::utf16ToUtf8(lobby->openGamesList->getItemText(10)),
              "Klondike by %*%maxPlayers%*% bob  (1 of 3 players)");
    EXPECT_EQ(qv::utf16ToUtf8(lobby->lobbyPlayersList->getItemText(2)), "%*%maxPlayers%*% bob");
    // The carriage return and the line feed each become a blank. The chat line is the name, a
    // colon, two spaces, then the text.
    lobby->onChatLine(chat(2, u"two\r\nlines", 0), 0);
    EXPECT_EQ(text(lobby->chatLog), "%*%maxPlayers%*% bob:  two  lines");
}

}  // namespace
}  // namespace lobbytest
