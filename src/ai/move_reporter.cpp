#include "ai/move_reporter.h"

#include "ai/card_byte.h"
#include "ai/move_queues.h"
#include "model/pile.h"
#include "model/player.h"

namespace {

bool isSharedPile(const CMNPile* pile) {
    return pile->type == ePileFoundation || pile->type == ePileFrogMiddle;
}

}  // namespace

void AIMoveReporter::onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t cardCount,
                                   bool) {
    if (from == nullptr || to == nullptr) {
        return;
    }
    if (player == nullptr) {
        if (isSharedPile(to)) {
            if (const CMNCard* top = to->topCard()) {
                queues_.onMakeMove(to->type, to->pileIndex, cardByte(*top));
            }
        }
        return;
    }
    // What the player's own move uncovers keeps that player's plan (see onOwnMoveNewTopCard).
    auto reportTop = [this, player](const CMNPile* pile) {
        if (const CMNCard* top = pile->topCard()) {
            queues_.onOwnMoveNewTopCard(player->index, pile->type, pile->pileIndex, cardByte(*top));
        }
    };
    queues_.onMakeMove(player->index, from->type, from->pileIndex, to->type, to->pileIndex,
                       cardCount);
    // The solver's shared pile keeps only its top card: the card below the one taken is news.
    if (isSharedPile(from) && !from->isEmpty()) {
        reportTop(from);
    }
    // A frog middle pile fed from a pile the solver's position lacks (the discard, the frog
    // pile): the move alone does not tell the solver which card arrived.
    if (to->type == ePileFrogMiddle && from->type != ePileFrogColumn) {
        reportTop(to);
    }
    // A foundation the game closed shows a face-down card where the solver put the played one.
    if (to->type == ePileFoundation && to->topCard() != nullptr && !to->topCard()->faceUp) {
        reportTop(to);
    }
}
