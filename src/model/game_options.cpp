// Game options: variant layouts, names, the random variant, the shot-clock functions and the
// options' wire form.
#include "model/game_options.h"

#include "foundation/log.h"
#include "net/wire/serializer.h"
#include "platform/random.h"

// Out-of-range counts are logged and clamped. For example, −3 becomes 0 and anything above
// kMaxPilesOfAKind becomes that maximum.
int32_t CMNGameOptions::boundedPileCount(int32_t count) {
    if (count < 0 || count > kMaxPilesOfAKind) {
        gLog.log(1, u"CMNGameOptions::boundedPileCount--> pile count %d out of range", count);
        return count < 0 ? 0 : kMaxPilesOfAKind;
    }
    return count;
}

// Skipping self-assignment leaves an assign from itself as a no-op.
void CMNGameOptions::assign(const CMNGameOptions& other) {
    if (this != &other) {
        *this = other;
    }
}

namespace {

// Each reader returns false once the stream has failed, so the caller stops there.
bool readByteField(WFDeserializer& in, int32_t& field) {
    uint8_t v = 0;
    if (!in.readByte(v)) {
        return false;
    }
    field = v;
    return true;
}

}  // namespace

// Fields are read in exactly the order write emits them. The first failed read returns at once, so
// that field and every later one keep their earlier values.
void CMNGameOptions::read(WFDeserializer& in) {
    uint8_t spare = spareByte;
    if (!readByteField(in, difficulty) || !readByteField(in, type) ||
        !readByteField(in, requestedType)) {
        return;
    }
    // The spare byte is read into a local first and stored only after the read succeeds.
    if (!in.readByte(spare)) {
        return;
    }
    spareByte = spare;
    if (!in.readInt(players) || !in.readInt(opponents) || !in.readFlag(hasWaste) ||
        !in.readFlag(hasStock) || !in.readFlag(hasColumns) || !in.readFlag(hasFreeCells) ||
        !in.readFlag(hasThirteenPile) || !in.readFlag(hasDiscard) || !in.readFlag(hasGolfColumns) ||
        !in.readFlag(spareFlag) || !in.readInt(foundationCount) || !in.readInt(columnCount) ||
        !in.readInt(freeCellCount) || !in.readInt(golfColumnCount) || !in.readInt(drawCount) ||
        !in.readFlag(hasFrogPiles) || !in.readFlag(hasFrogColumns) ||
        !readByteField(in, seriesMode) || !in.readInt(middlePileCount) ||
        !in.readInt(frogColumnCount)) {
        return;
    }
    // This is the last field, so a failed read here skips nothing that follows.
    in.readDouble(middlePileDealSeconds);
}

// difficulty, type, requestedType and seriesMode travel as single bytes, and read widens them back
// into int32_t.
void CMNGameOptions::write(WFSerializer& out) const {
    out.writeByte(static_cast<uint8_t>(difficulty));
    out.writeByte(static_cast<uint8_t>(type));
    out.writeByte(static_cast<uint8_t>(requestedType));
    out.writeByte(spareByte);
    out.writeInt(players);
    out.writeInt(opponents);
    out.writeFlag(hasWaste);
    out.writeFlag(hasStock);
    out.writeFlag(hasColumns);
    out.writeFlag(hasFreeCells);
    out.writeFlag(hasThirteenPile);
    out.writeFlag(hasDiscard);
    out.writeFlag(hasGolfColumns);
    out.writeFlag(spareFlag);
    out.writeInt(foundationCount);
    out.writeInt(columnCount);
    out.writeInt(freeCellCount);
    out.writeInt(golfColumnCount);
    out.writeInt(drawCount);
    out.writeFlag(hasFrogPiles);
    out.writeFlag(hasFrogColumns);
    out.writeByte(static_cast<uint8_t>(seriesMode));
    out.writeInt(middlePileCount);
    out.writeInt(frogColumnCount);
    out.writeDouble(middlePileDealSeconds);
}

std::u16string getGameTypeName(int32_t type) {
    switch (type) {
        case eGameKlondike:
            return u"Klondike";
        case eGameFreecell:
            return u"Freecell";
        case eGameThirteen:
            return u"13 Do Daz Uzavud";
        case eGameGolf:
            return u"Golf";
        case eGameRuvodAdad:
            return u"Ruvod Adad";
        default:
            return u"Unknown";
    }
}

// The draw repeats until it is not eGameGolf, so Golf is never chosen at random.
int32_t randomGameType() {
    int32_t type = eGameGolf;
    while (type == eGameGolf) {
        type = qv::wfRand() % 5;
    }
    return type;
}

// The type is stored even when it is unknown, and in that case the function returns false after
// the layout fields have been cleared.
bool initGameOptions(int32_t requestedType, CMNGameOptions& options) {
    const int32_t type = requestedType == eGameRandom ? randomGameType() : requestedType;
    options.requestedType = requestedType;
    options.type = type;
    // The layout flags and counts are cleared first so that nothing from the previous variant's
    // layout carries over.
    options.hasWaste = false;
    options.hasStock = false;
    options.hasColumns = false;
    options.hasFreeCells = false;
    options.hasThirteenPile = false;
    options.hasDiscard = false;
    options.hasGolfColumns = false;
    options.hasFrogColumns = false;
    options.hasFrogPiles = false;
    options.foundationCount = 0;
    options.columnCount = 0;
    options.freeCellCount = 0;
    options.golfColumnCount = 0;
    options.frogColumnCount = 0;
    options.middlePileCount = 0;
    options.middlePileDealSeconds = 0.0;
    switch (type) {
        case eGameKlondike:
            options.hasWaste = options.hasStock = options.hasColumns = true;
            options.foundationCount = 4;
            options.columnCount = 7;
            options.drawCount = 3;
            return true;
        case eGameFreecell:
            options.hasColumns = options.hasFreeCells = true;
            options.foundationCount = 4;
            options.columnCount = 8;
            options.freeCellCount = 4;
            return true;
        case eGameThirteen:
            options.hasWaste = options.hasStock = options.hasColumns = true;
            options.hasThirteenPile = true;
            options.foundationCount = 4;
            options.columnCount = 4;
            options.drawCount = 3;
            return true;
        case eGameGolf:
            options.hasStock = options.hasDiscard = options.hasGolfColumns = true;
            options.golfColumnCount = 7;
            options.drawCount = 1;
            return true;
        case eGameRuvodAdad:
            options.hasStock = options.hasDiscard = true;
            options.hasFrogColumns = options.hasFrogPiles = true;
            options.frogColumnCount = 7;
            options.middlePileCount = 4;
            options.drawCount = 1;
            options.middlePileDealSeconds = 10.0;
            return true;
        default:
            return false;
    }
}

double shotClockBaseSeconds(int32_t type, int32_t, int32_t players) {
    // Free Cell and solo games start from 25 s; all other cases start from 20 s.
    return (type == eGameFreecell || players == 1) ? 25.0 : 20.0;
}

int32_t shotClockStepSeconds(int32_t type, int32_t, int32_t players) {
    return (type == eGameFreecell && players == 1) ? 20 : 10;
}

// Solo Free Cell always uses 3 steps. Otherwise easier levels and fewer players get more steps.
int32_t shotClockStepCount(int32_t type, int32_t difficulty, int32_t players) {
    if (type == eGameFreecell && players == 1) {
        return 3;
    }
    switch (difficulty) {
        case eDifficultyEasy:
            return players == 1 ? 6 : (players == 2 ? 5 : 4);
        case eDifficultyNormal:
            return players == 1 ? 5 : 4;
        default:
            return 4;
    }
}

double shotClockFirstMoveSeconds(int32_t type, int32_t difficulty, int32_t players) {
    // Example: solo Free Cell gives 25 + 20 × 3 = 85 s, and Klondike on hard with 3 players gives
    // 20 + 10 × 4 = 60 s.
    return shotClockBaseSeconds(type, difficulty, players) +
           shotClockStepSeconds(type, difficulty, players) *
               shotClockStepCount(type, difficulty, players);
}

double shotClockMinimumSeconds(int32_t type, int32_t, int32_t) {
    // Type values from eGameKlondike to eGameRuvodAdad get a 10 s floor, and any other value gets
    // 0.
    return (type >= eGameKlondike && type <= eGameRuvodAdad) ? 10.0 : 0.0;
}

int32_t shotClockDivisor(int32_t type, int32_t, int32_t players) {
    // The divisor sets how many late moves cost one penalty. For Free Cell it is 1 with 4 players,
    // 2 with 3 and 3 otherwise; for other variants it is 2 up to 3 players and 1 beyond.
    if (type == eGameFreecell) {
        return players == 4 ? 1 : (players == 3 ? 2 : 3);
    }
    return players <= 3 ? 2 : 1;
}
