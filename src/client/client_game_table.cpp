// Client game, what cards and piles ask of the table: the card back, the drag, the drop
// target, move requests and returns. Until card flights exist a requested move is applied at
// once and the piles slide their cards into place.
#include <algorithm>

#include "client/card.h"
#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_host.h"
#include "client/tutorial_hooks.h"
#include "foundation/app_clock.h"
#include "model/player.h"

namespace {

constexpr double kRecentlyTouchedSeconds = 1.5;
constexpr double kDefaultDoubleClickSeconds = 0.5;

}  // namespace

std::u16string CLIGameInstance::getCardBackTexture() {
    return host_ != nullptr ? host_->getCardBackTexture() : u"cardBack01.png";
}

bool CLIGameInstance::allowStockClick(CMNPlayer* player) {
    return !tutorialMode || tutorial::allowStockClick(tutorial_, player);
}

void CLIGameInstance::beginDrag(CLICardStack* stack, const qv::Vec3&, const qv::Vec3&,
                                const qv::Vec3&) {
    dragged_ = stack;
}

void CLIGameInstance::autoMoveTopCard(CLICardStack* pile) {
    CMNPlayer* local = localPlayer_;
    if (pile == nullptr || local == nullptr || pile->isEmpty() || !isBoardLoaded()) {
        return;
    }
    CLICardStack* target = stackOf(local->waste.get());
    CLICardStack* stack = adoptStack(pile->takeCards(pile->getNumCards() - 1));
    if (stack != nullptr && target != nullptr) {
        requestMove(local, pile, target, stack, isNetworkGame());
    }
}

CLICardStack* CLIGameInstance::getDropTarget(CLICardStack* stack, bool& recentlyTouched) {
    recentlyTouched = false;
    std::vector<CMNPile*> candidates;
    for (const auto& f : foundations) {
        candidates.push_back(f.get());
    }
    for (const auto& m : middlePiles) {
        candidates.push_back(m.get());
    }
    if (localPlayer_ != nullptr) {
        for (const auto& c : localPlayer_->columns) {
            candidates.push_back(c.get());
        }
        for (const auto& c : localPlayer_->freeCells) {
            candidates.push_back(c.get());
        }
    }
    const double now = gCurrentTime.load();
    std::vector<CLICardStack*> best;
    float bestArea = 0;
    for (CMNPile* pile : candidates) {
        CLICardStack* s = stackOf(pile);
        float area = 0;
        if (s == nullptr || s->netLocked || !s->getDropOverlap(stack, area)) {
            continue;
        }
        if (now - s->lastTouched < kRecentlyTouchedSeconds) {
            recentlyTouched = true;
        }
        bool flag = false;
        if (area >= bestArea && s->canAcceptStack(stack, flag)) {
            if (area > bestArea) {
                best.clear();
                bestArea = area;
            }
            best.push_back(s);
        }
    }
    if (best.empty()) {
        return nullptr;
    }
    CMNPile* chain = localPlayer_ != nullptr ? localPlayer_->getChainPile() : nullptr;
    for (CLICardStack* s : best) {
        if (s == chain) {
            return s;
        }
    }
    return best.front();
}

CLICardStack* CLIGameInstance::findSharedTarget(CLICardStack* stack) {
    bool flag = false;
    for (const auto* list : {&foundations, &middlePiles}) {
        for (const auto& pile : *list) {
            CLICardStack* s = stackOf(pile.get());
            if (s != nullptr && !s->netLocked && s->canAcceptStack(stack, flag)) {
                return s;
            }
        }
    }
    return nullptr;
}

void CLIGameInstance::layOutPile(CMNPile* pile, bool animated) {
    if (CLICardStack* s = stackOf(pile)) {
        s->layoutCards(animated);
    }
}

bool CLIGameInstance::makeMove(CMNPlayer* player, CMNPile* from, CMNPile* to, CMNPile* stack,
                               double duration, int32_t& points, int32_t& chain,
                               std::u16string& text, bool reverse, bool keepSnapshot, bool send) {
    if (keepSnapshot && undoEnabled && player != nullptr && player == localPlayer_ &&
        !player->hintMode && !tutorial::running(tutorial_)) {
        saveUndoSnapshot(stack);
    }
    const bool ok = CMNGameInstance::makeMove(player, from, to, stack, duration, points, chain,
                                              text, reverse, false, false);
    if (ok && player != nullptr && player == localPlayer_ && player->hintMode) {
        onHintMoveLanded(points != 0);
    }
    layOutPile(from, true);
    layOutPile(to, true);
    return ok;
}

void CLIGameInstance::requestMove(CMNPlayer* player, CLICardStack* source, CLICardStack* target,
                                  CLICardStack* stack, bool) {
    if (source == nullptr || stack == nullptr) {
        return;
    }
    if (dragged_ == stack) {
        dragged_ = nullptr;
    }
    int32_t points = 0;
    int32_t chain = 0;
    std::u16string text;
    const bool allowed = player == nullptr || !tutorialMode ||
                         tutorial::allowMove(tutorial_, player, source, target, stack);
    if (!allowed || target == nullptr) {
        source->moveAllFrom(*stack);
        source->layoutCards(true);
    } else if (moveStack(player, source, target, stack, -1.0, points, chain, text, false, true) &&
               player != nullptr && player->hasGoneOut()) {
        endGame(eEndWentOut);
    }
    stack->dead = true;
}

void CLIGameInstance::startAnimatedMove(CLICardStack* source, CLICardStack* target,
                                        CLICardStack* stack, bool) {
    if (target == nullptr || stack == nullptr) {
        return;
    }
    if (dragged_ == stack) {
        dragged_ = nullptr;
    }
    target->moveAllFrom(*stack);
    target->layoutCards(true);
    if (source != nullptr && source != target) {
        source->layoutCards(true);
    }
    stack->dead = true;
}

void CLIGameInstance::playSound(int32_t soundId) {
    if (host_ != nullptr) {
        host_->playSound(soundId);
    }
}

double CLIGameInstance::getDoubleClickSeconds() {
    return host_ != nullptr ? host_->getDoubleClickSeconds() : kDefaultDoubleClickSeconds;
}
