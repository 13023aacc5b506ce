// Game instance, snapshots: the whole game written into a snapshot with its times made
// relative to now, and rebuilt from one (after checking it whole) with its clocks continuing.
#include <algorithm>

#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "model/game_instance.h"
#include "model/snapshot_check.h"

namespace {

std::unique_ptr<CMNPileRecord> pileRecordOf(const CMNPile& pile) {
    auto record = std::make_unique<CMNPileRecord>();
    pile.writeRecord(*record);
    return record;
}

// Raises highest to the largest id found in the pile itself, its base card and every card on it.
void raiseToIds(int32_t& highest, const CMNPile& pile) {
    highest = std::max(highest, pile.getId());
    if (pile.baseCard != nullptr) {
        highest = std::max(highest, pile.baseCard->getId());
    }
    for (const CMNCard* card : pile.cards) {
        highest = std::max(highest, card->getId());
    }
}

}  // namespace

void CMNGameInstance::writeSnapshot(CMNGameSnapshot& snapshot, bool) {
    const double now = gCurrentTime.load();
    // Clearing first keeps earlier contents from mixing with what is written below.
    snapshot.clear();
    snapshot.series.assign(series);
    snapshot.gameId = gameId;
    snapshot.options.assign(options);
    snapshot.gameState = gameState;
    // Only the time of the current state means anything; the other is written as 0.
    snapshot.countDownLeft = gameState == eGameStateCountDown ? countDownEnd - now : 0.0;
    // Both times are stored as seconds left rather than absolute times. The value can be negative
    // if the deadline has already passed.
    snapshot.shotClockLeft = gameState == eGameStatePlay ? shotClockDeadline - now : 0.0;
    snapshot.lateMoveCount = lateMoveCount;
    for (const auto& foundation : foundations) {
        snapshot.foundations.push_back(pileRecordOf(*foundation));
    }
    for (const auto& player : players) {
        auto record = std::make_unique<CMNPlayerRecord>();
        player->writeRecord(*record);
        snapshot.players.push_back(std::move(record));
    }
    // Variants other than Ruvod Adad get a default frog record, and their middle piles stay empty.
    snapshot.frogPile = CMNPileRecord();
    if (options.type == eGameRuvodAdad) {
        for (const auto& middle : middlePiles) {
            snapshot.middlePiles.push_back(pileRecordOf(*middle));
        }
        if (frogPile) {
            frogPile->writeRecord(snapshot.frogPile);
        }
    }
}

bool CMNGameInstance::readSnapshot(const CMNGameSnapshot& snapshot) {
    std::u16string fault;
    // The snapshot is checked before clear(), so a refused snapshot leaves the running game
    // untouched.
    if (!checkGameSnapshot(snapshot, fault)) {
        gLog.log(1, u"CMNGameInstance::readSnapshot--> snapshot refused: %ls", fault);
        return false;
    }
    clear();
    const double now = gCurrentTime.load();
    series.assign(snapshot.series);
    gameId = snapshot.gameId;
    options.assign(snapshot.options);
    gameState = snapshot.gameState;  // directly: none of setGameState's side effects
    // Restored deadlines are counted from the reader's own clock. Example: 12 s left when written
    // becomes now + 12 after reading.
    if (gameState == eGameStateCountDown) {
        countDownEnd = now + snapshot.countDownLeft;
        restoredCountDownLeft = snapshot.countDownLeft;
    } else if (gameState == eGameStatePlay) {
        shotClockDeadline = now + snapshot.shotClockLeft;
        restoredShotClockLeft = snapshot.shotClockLeft;
    }
    lateMoveCount = snapshot.lateMoveCount;

    for (const auto& record : snapshot.players) {
        std::unique_ptr<CMNPlayer> player = createPlayer();
        player->readRecord(*record);
        // Run cards are marked again after each player is read, the same step addPlayer takes
        // after a deal.
        player->markRunCards();
        appendPlayer(std::move(player));
    }
    // Renumbering after every player is appended sets seats and indices from the list order.
    renumberPlayers();
    // Foundations are restored only for these three variants. For any other type, records in the
    // snapshot are ignored.
    if (options.type == eGameKlondike || options.type == eGameFreecell ||
        options.type == eGameThirteen) {
        for (size_t i = 0; i < snapshot.foundations.size(); ++i) {
            std::unique_ptr<CMNPile> pile = createPile();
            pile->type = ePileFoundation;
            pile->readRecord(*snapshot.foundations[i]);
            // Each pile index comes from its position in the snapshot, so the indices run 0 to n−1
            // whatever the record held.
            pile->pileIndex = static_cast<uint8_t>(i);
            foundations.push_back(std::move(pile));
        }
    }
    if (options.type == eGameRuvodAdad) {
        for (size_t i = 0; i < snapshot.middlePiles.size(); ++i) {
            std::unique_ptr<CMNPile> pile = createPile();
            pile->type = ePileFrogMiddle;
            pile->readRecord(*snapshot.middlePiles[i]);
            pile->pileIndex = static_cast<uint8_t>(i);
            middlePiles.push_back(std::move(pile));
        }
        frogPile = createPile();
        frogPile->type = ePileFrog;
        frogPile->readRecord(snapshot.frogPile);
        frogPile->onChanged();
    }

    // A snapshot from another writer (the server) may carry ids above this game's counter:
    // raise it so that cards and piles made later never take a restored id.
    int32_t highest = objectCounter;
    for (const auto& player : players) {
        for (const CMNPile* pile : player->allPiles()) {
            raiseToIds(highest, *pile);
        }
    }
    for (const auto* list : {&foundations, &middlePiles}) {
        for (const auto& pile : *list) {
            raiseToIds(highest, *pile);
        }
    }
    if (frogPile) {
        raiseToIds(highest, *frogPile);
    }
    // Example: a counter of 40 with a restored card id of 57 leaves objectCounter at 57. The
    // counter is never lowered.
    objectCounter = highest;
    return true;
}
