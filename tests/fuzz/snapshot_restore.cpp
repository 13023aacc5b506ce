// Rebuilding a game from damaged snapshots: the input picks a dealt game of one variant and
// flips bytes of its wire form; whatever the reader accepts goes to readSnapshot, which must
// refuse it or rebuild a game that can still be written, played and ended.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "net/wire/serializer.h"
#include "platform/random.h"

namespace {

std::vector<std::vector<uint8_t>> dealtGames() {
    std::vector<std::vector<uint8_t>> out;
    for (int32_t type = eGameKlondike; type <= eGameRuvodAdad; ++type) {
        qv::wfSrand(static_cast<uint32_t>(type) + 1);
        CMNBasicGameInstance game;
        game.setupLocalGame(type, 1 + type % 3, 1 + type % 4);
        game.startSeries(2, game.getPlayerCount());
        game.setGameState(eGameStatePlay);
        CMNGameSnapshot snapshot;
        game.writeSnapshot(snapshot, false);
        WFSerializer writer;
        snapshot.write(writer);
        out.push_back(writer.bytes());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::vector<uint8_t>> games = dealtGames();
    if (size == 0) {
        return 0;
    }
    std::vector<uint8_t> bytes = games[data[0] % games.size()];
    // Each further three bytes: a position (two bytes) and a value to xor in.
    for (size_t i = 1; i + 2 < size; i += 3) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % bytes.size();
        bytes[at] ^= data[i + 2];
    }
    if (size % 7 == 0 && bytes.size() > size) {
        bytes.resize(bytes.size() - size);  // now and then a cut frame
    }
    CMNGameSnapshot snapshot;
    WFDeserializer reader(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!snapshot.read(reader)) {
        return 0;
    }
    gCurrentTime = 50.0;
    CMNBasicGameInstance game;
    if (!game.readSnapshot(snapshot)) {
        return 0;
    }
    CMNGameSnapshot again;
    game.writeSnapshot(again, false);
    for (const auto& player : game.players) {
        game.clickStock(player.get());
    }
    game.endGame(eEndShotClock);
    return 0;
}
