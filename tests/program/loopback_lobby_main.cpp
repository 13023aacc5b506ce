// A master server and a lobby server with a game on 127.0.0.1 for the whole-program run that
// plays through the lobby. It writes "<master port> <lobby port>" to the file it is given. The
// master lists the one lobby; the lobby takes the log-in, sends its contents and answers as a
// lobby server does (the lobby peer). Once the player's game is published, a second player
// enters, joins it and greets in its chat; a start sends the started game and then the game's
// set-up, dealt by a game of the model whose seats are the two players (a Klondike game); once the
// player's table has loaded, fresh lobby contents follow (a new open game), which the lobby shows
// when the player comes back. It prints one line per step (never a password) and ends after the
// given seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "model/basic_game_instance.h"
#include "model/game_types.h"
#include "model/player.h"
#include "net/game_messages.h"
#include "support/lobby_peer.h"
#include "support/loopback_master_peer.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a client that has connected may take to send its log-in: the whole program on a
// loaded build machine draws a frame or two a second.
constexpr int kLoginPatienceMs = 60000;

constexpr int32_t kNewGameId = 60;
constexpr int32_t kNewcomerId = 40;

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void serveMaster(qvtest::LoopbackMasterPeer& master, int32_t lobbyPort, Clock::time_point end) {
    while (Clock::now() < end) {
        const qvtest::LoopbackLogin login = master.acceptLogin(kLoginPatienceMs);
        if (login.connectMode < 0) {
            continue;
        }
        say("master: log-in");
        master.sendLobbyList({{1, u"127.0.0.1", lobbyPort, u"Loopback Lobby", 2}});
        qvtest::ScriptedPeer& peer = master.peer();
        while (Clock::now() < end && peer.connected()) {
            if (peer.hasData(500) && !peer.readFrame()) {
                break;
            }
        }
    }
}

std::unique_ptr<CMNLobbyPlayer> lobbyPlayer(int32_t id, const std::u16string& name) {
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = id;
    player->name = name;
    return player;
}

std::unique_ptr<CMNLobbyGame> copyOf(const CMNLobbyGame& game) {
    auto copy = std::make_unique<CMNLobbyGame>();
    copy->assign(game);
    return copy;
}

// The lobby as it stands while the player's game runs: the players of running games are no
// longer in the lobby, and a newcomer has opened a game of his own.
void writeMeanwhile(const CMNLobbyContentsMsg& lobby, CMNLobbyContentsMsg& out) {
    out.ownPlayerId = lobby.ownPlayerId;
    for (const auto& player : lobby.players.records) {
        bool playing = false;
        for (const auto& game : lobby.activeGames.records) {
            playing = playing || game->findMember(player->playerId) != nullptr;
        }
        if (!playing) {
            out.players.add(lobbyPlayer(player->playerId, player->name));
        }
    }
    out.players.add(lobbyPlayer(kNewcomerId, u"dee"));
    for (const auto& game : lobby.openGames.records) {
        out.openGames.add(copyOf(*game));
    }
    auto game = std::make_unique<CMNLobbyGame>();
    game->gameId = kNewGameId;
    game->creatorId = kNewcomerId;
    game->settings.gameType = eGameRuvodAdad;
    game->settings.maxPlayers = 4;
    game->settings.difficulty = 2;
    game->settings.matchLength = 1;
    game->addMember(lobbyPlayer(kNewcomerId, u"dee"));
    out.openGames.add(std::move(game));
    for (const auto& running : lobby.activeGames.records) {
        out.activeGames.add(copyOf(*running));
    }
}

class LobbyServer {
public:
    LobbyServer() : table_(std::make_unique<CMNBasicGameInstance>()) {
        // The seats' ids come from the model; the lobby uses the same ones.
        table_->setupLocalGame(eGameKlondike, 1, 2, 2);
        peer_ =
            std::make_unique<qvtest::LobbyPeer>(table_->getPlayer(0)->id, table_->getPlayer(1)->id);
        peer_->onGameStarted = [this](const CMNLobbyGame& game) { sendSetup(game); };
    }

    int port() const { return peer_->port(); }

    void serve(Clock::time_point end) {
        while (Clock::now() < end) {
            qvtest::ScriptedPeer& peer = peer_->peer();
            if (!peer.accept()) {
                continue;
            }
            for (int waited = 0; waited < kLoginPatienceMs && !peer.hasData(100); waited += 100) {
            }
            if (!peer_->answerLogin()) {
                continue;
            }
            say("lobby: log-in");
            size_t seen = 0;
            while (Clock::now() < end && peer_->serve(200)) {
                for (; seen < peer_->requests().size(); ++seen) {
                    react(peer_->requests()[seen]);
                }
            }
            say("lobby: connection closed");
        }
    }

private:
    void react(int32_t type) {
        switch (type) {
            case kMsgChat:
                say("lobby: chat");
                break;
            case kMsgPublishGame:
                say("lobby: published");
                if (peer_->secondPlayerEnters() && peer_->secondPlayerJoins() &&
                    peer_->secondPlayerChats(u"hello ann", 1)) {
                    say("lobby: second player joined");
                }
                break;
            case kMsgGameLoaded: {
                say("lobby: table loaded");
                CMNLobbyContentsMsg meanwhile;
                writeMeanwhile(peer_->lobby, meanwhile);
                if (peer_->send(meanwhile)) {
                    say("lobby: contents sent");
                }
                break;
            }
            case kMsgLeaveGame:
                std::printf("lobby: leave flag %d\n", peer_->leaveFlags().back());
                std::fflush(stdout);
                break;
            default:
                break;
        }
    }

    // Sends the game dealt at the start, its seats the members of the started game. Seat ids
    // come from the model's one counter, so the deal is made once, before the lobby opens: it
    // is a Klondike game, the game a fresh details dialog proposes.
    void sendSetup(const CMNLobbyGame& game) {
        for (int32_t seat = 0; seat < table_->getPlayerCount(); ++seat) {
            CMNPlayer* player = table_->getPlayer(seat);
            const CMNLobbyPlayer* member = game.findMember(player->id);
            if (member == nullptr) {
                say("lobby: the seats do not match the members");
                return;
            }
            player->name = member->name;
        }
        table_->setGameId(game.gameId);
        table_->setGameState(eGameStateCountDown);
        table_->setGameState(eGameStatePlay);
        CMNGameSetupMsg setup;
        table_->writeSnapshot(setup.snapshot, false);
        if (peer_->send(setup)) {
            std::printf("lobby: game %d started, set-up sent\n", game.gameId);
            std::fflush(stdout);
        }
    }

    std::unique_ptr<CMNBasicGameInstance> table_;
    std::unique_ptr<qvtest::LobbyPeer> peer_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <ports file> [seconds]\n", argv[0]);
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 300;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    qvtest::LoopbackMasterPeer master;
    LobbyServer lobby;
    {
        const std::string partial = std::string(argv[1]) + ".part";
        std::ofstream out(partial);
        out << master.port() << ' ' << lobby.port() << '\n';
        out.close();
        if (!out || std::rename(partial.c_str(), argv[1]) != 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }
    std::thread lobbyThread([&] { lobby.serve(end); });
    serveMaster(master, lobby.port(), end);
    lobbyThread.join();
    return 0;
}
