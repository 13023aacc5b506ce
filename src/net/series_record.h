// The statistics of a series of games played by the same players: points per game for each
// seat, ids, names, wins and characters per seat, and when the series is over.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class WFSerializer;
class WFDeserializer;

class CMNSeriesRecord {
public:
    static constexpr int32_t kMinWireBytes = 41;
    // Series modes: over at the first win, or when a seat has two wins; others never end.
    static constexpr int32_t kModeFirstWin = 1;
    static constexpr int32_t kModeTwoWins = 2;

    // Empties every list and zeroes games played and seat count; the mode stays.
    void clear();
    // A deep copy of every list and of games played, seat count and mode.
    void assign(const CMNSeriesRecord& other);
    // Looks at the first seat-count entries of the wins list (never past its end).
    bool isSeriesOver() const;

    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    std::array<std::vector<int32_t>, 4> pointsPerSeat;  // one entry per game of the series
    std::vector<int32_t> playerIds;                     // one per seat
    std::vector<std::u16string> names;                  // one per seat
    std::vector<int32_t> wins;                          // games won, one per seat
    std::vector<int32_t> characters;                    // one per seat, 0 to 4
    int32_t gamesPlayed = 0;
    int32_t seatCount = 0;
    int32_t seriesMode = 0;  // a byte on the wire
};
