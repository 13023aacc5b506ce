// High-score entries and tables: ranking, log text and wire form.
#include "net/high_score_table.h"

#include <algorithm>

#include "foundation/string_utils.h"
#include "model/game_options.h"
#include "net/record_io.h"
#include "net/wire/serializer.h"

// Clamps to kMaxNameLength, so unit 127 of the 128 stays 0: a 200-unit text keeps units 0 to 126.
void CMNHighScoreEntry::setName(std::u16string_view text) {
    const size_t length = std::min<size_t>(text.size(), kMaxNameLength);
    // Zeroing first clears the tail of a longer earlier name, so nameText stops right after the
    // new text.
    name.fill(0);
    std::copy_n(text.begin(), length, name.begin());
}

std::u16string CMNHighScoreEntry::nameText() const {
    // The first 0 unit ends the name, so a text with an embedded 0 is cut there; with no 0 in the
    // array all 128 units are returned.
    const auto end = std::find(name.begin(), name.end(), u'\0');
    return std::u16string(name.begin(), end);
}

std::u16string CMNHighScoreEntry::toText() const {
    return nameText() + u" won with " + intToWString(points) + u" points.";
}

// Ties fall through from points to endReason to playSeconds: of two 500-point entries with end
// reasons 2 and 1, the one with 1 is better. With all three equal, both directions give false.
bool CMNHighScoreEntry::isBetterThan(const CMNHighScoreEntry& other) const {
    if (points != other.points) {
        return points > other.points;
    }
    if (endReason != other.endReason) {
        return endReason < other.endReason;
    }
    return playSeconds < other.playSeconds;
}

void CMNHighScoreEntry::assign(const CMNHighScoreEntry& other) {
    if (this == &other) {
        return;
    }
    entryId = other.entryId;
    // Going through nameText and setName re-terminates and clamps the copy and zeroes the units
    // after it, rather than copying all 128 units.
    setName(other.nameText());
    points = other.points;
    playSeconds = other.playSeconds;
    extraValue = other.extraValue;
    playerIndex = other.playerIndex;
    endReason = other.endReason;
}

bool CMNHighScoreEntry::read(WFDeserializer& in) {
    if (!in.readInt(entryId)) {
        return false;
    }
    // The whole name is consumed so that the fields after it stay in place.
    std::u16string text;
    in.readWideString(text);
    if (!in.ok()) {
        return false;
    }
    setName(text);
    // The chain stops at the first failure, leaving the fields already read changed and the rest
    // as they were.
    return in.readInt(points) && in.readInt(playSeconds) && in.readInt(extraValue) &&
           in.readByte(playerIndex) && readByteInt(in, endReason);
}

void CMNHighScoreEntry::write(WFSerializer& out) const {
    out.writeInt(entryId);
    out.writeWideString(nameText());
    out.writeInt(points);
    out.writeInt(playSeconds);
    out.writeInt(extraValue);
    out.writeByte(playerIndex);
    // The cast keeps only the low 8 bits: an endReason of 300 goes out as 44.
    out.writeByte(static_cast<uint8_t>(endReason));
}

void CMNHighScoreTable::copyKey(const CMNHighScoreTable& other) {
    gameType = other.gameType;
    difficulty = other.difficulty;
    playerCount = other.playerCount;
}

void CMNHighScoreTable::assign(const CMNHighScoreTable& other) {
    if (this == &other) {
        return;
    }
    copyKey(other);
    fileOffset = other.fileOffset;
    // Clamped to 10 so a larger entryCount cannot index past entries; slots at or past the count
    // keep their own contents.
    entryCount = std::min<uint8_t>(other.entryCount, kMaxEntries);
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i].assign(other.entries[i]);
    }
}

namespace {

std::u16string difficultyKey(int32_t difficulty) {
    switch (difficulty) {
        case 1:
            return u"eDifficultyEasy";
        case 2:
            return u"eDifficultyNormal";
        case 3:
            return u"eDifficultyHard";
        default:
            return u"";
    }
}

}  // namespace

std::u16string CMNHighScoreTable::toText() const {
    const std::u16string dashes(48, u'-');
    std::u16string text = u"\n" + dashes;
    // difficultyKey gives an empty string for anything but 1 to 3, so the title then ends in
    // "players ".
    text += u"High Scores for " + getGameTypeName(gameType) + u" " + intToWString(playerCount) +
            u" players " + difficultyKey(difficulty);
    const int32_t count = std::min<int32_t>(entryCount, kMaxEntries);
    for (int32_t i = 0; i < count; ++i) {
        text += u'\n';
        text += entries[i].toText();
    }
    text += dashes;
    return text;
}

// The count byte must pass checkRange for 0 to kMaxEntries before any entry is read, so the loop
// never indexes past entries.
bool CMNHighScoreTable::read(WFDeserializer& in) {
    int32_t count = 0;
    if (!readByteInt(in, gameType) || !readByteInt(in, difficulty) || !in.readByte(playerCount) ||
        !readByteInt(in, count) ||
        !checkRange(in, count, 0, kMaxEntries, u"high-score entry count")) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Each entry is read into a temporary and stored only when whole, with entryCount raised
        // alongside: with a count of 3 and the second entry failing, entries[0] is set and
        // entryCount is 1.
        CMNHighScoreEntry entry;
        if (!entry.read(in)) {
            return false;
        }
        entries[i] = entry;
        entryCount = static_cast<uint8_t>(i + 1);
    }
    return in.readInt(fileOffset);
}

void CMNHighScoreTable::write(WFSerializer& out) const {
    // The count byte sent is the same clamped count the loop uses, so the reader finds exactly
    // that many entries after it.
    const int32_t count = std::min<int32_t>(entryCount, kMaxEntries);
    out.writeByte(static_cast<uint8_t>(gameType));
    out.writeByte(static_cast<uint8_t>(difficulty));
    out.writeByte(playerCount);
    out.writeByte(static_cast<uint8_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        entries[i].write(out);
    }
    out.writeInt(fileOffset);
}
