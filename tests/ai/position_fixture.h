// Shared helpers of the variant position tests: a headless dealt table of any variant with its
// solver kept in step through the move reporter, hand-made layouts, playing planned moves on
// the game model, a comparison of the solver's positions with a fresh build from the game, a
// card census, and a whole-game loop in which every player is planned for by the search.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ai/move_reporter.h"
#include "ai/order_key.h"
#include "ai/order_tuple.h"
#include "ai/solver.h"
#include "ai/solver_host.h"
#include "foundation/app_clock.h"
#include "model/basic_game_instance.h"
#include "platform/random.h"

namespace postest {

struct CardSpec {
    int rank;
    int suit;
    bool faceUp;
};

inline CardSpec up(int rank, int suit) {
    return {rank, suit, true};
}
inline CardSpec down(int rank, int suit) {
    return {rank, suit, false};
}

// A dealt game of the position's variant for `players` players (player 0 the local one), in
// play, with a host whose pacing is off, a solver built for it, and the reporter wired to the
// game.
template <typename Position>
class PositionTable {
public:
    using Solver = AISolver<Position>;

    explicit PositionTable(int players, int difficulty = eDifficultyNormal, uint32_t seed = 1)
        : reporter(host.queues) {
        gCurrentTime = 100.0;
        qv::wfSrand(seed);
        EXPECT_TRUE(game.setupLocalGame(Position::kGameType, difficulty, players));
        game.setGameState(eGameStatePlay);
        host.startGame(game);
        solver = std::make_unique<Solver>(host);
        solver->initForGame(game);
        solver->buildSnapShots(game);
        game.setMoveListener(&reporter);
    }
    ~PositionTable() { game.setMoveListener(nullptr); }

    CMNPlayer& player(int i) { return *game.getPlayer(i); }

    // Empties every pile of player i and every shared pile.
    void clearLayout(int i) {
        for (CMNPile* pile : player(i).allPiles()) {
            clearPile(*pile);
        }
        for (auto& f : game.foundations) {
            clearPile(*f);
        }
        for (auto& m : game.middlePiles) {
            clearPile(*m);
        }
    }
    void clearPile(CMNPile& pile) {
        while (CMNCard* card = pile.popCard()) {
            game.releaseCard(card);
        }
    }
    void fill(CMNPile& pile, const std::vector<CardSpec>& cards) {
        for (const CardSpec& spec : cards) {
            CMNCard* card = pile.createCard();
            card->rank = spec.rank;
            card->suit = spec.suit;
            card->faceUp = spec.faceUp;
            pile.pushCard(card);
        }
    }
    // Rebuilds the solver's base positions after a hand-made change of the table.
    void rebuild() { solver->buildSnapShots(game); }

    // Plays a planned move on the game model as a computer player would (stock moves as a
    // click); false when the model refuses it.
    bool play(int i, const AIMove& move) {
        CMNPlayer* p = &player(i);
        if (move.isStockMove() || aiPileByteType(move.source) == ePileStock) {
            const int before = p->stock->getNumCards() * 100 + p->waste->getNumCards();
            game.clickStock(p);
            return p->stock->getNumCards() * 100 + p->waste->getNumCards() != before;
        }
        CMNPile* from = game.getPile(aiPileByteType(move.source), aiPileByteIndex(move.source), p);
        CMNPile* to = game.getPile(aiPileByteType(move.target), aiPileByteIndex(move.target), p);
        if (from == nullptr || to == nullptr || move.count > from->getNumCards()) {
            return false;
        }
        std::unique_ptr<CMNPile> stack = from->takeCards(from->getNumCards() - move.count);
        return game.playMove(p, from, to, std::move(stack), false);
    }

    // Every move queued for player i, in the order the player takes them.
    std::vector<AIMove> takePlan(int i) {
        std::vector<AIMove> plan;
        for (AIMove m = host.queues.getNextMove(static_cast<uint8_t>(i)); !m.isNothingPlanned();
             m = host.queues.getNextMove(static_cast<uint8_t>(i))) {
            plan.push_back(m);
        }
        return plan;
    }

    // A search for player i after the reported moves are applied; for player 0 a hint (the
    // flag set around the search).
    std::vector<AIMove> plan(int i) {
        solver->applyPendingMoves();
        if (i == 0) {
            host.requestLocalPlayerMoves(true);
        }
        solver->getNextMovesForPlayer(static_cast<uint8_t>(i));
        if (i == 0) {
            host.requestLocalPlayerMoves(false);
        }
        return takePlan(i);
    }

    // Every card on the table, each once.
    std::multiset<const CMNCard*> census() const {
        std::multiset<const CMNCard*> cards;
        auto add = [&cards](const CMNPile* pile) {
            if (pile == nullptr) {
                return;
            }
            for (int32_t c = 0; c < pile->getNumCards(); ++c) {
                cards.insert(pile->getCard(c));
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
        return cards;
    }

    CMNBasicGameInstance game;
    AISolverHost host;
    AIMoveReporter reporter;
    std::unique_ptr<Solver> solver;
};

// The pile standing for every game pile, and the canonical sequence of piles, are the same in
// both positions (the piles compared by content, since base piles are not interned).
template <typename Position>
void expectSamePosition(const AISolver<Position>& a, const AISolver<Position>& b, uint8_t seat,
                        const std::string& where) {
    const Position& pa = a.basePosition(seat);
    const Position& pb = b.basePosition(seat);
    for (uint8_t slot = 0; slot < pa.pileCount(); ++slot) {
        EXPECT_TRUE(pa.pile(slot)->equals(*pb.pile(slot)))
            << where << " seat " << int(seat) << " slot " << int(slot);
    }
    const AIPositionLayout& layout = pa.layout();
    for (uint8_t g = 0; g < layout.groupCount; ++g) {
        const auto& group = layout.groups[g];
        for (uint8_t i = 0; i < group.count; ++i) {
            const AISnapShotPile* x = pa.getPile(group.type, i, a.baseOrderTuple(seat));
            const AISnapShotPile* y = pb.getPile(group.type, i, b.baseOrderTuple(seat));
            EXPECT_TRUE(x->equals(*y)) << where << " seat " << int(seat) << " type "
                                       << int(group.type) << " game index " << int(i);
        }
    }
}

// Compares every seat's base position with a build from the game as it stands.
template <typename Position>
void expectInStepWithGame(PositionTable<Position>& table, const std::string& where) {
    AISolver<Position> fresh(table.host);
    fresh.initForGame(table.game);
    fresh.buildSnapShots(table.game);
    for (uint8_t s = 0; s < table.game.getPlayerCount(); ++s) {
        expectSamePosition(*table.solver, fresh, s, where);
    }
}

// Stands in for the solver in a move generator: lends it the table's host and store and
// records every move offered, answering "solved" for the offer numbered `solvedAt`.
template <typename Position>
class MoveRecorder {
public:
    struct Offer {
        const AISnapShotPile* source;
        const AISnapShotPile* target;
        int count;
        int32_t cost;
        int counter;  // the counter's value, -1 for none
    };

    explicit MoveRecorder(AISolver<Position>& solver) : solver_(solver) {}

    AISolverHost& host() { return solver_.host(); }
    AISolverStore& store() { return solver_.store(); }
    bool makeMove(AINode*, AISnapShotPile* source, AISnapShotPile* target, uint8_t count,
                  int32_t cost, AIRunCounter* counter) {
        offers.push_back({source, target, count, cost, counter ? counter->value : -1});
        return static_cast<int>(offers.size()) - 1 == solvedAt;
    }

    std::vector<Offer> offers;
    int solvedAt = -1;

private:
    AISolver<Position>& solver_;
};

// A search position interned from a seat's base position, as a search root is, with a node
// standing for it (counter value as given, cost so far 0).
template <typename Position>
struct InternedPosition {
    InternedPosition(AISolver<Position>& solver, uint8_t seat, uint8_t counterValue = 0)
        : position(solver.layout()) {
        AISolverStore& store = solver.store();
        position.internOrder(tuple, solver.baseOrderTuple(seat), store);
        position.internPiles(solver.basePosition(seat), store);
        AIRunCounter* counter = store.takeCounter();
        counter->value = counterValue;
        store.internCounter(counter);
        node.orderTuple = tuple;
        node.counter = counter;
        node.snapshot = &position;
    }

    // The pile at a group's sorted position.
    AISnapShotPile* at(const AIPositionLayout::Group& group, uint8_t i) const {
        return position.groupPiles(group)[i];
    }

    Position position;
    AIOrderTuple* tuple = nullptr;
    AINode node;
};

// What a whole game came to.
struct GameRun {
    int moves = 0;          // moves the model accepted
    int refused = 0;        // planned moves the model refused
    int sharedDeals = 0;    // Ruvod Adad: frog pile cards dealt to the middle by the table
    int32_t endReason = 0;  // 0 when the move cap was reached first
};

// Plays a whole game: each player in turn is planned for (player 0 through a hint) and plays
// the first move of its plan on the model, which reports it back to the solver. In Ruvod Adad
// the table deals the frog pile's top card onto a middle pile whenever a round passes without
// a move, as the game does after a quiet spell. When no move is left the shot clock runs out.
// Every move must be legal, the solver must stay in step and every card must stay on the table.
template <typename Position>
GameRun playWholeGame(int players, int difficulty, uint32_t seed, int moveCap,
                      bool checkStep = false) {
    PositionTable<Position> table(players, difficulty, seed);
    const std::multiset<const CMNCard*> dealt = table.census();
    const std::string game = "players " + std::to_string(players) + " difficulty " +
                             std::to_string(difficulty) + " seed " + std::to_string(seed);
    GameRun run;
    size_t middle = 0;
    while (table.game.getGameState() == eGameStatePlay && run.moves < moveCap) {
        bool moved = false;
        for (int p = 0; p < players && table.game.getGameState() == eGameStatePlay; ++p) {
            const std::vector<AIMove> plan = table.plan(p);
            if (plan.empty() || plan.front().isNoMoveFound()) {
                continue;
            }
            gCurrentTime = gCurrentTime + 1.0;
            if (!table.play(p, plan.front())) {
                ++run.refused;
                ADD_FAILURE() << game << ": player " << p << " refused move "
                              << int(plan.front().source) << " " << int(plan.front().target) << " "
                              << int(plan.front().count);
                return run;
            }
            ++run.moves;
            moved = true;
            if (checkStep) {
                table.solver->applyPendingMoves();
                expectInStepWithGame(table, game + " move " + std::to_string(run.moves));
            }
        }
        if (moved) {
            continue;
        }
        CMNPile* frog = table.game.frogPile.get();
        if (frog != nullptr && !frog->isEmpty() && !table.game.middlePiles.empty()) {
            CMNPile* to = table.game.middlePiles[middle++ % table.game.middlePiles.size()].get();
            int32_t points = 0;
            int32_t chain = 0;
            std::u16string text;
            EXPECT_TRUE(table.game.moveTopCards(nullptr, frog, to, 1, -1.0, points, chain, text,
                                                true, true))
                << game;
            ++run.sharedDeals;
            continue;
        }
        table.game.endGame(eEndShotClock);
    }
    run.endReason = table.game.getGameState() == eGameStateOver ? table.game.endReason : 0;
    EXPECT_EQ(table.census(), dealt) << game;
    return run;
}

}  // namespace postest
