/*
 * Builds a pile as it stands for one rule decision: the pile's own cards plus the cards the game
 * instance reports held on top of it. It answers count, top card, run order and acceptance over
 * that combined stack, and defers to the pile itself when nothing is held.
 */
#include "model/played_pile.h"

#include "model/game_instance.h"

CMNPlayedPile::CMNPlayedPile(const CMNPile* pile, const CMNPile* moving, bool withHeld)
    : pile_(pile) {
    // Without a game, or with withHeld false, held_ stays empty and every query below falls back
    // to the pile alone.
    if (pile_ != nullptr && withHeld && pile_->game != nullptr) {
        pile_->game->addHeldCards(pile_, moving, held_);
    }
}

int32_t CMNPlayedPile::getNumCards() const {
    return pile_ != nullptr ? pile_->getNumCards() + static_cast<int32_t>(held_.size()) : 0;
}

const CMNCard* CMNPlayedPile::topCard() const {
    if (!held_.empty()) {
        return held_.back();
    }
    return pile_ != nullptr ? pile_->topCard() : nullptr;
}

bool CMNPlayedPile::isOrderedRun() const {
    if (pile_ == nullptr) {
        return true;
    }
    // With nothing held or at most one card in all, the pile's own check already covers the
    // combined stack; stock and waste are never checked card by card.
    if (held_.empty() || getNumCards() <= 1 || pile_->type == ePileStock ||
        pile_->type == ePileWaste) {
        return pile_->isOrderedRun();
    }
    if (!pile_->isOrderedRun()) {
        return false;
    }
    bool flag = false;
    // Each held card must sit legally on the one beneath it, starting from the pile's real top;
    // over an empty pile below starts null, so the first held card is not checked.
    const CMNCard* below = pile_->topCard();
    for (const CMNCard* card : held_) {
        if (below != nullptr && !pile_->acceptsCardOn(below, card, flag)) {
            return false;
        }
        below = card;
    }
    return true;
}

bool CMNPlayedPile::canAcceptCard(const CMNCard* card, bool& foundationFlag) const {
    foundationFlag = false;
    return pile_ != nullptr && pile_->acceptsCardOn(topCard(), card, foundationFlag);
}

bool CMNPlayedPile::canAcceptStack(const CMNPile* stack, bool& foundationFlag) const {
    foundationFlag = false;
    if (pile_ == nullptr) {
        return false;
    }
    // Nothing held: the pile's own answer, the client's included.
    if (held_.empty()) {
        return pile_->canAcceptStack(stack, foundationFlag);
    }
    // Held cards raise the count and change the top card, so the pile is asked with the combined
    // values instead of its own.
    return pile_->acceptsStackOn(topCard(), getNumCards(), stack, foundationFlag);
}
