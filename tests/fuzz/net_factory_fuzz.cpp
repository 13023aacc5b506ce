// Fuzz target for the message factory: any frame either is refused or decodes to a message
// whose encoding decodes again to the same encoding. Besides the raw input, every input also
// mutates one of a set of well-formed frames, so that a plain mutation driver reaches deep
// into snapshots, results and lobby lists within seconds.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "net/game_messages.h"
#include "net/lobby_messages.h"
#include "net/net_msg_factory.h"
#include "net/wire/serializer.h"

namespace {

// Serializes a message through its own write method; checkFrame compares two such byte vectors, so
// equal encodings mean the round trip kept every written field.
std::vector<uint8_t> encode(const CMNNetMsg& message) {
    WFSerializer out;
    message.write(out);
    return out.bytes();
}

// Cards take ranks 1..13 and suits 1..4 in rotation, with ids derived from the pile id: id 10 with
// 3 cards gives card ids 1000, 1001, 1002, ranks 1, 2, 3 and suits 1, 2, 3.
std::unique_ptr<CMNPileRecord> pile(int32_t id, int cards) {
    auto record = std::make_unique<CMNPileRecord>();
    record->pileId = id;
    for (int i = 0; i < cards; ++i) {
        auto card = std::make_unique<CMNCardRecord>();
        card->cardId = id * 100 + i;
        card->pileId = id;
        card->rank = 1 + i % 13;
        card->suit = 1 + i % 4;
        record->cards.push_back(std::move(card));
    }
    return record;
}

// Gives both seats two point entries plus matching ids, names, wins and characters, so the encoded
// series has filled lists rather than defaults.
void fillSeries(CMNSeriesRecord& series) {
    series.pointsPerSeat[0] = {10, 20};
    series.pointsPerSeat[1] = {5, 7};
    series.playerIds = {1, 2};
    series.names = {u"Ann", u"Bob"};
    series.wins = {1, 1};
    series.characters = {1, 2};
    series.gamesPlayed = 2;
    series.seatCount = 2;
    series.seriesMode = 2;
}

// Builds a set-up for the given variant: two players, each with a stock, one column and one free
// cell, plus a foundation, a middle pile and a frog pile. The ids 10..12, 20..22 and 90..92 keep
// every pile distinct.
std::unique_ptr<CMNNetMsg> setup(int32_t type) {
    auto message = std::make_unique<CMNGameSetupMsg>();
    CMNGameSnapshot& snapshot = message->snapshot;
    snapshot.options.type = type;
    snapshot.options.players = 2;
    for (int32_t p = 1; p <= 2; ++p) {
        auto player = std::make_unique<CMNPlayerRecord>();
        player->playerId = p;
        player->name = u"player";
        player->seat = p - 1;
        player->stock = std::move(*pile(p * 10, 3));
        player->columns.push_back(pile(p * 10 + 1, 2));
        player->freeCells.push_back(pile(p * 10 + 2, 1));
        snapshot.players.push_back(std::move(player));
    }
    snapshot.foundations.push_back(pile(90, 2));
    snapshot.middlePiles.push_back(pile(91, 1));
    snapshot.frogPile = std::move(*pile(92, 2));
    fillSeries(snapshot.series);
    return message;
}

// Seeds are one default-built message for each type number the factory knows, then hand-filled
// messages whose nested lists a default message leaves empty.
std::vector<std::vector<uint8_t>> buildSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (int type = 0; type < 256; ++type) {
        // CreateNetMsg gives null for type numbers without a message, so only known types add a
        // seed, followed by the seven filled messages below.
        if (auto message = CreateNetMsg(static_cast<uint8_t>(type))) {
            seeds.push_back(encode(*message));
        }
    }
    seeds.push_back(encode(*setup(eGameKlondike)));
    seeds.push_back(encode(*setup(eGameRuvodAdad)));
    seeds.push_back(encode(*setup(eGameGolf)));

    CMNGameResultMsg result;
    fillSeries(result.series);
    auto player = std::make_unique<CMNPlayerResultRecord>();
    player->finalPlays.push_back(std::make_unique<CMNFinalPlayRecord>());
    result.addPlayerResult(std::move(player));
    result.highScores.entryCount = 2;
    result.highScores.entries[0].setName(u"Ann");
    result.madeTable = 1;
    seeds.push_back(encode(result));

    CMNLoginReplyMsg reply;
    reply.newsItems.push_back(std::make_unique<CMNNewsItem>());
    reply.newsItems.back()->text = u"news";
    reply.lobbyServers.push_back(std::make_unique<CMNLobbyServer>());
    reply.lobbyServers.back()->address = u"127.0.0.1";
    seeds.push_back(encode(reply));

    CMNLobbyContentsMsg contents;
    contents.players.add(std::make_unique<CMNLobbyPlayer>());
    auto game = std::make_unique<CMNLobbyGame>();
    game->settings.maxPlayers = 4;
    game->addMember(std::make_unique<CMNLobbyPlayer>());
    contents.openGames.add(std::move(game));
    seeds.push_back(encode(contents));

    CMNChatMsg chat;
    chat.channel = CMNChatMsg::kChannelDirect;
    chat.text = u"hello";
    seeds.push_back(encode(chat));
    return seeds;
}

// A frame the factory refuses is fine. An accepted one is encoded, decoded again, and must come
// back with the same type and a byte-identical encoding; otherwise the process aborts.
void checkFrame(const uint8_t* data, size_t size) {
    WFDeserializer in(data, static_cast<int32_t>(size));
    std::unique_ptr<CMNNetMsg> message = GetNetMsgFromDeserializer(in);
    if (!message) {
        return;
    }
    const std::vector<uint8_t> first = encode(*message);
    WFDeserializer again(first.data(), static_cast<int32_t>(first.size()));
    std::unique_ptr<CMNNetMsg> second = GetNetMsgFromDeserializer(again);
    // The check compares the second encoding with the first, not with the input, so a raw frame
    // whose bytes differ from what write produces still passes when its decoded message is stable.
    if (!second || second->type != message->type || encode(*second) != first) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Frames above 64 KiB are skipped.
    if (size > 65536) {
        return 0;
    }
    // The raw input is tried first, so even an empty input reaches the refusal path before the
    // seeded pass returns.
    checkFrame(data, size);

    // Built once, on the first call, and reused for every later input.
    static const std::vector<std::vector<uint8_t>> seeds = buildSeeds();
    if (size == 0) {
        return 0;
    }
    // Byte 0 picks a seed; each further triple XORs one byte at a 16-bit position; an odd
    // byte 0 also cuts the frame at the last patched position.
    std::vector<uint8_t> frame = seeds[data[0] % seeds.size()];
    // With no patch triple the cut stays at the full length, so an odd byte 0 then keeps the seed
    // whole.
    size_t cut = frame.size();
    // The empty check keeps the modulo below from dividing by a zero length.
    for (size_t i = 1; i + 2 < size && !frame.empty(); i += 3) {
        // Example: bytes 0x34, 0x12 give 0x1234 = 4660, taken modulo the seed length so the
        // position always lands inside the frame.
        const size_t position = (data[i] | size_t(data[i + 1]) << 8) % frame.size();
        frame[position] ^= data[i + 2];
        cut = position;
    }
    // The resize keeps only the bytes before the last patched position, so the factory sees a
    // truncated frame.
    if (data[0] & 1) {
        frame.resize(cut);
    }
    checkFrame(frame.data(), frame.size());
    return 0;
}
