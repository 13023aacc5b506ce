// Fuzz target for the frame cutter and the client network session's dispatcher: the input is
// cut into frames, in chunks of a size the input picks, and every decoded message is
// dispatched to stand-ins of the application and the client game. Most inputs are framed by
// the target itself from well-formed messages of every type with a few bytes overwritten, so
// that a plain mutation driver reaches every handler, not only the cutter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/session/net_session.h"
#include "net/transport/frame_cutter.h"
#include "net/wire/serializer.h"
#include "net_session/session_fakes.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes encode(T& message, int32_t sequence = 5) {
    message.sequenceNumber = sequence;
    WFSerializer out;
    message.write(out);
    return out.bytes();
}

template <typename T>
Bytes encodeInt(int32_t value) {
    T message;
    message.value = value;
    return encode(message);
}

template <typename T>
Bytes encodeCode(int32_t code) {
    T message;
    message.code = code;
    return encode(message);
}

template <typename T>
Bytes encodeEmpty() {
    T message;
    return encode(message);
}

// One well-formed message of every type the session handles; the own player id is 12.
std::vector<Bytes> buildSeeds() {
    std::vector<Bytes> seeds;
    CMNChatMsg chat;
    chat.playerId = 13;
    chat.text = u"hello";
    seeds.push_back(encode(chat));
    chat.channel = 1;
    seeds.push_back(encode(chat));
    seeds.push_back(encodeInt<CMNPlayerIdMsg>(12));
    for (int32_t player : {12, 13}) {
        for (bool immediate : {false, true}) {
            CMNMoveMsg move;
            move.value = 1;
            move.playerId = player;
            move.sourcePileId = 3;
            move.targetPileId = 4;
            move.stackSize = 1;
            move.immediate = immediate;
            seeds.push_back(encode(move));
        }
        seeds.push_back(encodeInt<CMNStockClickMsg>(player));
    }
    CMNMoveRejectedMsg rejected;
    rejected.first = 1;
    rejected.second = 12;
    seeds.push_back(encode(rejected));
    seeds.push_back(encodeInt<CMNGameRemovedMsg>(40));
    CMNGameAnnouncedMsg announced;
    announced.gameId = 40;
    announced.settings.maxPlayers = 4;
    seeds.push_back(encode(announced));
    CMNGameJoinedMsg joined;
    joined.first = 40;
    joined.second = 13;
    seeds.push_back(encode(joined));
    CMNGameSetupMsg setup;
    seeds.push_back(encode(setup));
    seeds.push_back(encodeInt<CMNGameStartedMsg>(40));
    CMNGameResultMsg result;
    seeds.push_back(encode(result));
    CMNLoginReplyMsg reply;
    reply.newsItems.push_back(std::make_unique<CMNNewsItem>());
    reply.lobbyServers.push_back(std::make_unique<CMNLobbyServer>());
    reply.keepAliveInterval = 30;
    reply.receiveTimeout = 20;
    seeds.push_back(encode(reply));
    seeds.push_back(encodeCode<CMNConnectResultMsg>(0));
    CMNLobbyContentsMsg contents;
    contents.ownPlayerId = 12;
    auto player = std::make_unique<CMNLobbyPlayer>();
    player->playerId = 13;
    contents.players.add(std::move(player));
    seeds.push_back(encode(contents));
    CMNPlayerEnteredLobbyMsg entered;
    entered.player.playerId = 14;
    seeds.push_back(encode(entered));
    seeds.push_back(encodeInt<CMNPlayerLeftLobbyMsg>(14));
    seeds.push_back(encodeCode<CMNCreateAccountResultMsg>(5));
    CMNPlayerStateMsg state;
    state.playerId = 13;
    state.state = 3;
    seeds.push_back(encode(state));
    seeds.push_back(encodeEmpty<CMNAccountCreationDoneMsg>());
    seeds.push_back(encodeEmpty<CMNStartGameFailedMsg>());
    seeds.push_back(encodeEmpty<CMNJoinGameFailedMsg>());
    seeds.push_back(encodeCode<CMNPasswordReminderResultMsg>(1));
    seeds.push_back(encodeInt<CMNPlayerWantsRestartMsg>(13));
    seeds.push_back(encodeCode<CMNLoginRefusedMsg>(1));
    seeds.push_back(encodeInt<CMNPlayerRestartReadyMsg>(13));
    seeds.push_back(encodeInt<CMNPlayerRestartLoadingMsg>(13));
    CMNJoinedGameMsg joinedGame;
    joinedGame.game.gameId = 40;
    joinedGame.game.settings.maxPlayers = 4;
    joinedGame.ownPlayerId = 12;
    seeds.push_back(encode(joinedGame));
    seeds.push_back(encodeEmpty<CMNKeepAliveMsg>());
    seeds.push_back(encodeCode<CMNDisconnectReasonMsg>(1));
    seeds.push_back(encodeEmpty<CMNNetMsg58>());
    return seeds;
}

void appendFrame(Bytes& stream, const Bytes& message) {
    const size_t length = message.size() + WFFrameCutter::kLengthBytes;
    stream.push_back(static_cast<uint8_t>(length & 0xff));
    stream.push_back(static_cast<uint8_t>(length >> 8));
    stream.insert(stream.end(), message.begin(), message.end());
}

// Records of [seed][n][n bytes]: the seed message with n/2 (position, value) overwrites; a seed
// byte with its top bit set cuts the message at the first position instead.
Bytes seededStream(const uint8_t* data, size_t size) {
    static const std::vector<Bytes> seeds = buildSeeds();
    Bytes stream;
    size_t at = 0;
    while (at + 1 < size) {
        const uint8_t selector = data[at];
        const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* edits = data + at + 2;
        Bytes message = seeds[(selector & 0x7f) % seeds.size()];
        for (size_t e = 0; e + 1 < n && !message.empty(); e += 2) {
            if ((selector & 0x80) != 0) {
                message.resize(edits[e] % message.size());
                break;
            }
            message[edits[e] % message.size()] = edits[e + 1];
        }
        appendFrame(stream, message);
        at += 2 + n;
    }
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const size_t chunk = 1 + (data[0] & 0x7f) * 8;
    const Bytes stream =
        (data[0] & 0x80) == 0 ? seededStream(data + 1, size - 1) : Bytes(data + 1, data + size);

    qvtest::FakeApp app;
    qvtest::FakeGame game;
    CLINetSession session;  // no transport: every send is refused
    session.setApp(&app);
    session.setGame(&game);
    session.setNewsManager(nullptr);  // news would be written to a file

    WFFrameCutter cutter;
    for (size_t at = 0; at < stream.size(); at += chunk) {
        const size_t n = std::min(chunk, stream.size() - at);
        const bool good = cutter.feed(
            stream.data() + at, static_cast<int32_t>(n),
            [&](const uint8_t* bytes, int32_t length) { session.onFrame(bytes, length, 3); });
        if (!good) {
            break;  // a protocol error ends the connection
        }
        for (int frames = 0; frames < 4 && session.queuedMessageCount() > 0; ++frames) {
            game.idle = true;  // a set-up starts a load; the stand-in finishes it at once
            session.processIncomingMessages();
        }
    }
    return 0;
}
