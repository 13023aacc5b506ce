// Game records: card, pile and player records and the whole-game snapshot, with their wire
// forms and the look-ups the game model uses when it restores a game.
#include "net/game_snapshot.h"

#include <algorithm>

#include "net/record_io.h"
#include "net/wire/serializer.h"

bool CMNCardRecord::read(WFDeserializer& in) {
    // Rank (0 to 16) and suit (0 to 5) are range-checked right after each byte is read, so a bad
    // value fails the read before the scored flags are taken.
    return in.readInt(cardId) && in.readInt(pileId) && in.readFlag(faceUp) &&
           readByteInt(in, rank) && checkRange(in, rank, 0, kMaxRank, u"card rank") &&
           readByteInt(in, suit) && checkRange(in, suit, 0, kMaxSuit, u"card suit") &&
           in.readFlag(uncoveredScored) && in.readFlag(columnScored) &&
           in.readFlag(foundationScored);
}

void CMNCardRecord::write(WFSerializer& out) const {
    out.writeInt(cardId);
    out.writeInt(pileId);
    out.writeFlag(faceUp);
    out.writeByte(static_cast<uint8_t>(rank));
    out.writeByte(static_cast<uint8_t>(suit));
    out.writeFlag(uncoveredScored);
    out.writeFlag(columnScored);
    out.writeFlag(foundationScored);
}

void CMNPileRecord::appendFrom(CMNPileRecord& other) {
    // Appending a pile to itself would push into the vector being walked, so it is a no-op.
    if (&other == this) {
        return;
    }
    for (auto& card : other.cards) {
        cards.push_back(std::move(card));
    }
    // The moved-from entries are now null, and clearing leaves other empty rather than holding
    // null records.
    other.cards.clear();
}

// For example, bottom-first [A face up, B face down] becomes [B face up, A face down] with flip,
// and [B face down, A face up] without it.
void CMNPileRecord::reverse(bool flip) {
    std::reverse(cards.begin(), cards.end());
    if (flip) {
        for (auto& card : cards) {
            card->faceUp = !card->faceUp;
        }
    }
}

bool CMNPileRecord::read(WFDeserializer& in) {
    // The card list is capped at kMaxCardsPerPile. Age, owner and base card follow the cards, in
    // write's order.
    return in.readInt(pileId) && in.readFlag(kingsOnly) && in.readFlag(frogColumn) &&
           readOwnedList(in, cards, kMaxCardsPerPile, u"pile card count") && in.readDouble(age) &&
           in.readInt(ownerId) && in.readInt(baseCardId);
}

void CMNPileRecord::write(WFSerializer& out) const {
    out.writeInt(pileId);
    out.writeFlag(kingsOnly);
    out.writeFlag(frogColumn);
    writeOwnedList(out, cards);
    out.writeDouble(age);
    out.writeInt(ownerId);
    out.writeInt(baseCardId);
}

// The first matching id wins, so a pile that shares an id with a later one shadows it. Returns
// null when nothing matches.
CMNPileRecord* CMNPlayerRecord::findPileRecord(int32_t id) {
    for (CMNPileRecord* pile : {&deck, &stock, &waste, &thirteenPile}) {
        if (pile->pileId == id) {
            return pile;
        }
    }
    for (const auto* list : {&columns, &freeCells}) {
        for (const auto& pile : *list) {
            if (pile->pileId == id) {
                return pile.get();
            }
        }
    }
    return nullptr;
}

bool CMNPlayerRecord::read(WFDeserializer& in) {
    // readWideString's result is not checked here, so in.ok() catches its failure before the fixed
    // fields are read.
    in.readWideString(name);
    if (!in.ok() || !in.readInt(playerId) || !in.readInt(points) || !in.readInt(progress) ||
        !readByteInt(in, state) || !in.readByte(computer)) {
        return false;
    }
    // The four fixed piles are read in the same order write writes them.
    for (CMNPileRecord* pile : {&deck, &stock, &waste, &thirteenPile}) {
        if (!pile->read(in)) {
            return false;
        }
    }
    // Columns are capped at eight and free cells at six, the same caps readOptions puts on the
    // option counts. The character must lie in 0 to kMaxCharacter.
    if (!readOwnedList(in, columns, kMaxColumns, u"player column count") ||
        !readOwnedList(in, freeCells, kMaxFreeCells, u"player free-cell count") ||
        !readByteInt(in, character) ||
        !checkRange(in, character, 0, kMaxCharacter, u"player character") ||
        !readByteInt(in, seat)) {
        return false;
    }
    // 255 stands for no seat and skips the check. Any other seat must be below kMaxSeats.
    if (seat != kNoSeat && !checkRange(in, seat, 0, kMaxSeats - 1, u"player seat")) {
        return false;
    }
    return in.readInt(chainCount) && in.readInt(chainPileId);
}

void CMNPlayerRecord::write(WFSerializer& out) const {
    out.writeWideString(name);
    out.writeInt(playerId);
    out.writeInt(points);
    out.writeInt(progress);
    out.writeByte(static_cast<uint8_t>(state));
    out.writeByte(computer);
    for (const CMNPileRecord* pile : {&deck, &stock, &waste, &thirteenPile}) {
        pile->write(out);
    }
    writeOwnedList(out, columns);
    writeOwnedList(out, freeCells);
    out.writeByte(static_cast<uint8_t>(character));
    out.writeByte(static_cast<uint8_t>(seat));
    out.writeInt(chainCount);
    out.writeInt(chainPileId);
}

void CMNGameSnapshot::clear() {
    players.clear();
    foundations.clear();
    middlePiles.clear();
    // The frog pile is a member, not a list entry, so only its cards go. Its id and flags stay.
    frogPile.clearCards();
    series.clear();
}

CMNPileRecord* CMNGameSnapshot::findPileRecord(int32_t id) {
    // Player piles are searched before the shared lists, so a player's pile shadows a foundation
    // or middle pile with the same id.
    for (const auto& player : players) {
        if (CMNPileRecord* pile = player->findPileRecord(id)) {
            return pile;
        }
    }
    for (const auto* list : {&foundations, &middlePiles}) {
        for (const auto& pile : *list) {
            if (pile->pileId == id) {
                return pile.get();
            }
        }
    }
    return frogPile.pileId == id ? &frogPile : nullptr;
}

namespace {

constexpr int32_t kMaxFoundationsPerPlayer = 4;
constexpr int32_t kMaxGolfOrFrogColumns = 8;

// Picks the wire section that follows the players. These three types carry a foundation list,
// Ruvod Adad carries middle piles and the frog pile, and any other type carries neither.
bool hasFoundations(int32_t type) {
    return type == eGameKlondike || type == eGameFreecell || type == eGameThirteen;
}

}  // namespace

// The options decide the layout the model builds and the sizes the solver works with, so the
// counts among them are held to what a table can have.
bool CMNGameSnapshot::readOptions(WFDeserializer& in) {
    // Each count is held to its cap in turn, and the first failure ends the read. The draw count
    // may go up to a whole deck.
    options.read(in);
    return checkRange(in, options.type, eGameKlondike, eGameRandom, u"options game type") &&
           checkRange(in, options.players, 0, kMaxSeats, u"options player count") &&
           checkRange(in, options.foundationCount, 0, kMaxFoundationsPerPlayer,
                      u"options foundation count") &&
           checkRange(in, options.columnCount, 0, CMNPlayerRecord::kMaxColumns,
                      u"options column count") &&
           checkRange(in, options.freeCellCount, 0, CMNPlayerRecord::kMaxFreeCells,
                      u"options free-cell count") &&
           checkRange(in, options.golfColumnCount, 0, kMaxGolfOrFrogColumns,
                      u"options golf column count") &&
           checkRange(in, options.frogColumnCount, 0, kMaxGolfOrFrogColumns,
                      u"options frog column count") &&
           checkRange(in, options.middlePileCount, 0, kMaxMiddlePiles,
                      u"options middle pile count") &&
           checkRange(in, options.drawCount, 0, kCardsPerDeck, u"options draw count");
}

bool CMNGameSnapshot::read(WFDeserializer& in) {
    // Options come before the pile lists because options.type decides which section follows the
    // players. Players are capped at kMaxSeats.
    if (!in.readInt(gameId) || !readByteInt(in, gameState) || !in.readDouble(countDownLeft) ||
        !in.readDouble(shotClockLeft) || !in.readInt(lateMoveCount) || !readOptions(in) ||
        !readOwnedList(in, players, kMaxSeats, u"snapshot player count")) {
        return false;
    }
    if (hasFoundations(options.type)) {
        // Allows up to sixteen foundations, four per player.
        if (!readOwnedList(in, foundations, kMaxFoundations, u"snapshot foundation count")) {
            return false;
        }
    } else if (options.type == eGameRuvodAdad) {
        // Reads the middle piles, at most four, and then the frog pile. For other types frogPile
        // is not read and keeps what it held.
        if (!readOwnedList(in, middlePiles, kMaxMiddlePiles, u"snapshot middle pile count") ||
            !frogPile.read(in)) {
            return false;
        }
    }
    return series.read(in);
}

void CMNGameSnapshot::write(WFSerializer& out) const {
    out.writeInt(gameId);
    out.writeByte(static_cast<uint8_t>(gameState));
    out.writeDouble(countDownLeft);
    out.writeDouble(shotClockLeft);
    out.writeInt(lateMoveCount);
    options.write(out);
    writeOwnedList(out, players);
    // This branch must pick the same section read does for the same type, or the series that
    // follows would be read from the wrong bytes.
    if (hasFoundations(options.type)) {
        writeOwnedList(out, foundations);
    } else if (options.type == eGameRuvodAdad) {
        writeOwnedList(out, middlePiles);
        frogPile.write(out);
    }
    series.write(out);
}
