// Shared helpers of the variant position tests: a headless dealt table of any variant with its
// solver kept in step through the move reporter (see solver_table_fixture.h), playing planned
// moves on the game model, a card census, a move recorder, an interned search position, and a
// whole-game loop in which every player is planned for by the search.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "solver_table_fixture.h"

namespace postest {

using aitest::CardSpec;
using aitest::down;
using aitest::expectInStepWithGame;
using aitest::expectSamePosition;
using aitest::up;

// A dealt game of the position's variant for `players` players (player 0 the local one), in
// play, with a host whose pacing is off, a solver built for it, and the reporter wired to the
// game.
template <typename Position>
class PositionTable : public aitest::SolverTable<Position> {
public:
    explicit PositionTable(int players, int difficulty = eDifficultyNormal, uint32_t seed = 1)
        : aitest::SolverTable<Position>(players, difficulty, seed) {}

    // Plays a planned move on the game model as a computer player would (stock moves as a
    // click); false when the model refuses it.
    bool play(int i, const AIMove& move) {
        CMNPlayer* p = &this->player(i);
        if (move.isStockMove() || aiPileByteType(move.source) == ePileStock) {
            const int before = p->stock->getNumCards() * 100 + p->waste->getNumCards();
            this->game.clickStock(p);
            return p->stock->getNumCards() * 100 + p->waste->getNumCards() != before;
        }
        CMNPile* from =
            this->game.getPile(aiPileByteType(move.source), aiPileByteIndex(move.source), p);
        CMNPile* to =
            this->game.getPile(aiPileByteType(move.target), aiPileByteIndex(move.target), p);
        if (from == nullptr || to == nullptr || move.count > from->getNumCards()) {
            return false;
        }
        std::unique_ptr<CMNPile> stack = from->takeCards(from->getNumCards() - move.count);
        return this->game.playMove(p, from, to, std::move(stack), false);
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
        for (const auto& p : this->game.players) {
            for (CMNPile* pile : p->allPiles()) {
                add(pile);
            }
        }
        for (const auto* list :
             {&this->game.foundations, &this->game.middlePiles, &this->game.sharedDecks}) {
            for (const auto& pile : *list) {
                add(pile.get());
            }
        }
        add(this->game.frogPile.get());
        return cards;
    }
};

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
