// Golden frames of every message type, written by hand from the field tables of the protocol,
// with a check of the decoded fields for each. Shared by the factory tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/net_msg.h"
#include "wire_bytes.h"

namespace nettest {

struct GoldenFrame {
    std::string name;
    uint8_t type;
    Bytes bytes;
    std::function<void(const CMNNetMsg&)> check;
};

// At least one frame per message type the factory builds; several for the game set-up.
const std::vector<GoldenFrame>& goldenFrames();

// Record encodings used to compose frames (also used by the record tests).
Bytes cardBytes(int32_t cardId, int32_t pileId, bool faceUp, int rank, int suit);
Bytes pileBytes(int32_t pileId, const std::vector<Bytes>& cards, double age = 0.0,
                int32_t ownerId = -1, int32_t baseCardId = -1, bool kingsOnly = true);
Bytes missingPileBytes();
Bytes optionsBytes(int type, int32_t players, int32_t foundations, int32_t columns,
                   int32_t freeCells, int32_t middlePiles);
Bytes playerBytes(std::u16string_view name, int32_t id, const std::vector<Bytes>& columns,
                  int seat = 0);
Bytes seriesBytes();
Bytes entryBytes(int32_t id, std::u16string_view name, int32_t points, int32_t seconds,
                 int endReason);
Bytes lobbyPlayerBytes(int32_t id, std::u16string_view name);
Bytes settingsBytes(int type, int maxPlayers, int difficulty, int matchLength);

}  // namespace nettest
