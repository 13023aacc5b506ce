// The headless game instance: a card pool and a minimal per-frame update.
#include "model/basic_game_instance.h"

#include "foundation/app_clock.h"

CMNBasicGameInstance::~CMNBasicGameInstance() {
    // Release piles and cards while this class's releaseCard can still take them back.
    clear();
}

void CMNBasicGameInstance::update() {
    if (gameState != eGameStatePlay || isOnHold()) {
        return;
    }
    if (gCurrentTime.load() > shotClockDeadline) {
        endGame(eEndShotClock);
        return;
    }
    feedMiddlePiles();
}

void CMNBasicGameInstance::clickStock(CMNPlayer* player) {
    CMNGameInstance::clickStock(player);
    if (player != nullptr && gameState == eGameStatePlay && player->hasGoneOut()) {
        endGame(eEndWentOut);
    }
}

void CMNBasicGameInstance::feedMiddlePiles() {
    if (options.type != eGameRuvodAdad || !frogPile) {
        return;
    }
    const double now = gCurrentTime.load();
    for (const auto& middle : middlePiles) {
        CMNCard* top = frogPile->topCard();
        if (top == nullptr) {
            return;
        }
        if (now - middle->lastTouched <= options.middlePileDealSeconds ||
            middle->getMoveLockId() != -1) {  // held by a network move
            continue;
        }
        top->setFaceUp(true);  // the dealt card lands face up
        int32_t points = 0;
        int32_t chain = 0;
        std::u16string text;
        if (!moveTopCards(nullptr, frogPile.get(), middle.get(), 1, 0.0, points, chain, text, false,
                          true)) {
            top->setFaceUp(false);
        }
    }
}

CMNCard* CMNBasicGameInstance::createCard() {
    if (!free_.empty()) {
        CMNCard* card = free_.back();
        free_.pop_back();
        return card;
    }
    allCards_.push_back(std::make_unique<CMNCard>());
    return allCards_.back().get();
}

void CMNBasicGameInstance::releaseCard(CMNCard* card) {
    if (card != nullptr) {
        card->reset();
        free_.push_back(card);
    }
}
