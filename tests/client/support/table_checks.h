// Checks of a client game's table that whole-game tests make after every frame: every card
// in exactly one place (a pile, a flight, the drag), and no pile left locked once nothing
// flies or waits for the server.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "model/player.h"

namespace qvtest {

// The cards in the table's piles.
inline int32_t countTableCards(const CLIGameInstance& game) {
    int32_t n = 0;
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            n += pile->getNumCards();
        }
    }
    for (const auto* list : {&game.foundations, &game.middlePiles, &game.sharedDecks}) {
        for (const auto& pile : *list) {
            n += pile->getNumCards();
        }
    }
    return n + (game.frogPile ? game.frogPile->getNumCards() : 0);
}

// Every card is in exactly one place, and (unless a flight waits to start) `cardsOnTable` of
// them are on the table, in flight or dragged.
inline void expectCardsKept(CLIGameInstance& game, int32_t cardsOnTable) {
    std::multiset<const CMNCard*> seen;
    auto add = [&seen](const CMNPile* pile) {
        if (pile != nullptr) {
            seen.insert(pile->cards.begin(), pile->cards.end());
        }
    };
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            add(pile);
        }
    }
    for (const auto* list : {&game.foundations, &game.middlePiles, &game.sharedDecks}) {
        for (const auto& pile : *list) {
            add(pile.get());
        }
    }
    add(game.frogPile.get());
    for (const auto& f : game.flights()) {
        add(f->move.stack);
    }
    add(dynamic_cast<CLICardStack*>(game.getDraggedObject()));
    std::set<const CMNCard*> unique(seen.begin(), seen.end());
    EXPECT_EQ(unique.size(), seen.size()) << "a card lies in two places";
    if (!game.hasWaitingFlights()) {
        EXPECT_EQ(static_cast<int32_t>(seen.size()), cardsOnTable) << "a card went missing";
    }
}

// No pile stays locked once nothing flies and no sent move awaits the server.
inline void expectNoPileLocked(CLIGameInstance& game) {
    if (!game.flights().empty() || !game.sentMoves().empty() || !game.takenBackMoves().empty()) {
        return;
    }
    auto check = [](CMNPile* pile) {
        auto* s = dynamic_cast<CLICardStack*>(pile);
        EXPECT_FALSE(s != nullptr && s->netLocked) << "pile " << pile->id;
        EXPECT_FALSE(pile->busy) << "pile " << pile->id;
    };
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            check(pile);
        }
    }
    for (const auto& pile : game.foundations) {
        check(pile.get());
    }
}

}  // namespace qvtest
