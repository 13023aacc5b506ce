// Client game, network play: every seat's chain (Golf, Ruvod Adad) counted in the server's
// order. Another seat's moves and stock clicks count when they are applied here, not when their
// cards land; the local player's chain is the server's after the own moves and clicks it has
// answered, with those still on the table counted on top in the order they were sent. Window
// thread.
#include <algorithm>
#include <cstdint>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "model/player.h"
#include "net/game_messages.h"

CLIGameInstance::ChainState CLIGameInstance::chainOf(const CMNPlayer& player) {
    return {player.getChainPileId(), player.chainCount};
}

void CLIGameInstance::setChain(CMNPlayer& player, ChainState chain) {
    player.setChainPileId(chain.pileId);
    player.chainCount = chain.count;
}

void CLIGameInstance::stepChain(CMNPlayer& player, const CMNPile* from, CMNPile* to,
                                bool toOwned) const {
    if (from == nullptr || to == nullptr) {
        return;
    }
    if (from->player == &player) {
        countChain(player, *from, *to, toOwned);
    }
    player.setChainPile(to);
}

CLIGameInstance::ChainState CLIGameInstance::countServerChain(CMNPlayer& mover, const CMNPile* from,
                                                              CMNPile* to, bool toOwned,
                                                              int64_t ownOrder) {
    if (&mover != localPlayer_) {
        const ChainState before = chainOf(mover);
        stepChain(mover, from, to, toOwned);
        return before;
    }
    // The server counts an own move after the own ones sent before it, whose answers may
    // still wait in the queue, and before those sent after it, which stand on the table here.
    const ChainState base = ownServerChain();
    ownChainAhead_[ownOrder] = {from != nullptr ? from->id : -1, to != nullptr ? to->id : -1,
                                toOwned};
    setChain(mover, base);
    for (const auto& [order, step] : ownChainAhead_) {
        if (order >= ownOrder) {
            break;
        }
        stepChain(mover, stackById(step.fromId), stackById(step.toId), step.toOwned);
    }
    const ChainState before = chainOf(mover);
    recountOwnChain();
    return before;
}

CLIGameInstance::ChainState CLIGameInstance::ownServerChain() {
    // Until the first own move or click of a table, the local player's chain is the one the
    // set-up brought.
    if (!ownServerChain_ && localPlayer_ != nullptr) {
        ownServerChain_ = chainOf(*localPlayer_);
    }
    return ownServerChain_.value_or(ChainState{});
}

bool CLIGameInstance::earlierOwnAnswerQueued(int64_t ownOrder) const {
    const int32_t own = localPlayer_ != nullptr ? localPlayer_->id : kNoPlayer;
    // Own clicks are echoed in the order they were sent: the first echo waiting answers the
    // oldest click awaiting one, which may be one sent before this table.
    const int64_t firstClick =
        ownGame_.clicksAwaiting > static_cast<int32_t>(ownStockClicks_.size()) ? -1
        : ownStockClicks_.empty()                                              ? INT64_MAX
                                  : ownClickOrder(ownStockClicks_.front().after);
    auto earlier = [&](const std::unique_ptr<CMNNetMsg>& message) {
        if (!message) {
            return false;
        }
        switch (message->type) {
            case kMsgMove: {
                const auto& m = static_cast<const CMNMoveMsg&>(*message);
                return m.playerId == own && ownMoveOrder(m.value) < ownOrder;
            }
            case kMsgMoveRejected:
                return ownMoveOrder(static_cast<const CMNMoveRejectedMsg&>(*message).first) <
                       ownOrder;
            case kMsgStockClick:
                return static_cast<const CMNStockClickMsg&>(*message).value == own &&
                       firstClick < ownOrder;
            default:
                return false;
        }
    };
    return std::any_of(netQueue_.begin(), netQueue_.end(), earlier) ||
           std::any_of(netWalks_.begin(), netWalks_.end(), [&](const auto* list) {
               return std::any_of(list->begin(), list->end(), earlier);
           });
}

void CLIGameInstance::recountOwnChain() {
    if (localPlayer_ == nullptr) {
        return;
    }
    CMNPlayer& me = *localPlayer_;
    setChain(me, ownServerChain());
    // The counted steps no earlier answer holds back any more join the server's chain.
    auto step = ownChainAhead_.begin();
    for (; step != ownChainAhead_.end() && !earlierOwnAnswerQueued(step->first); ++step) {
        stepChain(me, stackById(step->second.fromId), stackById(step->second.toId),
                  step->second.toOwned);
    }
    ownServerChain_ = chainOf(me);
    ownChainAhead_.erase(ownChainAhead_.begin(), step);
    for (const auto& [order, ahead] : ownChainAhead_) {
        stepChain(me, stackById(ahead.fromId), stackById(ahead.toId), ahead.toOwned);
    }
    // A click came after the moves sent before it, and before every later one; one dealt here
    // that moved nothing counts nothing.
    auto click = ownStockClicks_.begin();
    auto clicksUpTo = [&](int32_t sequence) {
        for (; click != ownStockClicks_.end() && click->after < sequence; ++click) {
            if (click->onTable && click->cards == 0) {
                continue;
            }
            CMNPile* stock = me.stock.get();
            CMNPile* waste = me.waste.get();
            stepChain(me, click->recycle ? waste : stock, click->recycle ? stock : waste, false);
        }
    };
    for (const auto& r : sentMoves_) {
        clicksUpTo(r->message->sequenceNumber);
        stepChain(me, stackById(r->message->sourcePileId), stackById(r->message->targetPileId),
                  r->player == &me);
    }
    clicksUpTo(INT32_MAX);
}
