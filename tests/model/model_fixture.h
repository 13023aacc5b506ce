// Shared helpers of the model tests: a headless game with hand-built piles and cards, and a
// fingerprint of everything a move can change, for "nothing changed" checks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"

namespace modeltest {

// Piles made by hand outside any player's layout; released before the game.
class HandBuilt {
public:
    explicit HandBuilt(CMNGameInstance& game) : game_(game) {}
    ~HandBuilt() {
        for (auto& p : piles_) {
            game_.deletePile(std::move(p));
        }
    }

    CMNPile* pile(CMNPileType type, CMNPlayer* player = nullptr) {
        piles_.push_back(game_.createPile());
        piles_.back()->type = type;
        piles_.back()->player = player;
        return piles_.back().get();
    }
    // Pushes a new card onto pile and returns it.
    CMNCard* add(CMNPile* pile, int32_t rank, int32_t suit, bool faceUp = true) {
        CMNCard* c = pile->createCard();
        c->rank = rank;
        c->suit = suit;
        c->faceUp = faceUp;
        pile->pushCard(c);
        return c;
    }
    // A loose card held on a scratch pile of its own.
    CMNCard* card(int32_t rank, int32_t suit, bool faceUp = true) {
        return add(pile(ePileDeck), rank, suit, faceUp);
    }

private:
    CMNGameInstance& game_;
    std::vector<std::unique_ptr<CMNPile>> piles_;
};

// The game's generator written out on its own (next = next x 1103515245 + 12345, result
// (next / 65536) mod 32768), so deal tests do not check the model against itself.
class ReferenceRandom {
public:
    explicit ReferenceRandom(uint32_t seed) : state_(seed) {}
    int next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ / 65536u) % 32768u);
    }

private:
    uint32_t state_;
};

// A card as rank x 10 + suit, the form the deal tests compare.
inline int cardCode(const CMNCard* c) {
    return c->rank * 10 + c->suit;
}

// The built deck (suits 2, 1, 3, 4, ranks 1 to 13, bottom first) after the shuffle: 1000
// passes, each swapping card i with card trunc(r x (1/32767 as float) x (n - 1 as float)).
inline std::vector<int> referenceShuffledDeck(ReferenceRandom& rng) {
    std::vector<int> deck;
    for (int suit : {2, 1, 3, 4}) {
        for (int rank = 1; rank <= 13; ++rank) {
            deck.push_back(rank * 10 + suit);
        }
    }
    const float scale = 1.0f / 32767.0f;
    const float span = 51.0f;
    for (int pass = 0; pass < 1000; ++pass) {
        for (size_t i = 0; i < deck.size(); ++i) {
            const float r = static_cast<float>(rng.next());
            std::swap(deck[i], deck[static_cast<size_t>(r * scale * span)]);
        }
    }
    return deck;
}

// Every card of the game, as (rank, suit) pairs, over every pile that can hold one.
inline std::vector<CMNPile*> allGamePiles(const CMNGameInstance& game) {
    std::vector<CMNPile*> out;
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            out.push_back(pile);
        }
    }
    for (const auto& f : game.foundations) {
        out.push_back(f.get());
    }
    for (const auto& m : game.middlePiles) {
        out.push_back(m.get());
    }
    if (game.frogPile) {
        out.push_back(game.frogPile.get());
    }
    for (const auto& d : game.sharedDecks) {
        out.push_back(d.get());
    }
    return out;
}

// Checks that each deck's 52 cards appear exactly once and that every card knows its pile.
inline void expectEveryCardOnce(const CMNGameInstance& game, int32_t decks) {
    std::multiset<std::pair<int, int>> seen;
    std::set<int32_t> ids;
    for (CMNPile* pile : allGamePiles(game)) {
        for (CMNCard* c : pile->cards) {
            seen.insert({c->rank, c->suit});
            EXPECT_TRUE(ids.insert(c->cardId).second) << "card id " << c->cardId;
            EXPECT_EQ(c->holder, pile);
        }
    }
    ASSERT_EQ(seen.size(), size_t(52 * decks));
    for (int suit = 1; suit <= 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            EXPECT_EQ(seen.count({rank, suit}), size_t(decks)) << rank << "/" << suit;
        }
    }
}

// Everything a move may change: cards, faces, marks, pile contents, points, chains, clock.
inline std::string fingerprint(const CMNGameInstance& game) {
    std::string s;
    auto add = [&s](auto v) { s += std::to_string(v) + ","; };
    add(game.gameState);
    add(game.pot);
    add(game.shotClockDeadline);
    add(game.lateMoveCount);
    add(game.finalPhase);
    for (const auto& p : game.players) {
        add(p->points);
        add(p->chainCount);
        add(p->progress);
        add(p->foundationCards);
        add(p->getChainPile() != nullptr ? p->getChainPile()->id : -1);
    }
    for (CMNPile* pile : allGamePiles(game)) {
        s += "|";
        add(pile->id);
        add(pile->lastTouched);
        add(pile->getOwnerId());
        for (CMNCard* c : pile->cards) {
            add(c->cardId);
            add(c->rank);
            add(c->suit);
            add(c->faceUp);
            add(c->uncoveredScored);
            add(c->columnScored);
            add(c->foundationScored);
            add(c->ownerId);
        }
        if (pile->baseCard != nullptr) {
            add(pile->baseCard->uncoveredScored);
        }
    }
    return s;
}

}  // namespace modeltest
