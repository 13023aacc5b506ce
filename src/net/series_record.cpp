// Series statistics: copying, the end-of-series test and the wire form.
#include "net/series_record.h"

#include <algorithm>

#include "net/record_io.h"
#include "net/wire/serializer.h"

// pointsPerSeat is a fixed array of four vectors, so each vector is emptied in place rather than
// the array being resized.
void CMNSeriesRecord::clear() {
    for (auto& points : pointsPerSeat) {
        points.clear();
    }
    playerIds.clear();
    names.clear();
    wins.clear();
    characters.clear();
    gamesPlayed = 0;
    seatCount = 0;
}

// A self-assignment returns at once. Every other call copies each member by value assignment, so
// the two records share nothing afterwards.
void CMNSeriesRecord::assign(const CMNSeriesRecord& other) {
    if (this == &other) {
        return;
    }
    pointsPerSeat = other.pointsPerSeat;
    playerIds = other.playerIds;
    names = other.names;
    wins = other.wins;
    characters = other.characters;
    gamesPlayed = other.gamesPlayed;
    seatCount = other.seatCount;
    seriesMode = other.seriesMode;
}

bool CMNSeriesRecord::isSeriesOver() const {
    // seatCount is clamped below at 0 and above at the wins size. For example, seatCount 4 with
    // two wins entries checks only seats 0 and 1, and a negative seatCount checks none.
    const size_t seats = std::min<size_t>(std::max(seatCount, 0), wins.size());
    for (size_t seat = 0; seat < seats; ++seat) {
        // In mode 1 any seat with a non-zero win count ends the series. In mode 2 a seat needs 2
        // or more. Any other mode value never matches, so the result is false.
        if (seriesMode == kModeFirstWin && wins[seat] != 0) {
            return true;
        }
        if (seriesMode == kModeTwoWins && wins[seat] >= 2) {
            return true;
        }
    }
    return false;
}

// Must follow write's order exactly: four points lists, ids, wins, names, characters, games
// played, seat count, mode. Points lists take any count that fits the frame. The per-seat lists
// take at most kMaxSeats (4). Reading appends to whatever the lists already hold.
bool CMNSeriesRecord::read(WFDeserializer& in) {
    for (auto& points : pointsPerSeat) {
        if (!readIntList(in, points, kUnlimitedCount, u"series points count")) {
            return false;
        }
    }
    if (!readIntList(in, playerIds, kMaxSeats, u"series player count") ||
        !readIntList(in, wins, kMaxSeats, u"series wins count")) {
        return false;
    }
    int32_t nameCount = 0;
    // The fit check uses 4 as the smallest number of bytes a name can take, so a count the frame
    // cannot hold is refused before any name is read.
    if (!readListCount(in, nameCount, kMaxSeats, 4, u"series name count")) {
        return false;
    }
    for (int32_t i = 0; i < nameCount; ++i) {
        std::u16string name;
        in.readWideString(name);
        if (!in.ok()) {
            return false;
        }
        names.push_back(std::move(name));
    }
    if (!readIntList(in, characters, kMaxSeats, u"series character count")) {
        return false;
    }
    // Characters are range-checked only after the whole list is read. Each must lie between 0
    // (none chosen) and kMaxCharacter (4).
    for (int32_t character : characters) {
        if (!checkRange(in, character, 0, kMaxCharacter, u"series character")) {
            return false;
        }
    }
    // A negative games-played count is refused, and seatCount must lie between 0 and 4. The mode
    // is one byte widened to 0 to 255 and is not range-checked, so unknown modes pass and then
    // never end a series.
    return in.readInt(gamesPlayed) &&
           checkRange(in, gamesPlayed, 0, INT32_MAX, u"series games played") &&
           in.readInt(seatCount) && checkRange(in, seatCount, 0, kMaxSeats, u"series seat count") &&
           readByteInt(in, seriesMode);
}

void CMNSeriesRecord::write(WFSerializer& out) const {
    for (const auto& points : pointsPerSeat) {
        writeIntList(out, points);
    }
    writeIntList(out, playerIds);
    writeIntList(out, wins);
    out.writeInt(static_cast<int32_t>(names.size()));
    for (const auto& name : names) {
        out.writeWideString(name);
    }
    writeIntList(out, characters);
    out.writeInt(gamesPlayed);
    out.writeInt(seatCount);
    out.writeByte(static_cast<uint8_t>(seriesMode));
}
