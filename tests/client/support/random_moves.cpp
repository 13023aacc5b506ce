/*
 * Finds a seat's candidate moves by lifting cards off a source pile with takeCards, asking a
 * target's canAcceptStack, and putting the cards back with moveAllFrom, so each query leaves the
 * piles as it found them. targetsFor supplies the targets that legalMoves scans, and takeOffMoves
 * checks foundation top cards with isTakeOff and pileTakes. playerCanMake, isOwnRun and isTakeOff
 * classify a Pick by pile type and owner alone. dealerFeed plays the frog pile's top card onto a
 * middle pile through the table's moveTopCards and returns the message for that move.
 */
#include "support/random_moves.h"

#include <memory>

#include "client/card_stack.h"

namespace qvtest {

namespace {

// A pile the player may use now: on a model's table any; on the client's, with `free`, one no
// flight or unanswered move holds.
bool usable(const CMNPile* pile, bool free) {
    // A pile that is not a CLICardStack has no lock flags to check, so it counts as usable even
    // with `free`.
    const auto* s = dynamic_cast<const CLICardStack*>(pile);
    return !free || s == nullptr || (!s->netLocked && !s->busy);
}

bool ownPileOf(const CMNPile* pile, CMNPileType type, int32_t playerId) {
    return pile != nullptr && pile->type == type && pile->player != nullptr &&
           pile->player->id == playerId;
}

}  // namespace

std::vector<CMNPile*> targetsFor(CMNGameInstance& table, CMNPlayer* player) {
    std::vector<CMNPile*> targets;
    for (const auto* list : {&table.foundations, &table.middlePiles}) {
        for (const auto& pile : *list) {
            targets.push_back(pile.get());
        }
    }
    // The stock stays a target here; only the deck is left out.
    for (CMNPile* pile : player->allPiles()) {
        if (pile != player->deck.get()) {
            targets.push_back(pile);
        }
    }
    return targets;
}

bool pileTakes(CMNPile* target, CMNPile* source, int32_t index, bool asAccepted) {
    std::unique_ptr<CMNPile> stack = source->takeCards(index);
    if (!stack) {
        return false;
    }
    CMNGameInstance* game = target->getGame();
    // The game's flag is saved and restored around the accept check, so the check under
    // `asAccepted` does not change how later moves are judged.
    const bool before = game != nullptr && game->playingAcceptedMove;
    if (game != nullptr) {
        game->playingAcceptedMove = asAccepted;
    }
    bool flag = false;
    const bool takes = target->canAcceptStack(stack.get(), flag);
    if (game != nullptr) {
        game->playingAcceptedMove = before;
    }
    // The cards go back to the source whether the target takes them or not.
    source->moveAllFrom(*stack);
    return takes;
}

std::vector<Pick> legalMoves(CMNGameInstance& table, CMNPlayer* player, bool free) {
    const std::vector<CMNPile*> targets = targetsFor(table, player);
    std::vector<Pick> found;
    for (CMNPile* from : player->allPiles()) {
        // The stock and the deck are never sources, so no move starting from them is ever
        // returned.
        if (from == player->stock.get() || from == player->deck.get() || !usable(from, free)) {
            continue;
        }
        const int32_t n = from->getNumCards();
        // Walks down from the top card while cards are face up: in a pile of 5 whose top 2 cards
        // are face up, i takes the values 4 and 3, and the loop stops at 2.
        for (int32_t i = n - 1; i >= 0 && from->getCardAt(i)->faceUp; --i) {
            std::unique_ptr<CMNPile> stack = from->takeCards(i);
            for (CMNPile* to : targets) {
                bool flag = false;
                // A move of the whole pile (i == 0) onto an empty pile is skipped.
                if (to != from && usable(to, free) && !(i == 0 && to->isEmpty() && n > 0) &&
                    to->canAcceptStack(stack.get(), flag)) {
                    found.push_back({from, i, to});
                }
            }
            from->moveAllFrom(*stack);
            // For a wholePile source the loop stops after its first index, so only the top card
            // alone is tried.
            if (from->wholePile) {
                break;
            }
        }
    }
    return found;
}

std::vector<Pick> takeOffMoves(CMNGameInstance& table, CMNPlayer* player, bool free) {
    std::vector<Pick> found;
    for (const auto& f : table.foundations) {
        CMNPile* from = f.get();
        if (from->isEmpty() || !from->topCard()->faceUp || !usable(from, free)) {
            continue;
        }
        // Only the top card is offered from a foundation; for 8 cards that is index 7.
        const int32_t top = from->getNumCards() - 1;
        for (const auto* list : {&player->columns, &player->freeCells}) {
            for (const auto& pile : *list) {
                if (isTakeOff(from, pile.get(), player->id) && usable(pile.get(), free) &&
                    pileTakes(pile.get(), from, top)) {
                    found.push_back({from, top, pile.get()});
                }
            }
        }
    }
    return found;
}

bool playerCanMake(const Pick& move) {
    const CMNPileType from = move.source->type;
    const CMNPileType to = move.target->type;
    // A golf column's card counts as playable only when it goes to the discard.
    if (from == ePileGolfColumn) {
        return to == ePileDiscard;
    }
    const bool picked = from == ePileColumn || from == ePileFreeCell || from == ePileFrogColumn ||
                        from == ePileFoundation || from == ePileWaste || from == ePileThirteen;
    const bool laid = to == ePileFoundation || to == ePileFrogMiddle || to == ePileColumn ||
                      to == ePileFreeCell || to == ePileFrogColumn;
    return picked && laid;
}

bool isOwnRun(const CMNPile* source, const CMNPile* target, int32_t cards, int32_t playerId) {
    // A single card between two of the player's columns does not count.
    return cards >= 2 && ownPileOf(source, ePileColumn, playerId) &&
           ownPileOf(target, ePileColumn, playerId);
}

bool isTakeOff(const CMNPile* source, const CMNPile* target, int32_t playerId) {
    return source != nullptr && source->type == ePileFoundation &&
           (ownPileOf(target, ePileColumn, playerId) || ownPileOf(target, ePileFreeCell, playerId));
}

std::unique_ptr<CMNMoveMsg> dealerFeed(CMNGameInstance& table, CMNPile* middle) {
    CMNPile* frog = table.frogPile.get();
    if (frog == nullptr || frog->isEmpty() || middle == nullptr) {
        return nullptr;
    }
    auto m = std::make_unique<CMNMoveMsg>();
    m->playerId = kDealerId;
    m->sourcePileId = frog->id;
    m->targetPileId = middle->id;
    // The stack is the frog pile's top card: with 12 cards, index 11 and size 1.
    m->stackStartIndex = frog->getNumCards() - 1;
    m->stackSize = 1;
    // The card is turned face up before the move. If moveTopCards refuses, it is turned back down,
    // so a refused feed leaves the frog pile as it was.
    frog->topCard()->setFaceUp(true);
    int32_t points = 0, chain = 0;
    std::u16string text;
    if (!table.moveTopCards(nullptr, frog, middle, 1, 0.0, points, chain, text, false, true)) {
        frog->topCard()->setFaceUp(false);
        return nullptr;
    }
    return m;
}

}  // namespace qvtest
