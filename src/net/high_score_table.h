// High-score entries and tables of ten: their ranking, their text for the log and their wire
// form. The high-score file keeps the same entries as fixed-size images.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class WFSerializer;
class WFDeserializer;

class CMNHighScoreEntry {
public:
    static constexpr int32_t kNameUnits = 128;
    static constexpr int32_t kMaxNameLength = kNameUnits - 1;  // the last unit is always 0
    static constexpr int32_t kMinWireBytes = 22;

    CMNHighScoreEntry() { name.fill(0); }

    // Stores at most the first 127 units of text, terminated.
    void setName(std::u16string_view text);
    // The name up to its terminator.
    std::u16string nameText() const;

    // The name, " won with ", the points, " points.".
    std::u16string toText() const;
    // More points; with equal points a smaller end reason; with both equal fewer play
    // seconds. An equal entry is not better.
    bool isBetterThan(const CMNHighScoreEntry& other) const;
    void assign(const CMNHighScoreEntry& other);

    // A name longer than 127 units is consumed whole and kept as its first 127.
    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t entryId = -1;
    std::array<char16_t, kNameUnits> name;
    int32_t points = 0;
    int32_t playSeconds = 0;
    int32_t extraValue = 0;   // carried unchanged
    uint8_t playerIndex = 0;  // the seat of the player the entry belongs to
    int32_t endReason = 0;    // a byte on the wire
};

class CMNHighScoreTable {
public:
    static constexpr int32_t kMaxEntries = 10;

    // Game type, difficulty and player count.
    void copyKey(const CMNHighScoreTable& other);
    // The key, the file offset, the entry count and the valid entries.
    void assign(const CMNHighScoreTable& other);
    // A dashed block with the table's title and one line per valid entry, for the log.
    std::u16string toText() const;

    // An entry count above 10 is refused.
    bool read(WFDeserializer& in);
    void write(WFSerializer& out) const;

    int32_t gameType = 0;    // a byte on the wire
    int32_t difficulty = 0;  // a byte on the wire: 1 easy, 2 normal, 3 hard
    uint8_t playerCount = 0;
    std::array<CMNHighScoreEntry, kMaxEntries> entries;  // best first
    uint8_t entryCount = 0;                              // how many entries are valid, 0 to 10
    int32_t fileOffset = 0;  // where the table lies in the high-score file
};
