// The headless game instance: a card pool and a minimal per-frame update.
#include "model/basic_game_instance.h"

#include "foundation/app_clock.h"

CMNBasicGameInstance::~CMNBasicGameInstance() {
    // Release piles and cards while this class's releaseCard can still take them back.
    clear();
}

void CMNBasicGameInstance::update() {
    if (gameState == eGameStatePlay && !isOnHold() && gCurrentTime.load() > shotClockDeadline) {
        endGame(eEndShotClock);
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
