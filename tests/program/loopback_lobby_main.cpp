// A master server and a lobby server with a game on 127.0.0.1 for the whole-program runs that
// play through the lobby. It writes "<master port> <lobby port>" to the file it is given. The
// master lists the one lobby; the lobby takes the log-in, sends its contents and answers as a
// lobby server does (the lobby peer). It serves one connection at a time, each log-in afresh:
// the lobby as at the start, the same deal, the same steps ("lobby: afresh, the first deal
// again" at every log-in after the first). Once the player's game is published, a second player
// enters, joins it and greets in its chat; a start sends the started game and then the game's
// set-up, a Klondike game dealt from the seed whose seats are the two players. The server keeps
// the game on its own model: it confirms or refuses each of the player's moves and stock clicks
// and plays the second player's seat, a move every --pace seconds (at most --seat-moves). Once the
// player's table has loaded, fresh lobby contents follow (a new open game), which the lobby shows
// when the player comes back. Before anything else it prints the moves the player's seat can make
// in its own layout at the start ("lobby: seat 0 can move <pile> <index> <pile>") and the seats'
// player ids.
//
// The game's end is a list of steps (--mode, comma-separated, one step every --pace seconds)
// that begins once --moves of the player's moves were answered or --after seconds have passed
// since the table loaded: "result" sends the result, "drop" closes the connection, "bad" sends
// frames that do not decode (a move cut short, a message of no known type), "cut" a frame with a
// length no frame can have, "reason" the disconnect reason 1 (timed out) and then the close. A
// player going out, or asking for the end, sends the result at once. The file "<ports file>.close"
// asks for the reason and the close at any time. It prints one line per step (never a password) and
// ends after the given seconds. --receive-timeout <seconds> is the receive time-out the master's
// log-in reply gives the client (none by default): silence from the server that long, times
// three, loses the connection.
//
// A hostile lobby: --flood (a comma-separated list of "chat", "players", "games" and "joins")
// begins with the player's first lobby chat line and sends, as fast as TCP takes them, each kind
// in its turn: lobby chat lines of the greatest length a frame holds, players entering the lobby
// and games announced, each player and game new, and joins of the flood's players to the flood's
// games, each game in turn taking --flood-seats of them. Every kind but the last sends
// --flood-each messages; the last goes on until the file "<ports file>.calm" appears, the
// connection closes, a million messages went out or the server's time is up. The flood's games
// are announced for --flood-seats players (4 by default), and its players' names are
// --flood-name units long (the greatest a frame holds when larger; short names by default). It
// says when each kind begins, and at the end why and how many messages went out.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/app_clock.h"
#include "model/game_types.h"
#include "net/game_messages.h"
#include "net/wire/serializer.h"
#include "support/lobby_peer.h"
#include "support/loopback_args.h"
#include "support/loopback_master_peer.h"
#include "support/loopback_table.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvtest::say;

constexpr int32_t kNewGameId = 60;
constexpr int32_t kNewcomerId = 40;
constexpr int32_t kServerSeat = 1;
constexpr int32_t kReasonTimedOut = 1;
constexpr uint8_t kNoSuchType = 200;
// The flood's players and games take ids from here on, clear of every id the lobby holds.
constexpr int32_t kFloodFirstId = 100000;
// A frame's greatest length, its two length bytes included.
constexpr size_t kMaxFrameBytes = 10240;
// The lobby player the flood's chat lines and games come from.
constexpr int32_t kFloodSender = 3;
constexpr int64_t kFloodMost = 1000000;

void serveMaster(qvtest::LoopbackMasterPeer& master, int32_t lobbyPort, int32_t receiveTimeout,
                 Clock::time_point end) {
    while (Clock::now() < end) {
        const qvtest::LoopbackLogin login = master.acceptLogin(qvtest::kLoginPatienceMs);
        if (login.connectMode < 0) {
            continue;
        }
        say("master: log-in");
        master.sendLobbyList({{1, u"127.0.0.1", lobbyPort, u"Loopback Lobby", 2}}, receiveTimeout);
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

// How the game goes, from the command line.
struct GamePlan {
    uint32_t seed = 7;
    std::vector<std::string> steps{"result"};
    int32_t moves = 2;
    double after = 90;
    double pace = 1.5;
    int32_t seatMoves = 1000;  // the most moves the second player makes
    std::string closeRequest;
    std::vector<std::string> flood;  // the kinds of message a hostile lobby floods with, in turn
    int64_t floodEach = 2500;        // messages of each kind but the last
    int32_t floodSeats = 4;          // the limit of players the flood's games are announced with
    size_t floodName = 0;            // the length of the flood's players' names; 0 short ones
    std::string calmRequest;
};

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class LobbyServer {
public:
    explicit LobbyServer(const GamePlan& plan)
        : plan_(plan), table_(deal(plan)), firstMoves_(table_->ownMoves(0)), start_(Clock::now()) {
        // The seats' ids come from the model; the lobby uses the same ones.
        peer_ = std::make_unique<qvtest::LobbyPeer>(table_->seatId(0), table_->seatId(kServerSeat));
        peer_->onGameStarted = [this](const CMNLobbyGame& game) { sendSetup(game); };
        peer_->onGameMessage = [this](CMNNetMsg& message) { return onGameMessage(message); };
        // Written before the ports, so a run that has the ports can pick its drags.
        say("lobby: seat ids %d %d", table_->seatId(0), table_->seatId(kServerSeat));
        for (const std::string& move : firstMoves_) {
            say("lobby: seat 0 can move %s", move.c_str());
        }
    }

    int port() const { return peer_->port(); }

    void serve(Clock::time_point end) {
        bool served = false;
        while (Clock::now() < end) {
            qvtest::ScriptedPeer& peer = peer_->peer();
            // A connection whose log-in failed is still open.
            peer.closeConnection();
            if (!peer.accept()) {
                continue;
            }
            if (served) {
                startAfresh();
            }
            served = true;
            for (int waited = 0; waited < qvtest::kLoginPatienceMs && !peer.hasData(100);
                 waited += 100) {
            }
            if (!peer_->answerLogin()) {
                continue;
            }
            say("lobby: log-in");
            size_t seen = 0;
            while (Clock::now() < end && peer_->serve(visit_.flooding ? 0 : 100)) {
                for (; seen < peer_->requests().size(); ++seen) {
                    react(peer_->requests()[seen]);
                }
                tick();
                if (visit_.flooding) {
                    floodSome(end);
                }
            }
            if (visit_.flooding) {
                endFlood("the connection closed");
            }
            say("lobby: connection closed");
        }
    }

private:
    // Everything one connection's log-in, lobby and game hold; the next connection begins
    // with none of it.
    struct Visit {
        double loadedAt = -1;
        double nextStepAt = 0;
        size_t nextStep = 0;
        int32_t seatMoves = 0;
        bool seatTried = false;  // the second player has had a turn
        bool finished = false;
        bool endAsked = false;
        bool flooding = false;
        int64_t floodSent = 0;
        qvtest::Bytes floodFrame;  // the flood's frame being sent
        size_t floodOffset = 0;    // how much of it went out
    };

    static std::unique_ptr<qvtest::LoopbackTable> deal(const GamePlan& plan) {
        return std::make_unique<qvtest::LoopbackTable>(eGameKlondike, eDifficultyEasy, 2,
                                                       plan.seed);
    }

    // A later log-in is served as the first was: the lobby as it was at the start and the
    // same deal again (the seed's, with the same seats), so every game plays alike.
    void startAfresh() {
        table_ = deal(plan_);
        visit_ = Visit{};
        peer_->startAfresh();
        const bool same = table_->seatId(0) == peer_->ownId() &&
                          table_->seatId(kServerSeat) == peer_->secondId() &&
                          table_->ownMoves(0) == firstMoves_;
        say("lobby: afresh, %s", same ? "the first deal again" : "a deal unlike the first");
    }

    double now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    void react(int32_t type) {
        switch (type) {
            case kMsgChat:
                say("lobby: chat");
                // Only the log-in's first line begins the flood; once over, it stays over.
                visit_.flooding =
                    visit_.flooding || (!plan_.flood.empty() && visit_.floodSent == 0);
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
                visit_.loadedAt = now();
                visit_.nextStepAt = visit_.loadedAt + plan_.pace;
                CMNLobbyContentsMsg meanwhile;
                writeMeanwhile(peer_->lobby, meanwhile);
                if (peer_->send(meanwhile)) {
                    say("lobby: contents sent");
                }
                break;
            }
            case kMsgLeaveGame:
                say("lobby: leave flag %d", peer_->leaveFlags().back());
                break;
            default:
                break;
        }
    }

    bool onGameMessage(CMNNetMsg& message) {
        if (message.type == kMsgMove) {
            std::unique_ptr<CMNNetMsg> answer =
                table_->answerMove(static_cast<const CMNMoveMsg&>(message));
            const bool confirmed = answer->type == kMsgMove;
            say("lobby: move %s %s", table_->lastMove().c_str(),
                confirmed ? "confirmed" : "refused");
            return peer_->sendNumbered(*answer);
        }
        if (message.type == kMsgEndGameRequest) {
            say("lobby: end of game asked for");
            visit_.endAsked = true;
            return true;
        }
        if (message.type == kMsgStockClick) {
            std::unique_ptr<CMNNetMsg> answer =
                table_->answerStockClick(static_cast<const CMNStockClickMsg&>(message));
            if (!answer) {
                say("lobby: stock click of no player");
                return true;
            }
            say("lobby: stock click confirmed");
            return peer_->sendNumbered(*answer);
        }
        return true;
    }

    // Sends the game dealt for this log-in, its seats the members of the started game. Seat
    // ids come from the model's counter, so the deal is made before the lobby opens: it is a
    // Klondike game, the game a fresh details dialog proposes.
    void sendSetup(const CMNLobbyGame& game) {
        gCurrentTime = now();
        CMNGameSetupMsg setup;
        if (!table_->start(game, setup)) {
            say("lobby: the seats do not match the members");
            return;
        }
        if (peer_->send(setup)) {
            say("lobby: game %d started, set-up sent", game.gameId);
        }
    }

    void tick() {
        gCurrentTime = now();
        if (!plan_.closeRequest.empty() && fileExists(plan_.closeRequest)) {
            std::remove(plan_.closeRequest.c_str());
            sendReasonAndClose();
            return;
        }
        if (visit_.loadedAt < 0 || visit_.finished) {
            return;
        }
        if (table_->isOver() || visit_.endAsked) {
            sendResult(eEndVote);
            return;
        }
        const bool endDue =
            table_->answeredMoves() >= plan_.moves || now() >= visit_.loadedAt + plan_.after;
        if (now() < visit_.nextStepAt) {
            return;
        }
        visit_.nextStepAt = now() + plan_.pace;
        // The second player gets its first turn before the end begins, however quick the
        // player's own moves were: a run can count on having seen it play.
        const bool seatFirst = !visit_.seatTried && plan_.seatMoves > 0;
        if ((endDue && !seatFirst) || visit_.nextStep > 0) {
            runStep();
            return;
        }
        if (visit_.seatMoves >= plan_.seatMoves) {
            return;
        }
        visit_.seatTried = true;
        if (std::unique_ptr<CMNNetMsg> move = table_->playSeat(kServerSeat)) {
            ++visit_.seatMoves;
            say("lobby: second player plays %s", table_->lastMove().c_str());
            peer_->sendNumbered(*move);
        }
    }

    void runStep() {
        if (visit_.nextStep >= plan_.steps.size()) {
            return;
        }
        const std::string step = plan_.steps[visit_.nextStep++];
        if (step == "result") {
            sendResult(eEndShotClock);
        } else if (step == "drop") {
            peer_->peer().closeConnection();
            visit_.finished = true;
            say("lobby: connection dropped");
        } else if (step == "bad") {
            sendUndecodable();
        } else if (step == "cut") {
            peer_->peer().send({1, 0, kMsgChat});
            say("lobby: frame of a bad length sent");
        } else if (step == "reason") {
            sendReasonAndClose();
        } else {
            say("lobby: no such step [%s]", step.c_str());
        }
    }

    // The model's result when a player went out, else the game ended for the reason.
    void sendResult(int32_t reason) {
        std::unique_ptr<CMNGameResultMsg> result = table_->result(reason);
        visit_.finished = true;
        if (result && peer_->sendNumbered(*result)) {
            say("lobby: result sent, %zu players", result->playerResults.size());
        }
    }

    // A move without its last byte, then a message of a type no peer sends.
    void sendUndecodable() {
        CMNMoveMsg move;
        move.sequenceNumber = 1;
        WFSerializer out;
        move.write(out);
        qvtest::Bytes cut = out.bytes();
        cut.pop_back();
        const bool sent = peer_->peer().sendFrame(cut) &&
                          peer_->peer().sendFrame(qvtest::cat({{kNoSuchType}, qvtest::le32(2)}));
        say("lobby: undecodable frames %s", sent ? "sent" : "not sent");
    }

    // The next message of the flood, as the bytes of its frame.
    qvtest::Bytes nextFloodFrame() {
        const size_t turn = std::min(static_cast<size_t>(visit_.floodSent / plan_.floodEach),
                                     plan_.flood.size() - 1);
        const std::string& kind = plan_.flood[turn];
        if (visit_.floodSent == static_cast<int64_t>(turn) * plan_.floodEach) {
            say("lobby: flood of %s begins", kind.c_str());
        }
        const int32_t serial = kFloodFirstId + static_cast<int32_t>(visit_.floodSent);
        WFSerializer out(static_cast<int32_t>(kMaxFrameBytes));
        if (kind == "chat") {
            CMNChatMsg chat;
            chat.playerId = kFloodSender;
            chat.channel = CMNChatMsg::kChannelLobby;
            WFSerializer empty;
            chat.write(empty);
            // Words of a line that fills the frame, so the chat log wraps it as it would a
            // real one.
            const size_t units = (kMaxFrameBytes - 2 - empty.bytes().size()) / 2;
            while (chat.text.size() < units) {
                for (char letter : std::to_string(serial) + " flood ") {
                    chat.text.push_back(static_cast<char16_t>(letter));
                }
            }
            chat.text.resize(units);
            chat.write(out);
        } else if (kind == "players") {
            CMNPlayerEnteredLobbyMsg entered;
            entered.player.playerId = serial;
            for (char letter : "guest" + std::to_string(serial)) {
                entered.player.name.push_back(static_cast<char16_t>(letter));
            }
            if (plan_.floodName > 0) {
                WFSerializer empty;
                entered.write(empty);
                const size_t most =
                    (kMaxFrameBytes - 2 - empty.bytes().size()) / 2 + entered.player.name.size();
                entered.player.name.resize(std::min(plan_.floodName, most), u'g');
            }
            entered.write(out);
        } else if (kind == "games") {
            CMNGameAnnouncedMsg announced;
            announced.gameId = serial;
            announced.creatorId = kFloodSender;
            announced.settings.gameType = eGameKlondike;
            announced.settings.maxPlayers = static_cast<uint8_t>(plan_.floodSeats);
            announced.settings.difficulty = 1;
            announced.settings.matchLength = 1;
            announced.write(out);
        } else {
            // The k-th join: game k / seats of the flood's games, its player k % seats of the
            // flood's players (id -1 when the flood sends none of the kind).
            const int64_t k = visit_.floodSent - static_cast<int64_t>(turn) * plan_.floodEach;
            const int64_t seats = std::max(plan_.floodSeats, 1);
            CMNGameJoinedMsg joined;
            joined.first = floodIdOf("games", k / seats % plan_.floodEach);
            joined.second = floodIdOf("players", k % seats % plan_.floodEach);
            joined.write(out);
        }
        return qvtest::frame(out.bytes());
    }

    // The id of the flood's n-th player or game; -1 when the flood sends none of the kind.
    int32_t floodIdOf(const std::string& kind, int64_t n) const {
        const auto at = std::find(plan_.flood.begin(), plan_.flood.end(), kind);
        if (at == plan_.flood.end()) {
            return -1;
        }
        return kFloodFirstId +
               static_cast<int32_t>((at - plan_.flood.begin()) * plan_.floodEach + n);
    }

    // Sends flood frames as long as the socket takes them whole, for about a tenth of a second,
    // so that the player's requests are still read. A frame begun is always finished
    // before anything else is sent: the flood stops, and the requests are answered, only
    // between two frames.
    void floodSome(Clock::time_point end) {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(100);
        while (Clock::now() < end) {
            if (visit_.floodOffset == visit_.floodFrame.size()) {
                if (Clock::now() >= until) {
                    return;
                }
                if (!plan_.calmRequest.empty() && fileExists(plan_.calmRequest)) {
                    endFlood("asked to calm down");
                    return;
                }
                if (visit_.floodSent >= kFloodMost) {
                    endFlood("all sent");
                    return;
                }
                visit_.floodFrame = nextFloodFrame();
                visit_.floodOffset = 0;
            }
            const size_t before = visit_.floodOffset;
            visit_.floodOffset = peer_->peer().sendSome(visit_.floodFrame, visit_.floodOffset);
            if (visit_.floodOffset == visit_.floodFrame.size()) {
                ++visit_.floodSent;
                continue;
            }
            if (visit_.floodOffset == before) {
                // The client's buffers are full: only once it reads can more go. Between two
                // frames the player's requests are read meanwhile.
                ::usleep(1000);
                if (visit_.floodOffset == 0 || !peer_->peer().connected()) {
                    return;
                }
            }
        }
    }

    void endFlood(const char* why) {
        if (!visit_.flooding) {
            return;
        }
        visit_.flooding = false;
        say("lobby: flood ended, %s, after %lld messages", why,
            static_cast<long long>(visit_.floodSent));
    }

    void sendReasonAndClose() {
        peer_->dropWithReason(kReasonTimedOut);
        visit_.finished = true;
        say("lobby: disconnect reason sent, connection closed");
    }

    GamePlan plan_;
    std::unique_ptr<qvtest::LoopbackTable> table_;
    std::vector<std::string> firstMoves_;  // the player's opening moves in the first deal
    std::unique_ptr<qvtest::LobbyPeer> peer_;
    Clock::time_point start_;
    Visit visit_;
};

std::vector<std::string> splitSteps(const std::string& list) {
    std::vector<std::string> steps;
    std::stringstream in(list);
    for (std::string step; std::getline(in, step, ',');) {
        if (!step.empty()) {
            steps.push_back(step);
        }
    }
    return steps;
}

}  // namespace

int main(int argc, char** argv) {
    qvtest::LoopbackArgs args;
    if (!qvtest::parseLoopbackArgs(
            argc, argv,
            {"seed", "mode", "moves", "after", "pace", "seat-moves", "receive-timeout", "flood",
             "flood-each", "flood-seats", "flood-name"},
            args)) {
        return 2;
    }
    GamePlan plan;
    plan.seed = static_cast<uint32_t>(args.number("seed", plan.seed));
    plan.steps = splitSteps(args.text("mode", "result"));
    plan.moves = static_cast<int32_t>(args.number("moves", plan.moves));
    plan.after = args.number("after", plan.after);
    plan.pace = args.number("pace", plan.pace);
    plan.seatMoves = static_cast<int32_t>(args.number("seat-moves", plan.seatMoves));
    plan.closeRequest = args.portsFile + ".close";
    plan.flood = splitSteps(args.text("flood", ""));
    for (const std::string& kind : plan.flood) {
        if (kind != "chat" && kind != "players" && kind != "games" && kind != "joins") {
            say("lobby: no such flood [%s]", kind.c_str());
            return 2;
        }
    }
    plan.floodEach = std::max<int64_t>(1, static_cast<int64_t>(args.number("flood-each", 2500)));
    plan.floodSeats = std::clamp(static_cast<int32_t>(args.number("flood-seats", 4)), 0, 255);
    plan.floodName = static_cast<size_t>(std::max(0.0, args.number("flood-name", 0)));
    plan.calmRequest = args.portsFile + ".calm";
    const Clock::time_point end = Clock::now() + std::chrono::seconds(args.seconds);
    qvtest::LoopbackMasterPeer master;
    LobbyServer lobby(plan);
    if (!qvtest::writePortsFile(args.portsFile, master.port(), lobby.port())) {
        return 1;
    }
    std::thread lobbyThread([&] { lobby.serve(end); });
    serveMaster(master, lobby.port(), static_cast<int32_t>(args.number("receive-timeout", 0)), end);
    lobbyThread.join();
    return 0;
}
