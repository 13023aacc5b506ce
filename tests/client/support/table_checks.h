// Checks of a client game's table that whole-game tests make after every frame: every card
// in exactly one place (a pile, a flight, the drag), no pile left locked once nothing flies
// or waits for the server, and a networked client's piles, points and progress equal to the
// server's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/card_stack.h"
#include "client/client_game.h"
#include "client/client_player.h"
#include "model/player.h"
#include "scene/frog.h"

namespace qvtest {

// Every pile of the table: the players' own, the shared ones and the dealer's; the decks the
// deal comes from with them unless left out.
inline std::vector<CMNPile*> tablePiles(const CMNGameInstance& game, bool withDecks = true) {
    std::vector<CMNPile*> piles;
    for (const auto& p : game.players) {
        for (CMNPile* pile : p->allPiles()) {
            piles.push_back(pile);
        }
    }
    for (const auto* list : {&game.foundations, &game.middlePiles, &game.sharedDecks}) {
        if (list == &game.sharedDecks && !withDecks) {
            continue;
        }
        for (const auto& pile : *list) {
            piles.push_back(pile.get());
        }
    }
    if (game.frogPile) {
        piles.push_back(game.frogPile.get());
    }
    return piles;
}

// The cards in the table's piles.
inline int32_t countTableCards(const CLIGameInstance& game) {
    int32_t n = 0;
    for (const CMNPile* pile : tablePiles(game)) {
        n += pile->getNumCards();
    }
    return n;
}

// Every card of the table where it is now: in a pile, in a flight (waiting to start or in
// the air) or held by the mouse. A card in two places is there twice.
inline std::multiset<const CMNCard*> tableCardPlaces(CLIGameInstance& game) {
    std::multiset<const CMNCard*> seen;
    auto add = [&seen](const CMNPile* pile) {
        if (pile != nullptr) {
            seen.insert(pile->cards.begin(), pile->cards.end());
        }
    };
    for (const CMNPile* pile : tablePiles(game)) {
        add(pile);
    }
    for (const auto* flights : {&game.flights(), &game.waitingCascades(), &game.waitingTurns()}) {
        for (const auto& f : *flights) {
            add(f->move.stack);
        }
    }
    auto* dragged = dynamic_cast<CLICardStack*>(game.getDraggedObject());
    // A stack let go by a double click flies on: it is counted with its flight.
    if (dragged != nullptr && !dragged->finished) {
        add(dragged);
    }
    return seen;
}

// Every card is in exactly one place, and `cardsOnTable` of them are on the table, in
// flight or dragged.
inline void expectCardsKept(CLIGameInstance& game, int32_t cardsOnTable) {
    const std::multiset<const CMNCard*> seen = tableCardPlaces(game);
    std::set<const CMNCard*> unique(seen.begin(), seen.end());
    EXPECT_EQ(unique.size(), seen.size()) << "a card lies in two places";
    EXPECT_EQ(static_cast<int32_t>(seen.size()), cardsOnTable) << "a card went missing";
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

// Every own move awaiting the server, sent or taken back, keeps both its piles closed to the
// local player, whatever else has freed them.
inline void expectRecordsClosePiles(CLIGameInstance& game) {
    for (const auto* list : {&game.sentMoves(), &game.takenBackMoves()}) {
        for (const auto& record : *list) {
            const CMNMoveMsg& m = *record->message;
            for (int32_t id : {m.sourcePileId, m.targetPileId}) {
                auto* s = dynamic_cast<CLICardStack*>(game.findPileById(id));
                EXPECT_TRUE(s == nullptr || s->netLocked)
                    << "pile " << id << " is open while move " << m.sequenceNumber << " names it";
            }
        }
    }
}

// Gives a card a value for a staged position, and the table card that held the value the
// card's own, so that each value stays on the table as often as the decks hold it: the check
// that undo and hint records pass on their way back wants every card of the decks once.
inline void giveCardValue(CMNGameInstance& game, CMNCard* card, int32_t rank, int32_t suit) {
    for (CMNPile* pile : tablePiles(game)) {
        for (CMNCard* held : pile->cards) {
            if (held != card && held->rank == rank && held->suit == suit) {
                held->rank = card->rank;
                held->suit = card->suit;
                card->rank = rank;
                card->suit = suit;
                return;
            }
        }
    }
    card->rank = rank;
    card->suit = suit;
}

// Every pile of the server's table, shared ones and the dealer's included, holds the same
// cards on the client: the same ids, in the same order, with the same faces. The decks the
// deal came from stay out: they never travel on the wire.
inline void expectSameTable(CMNGameInstance& client, CMNGameInstance& server) {
    for (CMNPile* pile : tablePiles(server, false)) {
        CMNPile* mine = client.findPileById(pile->id);
        ASSERT_NE(mine, nullptr) << "pile " << pile->id;
        ASSERT_EQ(mine->getNumCards(), pile->getNumCards())
            << "pile " << pile->id << " of type " << int(pile->type);
        for (int32_t i = 0; i < pile->getNumCards(); ++i) {
            ASSERT_EQ(mine->getCardAt(i)->getId(), pile->getCardAt(i)->getId())
                << "pile " << pile->id << " card " << i;
            ASSERT_EQ(mine->getCardAt(i)->faceUp, pile->getCardAt(i)->faceUp)
                << "pile " << pile->id << " card " << i;
        }
    }
}

// Every seat's points and progress on the client as the server counted them (the HUD's score
// table shows them all), and its chain (pile and count; Golf's and Ruvod Adad's bonus and Ruvod
// Adad's squares follow it).
// `onTop`: the points and progress the local player (`ownId`) counts beyond the server's, for
// the bonus balls it hit that no message has told the server of yet.
inline void expectSameScores(CMNGameInstance& client, CMNGameInstance& server, int32_t ownId = -1,
                             std::pair<int32_t, int32_t> onTop = {0, 0}) {
    for (const auto& p : server.players) {
        const CMNPlayer* mine = client.getPlayerById(p->id);
        ASSERT_NE(mine, nullptr) << "player " << p->id;
        const bool own = p->id == ownId;
        EXPECT_EQ(mine->points - (own ? onTop.first : 0), p->points)
            << "the points of player " << p->id;
        EXPECT_EQ(mine->progress,
                  std::min(p->progress + (own ? onTop.second : 0), CMNPlayer::kMaxProgress))
            << "the progress of player " << p->id;
        EXPECT_EQ(mine->getChainPileId(), p->getChainPileId())
            << "the chain pile of player " << p->id;
        EXPECT_EQ(mine->chainCount, p->chainCount) << "the chain count of player " << p->id;
    }
}

// In Ruvod Adad, the frogs of a table just laid out: each still on its player's square with
// nothing queued, turned along the track; the frogs of one square stacked from level 0 up in
// seat order, all at level 0 on the start point.
inline void expectFrogsOnTheirSquares(CLIGameInstance& game) {
    std::vector<int32_t> onSquare(CMNPlayer::kMaxProgress + 1, 0);
    for (int32_t seat = 0; seat < game.getPlayerCount(); ++seat) {
        auto* player = static_cast<CLIPlayer*>(game.getPlayer(seat));
        const CLIFrog* frog = player->getFrog();
        ASSERT_NE(frog, nullptr) << "seat " << seat;
        const int32_t square = player->progress;
        const int32_t level = square > 0 ? onSquare[size_t(square)]++ : 0;
        EXPECT_EQ(frog->state, kFrogStanding) << "seat " << seat;
        EXPECT_TRUE(frog->commandQueue.empty()) << "seat " << seat;
        EXPECT_EQ(frog->trackPosition, square) << "seat " << seat;
        EXPECT_EQ(frog->stackIndex, level) << "seat " << seat << " on square " << square;
        const qv::Vec3 point = game.getFrogTrackPoint(square, level);
        EXPECT_EQ(frog->position, point) << "seat " << seat << " on square " << square;
        EXPECT_FLOAT_EQ(frog->rotation.yaw, frogYawTowards(point, game.getFrogSpot(square + 1)))
            << "seat " << seat;
    }
}

// In Ruvod Adad, every frog at rest: standing with nothing queued and no drop owed.
inline bool frogsAtRest(CLIGameInstance& game) {
    for (int32_t seat = 0; seat < game.getPlayerCount(); ++seat) {
        const CLIFrog* frog = static_cast<CLIPlayer*>(game.getPlayer(seat))->getFrog();
        if (frog != nullptr && !frog->atRest()) {
            return false;
        }
    }
    return true;
}

// In Ruvod Adad with every frog at rest: each frog on its player's square, the frogs of a
// square one to a level from 0 up (k frogs at levels 0 to k - 1), each on its level's point;
// on the start square every frog on the start point.
inline void expectFrogPilesAtRest(CLIGameInstance& game, const std::string& when = {}) {
    std::vector<std::vector<int32_t>> levels(CMNPlayer::kMaxProgress + 1);
    for (int32_t seat = 0; seat < game.getPlayerCount(); ++seat) {
        auto* player = static_cast<CLIPlayer*>(game.getPlayer(seat));
        const CLIFrog* frog = player->getFrog();
        ASSERT_NE(frog, nullptr) << "seat " << seat << when;
        ASSERT_TRUE(frog->atRest()) << "seat " << seat << when;
        const int32_t square = frog->trackPosition;
        EXPECT_EQ(square, player->progress) << "seat " << seat << when;
        ASSERT_GE(square, 0) << "seat " << seat << when;
        ASSERT_LE(square, CMNPlayer::kMaxProgress) << "seat " << seat << when;
        const int32_t level = square > 0 ? frog->stackIndex : 0;
        EXPECT_EQ(frog->position, game.getFrogTrackPoint(square, level))
            << "seat " << seat << " on square " << square << " at level " << frog->stackIndex
            << when;
        levels[size_t(square)].push_back(frog->stackIndex);
    }
    for (int32_t square = 1; square <= CMNPlayer::kMaxProgress; ++square) {
        std::vector<int32_t>& held = levels[size_t(square)];
        std::sort(held.begin(), held.end());
        for (size_t i = 0; i < held.size(); ++i) {
            EXPECT_EQ(held[i], int32_t(i))
                << "square " << square << " holds " << held.size() << " frogs" << when;
        }
    }
}

}  // namespace qvtest
