// Piles: card movement, deck building and shuffling, and the accept rules of every pile type.
#include "model/pile.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/log.h"
#include "model/game_instance.h"
#include "model/player.h"
#include "platform/random.h"

namespace {

// Each pass draws once per card, so shuffling a 52-card deck takes 52,000 draws.
constexpr int32_t kShufflePasses = 1000;

bool differentColourClass(const CMNCard& a, const CMNCard& b) {
    return !a.sameColourClass(b);
}

}  // namespace

// Types not listed here, such as foundations and free cells, count as 1, so encodeCards writes
// only their top card.
int32_t pileCapacityForType(int32_t type) {
    switch (type) {
        case ePileDeck:
        case ePileStock:
        case ePileWaste:
            return 52;
        case ePileColumn:
            return 20;
        case ePileThirteen:
            return 13;
        case ePileGolfColumn:
        case ePileFrogColumn:
            return 7;
        default:
            return 1;
    }
}

// For example, rank 12, suit 3, face up gives 12*16 + 3*2 + 1 = 199.
uint8_t cardByte(const CMNCard& card) {
    return static_cast<uint8_t>(static_cast<uint32_t>(card.rank) * 16u +
                                static_cast<uint32_t>(card.suit) * 2u + (card.faceUp ? 1u : 0u));
}

CMNPile::~CMNPile() {
    if (game == nullptr) {
        return;  // never linked: no card was made through a game
    }
    if (baseCard != nullptr) {
        game->releaseCard(baseCard);
        baseCard = nullptr;
    }
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        game->releaseCard(*it);
    }
    // The list is emptied after the release, so no released card pointer stays in it.
    cards.clear();
}

// A null card is ignored. The old top, or the base card of an empty pile, has its cache
// invalidated because it stops being the top.
void CMNPile::pushCard(CMNCard* card) {
    if (card == nullptr) {
        return;
    }
    if (CMNCard* top = cards.empty() ? baseCard : cards.back()) {
        top->invalidateCache();
    }
    card->invalidateCache();
    card->holder = this;
    cards.push_back(card);
}

// After the pop, the new top, or the base card when the pile is now empty, is invalidated because
// it has become the top. The popped card no longer has a holder.
CMNCard* CMNPile::popCard(bool) {
    if (cards.empty()) {
        return nullptr;
    }
    CMNCard* card = cards.back();
    cards.pop_back();
    card->invalidateCache();
    card->holder = nullptr;
    if (CMNCard* top = cards.empty() ? baseCard : cards.back()) {
        top->invalidateCache();
    }
    return card;
}

// Start 0 marks the stack as the whole pile, which leavesEmptySpace and the frog-column rule read.
// For example, a pile of 5 with start 2 gives a stack of cards 2, 3 and 4, bottom first, and keeps
// cards 0 and 1. Cards go through the stack's pushCard, so their holder becomes the stack, while
// this pile's list is only resized.
std::unique_ptr<CMNPile> CMNPile::takeCards(int32_t start) {
    if (start < 0 || start >= getNumCards()) {
        return nullptr;
    }
    std::unique_ptr<CMNPile> stack = createEmptyCopy(0);
    if (!stack) {
        return nullptr;
    }
    stack->wholePile = start == 0;
    for (size_t i = static_cast<size_t>(start); i < cards.size(); ++i) {
        stack->pushCard(cards[i]);
    }
    cards.resize(static_cast<size_t>(start));
    if (CMNCard* top = cards.empty() ? baseCard : cards.back()) {
        top->invalidateCache();
    }
    return stack;
}

CMNCard* CMNPile::getCardAt(int32_t index) const {
    if (index < 0 || index >= getNumCards()) {
        return nullptr;
    }
    return cards[static_cast<size_t>(index)];
}

// Answers none without a game or when the game's factory fails. The card takes this pile's id as
// its pile id and a fresh id from nextObjectId.
CMNCard* CMNPile::createCard() {
    if (game == nullptr) {
        return nullptr;
    }
    CMNCard* card = game->createCard();
    if (card == nullptr) {
        return nullptr;
    }
    card->holder = this;
    card->setPileId(id);
    card->setFaceUp(false);
    card->setId(game->nextObjectId());
    card->setGame(game);
    return card;
}

// The copy makes its base card at once, and its player stays none.
std::unique_ptr<CMNPile> CMNPile::createEmptyCopy(int32_t) {
    if (game == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CMNPile> copy = game->createPile();
    if (!copy) {
        return nullptr;
    }
    copy->setGame(game);
    copy->type = type;
    copy->getBaseCard();
    copy->sourcePile = this;
    return copy;
}

// With no game, createCard answers none and the base card stays none, so it is tried again on the
// next call. A base card has rank kRankBase and suit 4.
CMNCard* CMNPile::getBaseCard() {
    if (baseCard == nullptr) {
        baseCard = createCard();
        if (baseCard != nullptr) {
            baseCard->rank = kRankBase;
            baseCard->suit = 4;
            baseCard->setGame(game);
            baseCard->setId(game->nextObjectId());
        }
    }
    return baseCard;
}

bool CMNPile::leavesEmptySpace() const {
    // A stack taken whole from a column or free cell leaves that pile empty; the free-space
    // count must not count the space the stack itself needs.
    return wholePile && sourcePile != nullptr &&
           (sourcePile->type == ePileColumn || sourcePile->type == ePileFreeCell);
}

void CMNPile::setTopCardFaceUp(bool up) {
    if (!cards.empty()) {
        cards.back()->setFaceUp(up);
    }
}

void CMNPile::setAllFaceUp(bool up) {
    for (CMNCard* c : cards) {
        c->setFaceUp(up);
    }
}

void CMNPile::flipAll() {
    for (CMNCard* c : cards) {
        c->setFaceUp(!c->faceUp);
    }
}

// With flip, each card's face is turned as well as its place.
void CMNPile::reverse(bool flip) {
    std::reverse(cards.begin(), cards.end());
    if (flip) {
        flipAll();
    }
}

// Cards keep their order and land on top of this pile. other keeps its base card.
void CMNPile::moveAllFrom(CMNPile& other) {
    if (&other == this) {
        return;
    }
    for (CMNCard* c : other.cards) {
        pushCard(c);
    }
    other.cards.clear();
}

// Finds the first match counting from the bottom, or none.
CMNCard* CMNPile::findCard(int32_t rank, int32_t suit) const {
    for (CMNCard* c : cards) {
        if (c->rank == rank && c->suit == suit) {
            return c;
        }
    }
    return nullptr;
}

void CMNPile::setOwner(CMNPlayer* p) {
    owner = p;
    // The owner id follows the player, or -1 without one.
    ownerId = p != nullptr ? p->id : -1;
}

// A restored pile knows only the owner id. The player is looked up through the game on the first
// call and cached; while the game cannot find the id, the answer stays none.
CMNPlayer* CMNPile::getOwner() {
    if (owner == nullptr && ownerId != -1 && game != nullptr) {
        owner = game->getPlayerById(ownerId);
    }
    return owner;
}

void CMNPile::forgetPlayer(const CMNPlayer* gone) {
    if (owner == gone) {
        owner = nullptr;
    }
    for (CMNCard* c : cards) {
        if (c->lastPlayer == gone) {
            c->lastPlayer = nullptr;
        }
    }
}

void CMNPile::setCardsOwnerId(int32_t newOwnerId) {
    for (CMNCard* c : cards) {
        c->ownerId = newOwnerId;
    }
}

// Does nothing on a pile that already holds cards. Each deck adds suits in the order 2, 1, 3, 4,
// each from ace to king, and then two jokers if asked: 52 or 54 cards per deck, so two decks with
// jokers make 108. This order is what shuffle permutes, so a seeded deal depends on it too.
void CMNPile::buildDeck(int32_t decks, bool jokers) {
    if (!cards.empty()) {
        return;
    }
    type = ePileDeck;
    static constexpr int32_t kSuitOrder[] = {2, 1, 3, 4};
    auto add = [this](int32_t suit, int32_t rank) {
        CMNCard* card = createCard();
        if (card == nullptr) {
            return;
        }
        card->suit = suit;
        card->rank = rank;
        // Called after suit and rank are both set.
        card->onValueChanged();
        pushCard(card);
    };
    for (int32_t d = 0; d < decks; ++d) {
        for (int32_t suit : kSuitOrder) {
            for (int32_t rank = kRankAce; rank <= kRankKing; ++rank) {
                add(suit, rank);
            }
        }
        if (jokers) {
            add(kSuitJoker, kRankJoker);
            add(kSuitJoker, kRankJoker);
        }
    }
}

void CMNPile::shuffle() {
    // Single precision on purpose: every seeded deal depends on this exact index formula. Every
    // pass draws once per card, even for a single card, since the number of draws decides every
    // later deal.
    const int32_t n = getNumCards();
    const float scale = 1.0f / static_cast<float>(qv::kWfRandMax);
    const float span = static_cast<float>(n - 1);
    for (int32_t pass = 0; pass < kShufflePasses; ++pass) {
        for (int32_t i = 0; i < n; ++i) {
            const float r = static_cast<float>(qv::wfRand());
            // For example, with n = 52 the span is 51, and a draw of half of kWfRandMax gives
            // 25.5, so j = 25. The clamp keeps j inside 0..n-1 against float rounding.
            int32_t j = static_cast<int32_t>(r * scale * span);
            j = std::clamp(j, 0, n - 1);
            std::swap(cards[static_cast<size_t>(i)], cards[static_cast<size_t>(j)]);
        }
    }
}

// Column rule: the card must be face up. An empty column takes a king, kAnyKing, or any card when
// kingsOnly is off. On a face-up card, the card must be of the other colour class unless either
// card is wild, nothing goes on an ace, a wild card fits any rank, and otherwise the card must be
// one rank lower (a 7 on an 8).
bool CMNPile::acceptsCardOn(const CMNCard* below, const CMNCard* card, bool& foundationFlag) const {
    if (card == nullptr) {
        return false;
    }
    switch (type) {
        case ePileColumn:
            if (!card->faceUp) {
                return false;
            }
            if (below == nullptr) {
                return card->rank == kRankKing || card->rank == kRankAnyKing || !kingsOnly;
            }
            if (!below->faceUp) {
                return false;
            }
            if (!differentColourClass(*below, *card) && below->suit != kSuitWild &&
                card->suit != kSuitWild) {
                return false;
            }
            if (below->rank == kRankAce) {
                return false;
            }
            if (card->suit == kSuitWild) {
                return true;
            }
            return card->rank == below->rank - 1;
        // Foundation rule: an empty foundation takes only an ace, and the flag is set for it.
        // After that the card must be the same colour class and one rank higher, and nothing goes
        // on a king. The same suit is accepted; the other suit of the class is refused with the
        // flag set. For example, a 5 on a 4 of its own suit is accepted with the flag clear.
        case ePileFoundation:
            if (!card->faceUp) {
                return false;
            }
            if (below == nullptr) {
                foundationFlag = card->rank == kRankAce;
                return foundationFlag;
            }
            if (below->rank == kRankKing || !below->faceUp || card->rank != below->rank + 1 ||
                differentColourClass(*below, *card)) {
                foundationFlag = false;
                return false;
            }
            if (card->suit == below->suit) {
                foundationFlag = false;
                return true;
            }
            // Right colour and rank but the other suit of the class: close, flagged.
            foundationFlag = true;
            return false;
        case ePileFreeCell:
            // A free cell takes a card only when empty.
            return below == nullptr;
        // Discard rule: the card goes one rank up or down on a face-up card and there is no wrap.
        // An ace takes a 2 or a wild card, and a king takes only a queen. For example, a 9 or a
        // jack goes on a 10.
        case ePileDiscard:
        case ePileFrogMiddle:
            if (below == nullptr || !card->faceUp || !below->faceUp) {
                return false;
            }
            if (below->rank == kRankAce) {
                return card->rank == 2 || card->suit == kSuitWild;
            }
            if (below->rank == kRankKing) {
                return card->rank == kRankQueen;
            }
            return std::abs(card->rank - below->rank) == 1;
        case ePileFrogColumn:
            // A frog column takes any single card; acceptsStackOn limits what stacks reach it.
            return true;
        default:
            return false;
    }
}

bool CMNPile::canAcceptCard(const CMNCard* card, bool& foundationFlag) const {
    // The flag is cleared first, since the column, free-cell and frog rules never set it.
    foundationFlag = false;
    return acceptsCardOn(topCard(), card, foundationFlag);
}

// Every card must be acceptable on the card below it by this pile type's card rule, and the flag
// is discarded. Piles of up to one card, and stock and waste piles, always count as ordered. A
// free-cell type stack of two or more cards never does.
bool CMNPile::isOrderedRun() const {
    if (cards.size() <= 1 || type == ePileStock || type == ePileWaste) {
        return true;
    }
    bool flag = false;
    for (size_t i = 1; i < cards.size(); ++i) {
        if (!acceptsCardOn(cards[i - 1], cards[i], flag)) {
            return false;
        }
    }
    return true;
}

bool CMNPile::canAcceptStack(const CMNPile* stack, bool& foundationFlag) const {
    return acceptsStackOn(topCard(), getNumCards(), stack, foundationFlag);
}

// A count of zero or less treats the pile as empty whatever top says. In FreeCell, a stack larger
// than the player's free spaces is refused unless the game is playing an accepted move. An empty
// stack passes isOrderedRun and is refused only after that check.
bool CMNPile::acceptsStackOn(const CMNCard* top, int32_t count, const CMNPile* stack,
                             bool& foundationFlag) const {
    foundationFlag = false;
    if (count <= 0) {
        top = nullptr;
    }
    if (stack == nullptr || !stack->isOrderedRun()) {
        return false;
    }
    if (game != nullptr && game->options.type == eGameFreecell && player != nullptr &&
        !game->playingAcceptedMove && stack->getNumCards() > player->countFreeSpaces(this, stack)) {
        return false;
    }
    if (stack->isEmpty()) {
        return false;
    }
    const bool single = stack->getNumCards() == 1;
    switch (type) {
        // Stock and waste take stacks only from each other, whatever the cards.
        case ePileStock:
            return stack->type == ePileWaste;
        case ePileWaste:
            return stack->type == ePileStock;
        // A single card is judged by the card rule, whatever pile it came from. A longer stack
        // must come from a column, and its bottom card is judged against this pile's top.
        case ePileColumn:
            if (single) {
                return acceptsCardOn(top, stack->bottomCard(), foundationFlag);
            }
            return stack->type == ePileColumn &&
                   acceptsCardOn(top, stack->bottomCard(), foundationFlag);
        case ePileFoundation:
        case ePileFreeCell:
            return single && acceptsCardOn(top, stack->bottomCard(), foundationFlag);
        case ePileDiscard:
            return single && (stack->type == ePileStock ||
                              acceptsCardOn(top, stack->bottomCard(), foundationFlag));
        case ePileFrogMiddle:
            return single && (stack->type == ePileFrog ||
                              acceptsCardOn(top, stack->bottomCard(), foundationFlag));
        case ePileFrogColumn:
            // Only an empty frog column accepts, and only a frog column taken whole.
            return count <= 0 && stack->type == ePileFrogColumn && stack->wholePile;
        default:
            return false;
    }
}

// Multi-card types write their cards bottom first, cut to the room in out, and a cut is logged.
// For example, a pile of 25 cards with room for 20 writes its bottom 20. Single-card types write
// only the top card, or nothing when empty or when out has no room.
int32_t CMNPile::encodeCards(std::span<uint8_t> out) const {
    const int32_t room = static_cast<int32_t>(out.size());
    if (pileCapacityForType(type) > 1) {
        const int32_t n = std::min(getNumCards(), room);
        if (n < getNumCards()) {
            gLog.log(1, u"CMNPile::encodeCards--> pile %d holds %d cards, room for %d", id,
                     getNumCards(), room);
        }
        for (int32_t i = 0; i < n; ++i) {
            out[static_cast<size_t>(i)] = cardByte(*cards[static_cast<size_t>(i)]);
        }
        return n;
    }
    if (cards.empty() || room < 1) {
        return 0;
    }
    out[0] = cardByte(*cards.back());
    return 1;
}
