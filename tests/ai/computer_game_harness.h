// Shared parts of the whole-game tests between computer players: the game's card-holding
// piles, a game that counts its moves and stock clicks and has each move checked before it
// applies it, and a move listener that checks the cards after each move.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/basic_game_instance.h"

namespace aitest {

// The table's frame on the virtual clock, and how many solver batches a frame may run.
constexpr double kFrameSeconds = 0.25;
constexpr int kMaxFrames = 40000;  // 10000 s of game time; a game ends long before
constexpr int kMaxBatchesPerFrame = 20;

inline bool redClass(const CMNCard* card) {
    return card->suit == 1 || card->suit == 2;
}

// Every pile of the game that can hold cards.
inline std::vector<CMNPile*> gamePiles(const CMNGameInstance& game) {
    std::vector<CMNPile*> out;
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            out.push_back(pile);
        }
    }
    for (const auto* list : {&game.foundations, &game.middlePiles, &game.sharedDecks}) {
        for (const auto& pile : *list) {
            out.push_back(pile.get());
        }
    }
    if (game.frogPile) {
        out.push_back(game.frogPile.get());
    }
    return out;
}

// Every card on the table; a card not held by the pile that lists it counts as nullptr.
inline std::multiset<const CMNCard*> cardsOnTable(const CMNGameInstance& game) {
    std::multiset<const CMNCard*> cards;
    for (CMNPile* pile : gamePiles(game)) {
        for (CMNCard* c : pile->cards) {
            cards.insert(c->holder == pile ? c : nullptr);
        }
    }
    return cards;
}

// A headless game that has each move checked by checkMove (rules written out in the test, not
// the model's own accept rules) and, like the client, refuses a move whose piles have not
// settled.
class CheckedGame : public CMNBasicGameInstance {
public:
    bool playMove(CMNPlayer* player, CMNPile* from, CMNPile* to, std::unique_ptr<CMNPile> stack,
                  bool reverse) override {
        if (!havePilesSettled(from, to)) {
            ++refusedUnsettled;
            from->moveAllFrom(*stack);
            deletePile(std::move(stack));
            return false;
        }
        checkMove(player, from, to, stack.get());
        const bool ok = CMNBasicGameInstance::playMove(player, from, to, std::move(stack), reverse);
        EXPECT_TRUE(ok) << "a legal move was refused";
        ++moves;
        return ok;
    }
    void clickStock(CMNPlayer* player) override {
        ++stockClicks;
        CMNBasicGameInstance::clickStock(player);
    }

    int moves = 0;
    int stockClicks = 0;
    int refusedUnsettled = 0;

protected:
    virtual void checkMove(const CMNPlayer* player, const CMNPile* from, const CMNPile* to,
                           const CMNPile* stack) = 0;
};

// Passes every applied move on to the solver and counts the moves after which cardsIntact
// fails.
class CheckingListener : public CMNMoveListener {
public:
    CheckingListener(CMNMoveListener& next, std::function<bool()> cardsIntact)
        : next_(next), cardsIntact_(std::move(cardsIntact)) {}

    void onMoveApplied(CMNPlayer* player, CMNPile* from, CMNPile* to, int32_t cardCount,
                       bool stockClick) override {
        ++applied;
        if (!cardsIntact_()) {
            ++cardFaults;
        }
        next_.onMoveApplied(player, from, to, cardCount, stockClick);
    }

    int applied = 0;
    int cardFaults = 0;

private:
    CMNMoveListener& next_;
    std::function<bool()> cardsIntact_;
};

// What every whole game must come to: over, with a result, every card accounted for after
// each move, and every accepted move reported to the listener.
inline void expectEndedWithEveryMoveReported(const CheckedGame& game,
                                             const CheckingListener& listener) {
    EXPECT_EQ(game.getGameState(), eGameStateOver) << "the game did not end";
    EXPECT_NE(game.resultMessage, nullptr);
    EXPECT_EQ(listener.cardFaults, 0);
    EXPECT_GE(listener.applied, game.moves);
}

}  // namespace aitest
