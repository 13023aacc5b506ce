// Game messages: bodies of the move, set-up, result and player-state messages.
#include "net/game_messages.h"

#include <algorithm>

#include "net/record_io.h"
#include "net/wire/serializer.h"

// Reads fields in exactly the order write puts them out. The && chain stops at the first failed
// read and leaves the later fields as they were. The four byte fields come back through
// readByteInt into int fields.
bool CMNMoveMsg::read(WFDeserializer& in) {
    return CMNIntMsg::read(in) && in.readInt(playerId) && in.readInt(sourcePileId) &&
           in.readInt(targetPileId) && in.readInt(targetCardId) &&
           readByteInt(in, stackStartIndex) && in.readInt(movePoints) && in.readInt(chainFactor) &&
           in.readInt(moverPoints) && in.readInt(moverProgress) && readByteInt(in, stackSize) &&
           readByteInt(in, duration) && readByteInt(in, lateMoveCount) && in.readFlag(immediate);
}

void CMNMoveMsg::write(WFSerializer& out) const {
    CMNIntMsg::write(out);
    out.writeInt(playerId);
    out.writeInt(sourcePileId);
    out.writeInt(targetPileId);
    out.writeInt(targetCardId);
    // Byte fields keep their value only within 0 to 255. stackStartIndex defaults to 255, so its
    // default survives the round trip.
    out.writeByte(static_cast<uint8_t>(stackStartIndex));
    out.writeInt(movePoints);
    out.writeInt(chainFactor);
    out.writeInt(moverPoints);
    out.writeInt(moverProgress);
    out.writeByte(static_cast<uint8_t>(stackSize));
    out.writeByte(static_cast<uint8_t>(duration));
    out.writeByte(static_cast<uint8_t>(lateMoveCount));
    out.writeFlag(immediate);
}

// The header comes first, then the snapshot in its own wire form, matching write.
bool CMNGameSetupMsg::read(WFDeserializer& in) {
    return readHeader(in) && snapshot.read(in);
}

void CMNGameSetupMsg::write(WFSerializer& out) const {
    writeHeader(out);
    snapshot.write(out);
}

// A null result is dropped. For example, with 50 and 30 held, adding 30 finds no result below 30
// and goes to the end (50, 30, 30). Adding 40 goes before the first 30 (50, 40, 30).
void CMNGameResultMsg::addPlayerResult(std::unique_ptr<CMNPlayerResultRecord> result) {
    if (!result) {
        return;
    }
    const auto fewer = std::find_if(playerResults.begin(), playerResults.end(),
                                    [&](const auto& r) { return r->points < result->points; });
    playerResults.insert(fewer, std::move(result));
}

bool CMNGameResultMsg::read(WFDeserializer& in) {
    // Fields are read in write's order. The player results are capped at kMaxPlayerResults, four,
    // and are kept in the order sent rather than re-sorted through addPlayerResult.
    if (!readHeader(in) || !series.read(in) || !readByteInt(in, endReason) ||
        !readOwnedList(in, playerResults, kMaxPlayerResults, u"player result count") ||
        !in.readInt(pot) || !highScores.read(in) || !in.readByte(madeTable) ||
        !in.readByte(tablePosition)) {
        return false;
    }
    // When the entry made the table, the position is a slot of the ten. It may equal the
    // entry count: a table sent when the rank was only asked for does not hold the entry yet.
    return madeTable == 0 || checkRange(in, tablePosition, 0, CMNHighScoreTable::kMaxEntries - 1,
                                        u"high-score table position");
}

void CMNGameResultMsg::write(WFSerializer& out) const {
    writeHeader(out);
    series.write(out);
    out.writeByte(static_cast<uint8_t>(endReason));
    writeOwnedList(out, playerResults);
    out.writeInt(pot);
    highScores.write(out);
    out.writeByte(madeTable);
    out.writeByte(tablePosition);
}

bool CMNPlayerStateMsg::read(WFDeserializer& in) {
    // Reads the game, then the player, then the state as one byte, mirroring write.
    return readHeader(in) && in.readInt(gameId) && in.readInt(playerId) && readByteInt(in, state);
}

void CMNPlayerStateMsg::write(WFSerializer& out) const {
    writeHeader(out);
    out.writeInt(gameId);
    out.writeInt(playerId);
    out.writeByte(static_cast<uint8_t>(state));
}
