// Client game, card flights: building a flight from a move request with its path by the
// flight rules, advancing the flights each frame, landing them (the move applied to the model,
// the solver told), reversing refused ones, and landing, returning or dropping them all at
// once. Window thread.
#include <algorithm>
#include <cmath>

#include "client/animated_move.h"
#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "foundation/log.h"
#include "foundation/trace.h"
#include "model/move_listener.h"
#include "platform/format.h"
#include "resources/resource_manager.h"

namespace {

constexpr double kStaggerSeconds = 0.01;
constexpr double kWasteSlideShare = 0.9;
constexpr int32_t kLeaveFoundationSound = 17;
// Cascades that keep starting follow-ups while the waiting lists drain end here.
constexpr int kMaxQueueRounds = 1000;
constexpr char16_t kSolverSample[] =
    u"CLIGameInstance::pushAnimatedMove--> gAISolverManager.onMakeMove();";

bool isType(const CMNPile* pile, CMNPileType type) {
    return pile != nullptr && pile->type == type;
}

// Taken out of play while a flight uses it: not pickable, locked, busy.
void lockPile(CLICardStack* pile) {
    if (pile == nullptr) {
        return;
    }
    pile->CLIObject3D::setVisible(false);
    pile->netLocked = true;
    pile->busy = true;
}

float topRoll(const CLICardStack* stack) {
    const CLICard* top = stack->cardAt(stack->getNumCards() - 1);
    return top != nullptr ? top->rotation.roll : 0.0f;
}

void setRoll(CLICardStack* stack, float roll) {
    for (CMNCard* c : stack->cards) {
        static_cast<CLICard*>(c)->rotation.roll = roll;
    }
}

// A card's roll back to what its face says.
void restoreRoll(CLICardStack* stack) {
    for (CMNCard* c : stack->cards) {
        c->setFaceUp(c->faceUp);
    }
}

// Moves up to count cards one by one from the top of one pile to the other.
void moveCardsOneByOne(CLICardStack* from, CLICardStack* to, int32_t count, bool turn) {
    for (int32_t i = 0; i < count && !from->isEmpty(); ++i) {
        CMNCard* card = from->popCard();
        if (turn) {
            card->setFaceUp(!card->faceUp);
        }
        to->pushCard(card);
        from->layoutCards(true);
        to->layoutCards(true);
    }
}

}  // namespace

bool CLIGameInstance::inFlight(const CLIAnimatedMove* flight) const {
    return std::any_of(flights_.begin(), flights_.end(),
                       [flight](const auto& f) { return f.get() == flight; });
}

std::unique_ptr<CLIAnimatedMove> CLIGameInstance::takeFlight(CLIAnimatedMove* flight) {
    auto it = std::find_if(flights_.begin(), flights_.end(),
                           [flight](const auto& f) { return f.get() == flight; });
    if (it == flights_.end()) {
        return nullptr;
    }
    std::unique_ptr<CLIAnimatedMove> owned = std::move(*it);
    flights_.erase(it);
    return owned;
}

void CLIGameInstance::startAnimatedMove(const CLIMoveRequest& request, double duration,
                                        bool followUp, bool cardTurn, bool rejected) {
    if (request.source == nullptr || request.target == nullptr || request.stack == nullptr) {
        gLog.log(4, u"CLIGameInstance::startAnimatedMove--> a move without piles");
        return;
    }
    // The stack leaves the hand as its move starts: from here on its flight holds it.
    if (dragged_ == request.stack) {
        request.stack->finished = true;
    }
    std::unique_ptr<CLIAnimatedMove> made;
    buildAnimatedMove(request, duration, followUp, cardTurn, rejected, nullptr, made);
    queueAnimatedMove(std::move(made));
}

CLIAnimatedMove* CLIGameInstance::buildAnimatedMove(const CLIMoveRequest& request, double duration,
                                                    bool followUp, bool cardTurn, bool rejected,
                                                    CLIAnimatedMove* previous,
                                                    std::unique_ptr<CLIAnimatedMove>& made) {
    CLIMoveRequest r = request;
    CLICardStack* target = r.target;
    CLICardStack* stack = r.stack;
    if (isSinglePlayer() && target != stack->sourcePile && r.player != nullptr &&
        r.player->isGoingOutMove(r.source, target)) {
        // A later card of a cascade follows a move whose flights are landing already.
        if (!followUp) {
            flushAnimatedMoves(false, false, true);
        }
        // A flight landed by the flush may have ended the game: this move is refused then.
        if (gameState == eGameStatePlay) {
            goingOut = true;
            r.goingOut = true;
        }
    }
    made = std::make_unique<CLIAnimatedMove>(r);
    CLIAnimatedMove& f = *made;
    f.followUp = followUp;
    f.cardTurn = cardTurn;
    f.rejected = rejected;
    if (r.goingOut) {
        f.outPlayer = r.player;
    }
    initAnimatedMove(f);

    f.startPosition = stack->position;
    f.endPosition = target->position;
    f.startRoll = topRoll(stack);
    f.endRoll = f.startRoll;
    if (r.turnOver) {
        f.endRoll = f.startRoll < CLICard::kFaceDownRoll / 2 ? CLICard::kFaceDownRoll : 0.0f;
    }
    f.startTime = gCurrentTime.load();
    if (duration != CLIAnimatedMove::kRuleDuration) {
        f.duration = duration;
    }

    if (f.duration <= 0 && f.move.cascadeCount > 0) {
        // Nothing to watch: the whole cascade flies as one stack, in its order on the source.
        CLICardStack* source = f.move.source;
        const int32_t n = source->getNumCards();
        const int32_t rest = std::min(f.move.cascadeCount, n);
        if (rest > 0) {
            std::unique_ptr<CMNPile> gathered = source->takeCards(n - rest);
            if (gathered) {
                gathered->moveAllFrom(*stack);
                stack->moveAllFrom(*gathered);
            }
        }
        f.move.cascadeCount = 0;
        f.move.totalCards = 0;
        f.cascadeIndex = 0;
        f.locked = true;
    }

    if (previous != nullptr) {
        f.cascadeId = previous->cascadeId;
    } else if (f.move.cascadeCount > 0) {
        f.cascadeId = ++lastCascadeId_;
    }
    if (previous != nullptr) {
        f.cardIndex = previous->cardIndex + 1;
        qv::Vec3 offset;
        target->getCardPosition(offset, f.cardIndex);
        f.endPosition = previous->endPosition + offset;
    } else {
        f.cardIndex = target->getNumCards();
        if (target->isEmpty()) {
            f.endPosition = target->getNextCardPosition();
        } else {
            qv::Vec3 offset;
            target->getCardPosition(offset, f.cardIndex);
            f.endPosition = target->cardAt(f.cardIndex - 1)->getRestPosition() + offset;
        }
    }
    if (!followUp && isType(f.move.source, ePileStock) && isType(target, ePileWaste)) {
        target->fannedCount = 0;
        target->slideDuration = f.duration > 0 ? kWasteSlideShare * f.duration : 0.0;
    }

    // Later flights onto a pile land after the earlier ones, in the order they were sent; one
    // that would land with another lands after it.
    for (const auto& other : flights_) {
        if (other->move.target == target &&
            other->startTime + other->duration >= f.startTime + f.duration) {
            f.duration = other->duration + kStaggerSeconds;
        }
    }
    return &f;
}

void CLIGameInstance::initAnimatedMove(CLIAnimatedMove& f) {
    f.locked = f.move.cascadeCount <= 0;
    f.cascadeIndex = f.move.cascadeCount;
    f.cardIndex = -1;
    f.rejectionReason = -1;
    CLICardStack* source = f.move.source;
    // A card turn has no mover: the player whose layout holds the pile waits for it.
    f.thinker = f.move.player != nullptr    ? f.move.player
                : source->player != nullptr ? source->player
                                            : source->getOwner();
    if (f.thinker != nullptr) {
        f.thinker->thinkBusy = true;  // a computer player does not think while its cards fly
    }
    f.move.stack->setScale(source->CLIObject3D::scale);
    lockPile(f.move.stack);
    lockPile(source);
    lockPile(f.move.target);
    ++source->flightLocks;
    if (f.move.target != source) {
        ++f.move.target->flightLocks;
    }
    f.holdsPiles = true;
    computeFlightPath(f);
}

void CLIGameInstance::computeFlightPath(CLIAnimatedMove& f) {
    CLICardStack* source = f.move.source;
    CLICardStack* target = f.move.target;
    CMNPlayer* p = f.move.player;
    for (CLICardStack* pile : {source, target}) {
        if (p == nullptr) {
            p = pile->player != nullptr ? pile->player : pile->getOwner();
        }
    }
    CLIFlightCase c;
    c.sourceType = source->type;
    c.targetType = target->type;
    c.local = p != nullptr && p->index == 0;
    c.cardTurn = f.cardTurn;
    c.quickDrop = f.move.quickDrop;
    c.automaticMove = f.move.automaticMove;
    c.rejected = f.rejected;
    c.ruledValid = f.move.ruledValid;
    c.hinted = p != nullptr && p->hintMode;
    const CLIFlightPath path = flightRule(c);
    f.duration = path.duration;
    f.startTangent = {0, path.startLift, 0};
    f.endTangent = {0, path.endLift, 0};
    f.cascadeFraction = path.cascadeFraction;
}

void CLIGameInstance::queueAnimatedMove(std::unique_ptr<CLIAnimatedMove> flight) {
    if (!flight) {
        return;
    }
    CLIAnimatedMove* f = flight.get();
    flights_.push_back(std::move(flight));
    if (f->duration > 0) {
        if (isType(f->move.source, ePileFoundation) && !isType(f->move.target, ePileFoundation)) {
            playSound(kLeaveFoundationSound);
        }
        return;
    }
    bool wentOut = false;
    if (completeAnimatedMove(*f, wentOut)) {
        if (std::unique_ptr<CLIAnimatedMove> done = takeFlight(f)) {
            finishAnimatedMove(*done);
        }
    }
    if (wentOut) {
        onMoveCompleted();
    }
}

void CLIGameInstance::advanceAnimatedMoves() {
    const double now = gCurrentTime.load();
    // Completing a flight may start, land or reverse others: walk a copy, skip the gone.
    std::vector<CLIAnimatedMove*> order;
    for (const auto& f : flights_) {
        order.push_back(f.get());
    }
    for (CLIAnimatedMove* f : order) {
        if (!inFlight(f) || f->frozen) {
            continue;
        }
        if (f->landedAtOnce) {
            // Reversed with no time flown, it has landed already: never twice.
            if (std::unique_ptr<CLIAnimatedMove> done = takeFlight(f)) {
                finishAnimatedMove(*done);
            }
            continue;
        }
        const double e = now - f->startTime;
        if (e > f->duration) {
            bool wentOut = false;
            if (completeAnimatedMove(*f, wentOut)) {
                if (std::unique_ptr<CLIAnimatedMove> done = takeFlight(f)) {
                    finishAnimatedMove(*done);
                }
                if (wentOut) {
                    onMoveCompleted();
                    break;
                }
            }
            continue;
        }
        const float t = std::clamp(static_cast<float>(e / f->duration), 0.0f, 1.0f);
        if (f->move.cascadeCount > 0 && t > f->cascadeFraction) {
            startFollowUp(*f);
        }
        CLICardStack* stack = f->move.stack;
        const qv::Vec3 at =
            hermitePoint(f->startPosition, f->startTangent, f->endPosition, f->endTangent, t);
        stack->setPosition(at.x, at.y, at.z);
        const float from = f->move.source->CLIObject3D::scale;
        const float to = f->move.target->CLIObject3D::scale;
        stack->setScale(from + (to - from) * t);
        setRoll(stack, f->startRoll + (f->endRoll - f->startRoll) * t);
    }
    startWaitingFlights();
}

void CLIGameInstance::startWaitingFlights() {
    for (int round = 0; round < kMaxQueueRounds && hasWaitingFlights(); ++round) {
        std::vector<std::unique_ptr<CLIAnimatedMove>> waiting = takeWaitingFlights();
        for (auto& f : waiting) {
            queueAnimatedMove(std::move(f));
        }
    }
}

std::vector<std::unique_ptr<CLIAnimatedMove>> CLIGameInstance::takeWaitingFlights() {
    std::vector<std::unique_ptr<CLIAnimatedMove>> waiting;
    waiting.swap(waitingCascades_);
    for (auto& f : waitingTurns_) {
        waiting.push_back(std::move(f));
    }
    waitingTurns_.clear();
    return waiting;
}

void CLIGameInstance::startFollowUp(CLIAnimatedMove& f) {
    CLICardStack* source = f.move.source;
    const int32_t n = source->getNumCards();
    CLICardStack* stack = n > 0 ? adoptStack(source->takeCards(n - 1)) : nullptr;
    if (stack == nullptr) {
        f.move.cascadeCount = 0;
        f.locked = true;  // nothing follows: this flight frees the piles
        return;
    }
    CLIMoveRequest r = f.move;
    r.stack = stack;
    r.cascadeCount = f.move.cascadeCount - 1;
    r.serverSeconds = -1.0;
    std::unique_ptr<CLIAnimatedMove> made;
    buildAnimatedMove(r, f.duration, true, false, false, &f, made);
    made->returning = f.returning;
    made->move.goingOut = made->move.goingOut || f.move.goingOut;
    if (made->move.goingOut && made->outPlayer == nullptr) {
        made->outPlayer = f.outPlayer;
    }
    if (f.returning) {
        made->landedCount = made->move.cascadeCount;
        f.landedCount = 0;
    }
    f.move.cascadeCount = 0;
    waitingCascades_.push_back(std::move(made));
}

bool CLIGameInstance::completeAnimatedMove(CLIAnimatedMove& f, bool& wentOut) {
    wentOut = false;
    CLICardStack* source = f.move.source;
    CLICardStack* target = f.move.target;
    CLICardStack* stack = f.move.stack;
    if (f.returning || f.rejected || source == target) {
        landFlight(f);
    } else if (f.move.network) {
        bool flag = false;
        bool ok = target->canAcceptStack(stack, flag);
        if (ok) {
            int32_t points = f.move.points;
            int32_t progress = f.move.progress;
            std::u16string text;
            ok = makeMove(localPlayer_, source, target, stack, f.move.serverSeconds, points,
                          progress, text, f.move.turnOver, false, true);
            f.move.points = points;
            f.move.progress = progress;
        }
        if (!ok) {
            reverseAnimatedMove(f, 0);
            return f.landedAtOnce;
        }
    } else if (!applyLocalFlight(f)) {
        return f.landedAtOnce;
    }

    if (f.move.cascadeCount > 0) {
        startFollowUp(f);
    } else if (f.move.goingOut) {
        const bool out = !isSinglePlayer() || (f.outPlayer != nullptr && f.outPlayer->hasGoneOut());
        if (!out) {
            goingOut = false;
        } else if (waitingTurns_.empty()) {
            goingOut = false;
            wentOut = true;
        } else {
            waitingTurns_.front()->move.goingOut = true;
            waitingTurns_.front()->outPlayer = f.outPlayer;
        }
    }
    // A networked end held back by this immediate move runs once it has landed.
    if (f.move.immediate && endRunning && !isSinglePlayer()) {
        wentOut = true;
    }
    return true;
}

bool CLIGameInstance::landFlight(CLIAnimatedMove& f) {
    CLICardStack* source = f.move.source;
    CLICardStack* target = f.move.target;
    CLICardStack* stack = f.move.stack;
    if (f.move.turnOver && !f.keepOrder) {
        stack->reverse(true);
    }
    restoreRoll(stack);
    target->moveAllFrom(*stack);
    target->layoutCards(true);
    if (localPlayer_ != nullptr && localPlayer_->hintMode && f.isFirstCard() && flightAlone(f)) {
        onHintMoveLanded(true);
    }
    takeRejectedPoints(f);
    source->layoutCards(true);
    if (f.move.network || f.waitingAnswer) {
        for (CLICardStack* pile : {source, target}) {
            pile->CLIObject3D::setVisible(false);
            pile->netLocked = true;
        }
    }
    // A full foundation turned face down shows the solver a new top card.
    if (f.cardTurn && isType(target, ePileFoundation) && isSinglePlayer() &&
        moveReporter_ != nullptr) {
        moveReporter_->onMoveApplied(nullptr, target, target, target->getNumCards(), false);
    }
    return true;
}

bool CLIGameInstance::applyLocalFlight(CLIAnimatedMove& f) {
    CLICardStack* source = f.move.source;
    CLICardStack* target = f.move.target;
    CLICardStack* stack = f.move.stack;
    const bool stockOrWaste = isType(target, ePileStock) || isType(target, ePileWaste);
    const bool draw = isType(source, ePileStock) && isType(target, ePileDiscard);
    if (!stockOrWaste && !draw && tutorialMode &&
        !tutorial::allowMove(tutorial_, f.move.player, source, target, stack)) {
        gLog.log(4, u"CLIGameInstance::completeAnimatedMove-->tutorial denied move");
        f.duration = 0;
        reverseAnimatedMove(f, 0);
        return false;
    }
    const int32_t cards = stack->getNumCards();
    bool ok = false;
    {
        // A move the server accepted is judged as the server judged it.
        const AcceptedMoveScope accepted(*this, f.move.serverAccepted);
        bool flag = false;
        ok = target->canAcceptStack(stack, flag);
        if (ok) {
            std::u16string text;
            if (f.move.ruledValid) {
                text = gResourceManager.getText(u"cliGame.moveRuledValid");
            }
            int32_t points = f.move.points;
            int32_t progress = f.move.progress;
            landingTotals_ = {f.move.serverSequence, f.move.serverTotal, f.move.serverProgressTotal,
                              std::nullopt};
            if (f.move.chainCounted) {
                landingTotals_.chainBefore =
                    ChainState{f.move.chainPileBefore, f.move.chainCountBefore};
            }
            ok = moveStack(f.move.player, source, target, stack, f.move.serverSeconds, points,
                           progress, text, f.move.turnOver, f.isFirstCard());
            landingTotals_ = {};
            f.move.points = points;
            f.move.progress = progress;
        }
    }
    if (!ok) {
        gLog.log(4, u"CLIGameInstance::completeAnimatedMove-->reverseAnimatedMove");
        reverseAnimatedMove(f, 0);
        return false;
    }
    if (f.move.player != nullptr && f.move.player == localPlayer_ && f.isFirstCard()) {
        gLog.log(
            1,
            u"CLIGameInstance::completeAnimatedMove--> local move of %d cards, pile %d/%d to %d/%d",
            f.move.totalCards > 0 ? f.move.totalCards : cards, static_cast<int32_t>(source->type),
            static_cast<int32_t>(source->pileIndex), static_cast<int32_t>(target->type),
            static_cast<int32_t>(target->pileIndex));
    }
    if (f.isLastCard() && localPlayer_ != nullptr && localPlayer_->hintMode && flightAlone(f)) {
        onHintMoveLanded(f.move.points != 0);
    }
    if (f.isLastCard()) {
        int32_t count = f.move.totalCards > 0 ? f.move.totalCards : cards;
        const int32_t moved = count;
        const bool stockClick = (isType(source, ePileStock) && isType(target, ePileWaste)) ||
                                (isType(source, ePileWaste) && isType(target, ePileStock));
        if (stockClick) {
            count = options.drawCount;
        }
        if (isSinglePlayer() && moveReporter_ != nullptr) {
            gTrace.startSample(kSolverSample);
            moveReporter_->onMoveApplied(f.move.player, source, target, count, stockClick);
            gTrace.endSample(kSolverSample);
        }
        // Golf's draw onto the discard pile is its stock click: the server deals it too.
        if (!isSinglePlayer() && (stockClick || draw) && f.move.player != nullptr &&
            f.move.player == localPlayer_) {
            sendOwnStockClick(stockClick ? count : 1, moved, isType(source, ePileWaste),
                              f.move.points);
        }
    }
    source->layoutCards(true);
    target->layoutCards(true);
    return true;
}

void CLIGameInstance::finishAnimatedMove(CLIAnimatedMove& f) {
    CLICardStack* source = f.move.source;
    CLICardStack* target = f.move.target;
    CLICardStack* stack = f.move.stack;
    if (!stack->isEmpty()) {
        // Never lose a card with its stack.
        gLog.log(4, u"CLIGameInstance::finishAnimatedMove--> %d cards left in flight",
                 stack->getNumCards());
        restoreRoll(stack);
        source->moveAllFrom(*stack);
        source->layoutCards(true);
    }
    stack->dead = true;
    // A pile another flight still uses stays out of play: a foundation whose cards turn after
    // the move that filled it must not take a card before they are back.
    auto lastHolder = [&f](CLICardStack* pile) {
        if (f.holdsPiles && pile->flightLocks > 0) {
            --pile->flightLocks;
        }
        return pile->flightLocks == 0;
    };
    const bool targetFree = lastHolder(target);
    const bool sourceFree = source == target ? targetFree : lastHolder(source);
    f.holdsPiles = false;
    if (f.cardTurn) {
        source->closing = false;
    }
    if (!f.locked) {
        return;
    }
    if (f.move.immediate) {
        immediateHold_ = false;
    }
    // A pile an own move awaiting the server still names stays closed to the local player.
    auto release = [this, &f](CLICardStack* pile) {
        pile->busy = false;
        if (!f.move.network && !f.waitingAnswer) {
            releaseNetPile(pile, -1);
        }
    };
    if (targetFree) {
        release(target);
    }
    if (source->closing && !f.cardTurn) {
        return;
    }
    if (sourceFree) {
        release(source);
        source->closing = false;
    }
    if (f.thinker != nullptr) {
        f.thinker->thinkBusy = false;
    }
}

void CLIGameInstance::reverseAnimatedMove(CLIAnimatedMove& f, int32_t landedCount) {
    gLog.log(4, u"CLIGameInstance::reverseAnimatedMove-->on enter");
    gLog.log(4, u"CLIGameInstance::reverseAnimatedMove-->enter block for no cascade moves");
    gatherCascade(f);
    // Cards still waiting on the far pile never left it; only landed ones come back.
    f.move.cascadeCount = std::max(landedCount, 0);
    f.landedCount = std::max(landedCount, 0);
    f.keepOrder = true;
    f.returning = true;
    const double now = gCurrentTime.load();
    f.duration = std::max(0.0, now - f.startTime);
    f.startTime = now;
    std::swap(f.move.source, f.move.target);
    f.endPosition = f.startPosition;
    f.startPosition = f.move.stack->position;
    f.endRoll = f.startRoll;
    f.startRoll = topRoll(f.move.stack);
    gLog.log(4, u"CLIGameInstance::reverseAnimatedMove-->totalTravel time: [%s]",
             qv::formatWide(u"%f", f.duration));
    if (f.duration <= 0) {
        gLog.log(4, u"CLIGameInstance::reverseAnimatedMove-->completeMoveImmediately");
        bool wentOut = false;
        completeAnimatedMove(f, wentOut);
        f.landedAtOnce = true;
    }
}

void CLIGameInstance::gatherCascade(CLIAnimatedMove& f) {
    if (f.cascadeId == 0) {
        return;
    }
    std::vector<std::unique_ptr<CLIAnimatedMove>> rest;
    for (auto* list : {&flights_, &waitingCascades_}) {
        for (auto& other : *list) {
            if (other.get() != &f && other->cascadeId == f.cascadeId && !other->returning) {
                rest.push_back(std::move(other));
            }
        }
        std::erase_if(*list, [](const auto& other) { return !other; });
    }
    f.move.cascadeCount = 0;
    f.cascadeIndex = 0;
    f.locked = true;  // the one flight left frees the piles when it is done
    if (rest.empty()) {
        return;
    }
    // A cascade takes its cards from the top of the source one by one: the cards taken later
    // lie lower. One stack in that order flies home, so they land back as they lay, and
    // every card goes whatever the frame steps (flights of one frame land in list order).
    std::sort(rest.begin(), rest.end(),
              [](const auto& a, const auto& b) { return a->cardIndex > b->cardIndex; });
    CLICardStack* stack = f.move.stack;
    std::unique_ptr<CMNPile> first = stack->takeCards(0);
    for (auto& other : rest) {
        stack->moveAllFrom(*other->move.stack);
    }
    stack->moveAllFrom(*first);
    deletePile(std::move(first));
    for (auto& other : rest) {
        other->locked = false;  // only its hold on the piles goes
        finishAnimatedMove(*other);
    }
}

void CLIGameInstance::flushAnimatedMoves(bool skipReturning, bool keepLocal, bool flag) {
    if (flushing_) {
        return;  // a move landed by the flush asked for one: the running flush lands it
    }
    flushing_ = true;
    if (!skipReturning) {
        landReturningMoves(keepLocal && !flag);
    }
    auto kept = [keepLocal, skipReturning](const CLIAnimatedMove* f) {
        const bool local = f->move.player != nullptr && f->move.player->index == 0;
        return (keepLocal && local) || (skipReturning && f->returning);
    };
    // Every flight lands as it would have at its end, through the model's move: a computer
    // player's move in the air is scored and heard by the solver. The cascades and card
    // turns those landings start land in the next round, until nothing is left in the air.
    bool wentOut = false;
    for (int round = 0; round < kMaxQueueRounds; ++round) {
        startWaitingFlights();
        std::vector<CLIAnimatedMove*> landing;
        for (const auto& f : flights_) {
            if (!kept(f.get())) {
                landing.push_back(f.get());
            }
        }
        if (landing.empty()) {
            break;
        }
        for (CLIAnimatedMove* f : landing) {
            if (!inFlight(f)) {
                continue;
            }
            bool out = false;
            if (!f->landedAtOnce && !completeAnimatedMove(*f, out)) {
                continue;  // refused: it flies home, and lands there in the next round
            }
            wentOut = wentOut || out;
            if (std::unique_ptr<CLIAnimatedMove> done = takeFlight(f)) {
                finishAnimatedMove(*done);
            }
        }
    }
    flushing_ = false;
    // A networked game's end comes from the server.
    if (wentOut && isSinglePlayer()) {
        onMoveCompleted();
    }
}

void CLIGameInstance::landReturningMoves(bool othersOnly) {
    std::vector<CLIAnimatedMove*> landing;
    for (const auto& f : flights_) {
        const bool local = f->move.player != nullptr && f->move.player->index == 0;
        if (f->returning && !(othersOnly && local)) {
            landing.push_back(f.get());
        }
    }
    for (CLIAnimatedMove* f : landing) {
        CLICardStack* stack = f->move.stack;
        if (f->move.turnOver && !f->keepOrder) {
            stack->reverse(true);
        }
        restoreRoll(stack);
        f->move.target->moveAllFrom(*stack);
        f->move.target->layoutCards(true);
        takeRejectedPoints(*f);
        moveCardsOneByOne(f->move.source, f->move.target, f->landedCount, f->move.turnOver);
        f->move.cascadeCount = 0;
        f->locked = true;
        if (std::unique_ptr<CLIAnimatedMove> done = takeFlight(f)) {
            finishAnimatedMove(*done);
        }
    }
}

void CLIGameInstance::returnAnimatedMoves(bool localOnly, bool flag) {
    landReturningMoves(localOnly && !flag);
    // Waiting flights have left their piles as well: they go home with the others, after
    // the flights they follow.
    for (auto& f : takeWaitingFlights()) {
        flights_.push_back(std::move(f));
    }
    for (size_t i = flights_.size(); i-- > 0;) {
        CLIAnimatedMove* f = flights_[i].get();
        // An own move the server accepted and this table plays again flies in no time, as
        // every move of the local player does: it is never among the flights here, and a local
        // flight found here is one the server has not applied.
        const bool local = f->move.player != nullptr && f->move.player->index == 0;
        if (localOnly && !local) {
            continue;
        }
        CLICardStack* source = f->move.source;
        CLICardStack* target = f->move.target;
        if (f->cardTurn) {
            // The move that turns these cards stands in the model: they land turned.
            f->move.stack->reverse(true);
        }
        restoreRoll(f->move.stack);
        source->moveAllFrom(*f->move.stack);
        // The cards of this move that landed before it, less those still flying behind it.
        int32_t landed = std::max(0, f->move.totalCards - f->cascadeIndex - 1);
        for (size_t j = 0; j < i; ++j) {
            const CLIAnimatedMove* earlier = flights_[j].get();
            if (earlier->move.source == source && earlier->move.target == target &&
                earlier->move.player == f->move.player) {
                --landed;
            }
        }
        if (source != target && f->followUp) {
            moveCardsOneByOne(target, source, landed, f->move.turnOver);
        }
        source->layoutCards(true);
        target->layoutCards(true);
        f->move.cascadeCount = 0;
        f->locked = true;
        if (std::unique_ptr<CLIAnimatedMove> done = takeFlight(f)) {
            finishAnimatedMove(*done);
        }
        i = std::min(i, flights_.size());
    }
}

void CLIGameInstance::dropFlightsOf(CMNPlayer* player) {
    if (player == nullptr) {
        return;
    }
    const std::vector<CMNPile*> piles = player->allPiles();
    auto owned = [&piles](const CLICardStack* pile) {
        return std::find(piles.begin(), piles.end(), pile) != piles.end();
    };
    for (auto* list : {&flights_, &waitingCascades_, &waitingTurns_}) {
        std::vector<std::unique_ptr<CLIAnimatedMove>> dropped;
        for (auto& f : *list) {
            if (f->move.player == player || owned(f->move.source) || owned(f->move.target)) {
                dropped.push_back(std::move(f));
            }
        }
        std::erase_if(*list, [](const auto& f) { return !f; });
        // Home at once, and the piles they held (a shared one too) are given back.
        for (auto& f : dropped) {
            restoreRoll(f->move.stack);
            f->move.source->moveAllFrom(*f->move.stack);
            f->move.source->layoutCards(false);
            f->move.cascadeCount = 0;
            f->locked = true;
            finishAnimatedMove(*f);
        }
    }
}

void CLIGameInstance::clearAnimatedMoves() {
    for (auto* list : {&flights_, &waitingCascades_, &waitingTurns_}) {
        for (const auto& f : *list) {
            f->move.stack->dead = true;
        }
        list->clear();
    }
}

void CLIGameInstance::cardTurnFlight(CLICardStack* pile, std::unique_ptr<CMNPile> cards) {
    CLICardStack* stack = adoptStack(std::move(cards));
    if (stack == nullptr) {
        return;
    }
    CLIMoveRequest r;
    r.source = pile;
    r.target = pile;
    r.stack = stack;
    r.turnOver = true;
    std::unique_ptr<CLIAnimatedMove> made;
    buildAnimatedMove(r, CLIAnimatedMove::kRuleDuration, false, true, false, nullptr, made);
    waitingTurns_.push_back(std::move(made));
    pile->closing = true;
}

void CLIGameInstance::closeFoundation(CMNPile* pile, bool makeUnpickable) {
    CLICardStack* s = stackOf(pile);
    if (s == nullptr) {
        return;
    }
    if (makeUnpickable) {
        s->setVisibleAfterMove(false);
        s->CLIObject3D::setVisible(false);
    }
    if (!s->isEmpty()) {
        cardTurnFlight(s, s->takeCards(0));
    }
}

void CLIGameInstance::turnUpTopCard(CMNPile* pile) {
    CLICardStack* s = stackOf(pile);
    if (s == nullptr || s->isEmpty() || s->topCard()->faceUp) {
        return;
    }
    cardTurnFlight(s, s->takeCards(s->getNumCards() - 1));
}

void CLIGameInstance::onMoveCompleted() {
    if (isSinglePlayer()) {
        endGame(eEndWentOut);
        return;
    }
    if (endRunning) {
        runEndOfGame();
    }
}
