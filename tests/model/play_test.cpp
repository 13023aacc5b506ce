// Whole games played headless by a simple scripted player, every card accounted for after
// every move, and refused moves that leave the game exactly as it was.
#include <gtest/gtest.h>

#include <map>

#include "model/basic_game_instance.h"
#include "model_fixture.h"
#include "platform/random.h"

namespace {

// Each deck's cards exactly once, each card held by the pile that lists it.
bool everyCardOnce(const CMNGameInstance& game, int decks) {
    // Counts copies of each (rank, suit) over every pile the fixture lists, and fails at once if a
    // card's holder pointer names a pile other than the one listing it.
    std::map<std::pair<int, int>, int> seen;
    for (CMNPile* pile : modeltest::allGamePiles(game)) {
        for (CMNCard* c : pile->cards) {
            if (c->holder != pile) {
                return false;
            }
            ++seen[{c->rank, c->suit}];
        }
    }
    // Exactly 52 distinct keys are required, so a card missing from every pile, or a key no
    // standard card has, fails here or in the range check below.
    if (seen.size() != 52) {
        return false;
    }
    for (const auto& [card, n] : seen) {
        // Each key must lie in rank 1..13 and suit 1..4 and occur once per deck: with decks == 2,
        // a card seen once or three times fails.
        if (card.first < 1 || card.first > 13 || card.second < 1 || card.second > 4 || n != decks) {
            return false;
        }
    }
    return true;
}

// Tries a move without making it. It refuses the same pile and counts outside 1..n before touching
// anything, lifts the top count cards, asks the destination, then puts them back with moveAllFrom
// and passes the emptied stack to deletePile.
bool legal(CMNGameInstance& game, CMNPile* from, int count, CMNPile* to) {
    if (from == to || count < 1 || count > from->getNumCards()) {
        return false;
    }
    // takeCards gets the index of the first card to lift: with 5 cards and count 2 it lifts
    // indices 3 and 4.
    std::unique_ptr<CMNPile> stack = from->takeCards(from->getNumCards() - count);
    bool flag = false;
    // The flag canAcceptStack sets is not used by the player.
    const bool ok = to->canAcceptStack(stack.get(), flag);
    // The cards go back before returning, so the pile is as it was whether or not the move is
    // legal.
    from->moveAllFrom(*stack);
    game.deletePile(std::move(stack));
    return ok;
}

// A move of the top count cards of from onto to.
struct Candidate {
    CMNPile* from;
    int count;
    CMNPile* to;
};

// The scripted player: plays onto shared piles and discards first, then moves that uncover a
// card or bring a card into the columns, then clicks the stock; anything else it leaves.
class ScriptedPlayer {
public:
    // Keeps a reference to the game, so the game must outlive the player.
    ScriptedPlayer(CMNGameInstance& game, CMNPlayer* player) : game_(game), p_(player) {}

    // One action; false when the player has nothing useful left to do.
    bool act() {
        // best gathers every legal candidate of the highest rank seen so far. Shared piles and the
        // Golf discard rank 3, column moves rank 2 and free-cell parking rank 1.
        std::vector<Candidate> best;
        int bestRank = 0;
        // A lower rank is dropped before legal is called, so the lifting test runs only for
        // candidates that could still be chosen. A higher rank empties the list.
        auto consider = [&](CMNPile* from, int count, CMNPile* to, int rank) {
            if (rank < bestRank || !legal(game_, from, count, to)) {
                return;
            }
            if (rank > bestRank) {
                best.clear();
                bestRank = rank;
            }
            best.push_back({from, count, to});
        };
        // In Golf the waste only takes cards, so it is left out of the sources and offered as a
        // destination below.
        const bool golf = game_.options.type == eGameGolf;
        std::vector<CMNPile*> sources;
        if (p_->waste && !golf) {
            sources.push_back(p_->waste.get());
        }
        if (p_->thirteenPile) {
            sources.push_back(p_->thirteenPile.get());
        }
        for (const auto& c : p_->columns) {
            sources.push_back(c.get());
        }
        for (const auto& f : p_->freeCells) {
            sources.push_back(f.get());
        }
        for (CMNPile* from : sources) {
            const int n = from->getNumCards();
            if (n == 0) {
                continue;
            }
            for (const auto& f : game_.foundations) {
                consider(from, 1, f.get(), 3);
            }
            for (const auto& m : game_.middlePiles) {
                consider(from, 1, m.get(), 3);
            }
            if (golf) {
                consider(from, 1, p_->waste.get(), 3);
            }
            // Only piles typed ePileColumn take column moves, and a column is never offered to
            // itself.
            for (const auto& c : p_->columns) {
                if (c->type != ePileColumn || c.get() == from) {
                    continue;
                }
                for (int count = 1; count <= n; ++count) {
                    // below is the card left under the moved stack. With n = 3 and count = 1 it is
                    // index 1; with count = 3 the index is -1 and the code treats a null result as
                    // the whole pile moving.
                    const CMNCard* below = from->getCardAt(n - count - 1);
                    const bool column = from->type == ePileColumn;
                    const bool uncovers = column && below != nullptr && !below->faceUp;
                    const bool empties = column && below == nullptr && !c->isEmpty();
                    // From the waste, thirteen pile or a free cell any count is tried. From a
                    // column a count is tried only if it turns up a face-down card or empties the
                    // column onto a non-empty one, so a whole column never moves onto an empty
                    // one.
                    if (!column || uncovers || empties) {
                        consider(from, count, c.get(), 2);
                    }
                }
            }
        }
        // Freecell: park a card in a free cell when it uncovers a card that can go home.
        if (bestRank < 2 && !p_->freeCells.empty()) {
            // Tried only when no rank 2 or 3 move exists. Each column of two or more cards rolls
            // one in three for each empty cell in turn and stops at the first roll that succeeds.
            for (const auto& c : p_->columns) {
                if (c->getNumCards() >= 2) {
                    for (const auto& cell : p_->freeCells) {
                        if (cell->isEmpty() && wfChance(3)) {
                            consider(c.get(), 1, cell.get(), 1);
                            break;
                        }
                    }
                }
            }
        }
        if (!best.empty()) {
            // The pick among equally ranked candidates uses the seeded random generator, so a seed
            // always replays the same game.
            const Candidate& m = best[static_cast<size_t>(qv::wfRand()) % best.size()];
            std::unique_ptr<CMNPile> stack = m.from->takeCards(m.from->getNumCards() - m.count);
            // playMove takes the lifted stack. A candidate that passed legal must be accepted.
            EXPECT_TRUE(game_.playMove(p_, m.from, m.to, std::move(stack), false));
            // A real move resets the count of idle stock clicks.
            stockCycle_ = 0;
            return true;
        }
        const int stockCards = p_->stock ? p_->stock->getNumCards() : 0;
        // cycle is every card in stock and waste, so allowing clicks up to stockCycle_ == cycle
        // gives at most cycle + 1 clicks without a move. With 6 stock and 3 waste cards that is 10
        // clicks, enough to pass the whole stock and turn the waste back.
        const int cycle = stockCards + (p_->waste ? p_->waste->getNumCards() : 0);
        // A Golf stock is clicked only while it still has cards, since its waste is never turned
        // back.
        if (p_->stock && stockCycle_ <= cycle && (stockCards > 0 || !golf)) {
            const std::string before = modeltest::fingerprint(game_);
            game_.clickStock(p_);
            ++stockCycle_;
            // The click counts as an action only if it changed the game's fingerprint.
            return modeltest::fingerprint(game_) != before;
        }
        return false;
    }

private:
    // True about once in n calls.
    static bool wfChance(int n) { return qv::wfRand() % n == 0; }

    CMNGameInstance& game_;
    CMNPlayer* p_;
    int stockCycle_ = 0;  // stock clicks since the last move
};

// reason is copied from game.endReason. moves counts every act call, including idle ones.
struct GameEnd {
    int reason = 0;
    int moves = 0;
};

// Seeds the random generator first, so the deal and the players' picks both follow the seed. It
// then passes through the countdown into play at fixed times.
GameEnd playToTheEnd(int type, int players, uint32_t seed) {
    qv::wfSrand(seed);
    CMNBasicGameInstance game;
    EXPECT_TRUE(game.setupLocalGame(type, eDifficultyNormal, players));
    // Ruvod Adad has one deck more than it has players.
    const int decks = players + (type == eGameRuvodAdad ? 1 : 0);
    gCurrentTime = 10.0;
    game.setGameState(eGameStateCountDown);
    gCurrentTime = 14.0;
    game.setGameState(eGameStatePlay);
    std::vector<ScriptedPlayer> script;
    for (int i = 0; i < players; ++i) {
        script.emplace_back(game, game.getPlayer(i));
    }
    GameEnd end;
    constexpr int kMaxActions = 5000;
    // Each pass gives every player one turn. The 5000-action cap ends games that never finish, and
    // such a game then fails the end-state check below.
    for (int action = 0; action < kMaxActions && game.getGameState() == eGameStatePlay;) {
        bool anyone = false;
        for (auto& s : script) {
            if (game.getGameState() != eGameStatePlay) {
                break;
            }
            // Each turn advances the clock by 0.25 s and updates the game before acting, so the
            // game can end partway through a round.
            gCurrentTime = gCurrentTime.load() + 0.25;
            game.update();
            if (game.getGameState() != eGameStatePlay) {
                break;
            }
            const bool acted = s.act();
            anyone = anyone || acted;
            ++action;
            ++end.moves;
            // Every card is checked after every action. The game stops at the first loss or
            // doubling, so the failing action is the one reported.
            if (!everyCardOnce(game, decks)) {
                ADD_FAILURE() << "cards lost or doubled after action " << action;
                return end;
            }
        }
        // Reached only after a full round in which no player's action did anything.
        if (!anyone && game.getGameState() == eGameStatePlay) {
            // Ruvod Adad: the table deals the frog pile onto a middle pile, as the client would.
            if (game.frogPile && !game.frogPile->isEmpty()) {
                int32_t pts = 0, chain = 0;
                std::u16string text;
                EXPECT_TRUE(game.moveTopCards(nullptr, game.frogPile.get(),
                                              game.middlePiles[0].get(), 1, 1.0, pts, chain, text,
                                              true, true));
                EXPECT_EQ(pts, 0);
                EXPECT_EQ(game.middlePiles[0]->topCard()->ownerId, -2);
                EXPECT_TRUE(game.middlePiles[0]->topCard()->faceUp);
                // After the frog deal the round is played again without running down the shot
                // clock.
                continue;
            }
            // Nobody can move: the shot clock runs out.
            gCurrentTime = game.shotClockDeadline + 1.0;
            game.update();
        }
    }
    // Also fails when the action cap, rather than the game, stopped the loop.
    EXPECT_EQ(game.getGameState(), eGameStateOver);
    EXPECT_TRUE(everyCardOnce(game, decks));
    end.reason = game.endReason;
    return end;
}

TEST(Play, WholeGamesOfEveryVariantEndWithEveryCardAccountedFor) {
    // Each variant plays 8 games: 1 and 2 players with 4 seeds each. seed * 31 + type gives each
    // variant its own seeds; for example type 2 with seed 3 uses 95.
    for (int type = 0; type < kGameTypeCount; ++type) {
        int wentOut = 0;
        for (int players = 1; players <= 2; ++players) {
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(testing::Message()
                             << "type " << type << " players " << players << " seed " << seed);
                const GameEnd end = playToTheEnd(type, players, seed * 31 + type);
                // Only going out or the shot clock may end a game.
                EXPECT_TRUE(end.reason == eEndWentOut || end.reason == eEndShotClock);
                EXPECT_GT(end.moves, 0);
                wentOut += end.reason == eEndWentOut ? 1 : 0;
            }
        }
        if (type == eGameThirteen || type == eGameRuvodAdad) {
            // Simple play empties a thirteen pile or reaches the frog's goal at least once.
            EXPECT_GT(wentOut, 0) << type;
        }
    }
}

TEST(Play, RefusedMovesLeaveTheGameUnchanged) {
    for (int type = 0; type < kGameTypeCount; ++type) {
        qv::wfSrand(40 + type);
        CMNBasicGameInstance game;
        ASSERT_TRUE(game.setupLocalGame(type, eDifficultyNormal, 2));
        gCurrentTime = 50.0;
        // Play is entered directly, without the countdown.
        game.setGameState(eGameStatePlay);
        CMNPlayer* p = game.getPlayer(0);
        CMNPlayer* q = game.getPlayer(1);
        // Taken before any attempt. Every refusal below must leave the game equal to this.
        const std::string before = modeltest::fingerprint(game);
        int32_t pts = 0, chain = 0;
        std::u16string text;
        CMNPile* col = p->getColumn(0);
        CMNPile* other = p->getColumn(1);
        const int n = col->getNumCards();
        // Runs moveTopCards for player p and reports whether it was refused.
        auto refused = [&](CMNPile* from, CMNPile* to, int count) {
            return !game.moveTopCards(p, from, to, count, 1.0, pts, chain, text, false, true);
        };
        // A null source or destination, counts of 0, below zero or above the pile size, and a pile
        // onto itself are all refused.
        EXPECT_TRUE(refused(nullptr, other, 1));
        EXPECT_TRUE(refused(col, nullptr, 1));
        EXPECT_TRUE(refused(col, other, 0));
        EXPECT_TRUE(refused(col, other, -3));
        EXPECT_TRUE(refused(col, other, n + 1));
        EXPECT_TRUE(refused(col, col, 1));
        EXPECT_TRUE(refused(col, p->deck.get(), 1));  // the deck takes nothing
        if (p->stock) {
            EXPECT_TRUE(refused(col, p->stock.get(), 1));
        }
        // A non-ace onto foundations[0] is expected to be refused, so the case is skipped when the
        // column is empty or its top card is an ace.
        if (!game.foundations.empty() && n > 0 && col->topCard()->rank != 1) {
            EXPECT_TRUE(refused(col, game.foundations[0].get(), 1));
        }
        EXPECT_TRUE(refused(col, q->getColumn(0), 0));
        // makeMove and playMove must refuse a null stack.
        EXPECT_FALSE(
            game.makeMove(p, col, other, nullptr, 1.0, pts, chain, text, false, false, false));
        EXPECT_FALSE(game.playMove(p, col, other, nullptr, false));
        // Column index 99 resolves to no pile, and a move onto that null pile is refused.
        EXPECT_EQ(game.getPile(ePileColumn, 99, p), nullptr);
        EXPECT_TRUE(refused(col, game.getPile(ePileColumn, 99, p), 1));
        // No refused move may award points.
        EXPECT_EQ(pts, 0);
        EXPECT_EQ(modeltest::fingerprint(game), before) << type;
        EXPECT_EQ(game.getGameState(), eGameStatePlay);
    }
}

}  // namespace
