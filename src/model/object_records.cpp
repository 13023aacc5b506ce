// Cards, piles and players written into their plain records and restored from them: what the
// snapshot of a whole game is made of (split by topic from card.cpp, pile.cpp and player.cpp).
// Restoring goes through the objects' virtual setters and the game's factories, so the
// client's own cards and piles follow.

#include <tuple>
#include <utility>

#include "foundation/app_clock.h"
#include "model/card.h"
#include "model/game_instance.h"
#include "model/pile.h"
#include "model/player.h"
#include "net/game_snapshot.h"

// Fills every field from the card itself; the pile id written is the one the card holds, not the
// id of the pile that asks for the record.
void CMNCard::writeRecord(CMNCardRecord& record) const {
    const CMNCard& card = *this;
    record.rank = card.rank;
    record.suit = card.suit;
    record.cardId = card.getId();
    record.pileId = card.getPileId();
    record.faceUp = card.faceUp;
    record.uncoveredScored = card.uncoveredScored;
    record.columnScored = card.columnScored;
    record.foundationScored = card.foundationScored;
}

// The recorded id replaces the fresh id that createCard gave the card. Rank, suit and the scored
// flags are assigned directly, while the id, pile id and face go through the setters.
void CMNCard::readRecord(const CMNCardRecord& record) {
    CMNCard& card = *this;
    card.setId(record.cardId);
    card.rank = record.rank;
    card.suit = record.suit;
    card.setPileId(record.pileId);
    card.setFaceUp(record.faceUp);
    card.uncoveredScored = record.uncoveredScored;
    card.columnScored = record.columnScored;
    card.foundationScored = record.foundationScored;
}

// Clears the record's card list first, so a record that is reused does not keep the cards of an
// earlier write. Each card gets its own record, bottom card first.
void CMNPile::writeRecord(CMNPileRecord& record) const {
    const CMNPile& pile = *this;
    record.pileId = pile.getId();
    record.kingsOnly = pile.kingsOnly;
    record.frogColumn = pile.frogColumn;
    record.clearCards();
    for (const CMNCard* card : pile.cards) {
        auto cardRecord = std::make_unique<CMNCardRecord>();
        card->writeRecord(*cardRecord);
        record.cards.push_back(std::move(cardRecord));
    }
    // Written as an age rather than a time. For example, gCurrentTime 130.5 and lastTouched 100.0
    // give an age of 30.5 seconds.
    record.age = gCurrentTime.load() - pile.lastTouched;
    record.ownerId = pile.getOwnerId();
    // -1 when the pile never made its base card.
    record.baseCardId = pile.baseCard != nullptr ? pile.baseCard->getId() : -1;
}

// Restored cards are appended after any the pile already holds. restorePile calls this on a pile
// that has just been made.
void CMNPile::readRecord(const CMNPileRecord& record) {
    CMNPile& pile = *this;
    pile.setId(record.pileId);
    pile.kingsOnly = record.kingsOnly;
    pile.frogColumn = record.frogColumn;
    for (const auto& cardRecord : record.cards) {
        // createCard answers none when the pile has no game, and that card is skipped. The pile
        // can then hold fewer cards than its record.
        CMNCard* card = pile.createCard();
        if (card == nullptr) {
            continue;
        }
        card->readRecord(*cardRecord);
        pile.pushCard(card);
    }
    // The recorded age is kept in restoredAge, and lastTouched restarts at the current time.
    pile.restoredAge = record.age;
    pile.lastTouched = gCurrentTime.load();
    pile.setOwnerId(record.ownerId);
    // A record without a base-card id keeps the fresh id its pile was made with.
    if (record.baseCardId != -1) {
        // getBaseCard makes the base card if it does not exist yet, and its id is then replaced by
        // the recorded one.
        if (CMNCard* base = pile.getBaseCard()) {
            base->setId(record.baseCardId);
        }
    }
}

void CMNPlayer::writeRecord(CMNPlayerRecord& record) const {
    const CMNPlayer& player = *this;
    record.name = player.name;
    record.playerId = player.id;
    record.points = player.points;
    record.progress = player.progress;
    record.state = player.state;
    record.computer = player.isComputer ? 1 : 0;
    // The four single piles are written through one table. A missing pile is written as a default
    // record, and readRecord restores a single pile only when its record's pileId is not -1.
    const std::pair<const CMNPile*, CMNPileRecord*> single[] = {
        {player.deck.get(), &record.deck},
        {player.stock.get(), &record.stock},
        {player.waste.get(), &record.waste},
        {player.thirteenPile.get(), &record.thirteenPile},
    };
    for (const auto& [pile, pileRecord] : single) {
        if (pile != nullptr) {
            pile->writeRecord(*pileRecord);
        } else {
            *pileRecord = CMNPileRecord();
        }
    }
    // Columns and free cells are written in layout order, because readRecord numbers them by their
    // place in the record.
    record.columns.clear();
    for (const auto& column : player.columns) {
        record.columns.push_back(std::make_unique<CMNPileRecord>());
        column->writeRecord(*record.columns.back());
    }
    record.freeCells.clear();
    for (const auto& cell : player.freeCells) {
        record.freeCells.push_back(std::make_unique<CMNPileRecord>());
        cell->writeRecord(*record.freeCells.back());
    }
    record.character = player.character;
    // A negative seat is written as kNoSeat and read back as -1.
    record.seat = player.seat < 0 ? CMNPlayerRecord::kNoSeat : player.seat;
    record.chainCount = player.chainCount;
    record.chainPileId = player.getChainPileId();
}

namespace {

// The pile is made by the game's factory. Its type is set before readRecord, so the restored pile
// has its type while its record is read. onChanged runs once the cards are in, and the pile's
// player is the player being restored.
std::unique_ptr<CMNPile> restorePile(CMNPlayer& player, CMNPileType type,
                                     const CMNPileRecord& record) {
    std::unique_ptr<CMNPile> pile = player.game->createPile();
    pile->type = type;
    pile->readRecord(record);
    pile->onChanged();
    pile->player = &player;
    return pile;
}

}  // namespace

void CMNPlayer::readRecord(const CMNPlayerRecord& record) {
    CMNPlayer& player = *this;
    // The old piles are cleared first, so restoring replaces the layout instead of adding to it.
    player.clearPiles();
    player.isComputer = record.computer != 0;
    player.id = record.playerId;
    player.state = record.state;
    player.name = record.name;
    player.points = record.points;
    player.progress = record.progress;
    player.character = record.character;
    player.seat = record.seat == CMNPlayerRecord::kNoSeat ? int8_t(-1) : int8_t(record.seat);
    player.chainCount = record.chainCount;
    // The chain pile itself is looked up when it is first asked for.
    player.setChainPileId(record.chainPileId);
    // Without a game no pile can be made. The scalar fields are restored and the piles stay
    // cleared.
    if (player.game == nullptr) {
        return;
    }
    const int32_t type = player.game->options.type;
    // In Golf and eGameRuvodAdad the waste slot holds a discard pile, which has its own accept
    // rule in acceptsCardOn.
    const bool discards = type == eGameGolf || type == eGameRuvodAdad;
    const std::tuple<const CMNPileRecord*, std::unique_ptr<CMNPile>*, CMNPileType> single[] = {
        {&record.deck, &player.deck, ePileDeck},
        {&record.stock, &player.stock, ePileStock},
        {&record.waste, &player.waste, discards ? ePileDiscard : ePileWaste},
        {&record.thirteenPile, &player.thirteenPile, ePileThirteen},
    };
    for (const auto& [pileRecord, slot, pileType] : single) {
        if (pileRecord->pileId != -1) {
            *slot = restorePile(player, pileType, *pileRecord);
        }
    }
    // For example, a Golf game restores its columns as ePileGolfColumn, which pileCapacityForType
    // gives 7 cards.
    const CMNPileType columnType = type == eGameRuvodAdad ? ePileFrogColumn
                                   : type == eGameGolf    ? ePileGolfColumn
                                                          : ePileColumn;
    for (size_t i = 0; i < record.columns.size(); ++i) {
        player.columns.push_back(restorePile(player, columnType, *record.columns[i]));
        player.columns.back()->pileIndex = static_cast<uint8_t>(i);
    }
    for (size_t i = 0; i < record.freeCells.size(); ++i) {
        player.freeCells.push_back(restorePile(player, ePileFreeCell, *record.freeCells[i]));
        player.freeCells.back()->pileIndex = static_cast<uint8_t>(i);
    }
}
