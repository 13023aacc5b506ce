// Game instance, moves: stock clicks, validation and application of moves, the per-variant
// scoring with the chain bonus and the pot, and the settling of piles after a move.
#include "model/game_instance.h"

#include "foundation/app_clock.h"
#include "model/played_pile.h"
#include "model/score_math.h"
#include "platform/format.h"

namespace {

// Klondike: a move between two columns.
constexpr int32_t kKlondikeColumnPoints = 20;
constexpr int32_t kPlacementPoints = 50;  // waste to column, first placement, first uncover
constexpr int32_t kFoundationPoints = 500;
constexpr int32_t kFromFoundationPoints = -700;
constexpr int32_t kThirteenCardPoints = 300;  // per card already gone from the thirteen pile
constexpr int32_t kKingPoints = 2000;         // a single king onto a discard or middle pile
constexpr int32_t kDiscardPoints = 500;
constexpr int32_t kChainStepPoints = 200;
// settlePiles closes a foundation once it holds this many cards.
constexpr int32_t kFoundationCloseCards = 13;

// A null pile is never of any type, so callers may pass piles that are absent.
bool isType(const CMNPile* pile, CMNPileType type) {
    return pile != nullptr && pile->type == type;
}

// Piles shared by all players. A scored move onto one feeds the pot, and the stack's top card
// there records its player.
bool sharedTarget(const CMNPile* pile) {
    return isType(pile, ePileFoundation) || isType(pile, ePileFrogMiddle);
}

// Chain bonus: base + 200 x k - 1, and the " (xk)" text.
int32_t chainPoints(int32_t base, int32_t k, std::u16string& text) {
    // Below a chain of 1 the base is returned and text is left untouched. For example, base 500
    // with k 2 gives 500 + 400 - 1 = 899 and the text " (x2)".
    if (k < 1) {
        return base;
    }
    text = qv::formatWide(u" (x%d)", k);
    return addClamped(base, int64_t{kChainStepPoints} * k - 1);
}

}  // namespace

void CMNGameInstance::clickStock(CMNPlayer* player) {
    dealFromStock(player, false);
}

int32_t CMNGameInstance::countChain(CMNPlayer& mover, const CMNPile& from, const CMNPile& to,
                                    bool toOwnedByMover) const {
    // Golf: every move from a golf column extends the counter, and any other move resets it. Golf
    // has no factor.
    if (options.type == eGameGolf) {
        mover.chainCount = from.type == ePileGolfColumn ? addClamped(mover.chainCount, 1) : 0;
        return 0;
    }
    // In Ruvod Adad only moves onto a middle pile touch the counter.
    if (options.type != eGameRuvodAdad || to.type != ePileFrogMiddle) {
        return 0;
    }
    // The chain grows only when a frog-column card goes onto the middle pile the mover last played
    // to and still owned. Any other middle-pile move breaks it. Factor: count 0 gives 1, count 2
    // gives 2 on normal and 3 on hard.
    if (from.type == ePileFrogColumn && to.id == mover.getChainPileId() && toOwnedByMover) {
        mover.chainCount = addClamped(mover.chainCount, 1);
    } else if (mover.chainCount > 0) {
        mover.chainCount = 0;
    }
    const int32_t cap = options.difficulty == eDifficultyHard ? 3 : 2;
    return std::min(addClamped(mover.chainCount, 1), cap);
}

CMNGameInstance::StockClick CMNGameInstance::stockClickOf(const CMNPlayer& player) const {
    CMNPile* stock = player.stock.get();
    CMNPile* waste = player.waste.get();
    // A player missing its stock or waste has no click.
    if (stock == nullptr || waste == nullptr) {
        return {};
    }
    // Golf deals one card per click and never turns the discard back.
    if (options.type == eGameGolf) {
        return stock->isEmpty() ? StockClick{} : StockClick{stock, waste, 1};
    }
    // Other variants deal up to drawCount cards, e.g. drawCount 3 with 2 cards left deals 2. With
    // the stock empty, the click turns the whole waste back onto the stock.
    const int32_t n = std::min(options.drawCount, stock->getNumCards());
    if (n > 0) {
        return {stock, waste, n};
    }
    return waste->isEmpty() ? StockClick{} : StockClick{waste, stock, waste->getNumCards()};
}

CMNGameInstance::StockClick CMNGameInstance::stockClickDealt(const CMNPlayer& player) const {
    const StockClick click = stockClickOf(player);
    if (click.count < 1) {
        return {};
    }
    // The click's cards judged as the stack its move takes, left where they lie: a pile of no
    // game neither holds its cards nor releases them.
    CMNPile stack;
    // wholePile is true when the click takes every card of its source, as a waste recycle does.
    stack.type = click.from->type;
    stack.sourcePile = click.from;
    stack.wholePile = click.count == click.from->getNumCards();
    stack.cards.assign(click.from->cards.end() - click.count, click.from->cards.end());
    bool foundationFlag = false;
    const bool taken = click.to->canAcceptStack(&stack, foundationFlag);
    stack.cards.clear();
    // A refused click gives the empty StockClick, count 0.
    return taken ? click : StockClick{};
}

void CMNGameInstance::dealFromStock(CMNPlayer* player, bool immediate) {
    if (player == nullptr) {
        return;
    }
    // stockClickOf is used here, not stockClickDealt: makeMove judges the move, and a refused move
    // puts the cards back on the source.
    const StockClick click = stockClickOf(*player);
    if (click.count < 1) {
        return;
    }
    int32_t points = 0;
    int32_t chain = 0;
    std::u16string text;
    // The listener reads this flag as "this move is a stock click". It is cleared right after,
    // because the move is applied within the call.
    stockClickRunning_ = true;
    moveTopCards(player, click.from, click.to, click.count, -1.0, points, chain, text, true,
                 immediate);
    stockClickRunning_ = false;
}

bool CMNGameInstance::moveTopCards(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count,
                                   double duration, int32_t& points, int32_t& chain,
                                   std::u16string& text, bool reverse, bool) {
    // points is reset before any check, so a refused call reports 0.
    points = 0;
    // Counts and piles may come from the network: refuse what does not exist before taking.
    if (from == nullptr || to == nullptr || from == to || count < 1 ||
        count > from->getNumCards()) {
        return false;
    }
    // takeCards is given the index of the first card taken, e.g. 10 cards and count 3 take from
    // index 7 upward.
    std::unique_ptr<CMNPile> stack = from->takeCards(from->getNumCards() - count);
    if (!stack) {
        return false;
    }
    const bool ok =
        moveStack(player, from, to, stack.get(), duration, points, chain, text, reverse, true);
    // makeMove has moved the stack's cards onto `to` or back onto `from`, so only the empty holder
    // is deleted.
    deletePile(std::move(stack));
    return ok;
}

bool CMNGameInstance::moveStack(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack,
                                double duration, int32_t& points, int32_t& chain,
                                std::u16string& text, bool reverse, bool flagA) {
    // The count is read before makeMove empties the stack.
    const int32_t count = stack != nullptr ? stack->getNumCards() : 0;
    if (!makeMove(player, from, to, stack, duration, points, chain, text, reverse, flagA, false)) {
        return false;
    }
    // Settling and reporting happen only for a move that was applied.
    settlePiles(from, to);
    reportMove(player, from, to, count);
    return true;
}

bool CMNGameInstance::playMove(CMNPlayer* player, CMNPile* from, CMNPile* to,
                               std::unique_ptr<CMNPile> stack, bool reverse) {
    int32_t points = 0;
    int32_t chain = 0;
    std::u16string text;
    const bool ok =
        moveStack(player, from, to, stack.get(), 1.0, points, chain, text, reverse, true);
    deletePile(std::move(stack));
    // Only the moving player's going out ends the game, and only after its move has been applied
    // and reported.
    if (ok && player != nullptr && player->hasGoneOut()) {
        endGame(eEndWentOut);
    }
    return ok;
}

bool CMNGameInstance::makeMove(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack,
                               double, int32_t& points, int32_t& chain, std::u16string& text,
                               bool reverse, bool, bool) {
    points = 0;
    // Without a source or a stack there is nowhere to put cards back, so the call fails and
    // touches nothing.
    if (from == nullptr || stack == nullptr) {
        return false;
    }
    bool foundationFlag = false;
    // A move outside play, or onto a pile that refuses the stack, is undone by putting every stack
    // card back on `from`.
    if (to == nullptr || gameState != eGameStatePlay ||
        !to->canAcceptStack(stack, foundationFlag)) {
        from->moveAllFrom(*stack);
        return false;
    }

    // The chain is kept by the player whose layout holds the source: the moving player.
    if (CMNPlayer* mover = from->player) {
        // The ownership of `to` is read here, before setOwner below gives it to the player.
        const int32_t factor = countChain(*mover, *from, *to, to->getOwner() == mover);
        // Only a positive factor is written to chain and added to the mover's progress. Otherwise
        // chain keeps the caller's value.
        if (factor > 0) {
            chain = factor;
            mover->setProgress(addClamped(mover->progress, chain));
        }
    }

    const double now = gCurrentTime.load();
    // The target now belongs to the player. Both piles are stamped, and havePilesSettled later
    // compares these stamps with settleInterval.
    to->setOwner(player);
    from->lastTouched = now;
    to->lastTouched = now;

    if (player != nullptr) {
        // The chain pile is set after countChain has compared this target with the previous one,
        // so the next move is compared with this target.
        player->setChainPile(to);
        points = moveScore(from, to, stack, player, text);
    }

    bool newlyScored = false;
    // Foundation counts change only when the move scored, so an unscored move onto or off a
    // foundation leaves foundationCards as it was.
    if (points != 0 && player != nullptr) {
        player->points = addClamped(player->points, points);
        if (to->type == ePileFoundation) {
            ++player->foundationCards;
        }
        if (from->type == ePileFoundation) {
            --player->foundationCards;
        }
        // A positive score restarts the shot clock through newlyScored. Onto a shared pile this
        // happens only the first time that bottom card scores there; onto a column it happens
        // always, and the card is marked; onto any other pile it happens always.
        if (points > 0) {
            CMNCard* bottom = stack->bottomCard();
            if (sharedTarget(to)) {
                if (bottom != nullptr && !bottom->foundationScored) {
                    bottom->foundationScored = true;
                    newlyScored = true;
                }
            } else if (to->type == ePileColumn) {
                if (bottom != nullptr) {
                    bottom->columnScored = true;
                }
                newlyScored = true;
            } else {
                newlyScored = true;
            }
        }
        // The card left exposed on `from`, or its base card when `from` is empty, is marked, and
        // Freecell's scoring checks this mark before paying for uncovering again.
        CMNCard* uncovered = from->isEmpty() ? from->getBaseCard() : from->topCard();
        if (uncovered != nullptr) {
            uncovered->uncoveredScored = true;
        }
        // Each scored move onto a shared pile adds 100 to the pot.
        if (sharedTarget(to)) {
            pot = addClamped(pot, kPotPerPlay);
        }
    }

    // On a shared pile the stack's top card records who played it and when, whether or not the
    // move scored.
    if (sharedTarget(to)) {
        if (CMNCard* top = stack->topCard()) {
            top->lastPlayer = player;
            top->stampTouchTime();
        }
    }
    if (reverse) {
        stack->reverse(true);
    }
    // -2 is the owner id given to cards moved with no player.
    stack->setCardsOwnerId(player != nullptr ? player->id : -2);
    to->moveAllFrom(*stack);
    if (newlyScored) {
        updateShotClock();
    }
    return true;
}

void CMNGameInstance::closeFoundation(CMNPile* pile, bool) {
    if (pile != nullptr) {
        pile->reverse(true);
    }
}

void CMNGameInstance::turnUpTopCard(CMNPile* pile) {
    if (pile != nullptr) {
        pile->setTopCardFaceUp(true);
    }
}

void CMNGameInstance::settlePiles(CMNPile* from, CMNPile* to) {
    // For example, the thirteenth card laid on a foundation closes it.
    if (isType(to, ePileFoundation) && to->getNumCards() >= kFoundationCloseCards) {
        closeFoundation(to, true);
    }
    // Only a pile of type ePileColumn gets its new top card turned face up.
    if (isType(from, ePileColumn)) {
        turnUpTopCard(from);
    }
}

void CMNGameInstance::reportMove(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t count) {
    if (moveListener != nullptr) {
        moveListener->onMoveApplied(player, from, to, count, stockClickRunning_);
    }
}

int32_t CMNGameInstance::moveScore(const CMNPile* from, const CMNPile* to, const CMNPile* stack,
                                   CMNPlayer* player, std::u16string& text) const {
    // These checks let every case below read bottom without a null test.
    if (from == nullptr || to == nullptr || stack == nullptr || stack->isEmpty()) {
        return 0;
    }
    const CMNCard* bottom = stack->bottomCard();
    const bool samePile = from->id == to->id;
    switch (options.type) {
        case eGameKlondike: {
            // Klondike: a wild card or a move within one pile scores nothing.
            if (samePile || bottom->suit == kSuitWild) {
                return 0;
            }
            if (from->type == ePileColumn && to->type == ePileColumn) {
                // from being empty means the whole column moved. If the target was empty too, the
                // column only changed places and scores nothing.
                if (from->isEmpty() && to->isEmpty()) {
                    return 0;
                }
                const CMNCard* uncovered = from->topCard();
                const CMNCard* targetTop = to->topCard();
                if (uncovered != nullptr && uncovered->faceUp && targetTop != nullptr &&
                    targetTop->rank == uncovered->rank && targetTop->sameColourClass(*uncovered)) {
                    return 0;  // the same move back and forth would earn points for nothing
                }
                return kKlondikeColumnPoints;
            }
            // Onto a column a card from a foundation costs 700, and any other card earns 50.
            if (to->type == ePileColumn) {
                return from->type == ePileFoundation ? kFromFoundationPoints : kPlacementPoints;
            }
            if (to->type == ePileFoundation && from->type != ePileFoundation) {
                return kFoundationPoints;
            }
            return 0;
        }
        case eGameFreecell: {
            // Freecell: taking a card off a foundation costs 700, and moving between foundations
            // scores nothing.
            if (from->type == ePileFoundation) {
                return to->type == ePileFoundation ? 0 : kFromFoundationPoints;
            }
            int32_t sum = 0;
            if (to->type == ePileFoundation) {
                sum += kFoundationPoints;
            }
            // Each bonus is paid once per card: makeMove sets uncoveredScored and columnScored
            // after a scoring move. For example, a column card onto a foundation that exposes an
            // unmarked card gives 500 + 50 = 550.
            if (from->type == ePileColumn && !from->isEmpty() &&
                !from->topCard()->uncoveredScored) {
                sum += kPlacementPoints;
            }
            if (to->type == ePileColumn && !to->isEmpty() && !bottom->columnScored) {
                sum += kPlacementPoints;
            }
            return sum;
        }
        case eGameThirteen: {
            // The cards left on the pile once this stack has left it, a card held off it for
            // a while counted as still there.
            const int32_t b =
                from->type == ePileThirteen
                    ? (14 - CMNPlayedPile(from, stack).getNumCards()) * kThirteenCardPoints
                    : 0;
            // b is computed first but dropped for a same-pile move or a wild card.
            if (samePile || bottom->suit == kSuitWild) {
                return 0;
            }
            // The remaining cases follow Klondike, each plus b. Column to column pays 50 only onto
            // a non-empty column whose moved bottom card has not scored there.
            if (from->type == ePileColumn && to->type == ePileColumn) {
                return !to->isEmpty() && !bottom->columnScored ? b + kPlacementPoints : b;
            }
            if (to->type == ePileColumn) {
                return from->type == ePileFoundation ? b + kFromFoundationPoints
                                                     : b + kPlacementPoints;
            }
            if (to->type == ePileFoundation && from->type != ePileFoundation) {
                return b + kFoundationPoints;
            }
            return b;
        }
        case eGameGolf: {
            // Golf scores only moves onto the discard. chainCount already counts this move, since
            // makeMove runs countChain before scoring, e.g. a second column card in a row pays 500
            // + 200 x 1 - 1 = 699.
            if (to->type != ePileDiscard) {
                return 0;
            }
            int32_t base = 0;
            if (stack->getNumCards() == 1 && bottom->rank == kRankKing) {
                base = kKingPoints;
            } else if (from->type == ePileStock || from->type == ePileGolfColumn) {
                base = kDiscardPoints;
            }
            return chainPoints(base, player != nullptr ? player->chainCount : 0, text);
        }
        case eGameRuvodAdad: {
            // Ruvod Adad scores the same way onto a middle pile. The bonus reads the player's
            // chain count, not the factor countChain returned.
            if (to->type != ePileFrogMiddle) {
                return 0;
            }
            int32_t base = 0;
            if (stack->getNumCards() == 1 && bottom->rank == kRankKing) {
                base = kKingPoints;
            } else if (from->type == ePileFrogColumn) {
                base = kDiscardPoints;
            }
            return chainPoints(base, player != nullptr ? player->chainCount : 0, text);
        }
        default:
            return 0;
    }
}

bool CMNGameInstance::anyMovePossible() const {
    // The piles as the game has them: a card held off its pile for a while can still be played.
    bool flag = false;
    // Golf looks only at the first player: any card left in the stock is a move, and otherwise a
    // column's top card the discard accepts is one.
    if (options.type == eGameGolf) {
        const CMNPlayer* first = getPlayer(0);
        if (first == nullptr) {
            return false;
        }
        if (!CMNPlayedPile(first->stock.get()).isEmpty()) {
            return true;
        }
        if (!first->waste) {
            return false;
        }
        const CMNPlayedPile discard(first->waste.get());
        for (const auto& c : first->columns) {
            if (const CMNCard* top = CMNPlayedPile(c.get()).topCard();
                top != nullptr && discard.canAcceptCard(top, flag)) {
                return true;
            }
        }
        return false;
    }
    if (options.type == eGameRuvodAdad) {
        // Ruvod Adad: any card on the frog pile counts as a move, and otherwise any player's
        // column top that some middle pile accepts counts.
        if (!CMNPlayedPile(frogPile.get()).isEmpty()) {
            return true;
        }
        std::vector<const CMNCard*> tops;
        for (const auto& p : players) {
            for (const auto& c : p->columns) {
                if (const CMNCard* top = CMNPlayedPile(c.get()).topCard()) {
                    tops.push_back(top);
                }
            }
        }
        for (const auto& middle : middlePiles) {
            const CMNPlayedPile m(middle.get());
            for (const CMNCard* top : tops) {
                if (m.canAcceptCard(top, flag)) {
                    return true;
                }
            }
        }
        return false;
    }
    // Every other variant is always reported as having a move.
    return true;
}

CMNPile* CMNGameInstance::findAcceptingPile(const CMNPile* stack, CMNPile* pile) const {
    if (stack == nullptr || pile == nullptr) {
        return nullptr;
    }
    // A computer's plan sees each pile as the game has it: a card held off it lies there.
    bool flag = false;
    // The given pile is returned if it accepts the stack. Otherwise the first other foundation or
    // middle pile of its group that accepts it is returned. Other pile types have no alternatives.
    if (CMNPlayedPile(pile).canAcceptStack(stack, flag)) {
        return pile;
    }
    const std::vector<std::unique_ptr<CMNPile>>* group = nullptr;
    if (pile->type == ePileFoundation) {
        group = &foundations;
    } else if (pile->type == ePileFrogMiddle) {
        group = &middlePiles;
    }
    if (group != nullptr) {
        for (const auto& other : *group) {
            if (other.get() != pile && CMNPlayedPile(other.get()).canAcceptStack(stack, flag)) {
                return other.get();
            }
        }
    }
    return nullptr;
}
