// One player's result at the end of a game, with the final plays the end-of-game evaluation
// found among the player's remaining cards. The result message owns these records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class WFSerializer;
class WFDeserializer;

class CMNFinalPlayRecord {
public:
    static constexpr int32_t kMinWireBytes = 8;

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t first = -1;  // the card id
    int32_t second = 0;  // what the play is worth
};

class CMNPlayerResultRecord {
public:
    static constexpr int32_t kMinWireBytes = 16;
    // A player can only have its own deck's cards left to play.
    static constexpr int32_t kMaxFinalPlays = 52;

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t playerId = -1;
    int32_t points = 0;    // final points of the game
    int32_t progress = 0;  // Ruvod Adad progress
    std::vector<std::unique_ptr<CMNFinalPlayRecord>> finalPlays;
};
