// The lobby's picture of the lobby: the lobby contents it keeps, the rows of its three lists,
// the own game and the client game's copy of the game the local player is in, each edited by
// one lobby message. The server's messages are trusted for nothing: a message that names a
// game or a player the lobby does not hold, or that arrives before the first contents, is
// dropped with a log line.
#include "client/client_game.h"
#include "foundation/log.h"
#include "foundation/string_utils.h"
#include "model/game_options.h"
#include "net/game_messages.h"
#include "net/session/net_session.h"
#include "resources/resource_manager.h"
#include "screens/game_details_dlg.h"
#include "screens/lobby_text.h"
#include "screens/message_dlg.h"
#include "screens/screen_internet_menu_impl.h"
#include "ui/list_box.h"
#include "ui/menu_button.h"
#include "ui/text_box.h"

namespace {

// A member in these states is no longer in the running game.
bool leftGame(int32_t state) {
    // Used both when lobby contents fill the game players list and when a state change arrives, so
    // both paths agree on which members are gone.
    return state == 3 || state == 7;
}

// Lists keep copies of their own, so the lobby player record and a game's member record are
// separate objects. This is why wantsRestart is set on the lobby record before copying, for the
// copy to carry it.
std::unique_ptr<CMNLobbyPlayer> copyOf(const CMNLobbyPlayer& player) {
    auto copy = std::make_unique<CMNLobbyPlayer>();
    copy->assign(player);
    return copy;
}

}  // namespace

// Always returns true, so a handler can return this result and the caller deletes the message.
bool WFScreenInternetMenuImpl::dropped(const char16_t* operation, const char16_t* what,
                                       int32_t id) const {
    gLog.log(1, u"WFScreenInternetMenu::%s--> %s [%d] is not in the lobby; dropped",
             std::u16string(operation), std::u16string(what), id);
    return true;
}

// count belongs to the caller and is reset only by new lobby contents. With kCapLogEvery at 1000,
// refusals numbered 1, 1000, 2000 and so on are logged; the rest are only counted.
bool WFScreenInternetMenuImpl::droppedOverCap(const char16_t* operation, const char16_t* what,
                                              int32_t id, size_t cap, int32_t& count) const {
    ++count;
    if (count == 1 || count % kCapLogEvery == 0) {
        gLog.log(1,
                 u"WFScreenInternetMenu::%s--> the lobby keeps at most %d %ss; %s [%d] dropped, "
                 u"%d dropped so far",
                 std::u16string(operation), static_cast<int32_t>(cap), std::u16string(what),
                 std::u16string(what), id, count);
    }
    return true;
}

// Only games with a non-negative sentMaxPlayers are logged, with the limit they came with beside
// the stored maxPlayers.
void WFScreenInternetMenuImpl::noteSeatLimit(const char16_t* operation,
                                             const CMNLobbyGame& game) const {
    if (game.settings.sentMaxPlayers >= 0) {
        gLog.log(
            1, u"WFScreenInternetMenu::%s--> game [%d] came with a limit of %d players; read as %d",
            std::u16string(operation), game.gameId, game.settings.sentMaxPlayers,
            static_cast<int32_t>(game.settings.maxPlayers));
    }
}

// A game is spare when it is neither ownGame nor the client game's current id. Records are walked
// from their end backwards, so the most recently added game is tried first. Open games are tried
// before running ones, and a running game is removed only when no open game is spare.
bool WFScreenInternetMenuImpl::makeRoomForOwnGame(int32_t ownGameId) {
    const int32_t current = clientGame != nullptr ? clientGame->getGameId() : -1;
    const auto spare = [&](const CMNLobbyGame& game) {
        return &game != ownGame && game.gameId != current;
    };
    // The newest games first: in a flood they are the flood's, and the games the player saw
    // before it stay.
    int32_t victim = -1;
    const auto& open = lobbyState->openGames.records;
    for (auto it = open.rbegin(); it != open.rend() && victim < 0; ++it) {
        if (spare(**it)) {
            victim = (*it)->gameId;
        }
    }
    if (victim >= 0) {
        // An open game has a row in the open games list, which goes with it. A running game has no
        // row there, but its members have rows in the game players list, and those are removed
        // before the game.
        lobbyState->openGames.remove(victim);
        openGamesList->removeItem(victim);
    } else {
        const auto& running = lobbyState->activeGames.records;
        for (auto it = running.rbegin(); it != running.rend() && victim < 0; ++it) {
            if (spare(**it)) {
                victim = (*it)->gameId;
                for (const auto& member : (*it)->members) {
                    gamePlayersList->removeItem(member->playerId);
                }
            }
        }
        if (victim < 0) {
            return false;
        }
        lobbyState->activeGames.remove(victim);
    }
    // This drop shares gamesOverCap with refused games, so both count toward the same logging
    // rhythm.
    ++gamesOverCap;
    // The answer to the player's own publish is always told; other games of the player's that
    // the server announces count as any game the cap turns away.
    const bool published = detailsDlg->isCreator && detailsDlg->step == 2;
    if (published || gamesOverCap == 1 || gamesOverCap % kCapLogEvery == 0) {
        gLog.log(1,
                 u"WFScreenInternetMenu::onGameAnnounced--> the lobby keeps at most %d games; game "
                 u"[%d] dropped for the player's own game [%d], %d dropped so far",
                 static_cast<int32_t>(kMaxLobbyGames), victim, ownGameId, gamesOverCap);
    }
    return true;
}

// message.first is the game id and message.second the joining player's id, as
// onGameJoinedBroadcast reads them. The failure is reported only when the answer is for the local
// player and the status box is still up, that is, while a join of the player's is waiting.
bool WFScreenInternetMenuImpl::droppedOwnJoin(const CMNGameJoinedMsg& message, const char16_t* what,
                                              int32_t id) {
    dropped(u"onGameJoinedBroadcast", what, id);
    // This answer was the only one that would close the status box of the player's own join:
    // without it the box would hold the player until the link drops.
    if (message.second == ownPlayerId() && statusBox != nullptr && statusBox->visible) {
        onJoinGameResult();
    }
    return true;
}

// Only players in the lobby list are found. onActiveGameInfo removes those who enter a running
// game, so their names come back empty, as does any name before the first contents.
std::u16string WFScreenInternetMenuImpl::playerName(int32_t playerId) const {
    if (!lobbyState) {
        return {};
    }
    const CMNLobbyPlayer* player = lobbyState->players.find(playerId);
    return player != nullptr ? shownText(player->name) : std::u16string();
}

// The creator's name is empty when the creator is not in the lobby list. The joined count is the
// game's member count, so three members of a four-player game fill in 3 and 4.
std::u16string WFScreenInternetMenuImpl::getOpenGameInfo(const CMNLobbyGame& game) const {
    const std::u16string type = getGameTypeName(game.settings.gameType);
    const std::u16string creator = playerName(game.creatorId);
    const std::u16string joined = intToWString(static_cast<int32_t>(game.members.size()));
    const std::u16string most = intToWString(game.settings.maxPlayers);
    return fillTokens(gResourceManager.getText(u"netMenu.openGameInfo"),
                      {{u"%*%nameOfGame%*%", type},
                       {u"%*%playerName%*%", creator},
                       {u"%*%numPlayersJoined%*%", joined},
                       {u"%*%maxPlayers%*%", most}});
}

void WFScreenInternetMenuImpl::addLobbyPlayerRow(const CMNLobbyPlayer& player) {
    lobbyPlayersList->addItem(shownText(player.name), player.playerId);
}

void WFScreenInternetMenuImpl::addGamePlayerRow(const CMNLobbyPlayer& member) {
    gamePlayersList->addItem(shownText(member.name), member.playerId);
}

// Rows are keyed by game id, so only the text of that game's row changes.
void WFScreenInternetMenuImpl::refreshGameRow(const CMNLobbyGame& game) {
    openGamesList->setItemText(getOpenGameInfo(game), game.gameId);
}

bool WFScreenInternetMenuImpl::onLobbyState(CMNLobbyContentsMsg* message) {
    if (message == nullptr) {
        return true;
    }
    // Entering the lobby again hands the stored contents back in.
    if (message != lobbyState.get()) {
        // Ownership passes to lobbyState, which deletes the previous contents, and the false
        // returned at the end keeps the caller from deleting the message. The cap counters restart
        // with new contents, and seat limits are logged once per contents, not on each replay.
        lobbyState.reset(message);
        playersOverCap = 0;
        gamesOverCap = 0;
        for (const CMNLobbyGameList* list : {&message->openGames, &message->activeGames}) {
            for (const auto& game : list->records) {
                noteSeatLimit(u"onLobbyState", *game);
            }
        }
    }
    // ownGame may still point into contents just deleted, so it is cleared before anything reads
    // it and set again below.
    ownGame = nullptr;
    openGamesList->clear();
    // Rows are keyed by game id and player id, which is how later messages find and remove them.
    for (const auto& game : lobbyState->openGames.records) {
        openGamesList->addItem(getOpenGameInfo(*game), game->gameId);
    }
    lobbyPlayersList->clear();
    gamePlayersList->clear();
    for (const auto& player : lobbyState->players.records) {
        addLobbyPlayerRow(*player);
    }
    // Players in running games fill the game players list, except members whose state says they
    // left.
    for (const auto& game : lobbyState->activeGames.records) {
        for (const auto& member : game->members) {
            if (!leftGame(member->state)) {
                addGamePlayerRow(*member);
            }
        }
    }
    // Join is disabled when no open game is listed; otherwise it keeps its state until a selection
    // enables it.
    createButton->enable();
    if (openGamesList->count() == 0) {
        joinButton->disable();
    }
    gLog.log(1, u"WFScreenInternetMenu::onLobbyState--> %d open, %d in the lobby, %d running",
             static_cast<int32_t>(lobbyState->openGames.size()),
             static_cast<int32_t>(lobbyState->players.size()),
             static_cast<int32_t>(lobbyState->activeGames.size()));
    // The first open game that lists the own player becomes ownGame, and the client game takes its
    // id and rebuilds its roster from it. Running games are not searched, so a player whose game
    // has started has no ownGame after this.
    const int32_t own = ownPlayerId();
    for (const auto& game : lobbyState->openGames.records) {
        if (game->findMember(own) == nullptr) {
            continue;
        }
        ownGame = game.get();
        if (clientGame != nullptr) {
            clientGame->setGameId(game->gameId);
        }
        if (CMNLobbyGame* copy = roster()) {
            copy->clearMembers();
            copy->assign(*game);
        }
        joinButton->disable();
        break;
    }
    return false;
}

bool WFScreenInternetMenuImpl::onGameAnnounced(CMNGameAnnouncedMsg* message) {
    // This runs first, so any announcement, even one dropped below, closes the box a publish
    // opened.
    hideStatusBox();
    if (message == nullptr || !lobbyState) {
        return true;
    }
    const int32_t own = ownPlayerId();
    // Ids are checked against open and running games both.
    if (lobbyState->openGames.find(message->gameId) != nullptr ||
        lobbyState->activeGames.find(message->gameId) != nullptr) {
        gLog.log(1, u"WFScreenInternetMenu::onGameAnnounced--> game [%d] is listed already",
                 message->gameId);
        // As the answer to the player's own publish it leaves the player without a game: the
        // status box alone going away would say nothing.
        if (message->creatorId == own) {
            detailsDlg->onPublishRefused();
        }
        return true;
    }
    // A game by a creator not in the lobby list is dropped, except the player's own.
    if (message->creatorId != own && lobbyState->players.find(message->creatorId) == nullptr) {
        return dropped(u"onGameAnnounced", u"creator", message->creatorId);
    }
    // Both lists count against one cap: 1500 open and 500 running games reach 2000. A new game is
    // then refused, unless it is the player's own and makeRoomForOwnGame drops another game to
    // keep it.
    if (lobbyState->openGames.size() + lobbyState->activeGames.size() >= kMaxLobbyGames) {
        // The player's own game stands on the server already: it is kept in the place of
        // another game, so that the player can play it and the lobby stays within its cap.
        if (message->creatorId != own || !makeRoomForOwnGame(message->gameId)) {
            if (message->creatorId == own) {
                detailsDlg->onPublishRefused();
            }
            return droppedOverCap(u"onGameAnnounced", u"game", message->gameId, kMaxLobbyGames,
                                  gamesOverCap);
        }
    }
    auto game = std::make_unique<CMNLobbyGame>();
    // The raw pointer is taken before the game is moved into the list, so ownGame and the new row
    // can use it afterwards.
    CMNLobbyGame* added = game.get();
    // For the player's own game the game chat is cleared, the client game takes the new id, join
    // is disabled and the dialog is told. This happens before the settings are copied, so the
    // dialog reads the message, not the new record.
    if (message->creatorId == own) {
        if (session != nullptr) {
            session->clearGameChat();
        }
        if (clientGame != nullptr) {
            clientGame->setGameId(message->gameId);
        }
        joinButton->disable();
        ownGame = added;
        detailsDlg->onGamePublished(*message);
    }
    game->settings.assign(message->settings);
    game->creatorId = message->creatorId;
    game->gameId = message->gameId;
    noteSeatLimit(u"onGameAnnounced", *game);
    lobbyState->openGames.add(std::move(game));
    openGamesList->addItem(getOpenGameInfo(*added), added->gameId);
    return true;
}

// message->first is the game id and message->second the player's id; only open games can be
// joined.
bool WFScreenInternetMenuImpl::onGameJoinedBroadcast(CMNGameJoinedMsg* message) {
    if (message == nullptr) {
        return true;
    }
    if (!lobbyState) {
        return droppedOwnJoin(*message, u"lobby state for game", message->first);
    }
    CMNLobbyGame* game = lobbyState->openGames.find(message->first);
    if (game == nullptr) {
        return droppedOwnJoin(*message, u"open game", message->first);
    }
    CMNLobbyPlayer* player = lobbyState->players.find(message->second);
    if (player == nullptr) {
        return droppedOwnJoin(*message, u"player", message->second);
    }
    // wantsRestart is set on the lobby record before it is copied, so the new member carries it.
    // The player stays in the lobby list until the game starts.
    player->wantsRestart = 1;
    const int32_t own = ownPlayerId();
    // Other players are added as members without a seat check, while the local player goes through
    // seatMember, which may refuse a full game.
    if (player->playerId != own) {
        game->addMember(copyOf(*player));
    } else if (!game->seatMember(copyOf(*player)) && game->findMember(own) == nullptr) {
        // The server has seated the player, so a game held as full takes the player past its
        // limit; only a table of four cannot.
        gLog.log(1,
                 u"WFScreenInternetMenu::onGameJoinedBroadcast--> game [%d] seats four already; "
                 u"the player's own join is shown beside them",
                 game->gameId);
    }
    CMNLobbyGame* copy = roster();
    // For the own join the roster copy is rebuilt. It is emptied and given the game's id, settings
    // and creator, then every game member, with wantsRestart set first, is seated in it.
    if (player->playerId == own) {
        if (copy != nullptr) {
            // The copy takes the game's settings too, so that its member limit is the game's.
            copy->clearMembers();
            copy->gameId = game->gameId;
            copy->settings.assign(game->settings);
            copy->creatorId = game->creatorId;
        }
        if (clientGame != nullptr) {
            clientGame->setGameId(game->gameId);
        }
        ownGame = game;
        hideStatusBox();
        // The dialog is opened here only for a joiner; a creator's dialog was opened by the create
        // button.
        if (game->creatorId != own) {
            detailsDlg->isCreator = false;
            detailsDlg->gameId = game->gameId;
            detailsDlg->creatorId = game->creatorId;
            detailsDlg->doModal();
            if (session != nullptr) {
                session->clearGameChat();
            }
        }
        for (const auto& member : game->members) {
            member->wantsRestart = 1;
            if (copy != nullptr) {
                copy->seatMember(copyOf(*member));
            }
        }
    } else if (clientGame != nullptr && clientGame->getGameId() == game->gameId &&
               copy != nullptr) {
        copy->addMember(copyOf(*player));
    }
    // The row text is refreshed for the new member count, and the dialog is told of every join,
    // the own one included.
    refreshGameRow(*game);
    detailsDlg->onBroadcastGameJoined(*message);
    return true;
}

bool WFScreenInternetMenuImpl::onActiveGameInfo(CMNGameStartedMsg* message) {
    if (message == nullptr) {
        return true;
    }
    if (!lobbyState) {
        return dropped(u"onActiveGameInfo", u"lobby state for game", message->value);
    }
    // message->value is the id of the game that started. detach takes it out of the open list, and
    // moving it into activeGames keeps the same object, so an ownGame that pointed at it now
    // points at the running game.
    std::unique_ptr<CMNLobbyGame> game = lobbyState->openGames.detach(message->value);
    if (!game) {
        return dropped(u"onActiveGameInfo", u"open game", message->value);
    }
    openGamesList->removeItem(game->gameId);
    // Members leave the lobby list and its records and get game player rows; after this playerName
    // no longer finds them.
    for (const auto& member : game->members) {
        lobbyPlayersList->removeItem(member->playerId);
        lobbyState->players.remove(member->playerId);
        addGamePlayerRow(*member);
    }
    CMNLobbyGame* moved = game.get();
    // When activeGames already holds the id, ownGame is cleared if it pointed at this game, so it
    // does not point at a game the lists do not hold.
    if (!lobbyState->activeGames.add(std::move(game))) {
        gLog.log(1, u"WFScreenInternetMenu::onActiveGameInfo--> game [%d] was running already",
                 message->value);
        if (ownGame == moved) {
            ownGame = nullptr;
        }
    }
    if (openGamesList->count() == 0) {
        joinButton->disable();
    }
    return true;
}

bool WFScreenInternetMenuImpl::onPlayerEnteredLobby(CMNPlayerEnteredLobbyMsg* message) {
    if (message == nullptr) {
        return true;
    }
    if (!lobbyState) {
        return dropped(u"onPlayerEnteredLobby", u"lobby state for player",
                       message->player.playerId);
    }
    // A duplicate is dropped before the cap test, so it is not counted as a refusal.
    if (lobbyState->players.find(message->player.playerId) != nullptr) {
        gLog.log(1,
                 u"WFScreenInternetMenu::onPlayerEnteredLobby--> player [%d] is listed "
                 u"already; dropped",
                 message->player.playerId);
        return true;
    }
    if (lobbyState->players.size() >= kMaxLobbyPlayers) {
        return droppedOverCap(u"onPlayerEnteredLobby", u"player", message->player.playerId,
                              kMaxLobbyPlayers, playersOverCap);
    }
    // The list keeps a copy, and the row is built from the message's record.
    lobbyState->players.add(copyOf(message->player));
    addLobbyPlayerRow(message->player);
    return true;
}

bool WFScreenInternetMenuImpl::onPlayerLeftLobby(CMNPlayerLeftLobbyMsg* message) {
    if (message == nullptr) {
        return true;
    }
    if (!lobbyState) {
        return dropped(u"onPlayerLeftLobby", u"lobby state for player", message->value);
    }
    // message->value is the player id, and remove reports false when it is not listed. Only the
    // lobby list changes; game members keep their records.
    if (!lobbyState->players.remove(message->value)) {
        return dropped(u"onPlayerLeftLobby", u"player", message->value);
    }
    lobbyPlayersList->removeItem(message->value);
    return true;
}

bool WFScreenInternetMenuImpl::onGameRemoved(CMNGameRemovedMsg* message) {
    if (message == nullptr) {
        return true;
    }
    const int32_t id = message->value;
    if (!lobbyState) {
        return dropped(u"onGameRemoved", u"lobby state for game", id);
    }
    // The own game's id is read before ownGame is cleared, so the dialog is still told when the
    // own open game goes away.
    const int32_t ownId = ownGame != nullptr ? ownGame->gameId : -1;
    if (lobbyState->openGames.find(id) != nullptr) {
        if (ownGame != nullptr && ownGame->gameId == id) {
            ownGame = nullptr;
        }
        lobbyState->openGames.remove(id);
        openGamesList->removeItem(id);
        if (openGamesList->count() == 0) {
            joinButton->disable();
        }
        if (ownId == id) {
            detailsDlg->onGameRemoved(*message);
            clearRoster();
        }
    } else if (CMNLobbyGame* running = lobbyState->activeGames.find(id)) {
        for (const auto& member : running->members) {
            gamePlayersList->removeItem(member->playerId);
        }
        if (ownGame == running) {
            ownGame = nullptr;
        }
        lobbyState->activeGames.remove(id);
    } else {
        return dropped(u"onGameRemoved", u"game", id);
    }
    // For an open or a running game alike, if it was the client game's, the roster is emptied and
    // the client game is left with id -1.
    if (clientGame != nullptr && clientGame->getGameId() == id) {
        clearRoster();
        clientGame->setGameId(-1);
    }
    return true;
}

bool WFScreenInternetMenuImpl::onGamePlayerStateChanged(CMNPlayerStateMsg* message) {
    if (message == nullptr) {
        return true;
    }
    if (!lobbyState) {
        return dropped(u"onGamePlayerStateChanged", u"lobby state for game", message->gameId);
    }
    // A running game's member state is stored, and a leaving state also removes the member and its
    // row.
    if (CMNLobbyGame* running = lobbyState->activeGames.find(message->gameId)) {
        CMNLobbyPlayer* member = running->findMember(message->playerId);
        if (member == nullptr) {
            return dropped(u"onGamePlayerStateChanged", u"member", message->playerId);
        }
        member->state = message->state;
        if (leftGame(message->state)) {
            running->removeMember(message->playerId);
            gamePlayersList->removeItem(message->playerId);
        }
        return true;
    }
    CMNLobbyGame* game = lobbyState->openGames.find(message->gameId);
    if (game == nullptr) {
        return dropped(u"onGamePlayerStateChanged", u"game", message->gameId);
    }
    if (game->findMember(message->playerId) == nullptr) {
        return dropped(u"onGamePlayerStateChanged", u"member", message->playerId);
    }
    // In an open game any change of state means the player left it.
    if (clientGame != nullptr && clientGame->getGameId() == game->gameId) {
        if (CMNLobbyGame* copy = roster()) {
            copy->removeMember(message->playerId);
        }
    }
    game->removeMember(message->playerId);
    refreshGameRow(*game);
    detailsDlg->onPlayerLeftGame(*game, message->playerId);
    return true;
}

void WFScreenInternetMenuImpl::onChatLine(int32_t lineIndex, int32_t channel) {
    // Channel 1 lines are passed to the dialog, channel 0 lines are handled here, and any other
    // channel is ignored.
    if (channel == 1) {
        detailsDlg->onChatLine(lineIndex, channel);
        return;
    }
    if (channel != 0 || session == nullptr) {
        return;
    }
    const auto& lines = session->lobbyChat();
    // An index outside the session's lobby chat is ignored; with five lines stored, lineIndex 5 is
    // refused.
    if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= lines.size()) {
        return;
    }
    const CLIChatLine& line = lines[static_cast<size_t>(lineIndex)];
    if (!lobbyState) {
        gLog.log(1, u"WFScreenInternetMenu::onChatLine--> a line before the lobby; dropped");
        return;
    }
    // Own lines were shown when they were sent.
    if (line.senderId == ownPlayerId()) {
        return;
    }
    // Senders must be in the lobby list. Players who moved into a running game are no longer in
    // it, so their lines are dropped.
    if (lobbyState->players.find(line.senderId) == nullptr) {
        dropped(u"onChatLine", u"sender", line.senderId);
        return;
    }
    showChatLine(line.senderId, line.text);
}

// The name comes from playerName, already shown as the lobby shows names, and the text goes
// through shownText too.
void WFScreenInternetMenuImpl::showChatLine(int32_t senderId, const std::u16string& text) {
    chatLog->appendText(playerName(senderId) +
                        gResourceManager.getText(u"gameScreen.chatSeparator") + u" " +
                        shownText(text));
}
